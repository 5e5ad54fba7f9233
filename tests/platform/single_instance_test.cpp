// One instance per user across real processes: a second start hands over and leaves.
#include <condition_variable>
#include <mutex>

#include "tests/platform/platform_fixture.h"

#include "platform/app_install.h"
#include "platform/single_instance.h"

using namespace norvane;
using norvane::test::PlatformProcessTest;

namespace {

class InstanceTest : public PlatformProcessTest {
  protected:
    std::string app_id() const {
        // Including this process's pid and the test's name keeps concurrent runs and separate
        // tests from claiming the same instance.
        return "norvane-test-" + std::to_string(platform::current_pid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
};

TEST_F(InstanceTest, SecondProcessHandsItsArgumentsAndFolderOver) {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<platform::Handoff> received;
    // The callback writes under lock and notifies arrived, so the test thread can wait for the
    // handoff below.
    auto claim = platform::claim_instance(app_id(), [&](platform::Handoff h) {
        std::lock_guard guard(lock);
        received.push_back(std::move(h));
        arrived.notify_all();
    });
    ASSERT_TRUE(claim.has_value()) << claim.error();
    // A channel means this process became the owner; without one, the claim only found another
    // owner, as the next test shows.
    ASSERT_TRUE(claim->channel);

    const std::vector<std::string> extra = {"Jörg", "李", "two words", ""};
    std::vector<std::string> args = {"handover", file("unused"), app_id()};
    args.insert(args.end(), extra.begin(), extra.end());
    // In handover mode the probe sends its whole argument list and exits 0 only once the owner
    // confirms receipt, or 3 otherwise.
    auto status = platform::run_and_wait(probe(), args);
    ASSERT_TRUE(status.has_value()) << status.error();
    EXPECT_EQ(*status, 0) << "the handoff was not confirmed";

    std::unique_lock guard(lock);
    ASSERT_TRUE(
        arrived.wait_for(guard, std::chrono::seconds(5), [&] { return !received.empty(); }));
    ASSERT_EQ(received.size(), 1u);
    const auto& got = received[0].args;
    // The received list begins with the probe's own path, hence one extra entry ahead of the
    // arguments passed.
    ASSERT_EQ(got.size(), args.size() + 1);
    EXPECT_EQ(std::filesystem::path(got[0]).stem(), "platform_probe");
    EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()), args);
    // The probe is started from this test's working folder, so the folder handed over must equal
    // ours.
    EXPECT_EQ(received[0].cwd, test::utf8_text(std::filesystem::current_path()));
}

TEST_F(InstanceTest, ARunningInstanceKeepsTheClaimUntilItEnds) {
    const uint32_t holder = start_probe({"hold", file("state"), app_id()});
    ASSERT_TRUE(wait_for_file("state"));
    ASSERT_EQ(read(file("state")), "owner");

    // While the holder runs, a second claim still succeeds but gets no channel.
    auto second = platform::claim_instance(app_id(), [](platform::Handoff) {});
    ASSERT_TRUE(second.has_value()) << second.error();
    EXPECT_FALSE(second->channel);

    // A crashed owner leaves nothing behind that blocks the next start.
    ASSERT_TRUE(platform::end_process_tree(holder, /*force=*/true).has_value());
    ASSERT_TRUE(wait_until([&] { return !platform::process_alive(holder); }));
    std::expected<platform::InstanceClaim, std::string> third;
    // The claim is retried until the killed owner's hold is released, rather than tried once.
    EXPECT_TRUE(wait_until([&] {
        third = platform::claim_instance(app_id(), [](platform::Handoff) {});
        return third && third->channel;
    }));
}

TEST_F(InstanceTest, HandingOverWithoutAnInstanceGivesUp) {
    // With no owner for this id, hand_over must return false. The short trailing arguments keep
    // the attempt brief.
    EXPECT_FALSE(platform::hand_over(app_id(), {{"x"}, "."}, 3, std::chrono::milliseconds(10)));
}

} // namespace
