// The dispatch rule shared by the app and norvane-invoke: where a checked call runs and
// where its answer goes.
#pragma once

#include <functional>

#include "core/command_table.h"

namespace norvane {

class TaskPool;

// Hands a function to the caller's thread (the app's main thread), from any thread.
using PostBack = std::function<void(std::function<void()>)>;

// Called once with the call's answer, on the caller's thread.
using AnswerDone = std::function<void(CommandResult)>;

// A sync call runs here and now; an async one runs on the pool and its answer goes back
// through post_back.
void run_call(PreparedCall call, TaskPool& pool, PostBack post_back, AnswerDone done);

} // namespace norvane
