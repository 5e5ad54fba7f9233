/*
 * Loads, checks and stores provider keys with a status text per key in a JSON file in the data
 * folder, and offers them as the get_keys, set_key and remove_key commands. keys_from_text turns
 * file text into Keys, dropping anything that breaks the key rule. set_key and remove_key take the
 * file's write turn, reload, change one provider and save under that same turn. key_entries
 * reports only urchin_provider, with its key masked.
 */
#include "data/keys.h"

#include <cstdint>
#include <optional>

#include "core/command_table.h"
#include "core/data_folder.h"

namespace norvane {

namespace {

constexpr const char* keys_file_name = "keys.json";
// 1 << 20 is 1048576 bytes; a longer text reads as no keys at all.
constexpr size_t max_record_bytes = 1 << 20;
constexpr const char* unchecked = "UNCHECKED";

// Reads provider -> text pairs; false when the member has the wrong shape.
bool read_text_map(const Json& doc, const char* member, std::map<std::string, std::string>& into) {
    // A missing member reads as empty; a non-object member or any non-string value fails, and
    // keys_from_text then drops the whole file.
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

bool follows_key_rule(std::string_view trimmed) {
    // Between 8 and 128 ASCII letters, digits, '-' or '_': "abc-123" has 7 and fails, as does any
    // space or non-ASCII byte.
    if (trimmed.size() < 8 || trimmed.size() > 128) return false;
    for (char c : trimmed) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string masked_key(std::string_view key) {
    // Four mask characters, then the last four key bytes in lower case: "ABCD1234WXYZ" shows as
    // the mask plus "wxyz"; a shorter key shows whole.
    std::string masked = "\u2022\u2022\u2022\u2022";
    // Keys are ASCII by rule, so the last four bytes are the last four characters.
    for (char c : key.substr(key.size() >= 4 ? key.size() - 4 : 0))
        masked += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return masked;
}

Keys keys_from_text(std::string_view text) {
    // A record we write is a few hundred bytes; a huge file would freeze the window while parsing.
    if (text.size() > max_record_bytes) return {};
    // A parse failure, a non-object root or a badly shaped member gives empty Keys, never part of
    // the file.
    auto doc = parse_json_strict(text);
    if (!doc || !doc->is_object()) return {};
    Keys loaded;
    if (!read_text_map(*doc, "keys", loaded.keys) || !read_text_map(*doc, "status", loaded.status))
        return {};
    // A hand-edited file may hold keys the mod could never use; they go, with their status.
    for (auto it = loaded.keys.begin(); it != loaded.keys.end();) {
        // Kept keys are stored trimmed, so white space around them in the file is gone after the
        // next save.
        const auto trimmed = trim_white_space(it->second);
        if (!follows_key_rule(trimmed)) {
            it = loaded.keys.erase(it);
            continue;
        }
        it->second = std::string(trimmed);
        ++it;
    }
    // A status stays only while its provider still holds a key after the filtering above.
    std::erase_if(loaded.status,
                  [&](const auto& entry) { return !loaded.keys.contains(entry.first); });
    return loaded;
}

Keys load_keys(const std::filesystem::path& file) {
    // A missing or unreadable file, or one over small_file_limit, reads as no keys.
    auto text = read_file(file, small_file_limit);
    return text ? keys_from_text(*text) : Keys{};
}

std::expected<void, std::string> save_keys(const std::filesystem::path& file, const Keys& keys) {
    // Takes the turn itself; set_key and remove_key use the overload below because they must hold
    // the turn from their read to the write.
    auto turn = take_write_turn(file);
    return save_keys(turn, file, keys);
}

std::expected<void, std::string> save_keys(const FileLock& turn, const std::filesystem::path& file,
                                           const Keys& keys) {
    // Both members are written even when empty, so keys_from_text reads them back as they were.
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
    return atomic_json_write(turn, file, doc, 0600);
}

std::expected<Json, std::string> key_entries() {
    auto file = keys_file();
    if (!file) return std::unexpected(file.error());
    const Keys loaded = load_keys(*file);
    // The list has one entry, for urchin_provider; without a usable key it shows an empty mask and
    // the status "NONE".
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
    // An all-white-space key fails with "empty" before the data folder, the provider or the key
    // rule is checked.
    if (trimmed.empty()) return std::unexpected("empty");
    auto file = keys_file();
    if (!file) return std::unexpected(file.error());
    if (provider != urchin_provider) return std::unexpected("unknown provider");
    if (!follows_key_rule(trimmed)) return std::unexpected("invalid key");
    // From the read to the rename, so a concurrent edit is never lost.
    auto turn = take_write_turn(*file);
    Keys keys = load_keys(*file);
    const std::string name(provider);
    auto stored = keys.keys.find(name);
    // The mod's verdict holds only for the key it tried.
    if (stored == keys.keys.end() || stored->second != trimmed) keys.status[name] = unchecked;
    keys.keys[name] = std::string(trimmed);
    return save_keys(turn, *file, keys);
}

std::expected<void, std::string> remove_key(std::string_view provider) {
    auto file = keys_file();
    if (!file) return std::unexpected(file.error());
    if (provider != urchin_provider) return std::unexpected("unknown provider");
    // The file is rewritten even when the provider held no key.
    auto turn = take_write_turn(*file);
    Keys keys = load_keys(*file);
    keys.keys.erase(std::string(provider));
    keys.status.erase(std::string(provider));
    return save_keys(turn, *file, keys);
}

void register_keys_commands(CommandTable& table) {
    // get_keys takes no arguments; the other two pass their string arguments straight to set_key
    // and remove_key.
    table.add(
        sync_command("get_keys", {}, [](const Args&) -> CommandResult { return key_entries(); }));
    table.add(sync_command("set_key", {{"provider", ArgType::String}, {"key", ArgType::String}},
                           [](const Args& a) -> CommandResult {
                               return null_or_failure(set_key(a.str("provider"), a.str("key")));
                           }));
    table.add(sync_command("remove_key", {{"provider", ArgType::String}},
                           [](const Args& a) -> CommandResult {
                               return null_or_failure(remove_key(a.str("provider")));
                           }));
}

} // namespace norvane
