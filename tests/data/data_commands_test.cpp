/*
 * Checks that the data area's table holds each listed command as Runs::Sync, and that prepare
 * rejects bad calls before any command body runs.
 */
#include "data/data_commands.h"

#include "tests/data/invoke.h"

namespace norvane {
namespace {

TEST(DataCommands, RegistersThisAreasCommandsAsSynchronous) {
    for (const char* name : {"get_channel", "set_channel", "get_auto_update", "set_auto_update",
                             "live_lobby", "local_games", "get_keys", "set_key", "remove_key",
                             "get_accent", "set_accent", "set_tab_scale"}) {
        const Command* command = test::data_table().find(name);
        ASSERT_NE(command, nullptr) << name;
        EXPECT_EQ(command->runs, Runs::Sync) << name;
    }
}

// Names are matched case-sensitively, set_key needs a text key, remove_key needs its arguments,
// and set_accent needs both accent and custom; only the last call is complete.
TEST(DataCommands, ArgumentsAreCheckedByName) {
    const auto& table = test::data_table();
    EXPECT_FALSE(table.prepare("set_key", {{"provider", "urchin"}}).has_value());
    EXPECT_FALSE(table.prepare("set_key", {{"provider", "urchin"}, {"key", 5}}).has_value());
    EXPECT_FALSE(table.prepare("remove_key", Json::object()).has_value());
    EXPECT_FALSE(table.prepare("set_accent", {{"accent", "RED"}}).has_value());
    EXPECT_FALSE(table.prepare("Get_keys", Json::object()).has_value());
    EXPECT_TRUE(
        table.prepare("set_accent", {{"accent", "RED"}, {"custom", "#000000"}}).has_value());
}

} // namespace
} // namespace norvane
