#include "overlay/overlay_producer.h"

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/text_case.h"
#include "data/app_settings.h"
#include "overlay/overlay.h"
#include "overlay/overlay_control.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/support/temp_env.h"

using namespace norvane;
using norvane::test::LoopbackServer;
using norvane::test::Reply;
using norvane::test::SeenRequest;
namespace fs = std::filesystem;

namespace {

constexpr auto patience = std::chrono::seconds(60);

std::string uuid_of(const std::string& name) {
    return "u" + lower_ascii(name);
}

std::string chat(const std::string& text) {
    return "[20:00:00] [Client thread/INFO]: [CHAT] " + text + "\n";
}

std::string join(const std::string& name, int n, int cap = 16) {
    return chat(name + " has joined (" + std::to_string(n) + "/" + std::to_string(cap) + ")!");
}

// "/who" answered: the lobby's names as rows.
std::string who(const std::vector<std::string>& names) {
    std::string line = "ONLINE: ";
    for (size_t i = 0; i < names.size(); ++i)
        line += (i ? ", " : "") + names[i];
    return chat(line);
}

// The profile lookup and the stats service on one loopback server. Names starting with "Nick"
// have no account; accounts starting with "Fresh" never played (answered without stats); a
// player's star is the length of the name.
struct FakeServices {
    std::mutex mutex;
    std::vector<Reply> lookup_failures; // answered first, one per request
    std::vector<Reply> stats_failures;

    Reply answer(const SeenRequest& r) {
        std::lock_guard lock(mutex);
        if (r.path == "/profiles/minecraft") {
            if (!lookup_failures.empty()) return take(lookup_failures);
            Json out = Json::array();
            for (const auto& name : Json::parse(r.body))
                if (!name.get<std::string>().starts_with("Nick"))
                    out.push_back({{"id", uuid_of(name)}, {"name", name}});
            return Reply{200, out.dump()};
        }
        if (r.path == "/v1/players") {
            if (!stats_failures.empty()) return take(stats_failures);
            Json players = Json::object();
            const Json asked = Json::parse(r.body);
            for (const auto& uuid : asked["uuids"]) {
                const auto id = uuid.get<std::string>();
                if (id.starts_with("ufresh")) {
                    players[id] = {{"status", "none"}};
                    continue;
                }
                players[id] = {{"status", "ok"},
                               {"stats",
                                {{"star", static_cast<int>(id.size()) - 1},
                                 {"fkdr", 1.5},
                                 {"wlr", 0.5},
                                 {"winstreak", nullptr},
                                 {"finalKills", 10},
                                 {"wins", 4},
                                 {"rank", "MVP+"}}}};
            }
            return Reply{200, Json{{"players", players}}.dump()};
        }
        return Reply{404, ""};
    }
    static Reply take(std::vector<Reply>& list) {
        Reply r = list.front();
        list.erase(list.begin());
        return r;
    }
};

// Collects the published snapshots and waits for the next one, in order, that passes a test.
struct Published {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<OverlaySnapshot> all;
    size_t next = 0; // snapshots before this one were looked at by an earlier wait

    void add(OverlaySnapshot s) {
        std::lock_guard lock(mutex);
        all.push_back(std::move(s));
        changed.notify_all();
    }
    template <typename Test> std::optional<OverlaySnapshot> wait_for(Test test) {
        std::unique_lock lock(mutex);
        std::optional<OverlaySnapshot> found;
        changed.wait_for(lock, patience, [&] {
            for (; next < all.size(); ++next)
                if (test(all[next])) {
                    found = all[next++];
                    return true;
                }
            return false;
        });
        return found;
    }
};

bool settled(const OverlaySnapshot& s, size_t rows) {
    if (s.rows.size() != rows) return false;
    for (const auto& row : s.rows)
        if (row.status == "loading") return false;
    return true;
}

class OverlayProducerTest : public norvane::test::TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        log = roaming / ".minecraft" / "logs" / "blclient" / "minecraft" / "latest.log";
        norvane::test::write_text(log,
                                  "[19:59:00] [Client thread/INFO]: Setting user: Me_Player\n");
    }
    void append(const std::string& text) {
        std::ofstream(log, std::ios::binary | std::ios::app) << text;
    }
    OverlayTiming fast() const {
        OverlayTiming t;
        t.poll = std::chrono::milliseconds(20);
        t.retry = std::chrono::milliseconds(1000);
        t.request_gap = std::chrono::milliseconds(5);
        return t;
    }
    // Following from the end of the log once the first snapshot is out.
    std::unique_ptr<OverlayProducer> start() {
        auto producer = std::make_unique<OverlayProducer>(
            log, OverlayServices{server.origin(), server.origin()},
            [this](OverlaySnapshot s) { published.add(std::move(s)); }, fast());
        EXPECT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return s.logFound; }));
        return producer;
    }
    size_t count(const std::string& path) {
        size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path == path;
        return n;
    }

    fs::path log;
    FakeServices services;
    LoopbackServer server{[this](const SeenRequest& r) { return services.answer(r); }};
    Published published;
};

TEST_F(OverlayProducerTest, ASixteenPlayerLobbyCostsTwoLookupsAndOneStatsRequest) {
    auto producer = start();
    std::vector<std::string> names = {"Me_Player", "Nick_One"};
    for (int i = 0; names.size() < 16; ++i)
        names.push_back("Player" + std::string(i % 5, 'x') + std::to_string(i));
    append(chat("Sending you to mini12A!") + who(names));

    auto found = published.wait_for([](const OverlaySnapshot& s) { return settled(s, 16); });
    ASSERT_TRUE(found);
    auto s = *found;
    EXPECT_EQ(count("/profiles/minecraft"), 2u) << "10 names per lookup";
    EXPECT_EQ(count("/v1/players"), 1u) << "every account in one stats request";
    for (const auto& r : server.requests()) {
        if (r.path == "/v1/players") {
            EXPECT_EQ(Json::parse(r.body)["uuids"].size(), 15u);
        }
    }
    // Own row first, then by star, highest first; the nick after the known ones.
    ASSERT_EQ(s.rows.size(), 16u);
    EXPECT_EQ(s.rows[0].name, "Me_Player");
    EXPECT_TRUE(s.rows[0].me);
    EXPECT_EQ(s.rows[0].status, "ok");
    EXPECT_EQ(s.rows.back().name, "Nick_One");
    EXPECT_EQ(s.rows.back().status, "nick");
    for (size_t i = 2; i + 1 < s.rows.size(); ++i)
        EXPECT_GE(s.rows[i - 1].star, s.rows[i].star) << i;
    EXPECT_EQ(s.rows[1].rank, "MVP+");
    EXPECT_EQ(s.rows[1].finals, 10);
    EXPECT_FALSE(s.rows[1].winstreak.has_value());

    // A new server, then "/who" filling it again: all from what this run already knows.
    append("[20:01:00] [Client thread/INFO]: [CHAT] Sending you to mini13B!\n");
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return s.rows.empty(); }));
    append(who(names));
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return settled(s, 16); }));
    names.push_back("Late_Comer");
    append(who(names));
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return settled(s, 17); }));
    EXPECT_EQ(count("/profiles/minecraft"), 3u);
    EXPECT_EQ(count("/v1/players"), 2u);
}

// A service that is rate limited or failing: "error", never "nick", then asked again.
struct FailureCase {
    const char* label;
    bool lookup; // the profile lookup fails, else the stats service
    Reply reply;
};

class OverlayFailureTest : public OverlayProducerTest,
                           public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OverlayFailureTest, IsAnErrorThenFetchedAgainAfterTheWait) {
    const auto& c = GetParam();
    (c.lookup ? services.lookup_failures : services.stats_failures).push_back(c.reply);
    auto producer = start();
    append(who({"Steve_Mc"}));
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) {
        return s.rows.size() == 1 && s.rows[0].status == "error";
    }));
    const auto ok = published.wait_for(
        [](const OverlaySnapshot& s) { return s.rows.size() == 1 && s.rows[0].status == "ok"; });
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->rows[0].star, static_cast<int64_t>(uuid_of("Steve_Mc").size()) - 1);
    {
        std::lock_guard lock(published.mutex);
        for (const auto& s : published.all)
            for (const auto& row : s.rows)
                EXPECT_NE(row.status, "nick");
    }
    EXPECT_EQ(count(c.lookup ? "/profiles/minecraft" : "/v1/players"), 2u);
    EXPECT_EQ(count(c.lookup ? "/v1/players" : "/profiles/minecraft"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OverlayFailureTest,
    ::testing::Values(
        FailureCase{"lookup_rate_limited", true, Reply{429, "", "text/plain", {"Retry-After: 1"}}},
        FailureCase{"stats_rate_limited", false,
                    Reply{429, R"({"players":{}})", "application/json", {"Retry-After: 1"}}},
        FailureCase{"stats_rate_limited_without_wait", false, Reply{429, ""}},
        FailureCase{"stats_server_error", false, Reply{503, "busy"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OverlayProducerTest, ANameWithoutAccountIsANickAndCostsNoStatsRequest) {
    auto producer = start();
    append(who({"Nick_Name"}));
    auto s = published.wait_for([](const OverlaySnapshot& s) { return settled(s, 1); });
    ASSERT_TRUE(s);
    EXPECT_EQ(s->rows[0].status, "nick");
    EXPECT_EQ(count("/profiles/minecraft"), 1u);
    EXPECT_EQ(count("/v1/players"), 0u);
}

// The rows of a snapshot by name, once every row has its answer.
std::map<std::string, OverlayRow> rows_by_name(const OverlaySnapshot& s) {
    std::map<std::string, OverlayRow> out;
    for (const auto& row : s.rows)
        out[row.name] = row;
    return out;
}

// Waits for the next snapshot whose rows are exactly these names, none loading.
std::optional<OverlaySnapshot> wait_rows(Published& published, std::set<std::string> names,
                                         bool hidden) {
    return published.wait_for([&](const OverlaySnapshot& s) {
        std::set<std::string> got;
        for (const auto& row : s.rows)
            got.insert(row.name);
        return got == names && settled(s, names.size()) && s.hiddenNames == hidden;
    });
}

// A whole evening, phase by phase: the table after each and every request it cost.
TEST_F(OverlayProducerTest, AnEveningOfTwoGamesAsksOnlyForNamesTheGameShows) {
    OverlayTiming timing = fast();
    // An "error" row would be asked again at once: any re-ask shows in the request counts.
    timing.retry = std::chrono::milliseconds(0);
    auto producer = std::make_unique<OverlayProducer>(
        log, OverlayServices{server.origin(), server.origin()},
        [this](OverlaySnapshot s) { published.add(std::move(s)); }, timing);
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return s.logFound; }));
    const auto requests = [&] {
        return std::pair{count("/profiles/minecraft"), count("/v1/players")};
    };
    using Counts = std::pair<size_t, size_t>;

    // 1. Pregame: the player's own join, then joins under made-up names (one of them a real
    // account's name).
    append(chat("Sending you to mini104D!") + join("Me_Player", 3, 8) + join("x7Kq2mPzR", 4, 8) +
           join("Technoblade", 5, 8) + join("Q0b9mW1z", 6, 8) + chat("x7Kq2mPzR has quit!") +
           join("rT5uV8wX", 6, 8));
    auto s = wait_rows(published, {"Me_Player"}, true);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->rows[0].me);
    EXPECT_EQ(s->rows[0].status, "ok");
    EXPECT_EQ(requests(), (Counts{1, 1}));

    // 2. The game starts and "/who" is typed (twice: the client stacks the second).
    const std::vector<std::string> game1 = {"Me_Player", "Notch",       "Jeb_",       "Dinnerbone",
                                            "Grumm",     "Nick_Sneaky", "Fresh_Acct", "Alex_99"};
    append(chat("Protect your bed and destroy the enemy beds.") + who(game1) +
           chat("ONLINE: Me_Player, Notch, Jeb_, Dinnerbone, Grumm, Nick_Sneaky, Fresh_Acct, "
                "Alex_99 [x2]"));
    s = wait_rows(published, {game1.begin(), game1.end()}, false);
    ASSERT_TRUE(s);
    auto rows = rows_by_name(*s);
    EXPECT_EQ(rows["Nick_Sneaky"].status, "nick");
    EXPECT_EQ(rows["Fresh_Acct"].status, "nick") << "answered without stats";
    EXPECT_EQ(rows["Notch"].status, "ok");
    EXPECT_EQ(s->rows[0].name, "Me_Player");
    EXPECT_EQ(requests(), (Counts{2, 2})) << "one lookup of the seven new names, one stats request";

    // 3. Final kills: those players are out.
    append(chat("Notch was killed by Me_Player. FINAL KILL!") +
           chat("Grumm fell into the void. FINAL KILL!") +
           chat("Grumm fell into the void. FINAL KILL! [x2]"));
    ASSERT_TRUE(wait_rows(
        published, {"Me_Player", "Jeb_", "Dinnerbone", "Nick_Sneaky", "Fresh_Acct", "Alex_99"},
        false));

    // 4. Game over: the summary ends the game and its table.
    append(chat("                                  Bed Wars") +
           chat("                    1st Killer - Me_Player - 4") +
           chat("                    2nd Killer - [VIP] Jeb_ - 2"));
    ASSERT_TRUE(wait_rows(published, {}, false));

    // 5. The main lobby, where the player takes a nick.
    append(chat(" >>> [MVP++] Technoblade joined the lobby! <<<") + chat("[MVP+] Jeb_: one more?") +
           chat("You are now nicked as Secret_Guy!"));

    // 6. The party leader warps the party into a pregame.
    append(chat("Party Leader, [MVP+] Jeb_, summoned you to their server.") +
           join("Secret_Guy", 5, 16) + join("m3Hq8pLa", 6, 16));
    s = wait_rows(published, {"Secret_Guy"}, true);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->rows[0].me);
    EXPECT_EQ(s->rows[0].status, "nick") << "the player's own nick, never looked up";

    // 7. The second game: "/who" again.
    append(who({"Secret_Guy", "Jeb_", "Fresh_Acct", "New_Guy"}));
    s = wait_rows(published, {"Secret_Guy", "Jeb_", "Fresh_Acct", "New_Guy"}, false);
    ASSERT_TRUE(s);
    rows = rows_by_name(*s);
    EXPECT_TRUE(rows["Secret_Guy"].me);
    EXPECT_EQ(rows["New_Guy"].status, "ok");
    EXPECT_EQ(rows["Fresh_Acct"].status, "nick");
    EXPECT_EQ(requests(), (Counts{3, 3}));

    // Every request of the evening: no made-up name, no nick of the player's, and an answer
    // without stats asked again only in the next game.
    std::vector<Json> lookups, stats;
    for (const auto& r : server.requests())
        (r.path == "/v1/players" ? stats : lookups).push_back(Json::parse(r.body));
    ASSERT_EQ(lookups.size(), 3u);
    EXPECT_EQ(lookups[0], Json({"Me_Player"}));
    EXPECT_EQ(lookups[1], Json({"Notch", "Jeb_", "Dinnerbone", "Grumm", "Nick_Sneaky", "Fresh_Acct",
                                "Alex_99"}));
    EXPECT_EQ(lookups[2], Json({"New_Guy"}));
    ASSERT_EQ(stats.size(), 3u);
    EXPECT_EQ(stats[0]["uuids"], Json({"ume_player"}));
    EXPECT_EQ(stats[1]["uuids"].size(), 6u);
    EXPECT_EQ(stats[2]["uuids"], Json({"ufresh_acct", "unew_guy"}));
}

TEST_F(OverlayProducerTest, JoinsOfAnotherGameAndOtherLanguagesCostNothing) {
    auto producer = start();
    // Duels: a lobby for two.
    append(join("Me_Player", 1, 2) + join("Rival_One", 2, 2) + who({"Me_Player", "Rival_One"}));
    // Then Bed Wars with Hypixel in French: join-shaped lines the overlay cannot read.
    append(chat("Sending you to mini7B!") + chat("Me_Player a rejoint (3/8) !"));
    auto s = published.wait_for([](const OverlaySnapshot& s) { return s.notEnglish; });
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->rows.empty());
    EXPECT_EQ(overlay_snapshot_json(*s)["notEnglish"], true);
    // English again: the hint goes.
    append(chat("Sending you to mini8C!") + join("Me_Player", 1, 8));
    s = wait_rows(published, {"Me_Player"}, false);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->notEnglish);
    EXPECT_FALSE(overlay_snapshot_json(*s).contains("notEnglish"));
    for (const auto& r : server.requests())
        EXPECT_EQ(r.body.find("Rival_One"), std::string::npos);
    EXPECT_EQ(count("/profiles/minecraft"), 1u);
}

TEST_F(OverlayProducerTest, BadlionLogIsLookedForUnderAppDataFirstThenHome) {
    const auto under = [](const fs::path& base) {
        return base / ".minecraft" / "logs" / "blclient" / "minecraft" / "latest.log";
    };
    set_env("HOME", (root / "linux-home").string());
    // SetUp wrote the log under APPDATA.
    EXPECT_EQ(badlion_game_log(), under(roaming));
    EXPECT_EQ(badlion_game_logs(),
              (std::vector<fs::path>{under(roaming), under(root / "linux-home")}));
    // Only under HOME (Linux): found there.
    fs::remove(log);
    norvane::test::write_text(under(root / "linux-home"), "");
    EXPECT_EQ(badlion_game_log(), under(root / "linux-home"));
    // Neither: the first place, for the Settings card to name.
    fs::remove(under(root / "linux-home"));
    EXPECT_EQ(badlion_game_log(), under(roaming));
    // A Linux player without APPDATA.
    set_env("APPDATA", std::nullopt);
    EXPECT_EQ(badlion_game_log(), under(root / "linux-home"));
    set_env("HOME", std::nullopt);
    EXPECT_EQ(badlion_game_log(), std::nullopt);
}

TEST_F(OverlayProducerTest, TheSwitchStartsAndStopsTheProducerAtOnce) {
    std::mutex m;
    std::vector<bool> running;
    // What the page would get, read back into rows.
    OverlayView view{[this](const Json& payload) {
                         if (payload.is_null()) return;
                         OverlaySnapshot s;
                         s.logFound = payload["logFound"].get<bool>();
                         for (const auto& row : payload["rows"]) {
                             OverlayRow r;
                             r.name = row["name"].get<std::string>();
                             r.status = row["status"].get<std::string>();
                             s.rows.push_back(r);
                         }
                         published.add(s);
                     },
                     [&](bool on) {
                         std::lock_guard lock(m);
                         running.push_back(on);
                     }};
    Overlay overlay(view, OverlayServices{server.origin(), server.origin()});
    CommandTable table;
    register_overlay_commands(table, overlay);
    const auto set_switch = [&](bool on) {
        auto call = table.prepare("overlay_set", Json{{"on", on}});
        return call && call->run().has_value();
    };
    // Before the app starts it (and in a tool that never does), the switch only saves the
    // setting: nothing follows the log.
    ASSERT_TRUE(set_switch(true));
    EXPECT_TRUE(running.empty());
    EXPECT_FALSE(overlay.running());
    ASSERT_TRUE(set_switch(false));

    overlay.start();
    // Off (the default): nothing runs, nothing is published.
    EXPECT_TRUE(running.empty());
    EXPECT_FALSE(overlay.snapshot());

    ASSERT_TRUE(set_switch(true));
    EXPECT_EQ(running, (std::vector<bool>{true}));
    EXPECT_TRUE(overlay.running());
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return s.logFound; }));
    append(who({"First_One"}));
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return settled(s, 1); }));

    ASSERT_TRUE(set_switch(false));
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    EXPECT_FALSE(overlay.running());
    EXPECT_FALSE(overlay.snapshot()) << "off empties the overlay";
    // Joins while off are never read nor looked up.
    append(who({"First_One", "While_Off"}));

    ASSERT_TRUE(set_switch(true));
    ASSERT_TRUE(published.wait_for([](const OverlaySnapshot& s) { return s.logFound; }));
    append(chat("Sending you to mini3C!") + who({"Back_Again"}));
    EXPECT_TRUE(published.wait_for([](const OverlaySnapshot& s) {
        return s.rows.size() == 1 && s.rows[0].name == "Back_Again" && s.rows[0].status == "ok";
    }));
    for (const auto& r : server.requests())
        EXPECT_EQ(r.body.find("While_Off"), std::string::npos);
    overlay.stop();
    EXPECT_FALSE(overlay.running());
    ASSERT_TRUE(set_switch(false));
    ASSERT_TRUE(set_switch(true));
    EXPECT_FALSE(overlay.running()) << "stopped for good";
}

} // namespace
