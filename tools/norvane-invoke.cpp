// norvane-invoke COMMAND [ARGS_JSON]: runs one command through the app's command table
// without a window. Prints one JSON line; exit 0 result, 1 failure sentence, 2 rejected call.
#include <cstdio>
#include <future>
#include <iostream>

#include "app/registry/all_commands.h"
#include "core/crash.h"
#include "core/identity.h"
#include "core/run_call.h"
#include "core/task_pool.h"
#include "overlay/overlay.h"
#include "platform/arguments.h"

using namespace norvane;

int main(int argc, char** argv) {
    install_crash_hook(app_version);
    platform::binary_stdout();
    const auto argv_utf8 = platform::arguments(argc, argv);
    if (argv_utf8.size() < 2 || argv_utf8.size() > 3) {
        std::cerr << "usage: norvane-invoke COMMAND [ARGS_JSON]\n";
        return 2;
    }
    Json args = Json::object();
    if (argv_utf8.size() == 3) {
        auto parsed = parse_json_strict(argv_utf8[2]);
        if (!parsed) {
            std::cerr << "arguments are not valid JSON\n";
            return 2;
        }
        args = std::move(*parsed);
    }
    CommandTable table;
    // The overlay's commands read and change its setting; the producer is never started here.
    Overlay overlay;
    register_all_commands(table, overlay);
    auto call = table.prepare(argv_utf8[1], args);
    if (!call) {
        std::cerr << call.error() << "\n";
        return 2;
    }
    // Same dispatch as the app: a sync command on this thread, an async one on a worker (so
    // crash reports name a worker), its answer taken where it is ready.
    std::promise<CommandResult> done;
    auto future = done.get_future();
    TaskPool pool(1);
    run_call(
        std::move(*call), pool, [](std::function<void()> fn) { fn(); },
        [&done](CommandResult result) { done.set_value(std::move(result)); });
    const CommandResult answer = future.get();
    if (answer) {
        std::cout << dump_compact(*answer) << "\n" << std::flush;
        return 0;
    }
    std::cout << dump_compact(Json(answer.error())) << "\n" << std::flush;
    return 1;
}
