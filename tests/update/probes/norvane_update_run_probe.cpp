// Starts the real update run the way the app's update mode does and waits for it to end the
// process. Exit 3 means the run never ended it.
#include <chrono>
#include <thread>

#include "app/update/update_run.h"
#include "core/task_pool.h"
#include "core/update_mode.h"

int main() {
    norvane::set_update_mode(true);
    norvane::TaskPool pool(2, "worker");
    norvane::start_update_run(pool);
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 3;
}
