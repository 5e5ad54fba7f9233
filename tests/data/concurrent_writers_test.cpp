// Several processes writing the same data-folder files at once: no torn file, no failed save,
// no change undone by another writer, and a reader alongside always finds a whole file.
#include <atomic>
#include <thread>

#include "core/json.h"
#include "data/app_settings.h"
#include "data/keys.h"
#include "tests/support/temp_env.h"

namespace norvane {
namespace {

struct ProbeRun {
    std::string probe;
    std::vector<std::string> args;
};

// Starts every run at once and, until they all end, reads the file over and over: the count
// of reads that found no file or one that does not parse.
struct Outcome {
    std::vector<test::RunResult> results;
    int bad_reads = 0;
    int reads = 0;
};

Outcome run_together(const std::vector<ProbeRun>& runs, const std::filesystem::path& watched) {
    Outcome outcome;
    outcome.results.resize(runs.size());
    std::atomic<size_t> running{runs.size()};
    std::vector<std::thread> threads;
    for (size_t i = 0; i < runs.size(); ++i)
        threads.emplace_back([&, i] {
            outcome.results[i] =
                test::run_program(test::built_program(runs[i].probe), runs[i].args);
            --running;
        });
    while (running > 0) {
        auto text = read_file(watched);
        ++outcome.reads;
        if (!text || !parse_json_strict(*text)) ++outcome.bad_reads;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (auto& t : threads)
        t.join();
    return outcome;
}

class ConcurrentWritersTest : public test::TempEnvTest {};

TEST_F(ConcurrentWritersTest, KeySavesNeverTearTheFileOrLoseTheKey) {
    ASSERT_TRUE(set_key(urchin_provider, "first-key"));
    const auto outcome = run_together({{"keys_writer", {"a", "150"}},
                                       {"keys_writer", {"b", "150"}},
                                       {"keys_writer", {"c", "150"}}},
                                      data() / "keys.json");
    for (const auto& r : outcome.results)
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(outcome.bad_reads, 0) << "of " << outcome.reads << " reads";
    const Keys keys = load_keys(data() / "keys.json");
    ASSERT_TRUE(keys.keys.contains("urchin"));
    EXPECT_TRUE(keys.keys.at("urchin").ends_with("-149")) << keys.keys.at("urchin");
}

TEST_F(ConcurrentWritersTest, SettingsChangesOfOthersAreNeverUndone) {
    ASSERT_TRUE(save_app_settings(data() / "app.json", AppSettings{}));
    std::vector<ProbeRun> runs;
    for (const char* field : {"channel", "overlay", "manualUpdates"})
        runs.push_back({"settings_writer", {field, "120"}});
    const auto outcome = run_together(runs, data() / "app.json");
    for (const auto& r : outcome.results)
        EXPECT_EQ(r.status, 0) << r.out << r.err;
    auto doc = parse_json_strict(test::read_text(data() / "app.json"));
    ASSERT_TRUE(doc);
    // 120 rounds each: every writer's last change (round 119, "on") is in the file.
    EXPECT_EQ((*doc)["channel"], "beta");
    EXPECT_EQ((*doc)["overlay"], true);
    EXPECT_EQ((*doc)["manualUpdates"], true);
    EXPECT_FALSE(std::filesystem::exists(data() / "app.json.tmp"));
}

} // namespace
} // namespace norvane
