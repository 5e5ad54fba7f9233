// Fails in the way named by its argument, with the crash hook installed.
#include <atomic>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/crash.h"
#include "core/task_pool.h"

using namespace norvane;

namespace {

// Recurses until the stack runs out; the frame is used after the call, so no loop replaces it.
#pragma GCC diagnostic ignored "-Winfinite-recursion"
[[gnu::noinline]] int overflow(volatile char* previous) {
    volatile char frame[4096];
    frame[0] = previous ? static_cast<char>(previous[0] + 1) : 0;
    return overflow(frame) + frame[1];
}

} // namespace

int main(int argc, char** argv) {
    install_crash_hook("1.0.0");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "fatal") fatal("probe failure");
    if (mode == "long") fatal(std::string(5000, 'x'));
    if (mode == "message") fatal(argc > 2 ? argv[2] : "");
    if (mode == "throw-main") throw std::runtime_error("thrown on main");
    if (mode == "throw-int") throw 42;
    if (mode == "signal") std::raise(SIGSEGV);
    if (mode == "bad-address") {
        int* volatile nowhere = nullptr; // volatile: the compiler cannot see the null
        *nowhere = 1;
    }
    if (mode == "throw-pool") {
        TaskPool pool(2, "worker");
        pool.submit([] { throw std::runtime_error("thrown in a task"); });
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    if (mode == "overflow-pool") {
        TaskPool pool(1, "worker");
        pool.submit([] { overflow(nullptr); });
        std::this_thread::sleep_for(std::chrono::seconds(10));
    }
    if (mode == "overflow-thread") {
        std::thread t([] {
            set_thread_name("overlay-log");
            overflow(nullptr);
        });
        t.join();
    }
    if (mode == "bad-address-thread") {
        std::thread t([] {
            set_thread_name("overlay-stats");
            volatile int* volatile nowhere = nullptr;
            *nowhere = 1;
        });
        t.join();
    }
    if (mode == "two-threads") {
        // Both fail at the same moment: one of the two reports must land whole.
        std::atomic<int> ready{0};
        auto fail = [&](const char* message) {
            ++ready;
            while (ready < 2) {
            }
            fatal(message);
        };
        std::thread a([&] { fail("first of two"); });
        std::thread b([&] { fail("second of two"); });
        a.join();
        b.join();
    }
    if (mode == "named-thread" || mode == "unnamed-thread") {
        std::thread t([&] {
            if (mode == "named-thread") set_thread_name("show-later");
            fatal("from a thread");
        });
        t.join();
    }
    return 0;
}
