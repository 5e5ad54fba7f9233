/*
 * Checks minisign signatures with libsodium. The key and the signature each arrive as base64 of
 * the whole file text, and the lines inside that text are base64 again, so each is decoded twice.
 * parse_minisign_key takes the key id and the Ed25519 key from the key file. verify_minisign
 * checks the signature file's layout and key id, then verifies the file signature over the raw
 * bytes or their BLAKE2b-512 hash. It then verifies the global signature over the trusted comment.
 * Failures come back as sentences for the user.
 */
#include "app/update/minisign.h"

#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <vector>

#include <sodium.h>

namespace norvane {

namespace {

constexpr const char* bad_signature = "the update's signature is not valid";

void sodium_ready() {
    // call_once makes libsodium initialise exactly once, even when verifications run at the same
    // time.
    static std::once_flag once;
    // Below zero only when no random source exists; verification needs none.
    std::call_once(once, [] { [[maybe_unused]] const int ready = sodium_init(); });
}

// Decodes standard-alphabet base64, skipping spaces, tabs and line breaks, and fails when decoding
// stops before the end of the text. The buffer starts at the input length, which no decode
// exceeds, and then shrinks to the decoded length, for example from 8 characters to 6 bytes.
std::optional<std::string> from_base64(std::string_view text) {
    std::string out(text.size(), '\0');
    size_t len = 0;
    const char* end = nullptr;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                          text.size(), " \t\r\n", &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size())
        return std::nullopt;
    out.resize(len);
    return out;
}

// Splits on '\n' and drops one trailing '\r', so CRLF text reads the same as LF text. A final
// newline adds no empty line, but blank lines between others are kept: "a\r\n\nb\n" gives "a", "",
// "b".
std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

constexpr std::string_view untrusted_prefix = "untrusted comment:";
constexpr std::string_view trusted_prefix = "trusted comment: ";

// BLAKE2b-512 of the file, streamed so a large package is not held in memory.
std::optional<std::array<unsigned char, 64>> hash_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 64);
    std::vector<char> buf(1 << 16);
    // The last short read sets eof and fail, but gcount still holds its byte count, so the tail is
    // hashed before the loop stops.
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        const auto n = in.gcount();
        if (n > 0)
            crypto_generichash_update(&state, reinterpret_cast<unsigned char*>(buf.data()),
                                      static_cast<unsigned long long>(n));
    }
    if (in.bad()) return std::nullopt;
    std::array<unsigned char, 64> hash{};
    crypto_generichash_final(&state, hash.data(), hash.size());
    return hash;
}

std::optional<std::string> whole_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

std::expected<MinisignKey, std::string> parse_minisign_key(std::string_view key_file_base64) {
    const auto text = from_base64(key_file_base64);
    if (!text) return std::unexpected("the update key is not valid");
    std::optional<std::string> key_line;
    // The key line is the first line that is neither empty nor the untrusted comment.
    for (const auto& line : lines_of(*text)) {
        if (line.empty() || line.starts_with(untrusted_prefix)) continue;
        key_line = line;
        break;
    }
    const auto raw = key_line ? from_base64(*key_line) : std::nullopt;
    // The decoded key is 42 bytes: "Ed" (2 bytes), then the key id (8 bytes) at offset 2, then the
    // Ed25519 key (32 bytes) at offset 10.
    if (!raw || raw->size() != 42 || raw->compare(0, 2, "Ed") != 0)
        return std::unexpected("the update key is not valid");
    MinisignKey key;
    std::memcpy(key.id.data(), raw->data() + 2, 8);
    std::memcpy(key.key.data(), raw->data() + 10, 32);
    return key;
}

std::expected<void, std::string> verify_minisign(const MinisignKey& key,
                                                 std::string_view signature_file_base64,
                                                 const std::filesystem::path& file) {
    sodium_ready();
    const auto text = from_base64(signature_file_base64);
    if (!text) return std::unexpected(bad_signature);
    const auto lines = lines_of(*text);
    // The layout is: untrusted comment, base64 signature, trusted comment, base64 global
    // signature. Lines after the fourth are ignored.
    if (lines.size() < 4 || !lines[0].starts_with(untrusted_prefix) ||
        !lines[2].starts_with(trusted_prefix))
        return std::unexpected(bad_signature);
    const auto sig = from_base64(lines[1]);
    const auto global = from_base64(lines[3]);
    // 74 bytes = 2 for the algorithm + 8 for the key id + 64 for the signature. The global
    // signature is a bare 64-byte Ed25519 signature.
    if (!sig || sig->size() != 74 || !global || global->size() != 64)
        return std::unexpected(bad_signature);

    const std::string algorithm = sig->substr(0, 2);
    if (algorithm != "Ed" && algorithm != "ED") return std::unexpected(bad_signature);
    if (std::memcmp(sig->data() + 2, key.id.data(), 8) != 0)
        return std::unexpected("the update is not signed with the update key");
    const auto* signature = reinterpret_cast<const unsigned char*>(sig->data() + 10);

    bool ok = false;
    // "ED" signs the BLAKE2b-512 hash of the file, which is computed while streaming. "Ed" signs
    // the raw bytes, which are read whole into memory.
    if (algorithm == "ED") {
        const auto hash = hash_file(file);
        if (!hash) return std::unexpected("cannot read the downloaded update");
        ok =
            crypto_sign_verify_detached(signature, hash->data(), hash->size(), key.key.data()) == 0;
    } else {
        const auto bytes = whole_file(file);
        if (!bytes) return std::unexpected("cannot read the downloaded update");
        ok = crypto_sign_verify_detached(signature,
                                         reinterpret_cast<const unsigned char*>(bytes->data()),
                                         bytes->size(), key.key.data()) == 0;
    }
    if (!ok) return std::unexpected(bad_signature);

    // The trusted comment is covered by its own signature over signature + comment.
    std::string covered(sig->data() + 10, 64);
    // The stripped prefix includes its trailing space, so only the comment text after it is
    // covered.
    covered += lines[2].substr(trusted_prefix.size());
    if (crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(global->data()),
                                    reinterpret_cast<const unsigned char*>(covered.data()),
                                    covered.size(), key.key.data()) != 0)
        return std::unexpected(bad_signature);
    return {};
}

} // namespace norvane
