#include "setup/agent_argument.h"

#include <vector>

#include "core/utf8.h"
#include "platform/files.h"

namespace norvane {

namespace {

constexpr std::string_view agent_option = "-javaagent:";

// The two white-space rules of the agent's path, side by side. The clients split their
// arguments at any Unicode white space and take no quotes, so an edit cannot hold such a path.
// agent_install's answer is pasted by a person, so it quotes a path with a plain space only.
bool clients_cannot_read(std::string_view path) {
    const auto pieces = split_unicode_whitespace(path);
    return !(pieces.size() == 1 && pieces[0] == path);
}

bool answer_needs_quotes(std::string_view path) {
    return path.find(' ') != std::string_view::npos;
}

std::string with_forward_slashes(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

std::string join(const std::vector<std::string>& pieces) {
    std::string out;
    for (const auto& p : pieces) {
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

std::vector<std::string> without_agent_arguments(std::string_view arguments) {
    std::vector<std::string> kept;
    for (auto& piece : split_unicode_whitespace(arguments))
        if (!is_agent_argument(piece)) kept.push_back(std::move(piece));
    return kept;
}

} // namespace

std::string agent_path_text(const std::filesystem::path& installed_agent) {
    const std::string text = platform::path_to_utf8(installed_agent);
    if (!clients_cannot_read(text)) return text;
    // "C:\Users\John Smith\...": where the volume gives the data folder a short (8.3) name,
    // that form has no white space and names the same folder. The file keeps its own name,
    // so the argument is still recognised as ours.
    if (auto folder = platform::short_path(installed_agent.parent_path()))
        return platform::path_to_utf8(*folder / installed_agent.filename());
    return text;
}

bool is_agent_argument(std::string_view token) {
    if (token.size() < agent_option.size() || !token.starts_with(agent_option)) return false;
    return with_forward_slashes(token).ends_with("/norvane-agent.jar");
}

bool has_agent_argument(std::string_view arguments) {
    for (const auto& piece : split_unicode_whitespace(arguments))
        if (is_agent_argument(piece)) return true;
    return false;
}

std::expected<std::string, std::string> add_agent_argument(std::string_view arguments,
                                                           std::string_view agent_path) {
    if (clients_cannot_read(agent_path))
        return std::unexpected("the agent path contains a space, which the client cannot read: " +
                               std::string(agent_path));
    auto kept = without_agent_arguments(arguments);
    kept.push_back(std::string(agent_option) + with_forward_slashes(agent_path));
    return join(kept);
}

std::string remove_agent_arguments(std::string_view arguments) {
    return join(without_agent_arguments(arguments));
}

std::string agent_jvm_argument(const std::filesystem::path& installed_agent) {
    const std::string path = with_forward_slashes(agent_path_text(installed_agent));
    std::string argument = std::string(agent_option) + path;
    if (answer_needs_quotes(path)) argument = "\"" + argument + "\"";
    return argument;
}

} // namespace norvane
