// norvane-release-check: the app's own version, version order and package verifier, for the
// release script, so a release is judged exactly as the installed apps will judge it.
//   norvane-release-check version               this build's version
//   norvane-release-check newer NEW CURRENT     exit 0 when NEW comes after CURRENT
//   norvane-release-check verify FILE SIG_B64   exit 0 when the signature (base64 of the
//                                               .minisig text) verifies with this build's key
// Exit 1 with the reason on stderr when the answer is no, 2 on a bad call.
#include <iostream>
#include <string>

#include "app/update/minisign.h"
#include "app/update/semver.h"
#include "core/identity.h"
#include "norvane/build_config.h"

using namespace norvane;

namespace {

int usage() {
    std::cerr << "usage: norvane-release-check version | newer NEW CURRENT | verify FILE SIG_B64\n";
    return 2;
}

int newer(const std::string& candidate, const std::string& current) {
    const auto a = parse_semver(candidate);
    const auto b = parse_semver(current);
    if (!a || !b) {
        std::cerr << "not a version: " << (a ? current : candidate) << "\n";
        return 2;
    }
    if (compare_semver(*a, *b) > 0) return 0;
    std::cerr << candidate << " is not newer than " << current << "\n";
    return 1;
}

int verify(const std::string& file, const std::string& signature) {
    const auto key = parse_minisign_key(config::update_pubkey);
    if (!key) {
        std::cerr << "this build has no usable update key (NORVANE_UPDATE_PUBKEY): " << key.error()
                  << "\n";
        return 1;
    }
    if (auto verified = verify_minisign(*key, signature, file); !verified) {
        std::cerr << file << ": " << verified.error() << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "version" && argc == 2) {
        std::cout << app_version << "\n";
        return 0;
    }
    if (what == "newer" && argc == 4) return newer(argv[2], argv[3]);
    if (what == "verify" && argc == 4) return verify(argv[2], argv[3]);
    return usage();
}
