/*
 * Tests two launch helpers. The first recognises the update switch in an argument list. The second
 * works out which desktop environment variables to fill in from others. desktop_defaults reads
 * values only through the lookup it is given, so each case supplies a map instead of the real
 * environment and compares the returned name and value pairs, order included.
 */
#include "app/shell/launch.h"

#include <map>

#include <gtest/gtest.h>

namespace norvane::shell {
namespace {

struct ArgsCase {
    std::vector<std::string> args;
    bool update;
};

class UpdateArgument : public testing::TestWithParam<ArgsCase> {};

// Only an element equal to --update counts, wherever it stands. Another case, an =value, a
// trailing space, one dash, no dash or extra letters all fail.
TEST_P(UpdateArgument, OnlyTheExactWholeArgument) {
    EXPECT_EQ(has_update_argument(GetParam().args), GetParam().update);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UpdateArgument,
    testing::Values(ArgsCase{{}, false}, ArgsCase{{"--update"}, true},
                    ArgsCase{{"--minimized", "--update", "x"}, true},
                    ArgsCase{{"a", "b", "--update"}, true}, ArgsCase{{"--Update"}, false},
                    ArgsCase{{"--UPDATE"}, false}, ArgsCase{{"--update=1"}, false},
                    ArgsCase{{"--update "}, false}, ArgsCase{{"-update"}, false},
                    ArgsCase{{"update"}, false}, ArgsCase{{"--updates"}, false}));

using Env = std::map<std::string, std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

struct DefaultsCase {
    const char* name;
    Env env;
    Pairs expected;
};

class DesktopDefaults : public testing::TestWithParam<DefaultsCase> {};

TEST_P(DesktopDefaults, FillsOnlyWhatIsMissing) {
    const Env env = GetParam().env;
    // An absent name yields nullopt, as an unset variable would.
    const auto lookup = [&env](const char* name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) return std::nullopt;
        return it->second;
    };
    EXPECT_EQ(desktop_defaults(lookup), GetParam().expected);
}

// LOCALAPPDATA is XDG_DATA_HOME when that is absolute, else HOME plus /.local/share. APPDATA is
// HOME and USERNAME is USER. Names already set are left out, and without HOME only USERNAME is
// filled in.
INSTANTIATE_TEST_SUITE_P(
    Sessions, DesktopDefaults,
    testing::Values(
        DefaultsCase{"plain_desktop",
                     {{"HOME", "/home/ann"}, {"USER", "ann"}},
                     {{"LOCALAPPDATA", "/home/ann/.local/share"},
                      {"APPDATA", "/home/ann"},
                      {"USERNAME", "ann"}}},
        DefaultsCase{
            "xdg_data_home",
            {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/data/ann"}, {"USER", "ann"}},
            {{"LOCALAPPDATA", "/data/ann"}, {"APPDATA", "/home/ann"}, {"USERNAME", "ann"}}},
        DefaultsCase{"relative_xdg_data_home_is_ignored",
                     {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "data"}},
                     {{"LOCALAPPDATA", "/home/ann/.local/share"}, {"APPDATA", "/home/ann"}}},
        DefaultsCase{"already_set",
                     {{"HOME", "/home/ann"},
                      {"LOCALAPPDATA", "/l"},
                      {"APPDATA", "/r"},
                      {"USERNAME", "u"},
                      {"USER", "ann"}},
                     {}},
        DefaultsCase{"no_home", {{"USER", "ann"}}, {{"USERNAME", "ann"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace norvane::shell
