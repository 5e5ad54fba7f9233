// Semantic versions ("1.2.3-beta.1+build") and their precedence.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

struct SemVer {
    unsigned long long major = 0, minor = 0, patch = 0;
    std::vector<std::string> pre; // pre-release identifiers; empty for a release
};

// Parses a version; one leading "v" is allowed and build metadata is dropped.
std::optional<SemVer> parse_semver(std::string_view text);

// Negative, zero or positive as a sorts before, with or after b.
int compare_semver(const SemVer& a, const SemVer& b);

} // namespace norvane
