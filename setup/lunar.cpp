#include "setup/lunar.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "core/command_table.h"
#include "core/data_folder.h"
#include "core/json.h"
#include "core/json_lossless.h"
#include "setup/agent_files.h"
#include "setup/clients.h"
#include "setup/processes.h"

namespace norvane {

namespace {

constexpr const char* launcher_open =
    "Close the Lunar Client launcher first (tray icon > Quit), otherwise it overwrites the change.";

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

bool holds_white_space(std::string_view text) {
    const auto pieces = split_unicode_whitespace(text);
    return !(pieces.size() == 1 && pieces[0] == text);
}

std::string system_error(const std::error_code& ec) { return os_error_text(ec); }

// The whole file, or why the system would not give it (denied, a folder, missing...).
std::expected<std::string, std::error_code> read_text_file(const std::filesystem::path& file) {
    errno = 0;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return std::unexpected(std::error_code(errno, std::generic_category()));
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    if (err != 0) return std::unexpected(std::error_code(err, std::generic_category()));
    return text;
}

} // namespace

int64_t now_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<std::filesystem::path> launcher_backups_folder() { return data_file("backups"); }

std::expected<std::string, std::string> add_agent_argument(std::string_view arguments,
                                                          std::string_view agent_path) {
    if (holds_white_space(agent_path))
        return std::unexpected("the agent path contains a space, which the client cannot read: " +
                               std::string(agent_path));
    auto kept = without_agent_arguments(arguments);
    std::string path(agent_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    kept.push_back("-javaagent:" + path);
    return join(kept);
}

std::string remove_agent_arguments(std::string_view arguments) {
    return join(without_agent_arguments(arguments));
}

std::expected<std::filesystem::path, std::string>
edit_lunar_settings(const std::filesystem::path& settings_file,
                    const std::filesystem::path& backups_folder, const ArgumentEdit& edit,
                    int64_t seconds) {
    namespace fs = std::filesystem;
    auto text = read_text_file(settings_file);
    if (!text) return std::unexpected("cannot read Lunar's settings: " + system_error(text.error()));
    auto parsed = parse_json_lossless(*text);
    if (!parsed.value) return std::unexpected("Lunar's settings are not valid JSON: " + parsed.error);
    Json& doc = *parsed.value;

    auto new_args = edit(lunar_jvm_args(doc));
    if (!new_args) return std::unexpected(new_args.error());

    if (!doc.is_object() || !doc.contains("settings") || !doc["settings"].is_object())
        return std::unexpected("Lunar's settings file has an unexpected format; nothing was changed");
    doc["settings"]["jvmArgs"] = *new_args;

    std::error_code ec;
    fs::create_directories(backups_folder, ec);
    if (ec) return std::unexpected("cannot create the backup folder: " + system_error(ec));

    const fs::path backup = backups_folder / ("lunar-launcher-" + std::to_string(seconds) + ".json");
    if (auto done = write_file_atomic(backup, *text, backup.string() + ".tmp"); !done)
        return std::unexpected("cannot back up Lunar's settings: " + done.error());

    const fs::path temp = settings_file.string() + ".norvane-tmp";
    {
        const std::string out = dump_pretty_lossless(doc);
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (f == nullptr)
            return std::unexpected("cannot write Lunar's settings: " +
                                   system_error({errno, std::generic_category()}));
        // On disk before the rename, so a power cut never leaves Lunar an empty file.
        const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size() &&
                             std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        const int err = errno;
        if (std::fclose(f) != 0 || !written)
            return std::unexpected("cannot write Lunar's settings: " +
                                   system_error({written ? errno : err, std::generic_category()}));
    }
    fs::rename(temp, settings_file, ec);
    if (ec) return std::unexpected("cannot replace Lunar's settings: " + system_error(ec));
    return backup;
}

std::expected<std::string, std::string> lunar_enable() {
    if (launcher_running(Launcher::Lunar)) return std::unexpected(launcher_open);
    auto agent = install_agent(agent_install_failed);
    if (!agent) return std::unexpected(agent.error());
    const std::string agent_path = agent->string();
    auto settings = lunar_settings_file();
    if (!settings) return std::unexpected("cannot find Lunar Client's settings on this system");
    auto backups = launcher_backups_folder();
    if (!backups) return std::unexpected("cannot find the backup folder on this system");
    auto backup = edit_lunar_settings(
        *settings, *backups,
        [&](std::string_view old) { return add_agent_argument(old, agent_path); }, now_seconds());
    if (!backup) return std::unexpected(backup.error());
    (void)update_lunar_forge_copies(); // best effort: the agent alone is enough for Lunar
    return "Norvane added to Lunar. Backup: " + backup->string();
}

std::expected<std::string, std::string> lunar_disable() {
    if (launcher_running(Launcher::Lunar)) return std::unexpected(launcher_open);
    auto settings = lunar_settings_file();
    if (!settings) return std::unexpected("cannot find Lunar Client's settings on this system");
    auto backups = launcher_backups_folder();
    if (!backups) return std::unexpected("cannot find the backup folder on this system");
    auto backup = edit_lunar_settings(
        *settings, *backups,
        [](std::string_view old) -> std::expected<std::string, std::string> {
            return remove_agent_arguments(old);
        },
        now_seconds());
    if (!backup) return std::unexpected(backup.error());
    if (auto removed = remove_lunar_forge_copies(); !removed)
        return std::unexpected(removed.error());
    return std::string("Norvane removed from Lunar.");
}

void register_lunar_commands(CommandTable& table) {
    table.add(sync_command("lunar_enable", {}, [](const Args&) { return text_or_failure(lunar_enable()); }));
    table.add(sync_command("lunar_disable", {}, [](const Args&) { return text_or_failure(lunar_disable()); }));
}

} // namespace norvane
