/*
 * Checks parse_semver and compare_semver against a table of ordered pairs and a list of strings
 * that must not parse. Each pair is compared both ways, so the ordering must be antisymmetric, and
 * only the sign of the comparison is checked.
 */
#include "app/update/semver.h"

#include <gtest/gtest.h>

using namespace norvane;

namespace {

struct OrderCase {
    const char* a;
    const char* b;
    int order; // sign of compare(a, b)
};

class SemverOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SemverOrder, Precedence) {
    const auto a = parse_semver(GetParam().a);
    const auto b = parse_semver(GetParam().b);
    ASSERT_TRUE(a && b);
    const int c = compare_semver(*a, *b);
    // (c > 0) - (c < 0) reduces any result to -1, 0 or 1; a return of 7, for example, gives 1 - 0
    // = 1.
    EXPECT_EQ((c > 0) - (c < 0), GetParam().order) << GetParam().a << " vs " << GetParam().b;
    const int back = compare_semver(*b, *a);
    EXPECT_EQ((back > 0) - (back < 0), -GetParam().order);
}

// Numeric parts compare as numbers (1.10.0 above 1.9.9, beta.2 below beta.11), a pre-release ranks
// below its release, anything after + is ignored, and one leading v is accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, SemverOrder,
    ::testing::Values(OrderCase{"1.0.0", "1.0.0", 0}, OrderCase{"v1.0.1", "1.0.0", 1},
                      OrderCase{"1.0.0", "1.0.1", -1}, OrderCase{"1.10.0", "1.9.9", 1},
                      OrderCase{"2.0.0", "1.99.99", 1}, OrderCase{"1.0.0-beta.1", "1.0.0", -1},
                      OrderCase{"1.1.0-beta.1", "1.0.0", 1},
                      OrderCase{"1.0.0-alpha", "1.0.0-alpha.1", -1},
                      OrderCase{"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
                      OrderCase{"1.0.0-beta.2", "1.0.0-beta.11", -1},
                      OrderCase{"1.0.0-rc.1", "1.0.0-beta.11", 1},
                      OrderCase{"1.0.0+build.5", "1.0.0", 0},
                      OrderCase{"1.0.0-beta+exp.sha.5114f85", "1.0.0-beta", 0}));

class SemverInvalid : public ::testing::TestWithParam<const char*> {};

TEST_P(SemverInvalid, Rejected) {
    EXPECT_FALSE(parse_semver(GetParam())) << GetParam();
}

// Rejects missing or extra parts, leading zeros, empty pre-release or build parts, a doubled v, a
// leading space and a leading minus.
INSTANTIATE_TEST_SUITE_P(Cases, SemverInvalid,
                         ::testing::Values("", "1", "1.0", "1.0.0.0", "01.0.0", "1.0.x", "1.0.0-",
                                           "1.0.0-beta..1", "1.0.0-01", "vv1.0.0", "1.0.0+",
                                           " 1.0.0", "-1.0.0"));

} // namespace
