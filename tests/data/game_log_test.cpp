/*
 * Tests parse_log_line, which turns one game log line into an optional event with a kind, names
 * and a player count; strip_formatting, which removes formatting codes; and Lobby, which folds
 * events into the current player list. The fixture test replays a whole log file through
 * parse_log_line and then apply, in order, as a reader of the log would.
 */
#include "data/game_log.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace norvane;

namespace {

// One log line and the event expected from it; count is the first number of a "(n/m)" join and
// stays 0 for every other kind.
struct LineCase {
    const char* label;
    std::string line;
    std::optional<LogEventKind> kind; // nullopt: the line tells nothing
    std::vector<std::string> names;
    int count = 0;
};

// Wraps text in the timestamped client chat prefix that chat events are read after.
std::string chat(const std::string& text) {
    return "[18:03:06] [Client thread/INFO]: [CHAT] " + text;
}

// A trailing carriage return is dropped from names, and two-letter names such as "St" or "ab" are
// refused. Rank prefixes in brackets are skipped. A join line spoken by a player ("Bob: ...") or
// one with a non-numeric count gives no event. A name hidden by the k formatting code, or made of
// characters a name cannot hold, gives HiddenJoin with no name but keeps the count. The own-name
// line gives nothing without its log prefix.
const LineCase line_cases[] = {
    {"own_name",
     "[18:02:12] [Client thread/INFO]: Setting user: Steve_Mc",
     LogEventKind::OwnName,
     {"Steve_Mc"}},
    {"own_name_main_thread",
     "[18:02:12] [main/INFO]: Setting user: Alex_99\r",
     LogEventKind::OwnName,
     {"Alex_99"}},
    {"own_name_breaking_the_rule", "[18:02:12] [main/INFO]: Setting user: St", std::nullopt, {}},
    {"connecting",
     "[18:03:01] [Client thread/INFO]: Connecting to mc.hypixel.net, 25565",
     LogEventKind::ServerChange,
     {}},
    {"sending",
     chat("\xC2\xA7r\xC2\xA7"
          "aSending you to mini104D!\xC2\xA7r"),
     LogEventKind::ServerChange,
     {}},
    {"who",
     chat("\xC2\xA7"
          "eONLINE: \xC2\xA7r\xC2\xA7"
          "7Steve_Mc\xC2\xA7r, [VIP] Jeb_, Notch"),
     LogEventKind::WhoList,
     {"Steve_Mc", "Jeb_", "Notch"}},
    {"who_drops_non_names",
     chat("ONLINE: Notch, no spaces!, \xC3\xA9t\xC3\xA9, ab"),
     LogEventKind::WhoList,
     {"Notch"}},
    {"join",
     chat("\xC2\xA7"
          "7Alex_99 \xC2\xA7"
          "ehas joined (\xC2\xA7"
          "b2\xC2\xA7"
          "e/\xC2\xA7"
          "b8\xC2\xA7"
          "e)!"),
     LogEventKind::Join,
     {"Alex_99"},
     2},
    {"join_with_rank",
     chat("\xC2\xA7"
          "b[MVP\xC2\xA7"
          "c+\xC2\xA7"
          "b] Notch\xC2\xA7"
          "f has joined (3/16)!"),
     LogEventKind::Join,
     {"Notch"},
     3},
    {"join_code_page_section",
     chat("\xA7"
          "7Jeb_\xA7"
          "e has joined (4/8)!"),
     LogEventKind::Join,
     {"Jeb_"},
     4},
    {"join_obfuscated",
     chat("\xC2\xA7k\xC2\xA7"
          "7Hidden\xC2\xA7r\xC2\xA7"
          "e has joined (5/8)!"),
     LogEventKind::HiddenJoin,
     {},
     5},
    {"join_not_a_name",
     chat("\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88 has joined (6/8)!"),
     LogEventKind::HiddenJoin,
     {},
     6},
    {"join_faked_in_chat", chat("[VIP] Bob: Jeb_ has joined (5/8)!"), std::nullopt, {}},
    {"join_bad_count", chat("Jeb_ has joined (x/8)!"), std::nullopt, {}},
    {"quit",
     chat("Alex_99\xC2\xA7"
          "e has quit!"),
     LogEventKind::Quit,
     {"Alex_99"}},
    {"quit_with_rank", chat("[MVP++] Notch has quit!"), LogEventKind::Quit, {"Notch"}},
    {"chat_message", chat("[MVP+] Notch: gg"), std::nullopt, {}},
    {"not_utf8", chat("Jeb_\xFF\xFE has joined (2/8)!"), LogEventKind::HiddenJoin, {}, 2},
    {"no_prefix", "Setting user: Steve_Mc", std::nullopt, {}},
    {"stack_trace", "\tat net.minecraft.client.Minecraft.run(Minecraft.java:1)", std::nullopt, {}},
    {"empty", "", std::nullopt, {}},
};

class LogLineTest : public ::testing::TestWithParam<LineCase> {};

// Presence of an event is checked first; kind, names and count are compared only when one was
// expected.
TEST_P(LogLineTest, ReadsTheLine) {
    const auto& c = GetParam();
    const auto event = parse_log_line(c.line);
    ASSERT_EQ(event.has_value(), c.kind.has_value());
    if (!event) return;
    EXPECT_EQ(event->kind, *c.kind);
    EXPECT_EQ(event->names, c.names);
    EXPECT_EQ(event->count, c.count);
}

INSTANTIATE_TEST_SUITE_P(Lines, LogLineTest, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// Codes are removed whether the section mark is the two-byte UTF-8 form or the single 0xA7 byte,
// including a mark left alone at the end with no code letter after it.
TEST(FormattingCodes, RemovedInBothEncodingsAndAtTheEnd) {
    EXPECT_EQ(strip_formatting("\xC2\xA7"
                               "aA\xA7"
                               "bB\xC2\xA7"),
              "AB");
    EXPECT_EQ(strip_formatting("\xA7"), "");
    EXPECT_EQ(strip_formatting("plain"), "plain");
}

// Read in binary so carriage returns stay in the lines, as parse_log_line must cope with them; the
// path is built from NORVANE_SOURCE_DIR.
std::vector<std::string> fixture_lines() {
    std::ifstream in(NORVANE_SOURCE_DIR "/tests/fixtures/game-latest.log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(LobbyFromLog, FixtureGameEndsWithTheWhoListMinusWhoLeft) {
    const auto lines = fixture_lines();
    // Guards the fixture: the assertions below depend on its exact 13 lines.
    ASSERT_EQ(lines.size(), 13u);
    Lobby lobby;
    bool hidden_before_who = false;
    for (const auto& line : lines) {
        // Sampled before the ONLINE line is applied, so it holds the state just before the who
        // list arrives.
        if (line.find("ONLINE:") != std::string::npos) hidden_before_who = lobby.hidden_names();
        if (auto event = parse_log_line(line)) lobby.apply(*event);
    }
    EXPECT_EQ(lobby.own_name(), "Steve_Mc");
    // The obfuscated join hid a name until /who answered.
    EXPECT_TRUE(hidden_before_who);
    EXPECT_FALSE(lobby.hidden_names());
    EXPECT_EQ(lobby.names(), (std::vector<std::string>{"Steve_Mc", "Jeb_", "Notch"}));
}

// apply answers whether the lobby changed. Names match without regard to case, so a repeated join
// or a quit of an unknown name changes nothing. A join count of 5 with only three names seen marks
// hidden names, and a server change clears both the list and that mark.
TEST(LobbyFromLog, JoinsQuitsAndServerChanges) {
    Lobby lobby;
    EXPECT_TRUE(lobby.apply({LogEventKind::Join, {"Alex_99"}, 1}));
    EXPECT_FALSE(lobby.apply({LogEventKind::Join, {"alex_99"}, 1})) << "same name, other case";
    EXPECT_TRUE(lobby.apply({LogEventKind::Join, {"Notch"}, 2}));
    EXPECT_FALSE(lobby.hidden_names());
    // A count ahead of the names seen: someone joined without a name.
    EXPECT_TRUE(lobby.apply({LogEventKind::Join, {"Jeb_"}, 5}));
    EXPECT_TRUE(lobby.hidden_names());
    EXPECT_TRUE(lobby.apply({LogEventKind::Quit, {"NOTCH"}, 0}));
    EXPECT_FALSE(lobby.apply({LogEventKind::Quit, {"Nobody"}, 0}));
    // Names keep their join order after the quit.
    EXPECT_EQ(lobby.names(), (std::vector<std::string>{"Alex_99", "Jeb_"}));
    EXPECT_TRUE(lobby.apply({LogEventKind::ServerChange, {}, 0}));
    EXPECT_TRUE(lobby.names().empty());
    EXPECT_FALSE(lobby.hidden_names());
    // A second server change finds an empty lobby, so it reports no change.
    EXPECT_FALSE(lobby.apply({LogEventKind::ServerChange, {}, 0}));
}

} // namespace
