// The overlay producer: how soon a line the game writes reaches the overlay as a snapshot, and
// what following an idle log costs. No network: the lookups go to a closed loopback port.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "overlay/overlay_producer.h"

using namespace norvane;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Shared between the producer's snapshot callback and the main loop. The mutex guards names and
// at, and changed wakes the loop after each snapshot.
struct Latest {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> names;
    Clock::time_point at;
};

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Nearest rank by truncation: 40 values at p = 0.95 give index 0.95 × 39 = 37.05, so 37.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<size_t>(p * (v.size() - 1))];
}

} // namespace

int main(int argc, char** argv) {
    // Defaults to 40 rounds and 10 idle seconds.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 40;
    const int idle_seconds = argc > 2 ? std::atoi(argv[2]) : 10;
    const fs::path dir =
        fs::temp_directory_path() /
        ("overlay-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    const fs::path log = dir / "latest.log";
    // The log already holds one line before the producer starts following it.
    std::ofstream(log) << "[19:00:00] [Client thread/INFO]: Setting user: Me_Player\n";

    Latest latest;
    {
        OverlayProducer producer(log, {"http://127.0.0.1:9", "http://127.0.0.1:9"},
                                 [&](OverlaySnapshot s) {
                                     std::lock_guard lock(latest.mutex);
                                     latest.names.clear();
                                     for (const auto& row : s.rows)
                                         latest.names.push_back(row.name);
                                     latest.at = Clock::now();
                                     latest.changed.notify_all();
                                 });
        // Gives the producer half a second to start following the log before the first write.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::vector<double> delays;
        for (int i = 0; i < rounds; ++i) {
            const std::string name = "Player_" + std::to_string(i);
            // Spread the writes over the poll period so a poll alone would show its average.
            std::this_thread::sleep_for(std::chrono::milliseconds(37 + (i * 53) % 200));
            const auto written = Clock::now();
            std::ofstream(log, std::ios::app)
                << "[19:00:01] [Client thread/INFO]: [CHAT] ONLINE: " << name << "\n";
            std::unique_lock lock(latest.mutex);
            // Waits up to 5 s for a snapshot that lists this round's name. If none arrives, the
            // delay below uses the time of the last snapshot received.
            latest.changed.wait_for(lock, std::chrono::seconds(5), [&] {
                return std::ranges::find(latest.names, name) != latest.names.end();
            });
            // latest.at is stamped inside the callback, so the figure is write to delivery and
            // leaves out the loop's own wake-up.
            delays.push_back(ms(latest.at - written));
        }
        std::printf(
            "line written -> snapshot sent, %d lines: median %.2f ms, p95 %.2f ms, max %.2f ms\n",
            rounds, percentile(delays, 0.5), percentile(delays, 0.95), percentile(delays, 1.0));
        // Half of the default poll period, which is the mean wait of a poll alone.
        std::printf("  (the fallback poll alone would average about %.0f ms)\n",
                    OverlayTiming{}.poll.count() / 2.0);

        // Idle: nothing written; the lobby's failed lookups wait their 30 s.
        const std::clock_t cpu0 = std::clock();
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
        // clock() counts CPU time of the whole process across all threads, so the producer's
        // threads are included, and dividing by wall time gives a share of one core.
        const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
        const double wall = ms(Clock::now() - wall0) / 1000;
        std::printf("idle log, %d s: CPU %.3f s = %.3f %% of one core\n", idle_seconds, cpu,
                    100 * cpu / wall);
    }
    // Baseline in the same run: the process idle with no producer.
    const std::clock_t cpu0 = std::clock();
    // The producer was destroyed when the block above closed, so this window has no producer.
    const auto wall0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(idle_seconds));
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    std::printf("baseline, same process without the producer, %d s: %.3f %% of one core\n",
                idle_seconds, 100 * cpu / (ms(Clock::now() - wall0) / 1000));
    fs::remove_all(dir);
}
