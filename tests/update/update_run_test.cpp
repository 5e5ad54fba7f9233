/*
 * Tests run_update through an UpdateRunEnv whose clock, wait, upkeep and restart are lambdas over
 * fixture fields, while the lock file in the data folder and a loopback feed server are real. Each
 * test sets fields such as busy_for, feed or package, calls env() to build a fresh environment,
 * then checks the counters, the recorded waits and lock texts, and whether the lock file remains.
 * The last fixture instead runs the built norvane_update_run_probe program and checks only its
 * exit status and the lock file.
 */
#include "app/update/update_run.h"

#include <gtest/gtest.h>

#include "tests/fixtures/loopback_server.h"
#include "tests/fixtures/update_signing.h"

using namespace norvane;
using namespace norvane::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The run with a fake clock that only moves when the run waits, a real lock file,
// a real feed server and a scripted upkeep.
class UpdateRunTest : public TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        start = std::chrono::system_clock::now();
        clock = start;
        // The handler reads feed and package on each request, so tests can change them after
        // SetUp; a path ending in /latest.json gets the feed, /pkg.tar gets the package, and any
        // other path gets a 404.
        server = std::make_unique<LoopbackServer>([this](const SeenRequest& r) {
            if (r.path.ends_with("/latest.json")) return Reply{200, feed};
            if (r.path == "/pkg.tar") return Reply{200, package, "application/x-tar"};
            return Reply{404, ""};
        });
        key = std::make_unique<SigningKey>(root / "keys");
        app.folder = root / "apps" / "norvane";
        app.executable = "norvane";
        write_text(app.folder / "norvane", "old program");
    }

    // Each call builds a new environment that captures this, so counters, waits and the clock stay
    // in the fixture and can be read after the run.
    UpdateRunEnv env() {
        UpdateRunEnv e;
        e.data_folder = data();
        e.pid = 4242;
        e.now = [this] { return clock; };
        // The only place the fake clock moves: each wait adds exactly the requested seconds, so
        // elapsed time always equals the sum of the recorded waits.
        e.wait = [this](std::chrono::seconds s) {
            waits.push_back(s);
            // What the lock holds while the run waits.
            lock_texts.push_back(read_file(data() / "update.lock").value_or("<none>"));
            clock += s;
        };
        // The origin is taken when env() is called; after server.reset(), closed_origin gives the
        // address of a server that has already been destroyed, so the feed cannot be reached.
        e.updater = [this, origin = server ? server->origin() : closed_origin()] {
            return Updater::create(origin + "/update/stable/latest.json", key->public_key_base64());
        };
        e.app = app;
        e.running_version = "1.0.0";
        // Counts every call and reports busy for the first busy_for calls, or for every call when
        // busy_for is negative; busy_for = 3 gives busy, busy, busy, then idle.
        e.upkeep_busy = [this] {
            ++upkeeps;
            return busy_for < 0 || upkeeps <= busy_for;
        };
        e.restart = [this] { ++restarts; };
        return e;
    }

    void offer_signed_update() {
        write_text(root / "fresh" / "norvane", "new program");
        pack_folder(root / "fresh", root / "pkg.tar");
        package = read_text(root / "pkg.tar");
        feed = dump_compact(Json{{"version", "1.2.0"},
                                 {"platforms",
                                  {{"linux-x86_64",
                                    {{"url", server->origin() + "/pkg.tar"},
                                     {"signature", key->sign(root / "pkg.tar")}}}}}});
    }

    static std::string closed_origin() {
        LoopbackServer gone([](const SeenRequest&) { return Reply{}; });
        return gone.origin();
    }

    // Writes a lock holding another id, 77, and sets its modification time age seconds in the
    // past; a negative age puts it in the future.
    void write_lock_aged(std::chrono::seconds age) {
        write_text(data() / "update.lock", "77");
        fs::last_write_time(data() / "update.lock", fs::file_time_type::clock::now() - age);
    }

    std::chrono::system_clock::time_point start, clock;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<SigningKey> key;
    AppLocation app;
    std::string feed = R"({"version":"1.0.0","platforms":{}})";
    std::string package;
    int busy_for = 0; // upkeep runs that report busy; -1: always
    int upkeeps = 0;
    int restarts = 0;
    std::vector<std::chrono::seconds> waits;
    std::vector<std::string> lock_texts;
};

// A 30-second-old lock counts as held: the run ends without any feed request or upkeep and leaves
// the other run's text in place.
TEST_F(UpdateRunTest, FreshLockEndsAtOnceWithoutNetwork) {
    write_lock_aged(30s);
    clock = std::chrono::system_clock::now();
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(upkeeps, 0);
    EXPECT_EQ(read_text(data() / "update.lock"), "77");
}

struct LockCase {
    const char* label;
    std::chrono::seconds age; // negative: in the future
};

class UpdateRunStaleLock : public UpdateRunTest, public ::testing::WithParamInterface<LockCase> {};

// Locks 60 s or older, or dated in the future, are taken over; busy_for = 1 forces a single wait,
// during which the lock must hold this run's id 4242.
TEST_P(UpdateRunStaleLock, RunProceedsAndRewritesTheLock) {
    write_lock_aged(GetParam().age);
    clock = std::chrono::system_clock::now();
    busy_for = 1;
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    EXPECT_EQ(server->requests().size(), 1u);
    // The lock held our id while the upkeep was retried; it is gone at the end.
    ASSERT_EQ(lock_texts.size(), 1u);
    EXPECT_EQ(lock_texts[0], "4242");
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateRunStaleLock,
                         ::testing::Values(LockCase{"twoMinutesOld", 120s},
                                           LockCase{"sixtySecondsOld", 60s},
                                           LockCase{"inTheFuture", -300s}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UpdateRunTest, NoUpdateAndIdleUpkeepEndsAfterOneRun) {
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    EXPECT_EQ(upkeeps, 1);
    EXPECT_TRUE(waits.empty());
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

// Three busy upkeep calls each lead to a 10 s wait, and the fourth, idle, call ends the run; the
// lock reads 4242 at every wait.
TEST_F(UpdateRunTest, BusyUpkeepIsRetriedEveryTenSecondsWithTheLockRefreshed) {
    busy_for = 3;
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    EXPECT_EQ(upkeeps, 4);
    EXPECT_EQ(waits, (std::vector<std::chrono::seconds>{10s, 10s, 10s}));
    EXPECT_EQ(lock_texts, (std::vector<std::string>{"4242", "4242", "4242"}));
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

TEST_F(UpdateRunTest, RetriesStopAfterTwelveHours) {
    // A negative busy_for keeps the upkeep busy forever, so only the time limit can end the
    // retries.
    busy_for = -1;
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    // Busy at 0 s, 10 s, ... 43,200 s waits again; at 43,210 s more than 12 hours have passed.
    EXPECT_EQ(waits.size(), 4321u);
    EXPECT_EQ(upkeeps, 4322);
    // 4321 waits of 10 s give 43,210 s on the fake clock.
    EXPECT_EQ(clock - start, 43'210s);
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

TEST_F(UpdateRunTest, NewerVersionIsInstalledAndRestarted) {
    offer_signed_update();
    // Version 1.2.0 is above the running 1.0.0, so the run installs and restarts and ends before
    // any upkeep call.
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Restarted);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(upkeeps, 0);
    EXPECT_EQ(read_text(app.folder / "norvane"), "new program");
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

TEST_F(UpdateRunTest, FailedInstallFallsThroughToTheUpkeep) {
    offer_signed_update();
    package[10] ^= 0x01;
    busy_for = 1;
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(upkeeps, 2);
    EXPECT_EQ(read_text(app.folder / "norvane"), "old program");
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

TEST_F(UpdateRunTest, UnreachableFeedFallsThroughToTheUpkeep) {
    server.reset();
    EXPECT_EQ(run_update(env()), UpdateRunEnd::Ended);
    // Even when the feed cannot be reached, the upkeep still runs once.
    EXPECT_EQ(upkeeps, 1);
}

TEST_F(UpdateRunTest, NoDataFolderEndsAtOnce) {
    UpdateRunEnv e = env();
    // With no data folder the run ends before both the feed request and the upkeep.
    e.data_folder.reset();
    EXPECT_EQ(run_update(e), UpdateRunEnd::Ended);
    EXPECT_EQ(upkeeps, 0);
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(UpdateRunTest, MissingDataFolderIsCreatedForTheLock) {
    // The data folder does not exist yet; the run must create it, because the lock is read during
    // the single wait and must hold 4242.
    ASSERT_FALSE(fs::exists(data()));
    busy_for = 1;
    run_update(env());
    EXPECT_TRUE(fs::is_directory(data()));
    EXPECT_EQ(lock_texts, std::vector<std::string>{"4242"});
}

// The real run in its own process, with the build's configuration and the real upkeep.
class UpdateRunProcess : public TempEnvTest {};

TEST_F(UpdateRunProcess, FreshLockEndsTheProcessAtOnce) {
    write_text(data() / "update.lock", "77");
    // The probe exits with 3 if the run never ends the process, so status 0 shows the run ended
    // it; a lock written just now is left with its 77.
    auto run = run_program(built_program("norvane_update_run_probe"), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(read_text(data() / "update.lock"), "77");
}

TEST_F(UpdateRunProcess, StaleLockRunsToTheEndAndRemovesIt) {
    write_text(data() / "update.lock", "77");
    // A lock two minutes old is taken over, and the run must remove it before the process ends.
    fs::last_write_time(data() / "update.lock",
                        fs::file_time_type::clock::now() - std::chrono::minutes(2));
    auto run = run_program(built_program("norvane_update_run_probe"), {});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(data() / "update.lock"));
}

TEST_F(UpdateRunProcess, NoDataFolderEndsTheProcess) {
    // With LOCALAPPDATA removed from the environment, the process must still be ended by the run
    // with status 0.
    set_env("LOCALAPPDATA", std::nullopt);
    auto run = run_program(built_program("norvane_update_run_probe"), {});
    EXPECT_EQ(run.status, 0);
}

} // namespace
