// Checks minisign signatures with libsodium: the Ed25519 signature over the file (or its
// BLAKE2b-512 hash) and the global signature over the trusted comment, by the expected key.
#pragma once

#include <array>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvane {

struct MinisignKey {
    std::array<unsigned char, 8> id{};
    std::array<unsigned char, 32> key{};
};

// The key inside the base64 form of a minisign public-key file's text.
std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view key_file_base64);

// Verifies `file` against the base64 form of a minisign signature file's text.
// Succeeds only when both signatures verify with `key` and the key ids match.
std::expected<void, std::string> verify_minisign(const MinisignKey& key,
                                                 std::string_view signature_file_base64,
                                                 const std::filesystem::path& file);

} // namespace norvane
