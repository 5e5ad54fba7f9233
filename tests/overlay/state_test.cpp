/*
 * Tests the overlay's stored snapshot and its JSON encoding. overlay_row_json and
 * overlay_snapshot_json are checked for member order and for which values become null.
 * OverlayState is checked for whole replacement, for emptying, and for the broken flag after a
 * failed copy. Overlay::publish is checked with the overlay_snapshot command for what a page sees.
 * A replaced global operator new lets a test make the next allocation on its thread throw, and the
 * concurrency tests count any snapshot a reader sees that mixes two generations.
 */
#include "overlay/overlay_state.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <thread>

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "overlay/overlay.h"
#include "overlay/overlay_control.h"

namespace {
// Lets a test make one allocation fail, to see a holder fail while it holds the lock.
thread_local bool fail_next_allocation = false;
} // namespace

// Every allocation goes through these two pairs, so new and free do match; GCC's check cannot
// see that through the replacement.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    // The flag is cleared before throwing, so exactly one allocation fails and later reads in the
    // same test allocate normally.
    if (fail_next_allocation) {
        fail_next_allocation = false;
        throw std::bad_alloc();
    }
    // Asking for at least one byte means a zero-size new gets a real pointer instead of a null
    // that would be taken as failure.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
// Both delete forms release with free to match the malloc above; the sized form ignores the size.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace norvane {
namespace {

// An overlay with its commands, as the app has them; `rows` hears what the overlay page would.
struct Commands {
    // The overlay is built first because it is declared first, and the table is built second;
    // registering in the body makes "overlay_snapshot" on this table answer from this overlay.
    explicit Commands(std::function<void(const Json&)> rows = {})
        : overlay(OverlayView{std::move(rows), {}}) {
        register_overlay_commands(table, overlay);
    }
    // The command's answer, through the real command table as the pages call it.
    CommandResult invoke(std::string_view name, const Json& args = Json::object()) const {
        // A rejected name or argument set fails the test but still returns an unexpected, so the
        // caller gets a value either way.
        auto call = table.prepare(name, args);
        if (!call) {
            ADD_FAILURE() << "rejected: " << call.error();
            return std::unexpected(call.error());
        }
        return call->run();
    }
    Overlay overlay;
    CommandTable table;
};

// Every field is set to a distinct known value, so an encoding can be compared byte for byte.
OverlayRow sample_row() {
    OverlayRow row;
    row.name = "Steve";
    row.status = "ok";
    row.star = 312;
    row.fkdr = 2.5;
    row.wlr = 1.25;
    row.winstreak = 4;
    row.finals = 1200;
    row.wins = 480;
    row.rank = "MVP+";
    row.cheater = "sniper";
    row.me = true;
    return row;
}

TEST(OverlayRowJson, MembersInPageOrder) {
    EXPECT_EQ(dump_compact(overlay_row_json(sample_row())),
              R"({"name":"Steve","status":"ok","star":312,"fkdr":2.5,"wlr":1.25,"winstreak":4,)"
              R"("finals":1200,"wins":480,"rank":"MVP+","cheater":"sniper","me":true})");
}

TEST(OverlayRowJson, UnknownValuesAreNull) {
    OverlayRow row;
    row.name = "Alex";
    // Star -1 is kept as a number, while NaN and infinite doubles encode as null; unset winstreak,
    // rank and cheater are null, status defaults to "loading", and finals and wins default to 0.
    row.star = -1;
    row.fkdr = std::numeric_limits<double>::quiet_NaN();
    row.wlr = std::numeric_limits<double>::infinity();
    EXPECT_EQ(dump_compact(overlay_row_json(row)),
              R"({"name":"Alex","status":"loading","star":-1,"fkdr":null,"wlr":null,)"
              R"("winstreak":null,"finals":0,"wins":0,"rank":null,"cheater":null,"me":false})");
    // Negative infinity is null too, but a zero wlr and a zero winstreak stay numbers, so zero is
    // never treated as unknown.
    row.fkdr = -std::numeric_limits<double>::infinity();
    row.wlr = 0;
    row.winstreak = 0;
    const Json json = overlay_row_json(row);
    EXPECT_TRUE(json["fkdr"].is_null());
    EXPECT_EQ(json["wlr"], 0.0);
    EXPECT_EQ(json["winstreak"], 0);
}

TEST(OverlaySnapshotJson, MembersInOrder) {
    OverlaySnapshot snapshot;
    snapshot.logFound = true;
    EXPECT_EQ(dump_compact(overlay_snapshot_json(snapshot)),
              R"({"rows":[],"hiddenNames":false,"logFound":true})");
    // A default row beside a full one shows that rows encode independently.
    snapshot.rows = {sample_row(), OverlayRow{}};
    snapshot.hiddenNames = true;
    const Json json = overlay_snapshot_json(snapshot);
    ASSERT_EQ(json["rows"].size(), 2u);
    EXPECT_EQ(json["rows"][0]["name"], "Steve");
    EXPECT_EQ(json["hiddenNames"], true);
}

TEST(OverlayState, StartsEmpty) {
    OverlayState state;
    EXPECT_FALSE(state.read().has_value());
    EXPECT_FALSE(state.broken());
}

TEST(OverlayState, ReplacesWholeAndEmpties) {
    OverlayState state;
    OverlaySnapshot first;
    first.rows = {sample_row()};
    state.replace(first);
    ASSERT_TRUE(state.read().has_value());
    EXPECT_EQ(state.read()->rows.at(0).name, "Steve");
    state.replace(OverlaySnapshot{});
    EXPECT_TRUE(state.read()->rows.empty());
    // nullopt empties the state entirely, which differs from a snapshot that has no rows.
    state.replace(std::nullopt);
    EXPECT_FALSE(state.read().has_value());
}

TEST(OverlayState, HolderThatFailsBreaksItUntilTheNextWholeReplace) {
    OverlayState state;
    OverlaySnapshot snapshot;
    snapshot.rows = {sample_row()};
    state.replace(snapshot);
    // The copy taken under the lock runs out of memory.
    fail_next_allocation = true;
    EXPECT_THROW(state.read(), std::bad_alloc);
    EXPECT_TRUE(state.broken());
    EXPECT_FALSE(state.read().has_value());
    state.replace(snapshot);
    EXPECT_FALSE(state.broken());
    EXPECT_EQ(state.read()->rows.size(), 1u);
}

TEST(OverlayState, ReadersAlwaysSeeAWholeSnapshot) {
    // Every snapshot is built so that any mix of two of them shows: generation g has g % 7 rows,
    // each row naming g, with hiddenNames = g odd.
    auto make = [](int64_t g) {
        OverlaySnapshot s;
        // For example, g = 9 gives 2 rows named player-9-0 and player-9-1, both with star 9,
        // finals 0 and 1, and hiddenNames true.
        for (int64_t i = 0; i < g % 7; ++i) {
            OverlayRow row;
            row.name = "player-" + std::to_string(g) + "-" + std::to_string(i);
            row.star = g;
            row.finals = i;
            s.rows.push_back(std::move(row));
        }
        s.hiddenNames = g % 2 == 1;
        s.logFound = true;
        return s;
    };
    OverlayState state;
    constexpr int64_t generations = 20000;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::atomic<int64_t> seen{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            // Each reader keeps the last generation it saw, because generations only rise and a
            // lower one would mean a stale or mixed read.
            int64_t last = -1;
            while (!done.load()) {
                auto s = state.read();
                if (!s) continue;
                // Generations divisible by 7 have no rows, so g is -1 and only logFound is
                // checked.
                const int64_t g = s->rows.empty() ? -1 : s->rows[0].star;
                bool whole = s->logFound;
                if (g >= 0) {
                    whole = whole && static_cast<int64_t>(s->rows.size()) == g % 7 &&
                            s->hiddenNames == (g % 2 == 1) && g >= last;
                    for (size_t i = 0; i < s->rows.size(); ++i)
                        whole = whole && s->rows[i].star == g &&
                                s->rows[i].finals == static_cast<int64_t>(i) &&
                                s->rows[i].name ==
                                    "player-" + std::to_string(g) + "-" + std::to_string(i);
                    last = g;
                }
                if (!whole) ++torn;
                ++seen;
            }
        });
    }
    std::thread writer([&] {
        for (int64_t g = 0; g < generations; ++g)
            state.replace(make(g));
        // done is set only after the last replace, so readers keep reading through every
        // generation.
        done = true;
    });
    writer.join();
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(seen.load(), 0);
    // The last generation is 19999, and 19999 % 7 is 0, so the final snapshot is present but has
    // no rows.
    EXPECT_EQ(state.read()->rows.size(), static_cast<size_t>((generations - 1) % 7));
}

TEST(OverlayPublish, CommandReadersSeeWholeSnapshotsWhileAProducerPublishes) {
    // The app's own path: a producer thread publishing, the command encoding what it copied.
    std::atomic<int> emitted{0};
    // Counts how often the page callback fires, which should be once per publish.
    Commands c([&](const Json&) { ++emitted; });
    constexpr int generations = 3000;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
        readers.emplace_back([&] {
            while (!done.load()) {
                // The answer is null until the first publish lands, so those reads are skipped.
                const Json answer = *c.invoke("overlay_snapshot");
                if (answer.is_null()) continue;
                const auto& rows = answer["rows"];
                const int g = rows.empty() ? -1 : rows[0]["star"].get<int>();
                bool whole = answer["logFound"] == true;
                if (g >= 0) {
                    // Here a generation has g % 5 + 1 rows, so every one has at least one row; for
                    // example, g = 7 gives 3 rows with hiddenNames true.
                    whole = whole && rows.size() == static_cast<size_t>(g % 5 + 1) &&
                            answer["hiddenNames"] == (g % 2 == 1);
                    for (const auto& row : rows)
                        whole = whole && row["star"] == g && row["wins"] == g;
                }
                if (!whole) ++torn;
            }
        });
    }
    std::thread producer([&] {
        for (int g = 0; g < generations; ++g) {
            OverlaySnapshot s;
            s.logFound = true;
            s.hiddenNames = g % 2 == 1;
            for (int i = 0; i <= g % 5; ++i) {
                OverlayRow row = sample_row();
                row.star = g;
                row.wins = g;
                s.rows.push_back(row);
            }
            c.overlay.publish(std::move(s));
        }
        done = true;
    });
    producer.join();
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(emitted.load(), generations);
    // The final published generation is 2999, and its first row carries that star.
    EXPECT_EQ((*c.invoke("overlay_snapshot"))["rows"][0]["star"], generations - 1);
}

TEST(OverlayPublish, ReplacesThenEmitsTheSameSnapshot) {
    std::vector<Json> emitted;
    std::vector<Json> stored_when_emitted;
    // The callback is created before c exists, so it reaches the commands through this pointer,
    // which is set right after construction.
    const Commands* commands = nullptr;
    Commands c([&](const Json& payload) {
        emitted.push_back(payload);
        // By the time the page hears of a snapshot, reading gives the same one.
        stored_when_emitted.push_back(*commands->invoke("overlay_snapshot"));
    });
    commands = &c;
    OverlaySnapshot snapshot;
    snapshot.rows = {sample_row()};
    snapshot.logFound = true;
    c.overlay.publish(snapshot);
    c.overlay.publish(std::nullopt);

    ASSERT_EQ(emitted.size(), 2u);
    EXPECT_EQ(emitted[0], overlay_snapshot_json(snapshot));
    EXPECT_EQ(stored_when_emitted[0], emitted[0]);
    // Publishing nullopt emits a JSON null, and the command then answers null as well.
    EXPECT_EQ(emitted[1], Json(nullptr));
    EXPECT_EQ(stored_when_emitted[1], Json(nullptr));
}

TEST(OverlayPublish, CommandAnswersNullWhenEmptyAndTheSnapshotOtherwise) {
    Commands c; // no page to send to: publishing still works
    EXPECT_EQ(c.invoke("overlay_snapshot"), Json(nullptr)) << "empty at start";
    OverlaySnapshot snapshot;
    snapshot.logFound = true;
    c.overlay.publish(snapshot);
    EXPECT_EQ(dump_compact(*c.invoke("overlay_snapshot")),
              R"({"rows":[],"hiddenNames":false,"logFound":true})");
    // Arguments it does not take are ignored.
    EXPECT_EQ(c.invoke("overlay_snapshot", {{"extra", 1}}), overlay_snapshot_json(snapshot));
    // Another overlay (another table) has its own snapshot.
    EXPECT_EQ(Commands().invoke("overlay_snapshot"), Json(nullptr));
    c.overlay.publish(std::nullopt);
    EXPECT_EQ(c.invoke("overlay_snapshot"), Json(nullptr));
}

} // namespace
} // namespace norvane
