// Tag-provider keys in "keys.json": the key the mod sends to Urchin and the status it records.
#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/utf8.h"

namespace norvane {

class CommandTable;

// The one provider the mod knows.
inline constexpr std::string_view urchin_provider = "urchin";

// The keys file; both maps are ordered by the bytes of the provider name.
struct Keys {
    std::map<std::string, std::string> keys;   // provider -> trimmed key
    std::map<std::string, std::string> status; // provider -> status the mod recorded
};

// 8 to 128 ASCII letters, digits, hyphens or underscores (the text given already trimmed).
bool follows_key_rule(std::string_view trimmed);

// "••••" followed by the key's last four characters in lower case.
std::string masked_key(std::string_view key);

// The record in a file's text: empty when invalid; bad keys and stray statuses are dropped.
Keys keys_from_text(std::string_view text);

// Never fails: a missing or unreadable file gives an empty record, otherwise as above.
Keys load_keys(const std::filesystem::path& file);

// Atomic write, readable by the owner only since it holds a secret; the error text on failure.
// The first form takes the file's write turn itself.
std::expected<void, std::string> save_keys(const std::filesystem::path& file, const Keys& keys);
std::expected<void, std::string> save_keys(const FileLock& turn, const std::filesystem::path& file,
                                           const Keys& keys);

// get_keys: one entry {provider, masked, status} per provider.
std::expected<Json, std::string> key_entries();

// set_key: stores a trimmed key, status "UNCHECKED" unless the same key was stored already.
std::expected<void, std::string> set_key(std::string_view provider, std::string_view key);

// remove_key: drops the provider's key and status.
std::expected<void, std::string> remove_key(std::string_view provider);

// get_keys, set_key, remove_key.
void register_keys_commands(CommandTable& table);

} // namespace norvane
