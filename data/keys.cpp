#include "data/keys.h"

#include <cstdint>
#include <optional>

#include "core/command_table.h"
#include "core/data_folder.h"

namespace norvane {

namespace {

constexpr const char* keys_file_name = "keys.json";
constexpr size_t max_record_bytes = 1 << 20;
constexpr const char* unchecked = "UNCHECKED";

bool is_white_space(uint32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F ||
           cp == 0x205F || cp == 0x3000;
}

// The code point of a whole UTF-8 sequence, or nullopt when the bytes are not one.
std::optional<uint32_t> decode(std::string_view bytes) {
    if (bytes.empty() || !is_valid_utf8(bytes)) return std::nullopt;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (len != bytes.size()) return std::nullopt;
    uint32_t cp = len == 1 ? lead : len == 2 ? lead & 0x1F : len == 3 ? lead & 0x0F : lead & 0x07;
    for (size_t i = 1; i < len; ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(bytes[i]) & 0x3F);
    return cp;
}

size_t sequence_length(unsigned char lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

bool is_continuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Reads provider -> text pairs; false when the member has the wrong shape.
bool read_text_map(const Json& doc, const char* member, std::map<std::string, std::string>& into) {
    auto it = doc.find(member);
    if (it == doc.end()) return true;
    if (!it->is_object()) return false;
    for (const auto& [name, value] : it->items()) {
        if (!value.is_string()) return false;
        into[name] = value.get<std::string>();
    }
    return true;
}

std::expected<std::filesystem::path, std::string> keys_file() {
    return required_data_file(keys_file_name);
}


} // namespace

std::string_view trim_white_space(std::string_view text) {
    // Pasted keys often carry a no-break space or a line break along.
    while (!text.empty()) {
        const size_t len = sequence_length(static_cast<unsigned char>(text.front()));
        auto cp = len <= text.size() ? decode(text.substr(0, len)) : std::nullopt;
        if (!cp || !is_white_space(*cp)) break;
        text.remove_prefix(len);
    }
    while (!text.empty()) {
        size_t start = text.size() - 1;
        while (start > 0 && text.size() - start < 4 && is_continuation(text[start]))
            --start;
        auto cp = decode(text.substr(start));
        if (!cp || !is_white_space(*cp)) break;
        text.remove_suffix(text.size() - start);
    }
    return text;
}

bool follows_key_rule(std::string_view trimmed) {
    if (trimmed.size() < 8 || trimmed.size() > 128) return false;
    for (char c : trimmed) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string masked_key(std::string_view key) {
    std::string masked = "\u2022\u2022\u2022\u2022";
    // Keys are ASCII by rule, so the last four bytes are the last four characters.
    for (char c : key.substr(key.size() >= 4 ? key.size() - 4 : 0))
        masked += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return masked;
}

Keys keys_from_text(std::string_view text) {
    // A record we write is a few hundred bytes; a huge file would freeze the window while parsing.
    if (text.size() > max_record_bytes) return {};
    auto doc = parse_json_strict(text);
    if (!doc || !doc->is_object()) return {};
    Keys loaded;
    if (!read_text_map(*doc, "keys", loaded.keys) || !read_text_map(*doc, "status", loaded.status))
        return {};
    // A hand-edited file may hold keys the mod could never use; they go, with their status.
    for (auto it = loaded.keys.begin(); it != loaded.keys.end();) {
        const auto trimmed = trim_white_space(it->second);
        if (!follows_key_rule(trimmed)) {
            it = loaded.keys.erase(it);
            continue;
        }
        it->second = std::string(trimmed);
        ++it;
    }
    std::erase_if(loaded.status,
                  [&](const auto& entry) { return !loaded.keys.contains(entry.first); });
    return loaded;
}

Keys load_keys(const std::filesystem::path& file) {
    auto text = read_file(file);
    return text ? keys_from_text(*text) : Keys{};
}

std::expected<void, std::string> save_keys(const std::filesystem::path& file, const Keys& keys) {
    Json doc = Json::object();
    Json stored = Json::object();
    for (const auto& [provider, key] : keys.keys)
        stored[provider] = key;
    Json status = Json::object();
    for (const auto& [provider, text] : keys.status)
        status[provider] = text;
    doc["keys"] = std::move(stored);
    doc["status"] = std::move(status);
    // The mod reads the key as plain text, so the file itself is kept from other accounts.
    return atomic_json_write(file, doc, 0600);
}

std::expected<Json, std::string> key_entries() {
    auto file = keys_file();
    if (!file) return std::unexpected(file.error());
    const Keys loaded = load_keys(*file);
    Json entry = Json::object();
    entry["provider"] = urchin_provider;
    auto key = loaded.keys.find(std::string(urchin_provider));
    if (key != loaded.keys.end() && !key->second.empty()) {
        auto status = loaded.status.find(key->first);
        entry["masked"] = masked_key(key->second);
        entry["status"] = status != loaded.status.end() ? status->second : unchecked;
    } else {
        entry["masked"] = "";
        entry["status"] = "NONE";
    }
    return Json::array({std::move(entry)});
}

std::expected<void, std::string> set_key(std::string_view provider, std::string_view key) {
    const auto trimmed = trim_white_space(key);
    if (trimmed.empty()) return std::unexpected("empty");
    auto file = keys_file();
    if (!file) return std::unexpected(file.error());
    Keys keys = load_keys(*file);
    if (provider != urchin_provider) return std::unexpected("unknown provider");
    if (!follows_key_rule(trimmed)) return std::unexpected("invalid key");
    const std::string name(provider);
    auto stored = keys.keys.find(name);
    // The mod's verdict holds only for the key it tried.
    if (stored == keys.keys.end() || stored->second != trimmed) keys.status[name] = unchecked;
    keys.keys[name] = std::string(trimmed);
    return save_keys(*file, keys);
}

std::expected<void, std::string> remove_key(std::string_view provider) {
    auto file = keys_file();
    if (!file) return std::unexpected(file.error());
    Keys keys = load_keys(*file);
    if (provider != urchin_provider) return std::unexpected("unknown provider");
    keys.keys.erase(std::string(provider));
    keys.status.erase(std::string(provider));
    return save_keys(*file, keys);
}

void register_keys_commands(CommandTable& table) {
    table.add(
        sync_command("get_keys", {}, [](const Args&) -> CommandResult { return key_entries(); }));
    table.add(sync_command("set_key", {{"provider", ArgType::String}, {"key", ArgType::String}},
                           [](const Args& a) -> CommandResult {
                               return null_or_failure(set_key(a.str("provider"), a.str("key")));
                           }));
    table.add(sync_command(
        "remove_key", {{"provider", ArgType::String}},
        [](const Args& a) -> CommandResult { return null_or_failure(remove_key(a.str("provider"))); }));
}

} // namespace norvane
