/*
 * Tests the upkeep that keeps installed agent and mod copies in step with the app, in three
 * layers. decide_upkeep is the pure rule that picks Update, RollBack or LeaveAlone from a health
 * record, the app version and any recorded rollback. read_health parses a health file strictly.
 * copy_upkeep applies the rule to the Lunar agent, Forge mod jars and Lunar Forge-mode copies,
 * keeps replaced copies under "previous", records rollbacks in app.json and reports notices plus a
 * busy flag. run_startup wraps the upkeep and starts the given program with --update when it is
 * busy, and it does nothing at all in update mode.
 */
#include "setup/upkeep.h"

#include <chrono>
#include <thread>

#include <ostream>

#include <gtest/gtest.h>

#include "core/update_mode.h"
#include "data/app_settings.h"
#include "tests/setup/helpers.h"

namespace norvane {
namespace {

namespace fs = std::filesystem;
using test::read_text;
using test::write_text;

// ---- the decision --------------------------------------------------------------------------

struct DecisionCase {
    // Shown through PrintTo in test listings and failure messages.
    const char* label;
    std::optional<Health> health;
    std::optional<std::string> rolled_back;
    // rolled_back is the app version a rollback was recorded for, if any.
    UpkeepDecision expected;
};

// Names the case in test listings.
void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << c.label;
}

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, FirstMatchingRuleWins) {
    const auto& c = GetParam();
    // The app version is always "1.0.0", so "this version" and "other version" in the cases below
    // are relative to it.
    EXPECT_EQ(decide_upkeep(c.health, "1.0.0", c.rolled_back), c.expected) << c.label;
}

// Builds a health record with no jar digest, which the decision does not look at.
Health health(const char* version, uint32_t starts, bool healthy) {
    return Health{version, starts, healthy, std::nullopt};
}

// The cases read as an ordered rule list. A rollback recorded for 1.0.0 leaves things alone even
// with five failed starts, while one recorded for 0.9.0 does not stop a rollback. No health,
// another version, zero or one start, or a healthy record all update. Two starts that never became
// healthy roll back.
INSTANTIATE_TEST_SUITE_P(
    Rules, DecisionTest,
    ::testing::Values(DecisionCase{"rolled back for this version", health("1.0.0", 5, false),
                                   "1.0.0", UpkeepDecision::LeaveAlone},
                      DecisionCase{"rolled back for an older version", health("1.0.0", 5, false),
                                   "0.9.0", UpkeepDecision::RollBack},
                      DecisionCase{"no health", std::nullopt, std::nullopt, UpkeepDecision::Update},
                      DecisionCase{"other version", health("0.9.0", 9, false), std::nullopt,
                                   UpkeepDecision::Update},
                      DecisionCase{"first start", health("1.0.0", 1, false), std::nullopt,
                                   UpkeepDecision::Update},
                      DecisionCase{"never started", health("1.0.0", 0, false), std::nullopt,
                                   UpkeepDecision::Update},
                      DecisionCase{"healthy", health("1.0.0", 7, true), std::nullopt,
                                   UpkeepDecision::Update},
                      DecisionCase{"two starts, never healthy", health("1.0.0", 2, false),
                                   std::nullopt, UpkeepDecision::RollBack}));

// ---- health files --------------------------------------------------------------------------

struct HealthCase {
    const char* text;
    bool valid;
    uint32_t starts;
};

// Names the case in test listings.
void PrintTo(const HealthCase& c, std::ostream* os) {
    *os << (*c.text ? c.text : "(empty)");
}

class HealthFileTest : public test::TempEnvTest,
                       public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthFileTest, MembersOfTheWrongTypeMeanNoHealth) {
    write_text(root / "h.json", GetParam().text);
    auto read = read_health(root / "h.json");
    ASSERT_EQ(read.has_value(), GetParam().valid) << GetParam().text;
    if (read) {
        EXPECT_EQ(read->starts, GetParam().starts);
    }
}

// Unknown members are ignored and {} is valid with zero starts. starts must be a whole number from
// 0 to 4294967295, so 4294967296, -1 and 2.5 are rejected. A version or healthy of the wrong type,
// a duplicated key, an array or an empty file all mean no health.
INSTANTIATE_TEST_SUITE_P(
    Files, HealthFileTest,
    ::testing::Values(
        HealthCase{R"({"version":"1.0.0","starts":3,"healthy":false,"jar":"ab"})", true, 3},
        HealthCase{"{}", true, 0},
        HealthCase{R"({"starts":4294967295,"other":[1]})", true, 4294967295u},
        HealthCase{R"({"starts":4294967296})", false, 0}, HealthCase{R"({"starts":-1})", false, 0},
        HealthCase{R"({"starts":2.5})", false, 0}, HealthCase{R"({"version":1})", false, 0},
        HealthCase{R"({"healthy":"yes"})", false, 0},
        HealthCase{R"({"starts":1,"starts":2})", false, 0}, HealthCase{"[]", false, 0},
        HealthCase{"", false, 0}));

// A missing file gives no health. A jar of the wrong type only drops the digest, unlike version
// and healthy, which reject the whole file.
TEST_F(HealthFileTest, MissingFileAndDigestOfAnotherType) {
    EXPECT_FALSE(read_health(root / "missing.json"));
    write_text(root / "h.json", R"({"version":"1.0.0","jar":5})");
    auto read = read_health(root / "h.json");
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->jar);
    EXPECT_EQ(read->version, "1.0.0");
}

// ---- the upkeep ----------------------------------------------------------------------------

class UpkeepTest : public test::AppCopiesTest {
  protected:
    void TearDown() override {
        // Update mode is reset after every test so it cannot carry into the next one.
        set_update_mode(false);
        test::AppCopiesTest::TearDown();
    }
    fs::path installed_agent() const { return data() / "norvane-agent.jar"; }
    // Replaced copies are kept under fixed names in "previous", whatever name the replaced jar
    // had.
    fs::path previous_agent() const { return data() / "previous" / "norvane-agent.jar"; }
    fs::path previous_mod() const { return data() / "previous" / "norvane-forge.jar"; }
    void lunar_health(const std::string& json) { write_text(data() / "health-lunar.json", json); }
    void forge_health(const std::string& json) { write_text(data() / "health-forge.json", json); }
    fs::path game_jar(const char* folder, const char* name, const std::string& bytes) {
        const auto jar = roaming / folder / "mods" / name;
        write_text(jar, bytes);
        return jar;
    }
    // Turns a braced list into a vector so it can be compared with a result's notices.
    std::vector<Notice> notices(std::initializer_list<Notice> list) { return list; }
};

TEST_F(UpkeepTest, NoInstalledAgentMeansNothingForLunarEvenWithAHealthFile) {
    lunar_health(R"({"version":"1.0.0","starts":5,"healthy":false})");
    write_text(previous_agent(), "agent v1");
    // No installed agent means Lunar is not set up, so nothing is updated or rolled back even
    // though the health file would call for a rollback.
    const UpkeepResult result = copy_upkeep();
    EXPECT_TRUE(result.notices.empty());
    EXPECT_FALSE(result.busy);
    EXPECT_FALSE(fs::exists(installed_agent()));
    EXPECT_TRUE(load_app_settings(data() / "app.json").rolledBack.empty());
    // The settings are written even when nothing changed.
    EXPECT_TRUE(fs::exists(data() / "app.json")) << "the settings are saved on every run";
}

TEST_F(UpkeepTest, InstalledAgentEqualToTheAppAgentIsLeftAlone) {
    write_text(installed_agent(), "agent v2");
    const UpkeepResult result = copy_upkeep();
    EXPECT_TRUE(result.notices.empty());
    EXPECT_FALSE(result.busy);
    // A matching agent is not backed up, so no "previous" folder is created.
    EXPECT_FALSE(fs::exists(data() / "previous"));
}

TEST_F(UpkeepTest, OutdatedAgentIsUpdatedAndTheOldOneKept) {
    write_text(installed_agent(), "agent v1");
    // One start is not yet enough to roll back, so the stale agent is updated.
    lunar_health(R"({"version":"1.0.0","starts":1,"healthy":false})"); // no rollback yet
    const UpkeepResult result = copy_upkeep();
    EXPECT_EQ(result.notices, notices({{"updated", "lunar"}}));
    EXPECT_FALSE(result.busy);
    EXPECT_EQ(read_text(installed_agent()), "agent v2");
    EXPECT_EQ(read_text(previous_agent()), "agent v1");
    EXPECT_EQ(dump_compact(notices_json(result.notices)),
              R"([{"kind":"updated","target":"lunar"}])");
}

TEST_F(UpkeepTest, LunarUpdateAlsoBringsForgeModeCopiesInLine) {
    write_text(installed_agent(), "agent v2");
    const auto profile = home / ".lunarclient" / "profiles" / "p" / "mods" / "forge-1.8.9";
    write_text(profile / "norvane-0.9-forge.jar", "mod v1");
    const UpkeepResult result = copy_upkeep();
    EXPECT_TRUE(result.notices.empty()) << "Forge-mode copies give no notice";
    // A stale Forge-mode copy is replaced by a jar named with the app version, and this gives no
    // notice.
    EXPECT_EQ(read_text(profile / "norvane-1.0.0-forge.jar"), "mod v2");

    // A failing Forge-mode copy makes the upkeep busy.
    write_text(profile / "norvane-0.8-forge.jar" / "inside", "x");
    fs::remove(profile / "norvane-1.0.0-forge.jar");
    // With the new copy removed, the next run must replace the stale jars again, and the folder
    // standing under a jar's name cannot be replaced, which makes the run busy.
    EXPECT_TRUE(copy_upkeep().busy);
}

TEST_F(UpkeepTest, RollbackWithoutAPreviousAgentChangesNothing) {
    write_text(installed_agent(), "agent v2-broken");
    lunar_health(R"({"version":"1.0.0","starts":3,"healthy":false})");
    // Three failed starts call for a rollback, but with no previous agent nothing changes and no
    // rollback is recorded.
    const UpkeepResult result = copy_upkeep();
    EXPECT_TRUE(result.notices.empty());
    EXPECT_FALSE(result.busy);
    EXPECT_EQ(read_text(installed_agent()), "agent v2-broken");
    EXPECT_TRUE(load_app_settings(data() / "app.json").rolledBack.empty());
}

TEST_F(UpkeepTest, LunarRollbackThenLeftAloneUntilTheAppVersionChanges) {
    write_text(installed_agent(), "agent v2");
    write_text(previous_agent(), "agent v1");
    lunar_health(R"({"version":"1.0.0","starts":3,"healthy":false})");
    const UpkeepResult first = copy_upkeep();
    EXPECT_EQ(first.notices, notices({{"rolledBack", "lunar"}}));
    EXPECT_EQ(read_text(installed_agent()), "agent v1");
    // The rollback is recorded with the app version it happened under.
    EXPECT_EQ(load_app_settings(data() / "app.json").rolledBack,
              (std::map<std::string, std::string>{{"lunar", "1.0.0"}}));

    const UpkeepResult second = copy_upkeep();
    EXPECT_TRUE(second.notices.empty());
    // The recorded rollback for 1.0.0 makes the next run leave the old agent alone.
    EXPECT_EQ(read_text(installed_agent()), "agent v1") << "not updated again";

    // Rolled back for an older app version: this version updates again (after its own
    // health file shows a fresh start).
    AppSettings settings = load_app_settings(data() / "app.json");
    settings.rolledBack["lunar"] = "0.9.0";
    ASSERT_TRUE(save_app_settings(data() / "app.json", settings));
    // A record from version 0.9.0 counts as another version, so the rule says update.
    lunar_health(R"({"version":"0.9.0","starts":1,"healthy":true})");
    EXPECT_EQ(copy_upkeep().notices, notices({{"updated", "lunar"}}));
    EXPECT_EQ(read_text(installed_agent()), "agent v2");
}

TEST_F(UpkeepTest, ForgeUpdateReplacesEveryFoundJarKeepingItsName) {
    const auto a = game_jar(".minecraft", "norvane-0.9.0-forge.jar", "mod v1");
    // Names are matched without regard to case and each jar keeps its own name. The folder
    // "minecraft" without a leading dot is not a game folder and is left alone.
    const auto b = game_jar(".minecraft-pvp", "Norvane-0.9-FORGE.jar", "mod v1b");
    game_jar("minecraft", "norvane-0.9.0-forge.jar", "not a game folder");
    const UpkeepResult result = copy_upkeep();
    EXPECT_EQ(result.notices, notices({{"updated", "forge"}}));
    EXPECT_FALSE(result.busy);
    EXPECT_EQ(read_text(a), "mod v2");
    EXPECT_EQ(read_text(b), "mod v2");
    // Each replaced jar is saved to the same previous path, so the last one wins: here the second
    // folder's "mod v1b".
    EXPECT_EQ(read_text(previous_mod()), "mod v1b") << "the last replaced jar";
    EXPECT_EQ(read_text(roaming / "minecraft" / "mods" / "norvane-0.9.0-forge.jar"),
              "not a game folder");
}

TEST_F(UpkeepTest, NoFoundJarSkipsForgeWhateverItsHealth) {
    fs::create_directories(roaming / ".minecraft" / "mods");
    forge_health(R"({"version":"1.0.0","starts":9,"healthy":false})");
    write_text(previous_mod(), "mod v1");
    // A mods folder with no Norvane jar skips Forge whatever its health says, so nothing is rolled
    // back or recorded.
    EXPECT_TRUE(copy_upkeep().notices.empty());
    EXPECT_TRUE(load_app_settings(data() / "app.json").rolledBack.empty());
}

TEST_F(UpkeepTest, ForgeRollbackPutsEveryJarBack) {
    const auto a = game_jar(".minecraft", "norvane-1.0.0-forge.jar", "mod v2");
    const auto b = game_jar(".minecraft2", "norvane-1.0.0-forge.jar", "mod v2");
    write_text(previous_mod(), "mod v1");
    forge_health(R"({"version":"1.0.0","starts":2,"healthy":false})");
    EXPECT_EQ(copy_upkeep().notices, notices({{"rolledBack", "forge"}}));
    EXPECT_EQ(read_text(a), "mod v1");
    EXPECT_EQ(read_text(b), "mod v1");
    EXPECT_EQ(load_app_settings(data() / "app.json").rolledBack.at("forge"), "1.0.0");
    // After the recorded rollback for 1.0.0, the next run gives no notice.
    EXPECT_TRUE(copy_upkeep().notices.empty());
}

TEST_F(UpkeepTest, ForgeRollbackStoppedByAFailureRecordsNothing) {
    game_jar(".minecraft", "norvane-1.0.0-forge.jar", "mod v2");
    game_jar(".minecraft2", "norvane-1.0.0-forge.jar", "mod v2");
    // The second jar's temporary copy cannot be made: a folder stands in its place.
    write_text(roaming / ".minecraft2" / "mods" / "norvane-1.0.0-forge.norvane-tmp" / "x", "x");
    write_text(previous_mod(), "mod v1");
    forge_health(R"({"version":"1.0.0","starts":2,"healthy":false})");
    const UpkeepResult result = copy_upkeep();
    EXPECT_TRUE(result.notices.empty());
    // A failed rollback records nothing and reports no notice, and unlike a failed update it does
    // not make the run busy.
    EXPECT_FALSE(result.busy) << "rollback failures are dropped";
    EXPECT_TRUE(load_app_settings(data() / "app.json").rolledBack.empty());
}

TEST_F(UpkeepTest, NothingWithoutADataFolder) {
    game_jar(".minecraft", "norvane-0.9.0-forge.jar", "mod v1");
    // Without LOCALAPPDATA there is no data folder, so the upkeep does nothing and the stale jar
    // stays.
    set_env("LOCALAPPDATA", std::nullopt);
    const UpkeepResult result = copy_upkeep();
    EXPECT_TRUE(result.notices.empty());
    EXPECT_FALSE(result.busy);
    EXPECT_EQ(read_text(roaming / ".minecraft" / "mods" / "norvane-0.9.0-forge.jar"), "mod v1");
}

TEST_F(UpkeepTest, ReplacementHeldByARunningGameIsBusyAndTheOthersStillUpdate) {
    const auto a = game_jar(".minecraft", "norvane-0.9.0-forge.jar", "mod v1");
    game_jar(".minecraft2", "norvane-0.9.0-forge.jar", "mod v1");
    // Root ignores file permissions: a folder where the temporary copy goes blocks it instead.
    write_text(roaming / ".minecraft2" / "mods" / "norvane-0.9.0-forge.norvane-tmp" / "x", "x");
    const UpkeepResult result = copy_upkeep();
    EXPECT_EQ(result.notices, notices({{"updated", "forge"}}));
    // One jar that cannot be replaced makes the run busy, while the other jar is still updated and
    // its notice is still given.
    EXPECT_TRUE(result.busy);
    EXPECT_EQ(read_text(a), "mod v2");
    EXPECT_EQ(read_text(roaming / ".minecraft2" / "mods" / "norvane-0.9.0-forge.jar"), "mod v1");
}

// ---- startup -------------------------------------------------------------------------------

class StartupTest : public UpkeepTest {
  protected:
    void SetUp() override {
        UpkeepTest::SetUp();
        record = root / "recorded.txt";
        // Tells the recording program where to write the arguments it was started with.
        set_env("NORVANE_RECORD_FILE", record.string());
    }
    // Waits (bounded) for the probe to record its arguments.
    std::optional<std::string> recorded() const { return test::wait_for_text(record); }
    fs::path record;
};

TEST_F(StartupTest, BusyUpkeepStartsTheAppAgainInUpdateMode) {
    game_jar(".minecraft", "norvane-0.9.0-forge.jar", "mod v1");
    game_jar(".minecraft2", "norvane-0.9.0-forge.jar", "mod v1");
    write_text(roaming / ".minecraft2" / "mods" / "norvane-0.9.0-forge.norvane-tmp" / "x", "x");
    const auto answer = run_startup(test::built_program("norvane_record_args"));
    EXPECT_EQ(answer, notices({{"updated", "forge"}}));
    // A busy upkeep starts the program with only "--update", and the notices are still returned.
    EXPECT_EQ(recorded(), "--update\n");
}

TEST_F(StartupTest, AProgramThatCannotStartIsIgnored) {
    game_jar(".minecraft", "norvane-0.9.0-forge.jar", "mod v1");
    write_text(roaming / ".minecraft" / "mods" / "norvane-0.9.0-forge.norvane-tmp" / "x", "x");
    // The only jar cannot be replaced, so no notice is given, and the program that cannot start is
    // not reported either.
    EXPECT_TRUE(run_startup(root / "no-such-program").empty());
}

TEST_F(StartupTest, UpdateModeDoesNothing) {
    write_text(installed_agent(), "agent v1");
    set_update_mode(true);
    EXPECT_TRUE(run_startup(test::built_program("norvane_record_args")).empty());
    EXPECT_EQ(read_text(installed_agent()), "agent v1");
    // In update mode even the settings file is not written.
    EXPECT_FALSE(fs::exists(data() / "app.json"));
    set_update_mode(false);
    // Once update mode is off, the same stale agent is updated.
    EXPECT_EQ(run_startup(test::built_program("norvane_record_args")),
              notices({{"updated", "lunar"}}));
}

} // namespace
} // namespace norvane
