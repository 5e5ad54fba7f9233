/*
 * Checks minisign verification: parse_minisign_key reads the public key that the SigningKey
 * fixture gives, and verify_minisign must accept that fixture's signatures of a small package
 * file, in both normal and legacy form, and refuse every tampered variant. Tampering works on the
 * decoded signature text: edit_signature splits it at newlines, lets a lambda rewrite one line and
 * re-encodes it, and flip_in_base64_line flips the low bit of one byte inside a base64 line. SetUp
 * writes the package file before any test signs it, so each signature covers those exact bytes.
 */
#include "app/update/minisign.h"

#include <gtest/gtest.h>

#include "tests/fixtures/update_signing.h"

using namespace norvane;
using namespace norvane::test;

namespace {

class MinisignTest : public TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        file = root / "package.tar";
        write_text(file, "the package bytes\n");
    }
    // Records a non-fatal failure with the parser's error text and returns a default MinisignKey,
    // so the test goes on to its own checks.
    MinisignKey key_of(const SigningKey& k) {
        auto key = parse_minisign_key(k.public_key_base64());
        EXPECT_TRUE(key) << (key ? "" : key.error());
        return key ? *key : MinisignKey{};
    }
    std::filesystem::path file;
};

TEST_F(MinisignTest, HashedAndLegacySignaturesVerify) {
    SigningKey k(root / "keys");
    const MinisignKey key = key_of(k);
    EXPECT_TRUE(verify_minisign(key, k.sign(file), file));
    EXPECT_TRUE(verify_minisign(key, k.sign(file, /*legacy=*/true), file));
}

// Rewrites one line of the signature file's text.
std::string edit_signature(const std::string& sig_b64, int line, auto change) {
    // Only text that ends in a newline is kept: anything after the last newline is dropped, and
    // the caller's line index must exist.
    std::string text = unb64(sig_b64);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
        lines.push_back(text.substr(start, at - start));
    change(lines[line]);
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return b64(out);
}

void flip_in_base64_line(std::string& line, size_t byte) {
    std::string raw = unb64(line);
    // XOR with 0x01 changes exactly one bit, so the line stays valid base64 of the same length and
    // only the signed content differs.
    raw[byte] = static_cast<char>(raw[byte] ^ 0x01);
    line = b64(raw);
}

enum class Tamper {
    PackageBit,
    SignatureBit,
    TrustedComment,
    GlobalSignatureBit,
    KeyIdBit,
    AlgorithmName,
    OtherKey,
    NotBase64,
    Truncated
};

struct TamperCase {
    const char* label;
    Tamper tamper;
    bool legacy;
};

class MinisignTampered : public MinisignTest, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(MinisignTampered, IsRefused) {
    SigningKey k(root / "keys");
    MinisignKey key = key_of(k);
    std::string sig = k.sign(file, GetParam().legacy);
    switch (GetParam().tamper) {
    case Tamper::PackageBit: {
        std::string bytes = read_text(file);
        // Byte 3 of "the package bytes\n" is a space, 0x20; XOR 0x04 gives 0x24, so the file
        // length stays the same and only one bit of content changes.
        bytes[3] = static_cast<char>(bytes[3] ^ 0x04);
        write_text(file, bytes);
        break;
    }
    case Tamper::SignatureBit:
        sig = edit_signature(sig, 1, [](std::string& l) { flip_in_base64_line(l, 40); });
        break;
    case Tamper::TrustedComment:
        // The trusted comment is plain text, so its last character is changed directly with no
        // base64 step.
        sig = edit_signature(sig, 2, [](std::string& l) { l.back() ^= 0x01; });
        break;
    case Tamper::GlobalSignatureBit:
        sig = edit_signature(sig, 3, [](std::string& l) { flip_in_base64_line(l, 7); });
        break;
    case Tamper::KeyIdBit:
        sig = edit_signature(sig, 1, [](std::string& l) { flip_in_base64_line(l, 3); });
        break;
    case Tamper::AlgorithmName:
        sig = edit_signature(sig, 1, [](std::string& l) {
            std::string raw = unb64(l);
            raw[1] = 'X';
            l = b64(raw);
        });
        break;
    case Tamper::OtherKey: {
        SigningKey other(root / "other");
        sig = other.sign(file, GetParam().legacy);
        break;
    }
    case Tamper::NotBase64:
        sig = "not*base64";
        break;
    case Tamper::Truncated:
        // The no-op edit only rebuilds the text from whole lines; cutting the decoded text to 60
        // bytes then leaves an incomplete signature file.
        sig = edit_signature(sig, 0, [](std::string&) {});
        sig = b64(unb64(sig).substr(0, 60));
        break;
    }
    auto verified = verify_minisign(key, sig, file);
    EXPECT_FALSE(verified);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MinisignTampered,
    ::testing::Values(TamperCase{"packageBit", Tamper::PackageBit, false},
                      TamperCase{"packageBitLegacy", Tamper::PackageBit, true},
                      TamperCase{"signatureBit", Tamper::SignatureBit, false},
                      TamperCase{"trustedComment", Tamper::TrustedComment, false},
                      TamperCase{"trustedCommentLegacy", Tamper::TrustedComment, true},
                      TamperCase{"globalSignatureBit", Tamper::GlobalSignatureBit, false},
                      TamperCase{"keyIdBit", Tamper::KeyIdBit, false},
                      TamperCase{"algorithmName", Tamper::AlgorithmName, false},
                      TamperCase{"otherKey", Tamper::OtherKey, false},
                      TamperCase{"notBase64", Tamper::NotBase64, false},
                      TamperCase{"truncated", Tamper::Truncated, false}),
    [](const auto& info) { return std::string(info.param.label); });

// A key that still parses but differs in one key bit must no longer verify a signature made with
// the original key.
TEST_F(MinisignTest, FlippedKeyBitIsRefused) {
    SigningKey k(root / "keys");
    const std::string sig = k.sign(file);
    // Bit 20 of the raw key lies in the Ed25519 key itself, not its id.
    std::string text = unb64(k.public_key_base64());
    const size_t line2 = text.find('\n') + 1;
    std::string key_line = text.substr(line2, text.find('\n', line2) - line2);
    flip_in_base64_line(key_line, 20);
    text = text.substr(0, line2) + key_line + "\n";
    auto key = parse_minisign_key(b64(text));
    ASSERT_TRUE(key);
    EXPECT_FALSE(verify_minisign(*key, sig, file));
}

// Covers empty input, input that is not base64, a key line that is too short, and a key line of 42
// bytes (2 algorithm bytes, 8 id bytes, 32 key bytes) whose content is not an accepted key.
TEST(MinisignKeyText, UnusableKeysAreRejected) {
    EXPECT_FALSE(parse_minisign_key(""));
    EXPECT_FALSE(parse_minisign_key("%%%"));
    EXPECT_FALSE(parse_minisign_key(b64("untrusted comment: x\n" + b64("short") + "\n")));
    // Right length but not an Ed25519 key.
    EXPECT_FALSE(
        parse_minisign_key(b64("untrusted comment: x\n" + b64(std::string(42, 'Q')) + "\n")));
}

} // namespace
