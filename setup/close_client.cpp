/*
 * Closes a client's processes in two stages, polite and then forced. Each stage first reads the
 * process list again through matching_client_processes, so a process that exits or starts between
 * steps is counted as it is at that moment.
 */
#include "setup/close_client.h"

#include <thread>

#include "platform/platform.h"
#include "setup/processes.h"

namespace norvane {

using namespace std::chrono_literals;

std::expected<void, std::string> close_client(std::string_view target) {
    // Failures to signal are ignored: the looks below tell what is still running.
    for (uint32_t pid : matching_client_processes(target))
        (void)platform::end_process_tree(pid, false);
    // 30 looks spaced 200 ms apart give the polite request up to about 6 s before force is used.
    for (int look = 0; look < 30; ++look) {
        if (matching_client_processes(target).empty()) return {};
        std::this_thread::sleep_for(200ms);
    }
    for (uint32_t pid : matching_client_processes(target))
        (void)platform::end_process_tree(pid, true);
    std::this_thread::sleep_for(800ms);
    // A process that outlives the forced end, or one started meanwhile, becomes the
    // could_not_close sentence.
    if (!matching_client_processes(target).empty()) return std::unexpected(could_not_close);
    return {};
}

} // namespace norvane
