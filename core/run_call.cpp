#include "core/run_call.h"

#include "core/task_pool.h"

namespace norvane {

void run_call(PreparedCall call, TaskPool& pool, PostBack post_back, AnswerDone done) {
    if (!call.is_async()) return done(call.run());
    // `done` moves along rather than being copied: whatever it holds is released where it runs.
    pool.submit([call = std::move(call), post_back = std::move(post_back),
                 done = std::move(done)]() mutable {
        auto result = call.run();
        post_back([done = std::move(done), result = std::move(result)]() mutable {
            done(std::move(result));
        });
    });
}

} // namespace norvane
