/*
 * Checks that run_call runs a Sync command on the calling thread and answers at once, while an
 * Async command runs on the single pool worker and its answer comes back through post_back. Both
 * commands share one body, which records the id of the thread it ran on.
 */
#include "core/run_call.h"

#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "core/task_pool.h"

namespace norvane {
namespace {

class RunCall : public testing::Test {
  protected:
    RunCall() {
        for (Runs runs : {Runs::Sync, Runs::Async})
            table.add(Command{runs == Runs::Sync ? "here" : "there", runs, {}, [this](const Args&) {
                                  // ran_on is a promise, so a second run on one fixture would
                                  // throw; each test runs exactly one command.
                                  ran_on.set_value(std::this_thread::get_id());
                                  return CommandResult(Json("done"));
                              }});
    }

    // Runs the named command; the answer, and how many functions went through post_back.
    std::pair<CommandResult, int> run(std::string_view name) {
        std::promise<CommandResult> answered;
        auto answer = answered.get_future();
        int posted = 0;
        run_call(
            *table.prepare(name, Json::object()), pool,
            [&posted](std::function<void()> fn) {
                ++posted;
                fn();
            },
            [&answered](CommandResult result) { answered.set_value(std::move(result)); });
        // get blocks until the answer callback fires; post_back increments posted before running
        // the function that sets the answer, so posted is final once get returns.
        return {answer.get(), posted};
    }

    CommandTable table;
    std::promise<std::thread::id> ran_on;
    TaskPool pool{1};
};

TEST_F(RunCall, SyncRunsHereAndAnswersAtOnce) {
    const auto [answer, posted] = run("here");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Json("done"));
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(ran_on.get_future().get(), std::this_thread::get_id());
}

TEST_F(RunCall, AsyncRunsOnThePoolAndAnswersThroughPostBack) {
    const auto [answer, posted] = run("there");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Json("done"));
    EXPECT_EQ(posted, 1);
    EXPECT_NE(ran_on.get_future().get(), std::this_thread::get_id());
}

} // namespace
} // namespace norvane
