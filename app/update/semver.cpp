/*
 * Parses semantic version text into a numeric core and pre-release identifiers, and orders two
 * versions by precedence. Parsing first drops an optional leading v. It then validates and
 * discards the build metadata after '+', and splits off the pre-release after the first '-'.
 * Finally it requires exactly three numeric core parts.
 */
#include "app/update/semver.h"

#include <algorithm>
#include <charconv>

namespace norvane {

namespace {

bool all_digits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool identifier_chars(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

// Rejects leading zeros ("01" fails, "0" passes). Through from_chars, it also rejects values too
// large for unsigned long long.
std::optional<unsigned long long> number(std::string_view s) {
    // Leading zeros are not allowed in numeric parts.
    if (!all_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    unsigned long long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

// Always returns at least one part and keeps empty ones: "1..2" gives "1", "", "2", and "" gives
// one empty part, which the callers' checks then reject.
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        parts.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

} // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
    // An empty build, as in "1.0.0+", splits into one empty identifier and is rejected.
    if (const size_t plus = text.find('+'); plus != std::string_view::npos) {
        for (auto id : split(text.substr(plus + 1), '.'))
            if (!identifier_chars(id)) return std::nullopt;
        text = text.substr(0, plus);
    }
    std::string_view pre;
    // Only the first '-' splits, so "1.0.0-rc-1" has the single pre-release identifier "rc-1".
    if (const size_t dash = text.find('-'); dash != std::string_view::npos) {
        pre = text.substr(dash + 1);
        text = text.substr(0, dash);
        if (pre.empty()) return std::nullopt;
    }
    const auto core = split(text, '.');
    if (core.size() != 3) return std::nullopt;
    SemVer v;
    auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
    if (!major || !minor || !patch) return std::nullopt;
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    if (!pre.empty()) {
        for (auto id : split(pre, '.')) {
            if (!identifier_chars(id)) return std::nullopt;
            if (all_digits(id) && id.size() > 1 && id[0] == '0') return std::nullopt;
            v.pre.emplace_back(id);
        }
    }
    return v;
}

int compare_semver(const SemVer& a, const SemVer& b) {
    auto cmp = [](auto x, auto y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (int c = cmp(a.major, b.major)) return c;
    if (int c = cmp(a.minor, b.minor)) return c;
    if (int c = cmp(a.patch, b.patch)) return c;
    // A pre-release sorts before its release.
    if (a.pre.empty() || b.pre.empty()) return cmp(a.pre.empty(), b.pre.empty());
    for (size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i) {
        const std::string &x = a.pre[i], &y = b.pre[i];
        const bool xn = all_digits(x), yn = all_digits(y);
        if (xn && yn) {
            // For example, 9 against 10: length 1 is less than 2, so the result is -1.
            if (int c = cmp(x.size(), y.size())) return c; // no leading zeros, so length orders
            if (int c = x.compare(y)) return cmp(c, 0);
        } else if (xn != yn) {
            return xn ? -1 : 1; // numeric identifiers sort before alphanumeric ones
        } else if (int c = x.compare(y)) {
            return cmp(c, 0);
        }
    }
    // When all shared identifiers are equal, the longer list sorts later, so "alpha" comes before
    // "alpha.1".
    return cmp(a.pre.size(), b.pre.size());
}

} // namespace norvane
