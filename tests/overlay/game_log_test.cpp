/*
 * Checks parse_log_line on single lines and Lobby on sequences of the events it returns. A table
 * of lines fixes, for each, the event kind, names, count and cap the parser must give, or that it
 * gives nothing; strip_formatting is checked on its own. Lobby tests then feed a fixture log,
 * tables of chat texts and lines that move the player elsewhere through Lobby::apply, and read
 * back names, hidden_names, not_english, generation and the own-name checks. Each lobby test first
 * applies a "Setting user" line, so joins under that name are known as the player's own.
 */
#include "overlay/game_log.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace norvane;

namespace {

// One line and what parsing it must give; when kind is nullopt, parse_log_line must return nothing
// and the other fields are not looked at. count and cap are compared for every event kind, so a
// non-join event must leave both at 0.
struct LineCase {
    const char* label;
    std::string line;
    std::optional<LogEventKind> kind; // nullopt: the line tells nothing
    std::vector<std::string> names;
    int count = 0;
    int cap = 0;
};

// Wraps text in the client's timestamp, thread and [CHAT] prefix, so the parser reads it as chat;
// the no_prefix case shows that the same text without it gives no event.
std::string chat(const std::string& text) {
    return "[18:03:06] [Client thread/INFO]: [CHAT] " + text;
}

// Formatting codes appear in both their two-byte and one-byte forms and around ranks, and must not
// change the result. Name checks in these cases: "St", "ab" and "no" are rejected in each place
// they appear, and in a who list only the readable names are kept, so "ONLINE: Notch, no spaces!,
// ..., ab" gives just Notch. A join whose name cannot be read is a HiddenJoin that still carries
// its count, as with "(2/8)" after bytes that are not UTF-8. A count above the cap, as in (9/8),
// gives no event.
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
     2,
     8},
    {"join_with_rank",
     chat("\xC2\xA7"
          "b[MVP\xC2\xA7"
          "c+\xC2\xA7"
          "b] Notch\xC2\xA7"
          "f has joined (3/16)!"),
     LogEventKind::Join,
     {"Notch"},
     3,
     16},
    {"join_code_page_section",
     chat("\xA7"
          "7Jeb_\xA7"
          "e has joined (4/8)!"),
     LogEventKind::Join,
     {"Jeb_"},
     4,
     8},
    {"join_obfuscated",
     chat("\xC2\xA7k\xC2\xA7"
          "7Hidden\xC2\xA7r\xC2\xA7"
          "e has joined (5/8)!"),
     LogEventKind::HiddenJoin,
     {},
     5,
     8},
    {"join_not_a_name",
     chat("\xE2\x96\x88\xE2\x96\x88\xE2\x96\x88 has joined (6/8)!"),
     LogEventKind::HiddenJoin,
     {},
     6,
     8},
    {"join_faked_in_chat", chat("[VIP] Bob: Jeb_ has joined (5/8)!"), std::nullopt, {}},
    {"join_bad_count", chat("Jeb_ has joined (x/8)!"), std::nullopt, {}},
    {"quit",
     chat("Alex_99\xC2\xA7"
          "e has quit!"),
     LogEventKind::Quit,
     {"Alex_99"}},
    {"quit_with_rank", chat("[MVP++] Notch has quit!"), LogEventKind::Quit, {"Notch"}},
    // A pregame join with the name the server made up: read as a join, the lobby decides.
    {"join_made_up_name",
     chat("x7Kq2mPzR has joined (4/8)!"),
     LogEventKind::Join,
     {"x7Kq2mPzR"},
     4,
     8},
    {"join_duels", chat("Notch has joined (1/2)!"), LogEventKind::Join, {"Notch"}, 1, 2},
    // Chat-stacking clients add " [xN]" to a repeated line.
    {"who_stacked",
     chat("ONLINE: Steve_Mc, Notch\xC2\xA7"
          "7 [x2]"),
     LogEventKind::WhoList,
     {"Steve_Mc", "Notch"}},
    {"quit_stacked", chat("Alex_99 has quit! [x3]"), LogEventKind::Quit, {"Alex_99"}},
    {"stack_count_not_a_number", chat("Alex_99 has quit! [xx]"), std::nullopt, {}},
    {"nick", chat("You are now nicked as Hidden_Hero!"), LogEventKind::Nick, {"Hidden_Hero"}},
    {"nick_breaking_the_rule", chat("You are now nicked as no!"), std::nullopt, {}},
    {"party_warp",
     chat("\xC2\xA7"
          "eParty Leader, \xC2\xA7"
          "b[MVP\xC2\xA7"
          "c+\xC2\xA7"
          "b] Jeb_\xC2\xA7"
          "e, summoned you to their server."),
     LogEventKind::ServerChange,
     {}},
    {"party_warp_faked_in_chat",
     chat("[VIP] Bob: Jeb_ summoned you to their server."),
     std::nullopt,
     {}},
    {"sent_to_lobby_party_left",
     chat("You were sent to a lobby because someone in your party left!"),
     LogEventKind::ServerChange,
     {}},
    {"returning_to_lobby", chat("Returning you to the lobby!"), LogEventKind::ServerChange, {}},
    {"game_over_summary",
     chat("                    \xC2\xA7"
          "e\xC2\xA7l1st Killer \xC2\xA7"
          "7- \xC2\xA7"
          "b[MVP+] Notch \xC2\xA7"
          "7- 12"),
     LogEventKind::ServerChange,
     {}},
    {"main_lobby_join",
     chat(" \xC2\xA7"
          "b>\xC2\xA7"
          "c>\xC2\xA7"
          "a> \xC2\xA7"
          "6[MVP\xC2\xA7"
          "0++\xC2\xA7"
          "6] Jeb_\xC2\xA7"
          "f \xC2\xA7"
          "6joined the lobby! \xC2\xA7"
          "a<\xC2\xA7"
          "c<\xC2\xA7"
          "b<"),
     LogEventKind::ServerChange,
     {}},
    {"main_lobby_join_plain",
     chat("[MVP+] Notch joined the lobby!"),
     LogEventKind::ServerChange,
     {}},
    {"main_lobby_faked_in_chat", chat("[VIP] Bob: Notch joined the lobby!"), std::nullopt, {}},
    {"final_kill",
     chat("Notch was killed by Jeb_. FINAL KILL!"),
     LogEventKind::FinalKill,
     {"Notch"}},
    {"final_kill_void",
     chat("\xC2\xA7"
          "cAlex_99 \xC2\xA7"
          "7fell into the void. \xC2\xA7"
          "b\xC2\xA7lFINAL KILL!"),
     LogEventKind::FinalKill,
     {"Alex_99"}},
    {"final_kill_faked_in_chat",
     chat("[VIP] Bob: Notch was killed. FINAL KILL!"),
     std::nullopt,
     {}},
    // Shaped like a join, in another language (the exact translations are the game's own).
    {"join_french", chat("Notch a rejoint (3/8) !"), LogEventKind::ForeignJoin, {}, 3, 8},
    {"join_german",
     chat("[VIP] Notch hat das Spiel betreten (3/8)!"),
     LogEventKind::ForeignJoin,
     {},
     3,
     8},
    {"join_chinese",
     chat("Notch\xE5\x8A\xA0\xE5\x85\xA5\xE4\xBA\x86\xE6\xB8\xB8\xE6\x88\x8F (3/16)\xEF\xBC\x81"),
     LogEventKind::ForeignJoin,
     {},
     3,
     16},
    {"join_shaped_chat_message", chat("[MVP+] Notch: gg (3/8)!"), std::nullopt, {}},
    {"count_more_than_cap", chat("Notch a rejoint (9/8) !"), std::nullopt, {}},
    {"chat_message", chat("[MVP+] Notch: gg"), std::nullopt, {}},
    {"not_utf8", chat("Jeb_\xFF\xFE has joined (2/8)!"), LogEventKind::HiddenJoin, {}, 2, 8},
    {"no_prefix", "Setting user: Steve_Mc", std::nullopt, {}},
    {"stack_trace", "\tat net.minecraft.client.Minecraft.run(Minecraft.java:1)", std::nullopt, {}},
    {"empty", "", std::nullopt, {}},
};

// Runs once for each entry of line_cases.
class LogLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LogLineTest, ReadsTheLine) {
    const auto& c = GetParam();
    const auto event = parse_log_line(c.line);
    // Checked with ASSERT first, so a missing event ends the case before *c.kind is read.
    ASSERT_EQ(event.has_value(), c.kind.has_value());
    if (!event) return;
    EXPECT_EQ(event->kind, *c.kind);
    EXPECT_EQ(event->names, c.names);
    EXPECT_EQ(event->count, c.count);
    EXPECT_EQ(event->cap, c.cap);
}

// Each case is named by its label, so labels must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Lines, LogLineTest, ::testing::ValuesIn(line_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// A formatting code is removed together with the character after it, in either encoding: "§aA§bB§"
// loses "§a" and "§b", and the trailing code with nothing after it, which leaves "AB".
TEST(FormattingCodes, RemovedInBothEncodingsAndAtTheEnd) {
    EXPECT_EQ(strip_formatting("\xC2\xA7"
                               "aA\xA7"
                               "bB\xC2\xA7"),
              "AB");
    // A lone one-byte code with nothing after it leaves an empty string.
    EXPECT_EQ(strip_formatting("\xA7"), "");
    EXPECT_EQ(strip_formatting("plain"), "plain");
}

// getline drops the '\n' but, since the file is opened in binary mode, keeps any '\r' for the
// parser to deal with. A missing file gives no lines, which the size check in the test then
// reports.
std::vector<std::string> fixture_lines() {
    std::ifstream in(NORVANE_SOURCE_DIR "/tests/fixtures/game-latest.log", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(LobbyFromLog, FixtureGameEndsWithTheWhoListMinusWhoLeft) {
    const auto lines = fixture_lines();
    // Pins the fixture's length so the expected names below match what it holds.
    ASSERT_EQ(lines.size(), 13u);
    Lobby lobby;
    bool hidden_before_who = false;
    for (const auto& line : lines) {
        if (line.find("ONLINE:") != std::string::npos) hidden_before_who = lobby.hidden_names();
        // Lines that parse to nothing leave the lobby as it was.
        if (auto event = parse_log_line(line)) lobby.apply(*event);
    }
    EXPECT_EQ(lobby.own_name(), "Steve_Mc");
    // The obfuscated join hid a name until /who answered.
    EXPECT_TRUE(hidden_before_who);
    EXPECT_FALSE(lobby.hidden_names());
    // The names keep the order of the who list, not the order of the joins.
    EXPECT_EQ(lobby.names(), (std::vector<std::string>{"Steve_Mc", "Jeb_", "Notch"}));
}

// A few log lines and the lobby they leave.
struct LobbyCase {
    const char* label;
    // Bare chat texts: the test wraps each one with chat() and requires every one to parse.
    std::vector<std::string> lines; // chat texts; "Setting user: Me_Player" comes first
    std::vector<std::string> names;
    bool hidden = false;
    // Left false by every case except other_language.
    bool not_english = false;
};

// The counts in joins drive the hidden flag. In own_join_after_others, joining as 4/8 means three
// unnamed players came first, so hidden is true; at 1/8 there is nobody else, so it is false. In
// made_up_quit_counts_down, the count goes 1, 2 and then back to 1 with the quit, so nobody stays
// hidden. In count_lower_than_rows_is_a_new_lobby, a join at 2 after four rows cannot be the same
// lobby, so the table empties and the one unnamed player makes it hidden.
const LobbyCase lobby_cases[] = {
    // Pregame: only the player's own join has a real name; the others only count.
    {"own_join_then_made_up_names",
     {"Me_Player has joined (1/8)!", "x7Kq2mPzR has joined (2/8)!", "Q0b9mW has joined (3/8)!"},
     {"Me_Player"},
     true},
    {"own_join_after_others", {"Me_Player has joined (4/8)!"}, {"Me_Player"}, true},
    {"own_join_first_and_alone", {"Me_Player has joined (1/8)!"}, {"Me_Player"}, false},
    {"who_names_everyone",
     {"Me_Player has joined (3/8)!", "ONLINE: Notch, Me_Player, [VIP] Jeb_"},
     {"Notch", "Me_Player", "Jeb_"},
     false},
    {"join_after_who_counts_again",
     {"ONLINE: Notch, Me_Player", "x7Kq2mPzR has joined (3/8)!"},
     {"Notch", "Me_Player"},
     true},
    // The own join always starts a lobby: nothing of the last one stays.
    {"own_join_starts_a_new_lobby",
     {"ONLINE: Notch, Me_Player, Jeb_", "Me_Player has joined (2/8)!"},
     {"Me_Player"},
     true},
    {"nick_is_the_own_join",
     {"You are now nicked as Secret_Guy!", "Secret_Guy has joined (1/8)!"},
     {"Secret_Guy"},
     false},
    {"count_lower_than_rows_is_a_new_lobby",
     {"ONLINE: Notch, Me_Player, Jeb_, Dinnerbone", "x7Kq2mPzR has joined (2/8)!"},
     {},
     true},
    {"stacked_quit_leaves_no_ghost",
     {"ONLINE: Notch, Me_Player, Jeb_", "Jeb_ has quit! [x2]"},
     {"Notch", "Me_Player"},
     false},
    {"made_up_quit_counts_down",
     {"Me_Player has joined (1/8)!", "x7Kq2mPzR has joined (2/8)!", "x7Kq2mPzR has quit!"},
     {"Me_Player"},
     false},
    {"final_kill_removes_the_player",
     {"ONLINE: Notch, Me_Player, Jeb_", "Notch was killed by Me_Player. FINAL KILL!"},
     {"Me_Player", "Jeb_"},
     false},
    // Another game: no rows, "/who" included, until the next lobby.
    {"duels_has_no_rows", {"Me_Player has joined (1/2)!", "ONLINE: Me_Player, Rival"}, {}, false},
    {"bed_wars_after_duels",
     {"ONLINE: Notch, Me_Player", "Me_Player has joined (1/2)!", "Sending you to mini12A!",
      "Me_Player has joined (1/8)!"},
     {"Me_Player"},
     false},
    {"other_language",
     {"ONLINE: Notch, Me_Player", "Me_Player a rejoint (2/8) !"},
     {},
     false,
     true},
    {"english_again",
     {"Me_Player a rejoint (2/8) !", "Sending you to mini12A!", "Me_Player has joined (1/8)!"},
     {"Me_Player"},
     false,
     false},
};

class LobbyCaseTest : public ::testing::TestWithParam<LobbyCase> {};

TEST_P(LobbyCaseTest, EndsWithTheseRows) {
    const auto& c = GetParam();
    Lobby lobby;
    // The dereference relies on this fixed line parsing to OwnName; the player's own name has to
    // be set before joins under it count as the player's.
    lobby.apply(*parse_log_line("[19:00:00] [Client thread/INFO]: Setting user: Me_Player"));
    for (const auto& text : c.lines) {
        const auto event = parse_log_line(chat(text));
        // Streaming the text names the chat line that failed to parse.
        ASSERT_TRUE(event) << text;
        lobby.apply(*event);
    }
    EXPECT_EQ(lobby.names(), c.names);
    EXPECT_EQ(lobby.hidden_names(), c.hidden);
    EXPECT_EQ(lobby.not_english(), c.not_english);
}

INSTANTIATE_TEST_SUITE_P(Lobbies, LobbyCaseTest, ::testing::ValuesIn(lobby_cases),
                         [](const auto& info) { return std::string(info.param.label); });

// Every line after which the player is elsewhere empties the table.
class LobbyChangeTest : public ::testing::TestWithParam<const char*> {};

// Builds a lobby of three named rows. Each parameter line must empty the table and raise the
// generation, and it must leave the player's own name in place.
TEST_P(LobbyChangeTest, EmptiesTheTableOnce) {
    Lobby lobby;
    lobby.apply(*parse_log_line("[19:00:00] [Client thread/INFO]: Setting user: Me_Player"));
    lobby.apply(*parse_log_line(chat("Me_Player has joined (5/8)!")));
    lobby.apply(*parse_log_line(chat("ONLINE: Notch, Me_Player, Jeb_")));
    // Taken before the change, so the check below shows that emptying the table raises the
    // generation.
    const auto generation = lobby.generation();
    const auto event = parse_log_line(GetParam());
    ASSERT_TRUE(event);
    // apply returns true when the lobby changed.
    EXPECT_TRUE(lobby.apply(*event));
    EXPECT_TRUE(lobby.names().empty());
    EXPECT_FALSE(lobby.hidden_names());
    EXPECT_GT(lobby.generation(), generation);
    // Applying the same event to an already empty lobby changes nothing, so apply returns false.
    EXPECT_FALSE(lobby.apply(*event)) << "an empty lobby stays as it is";
    // is_me ignores case: "me_player" matches the name set as Me_Player.
    EXPECT_TRUE(lobby.is_me("me_player"));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LobbyChangeTest,
    ::testing::Values(
        "[20:00:00] [Client thread/INFO]: Connecting to mc.hypixel.net, 25565",
        "[20:00:00] [Client thread/INFO]: [CHAT] Sending you to mini104D!",
        "[20:00:00] [Client thread/INFO]: [CHAT] Party Leader, [MVP+] Jeb_, summoned you to "
        "their server.",
        "[20:00:00] [Client thread/INFO]: [CHAT] You were sent to a lobby because someone in "
        "your party left!",
        "[20:00:00] [Client thread/INFO]: [CHAT] Returning you to the lobby!",
        "[20:00:00] [Client thread/INFO]: [CHAT]                     1st Killer - Notch - 7",
        "[20:00:00] [Client thread/INFO]: [CHAT]  >>> [MVP++] Jeb_ joined the lobby! <<<"));

// Before any "Setting user" line, no name is the player's. A nick adds a second own name;
// is_own_nick is true only for that nick, while is_me is true for both names in any case.
TEST(LobbyFromLog, OwnNamesAndNick) {
    Lobby lobby;
    EXPECT_FALSE(lobby.is_me("Me_Player"));
    // Setting the own name counts as a change, so apply returns true.
    EXPECT_TRUE(lobby.apply(*parse_log_line("[19:00:00] [main/INFO]: Setting user: Me_Player")));
    EXPECT_TRUE(lobby.apply(*parse_log_line(chat("You are now nicked as Secret_Guy!"))));
    EXPECT_TRUE(lobby.is_me("ME_PLAYER"));
    EXPECT_TRUE(lobby.is_me("secret_guy"));
    EXPECT_TRUE(lobby.is_own_nick("Secret_Guy"));
    EXPECT_FALSE(lobby.is_own_nick("Me_Player"));
    EXPECT_FALSE(lobby.is_me("Notch"));
}

} // namespace
