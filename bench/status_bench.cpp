// status on a busy machine: 500 processes and 20 game folders. Prints the median and p99
// latency of one status call beside the time `ps -eo pid,comm,args` takes over the same
// process table.
//   status_bench [calls=200] [processes=500]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "setup/status.h"

// Handed to posix_spawnp so each child inherits this process's environment, including the
// variables make_client_tree sets.
extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The parent folders are made first so callers can write deep paths in one call; the file is
// truncated and written in binary, byte for byte.
void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A machine with Lunar, OneClient, Forge and 20 game folders with a few mods each.
void make_client_tree(const fs::path& root) {
    const fs::path roaming = root / "Roaming";
    const fs::path home = root / "home";
    write(home / ".lunarclient" / "settings" / "launcher.json",
          R"({"settings":{"jvmArgs":"-Xmx3G -javaagent:/x/Norvane/norvane-agent.jar"}})");
    fs::create_directories(roaming / ".minecraft" / "versions" / "1.8.9-forge11.15.1.2318-1.8.9");
    for (int i = 0; i < 20; ++i) {
        const fs::path game =
            roaming / (i == 0 ? std::string(".minecraft") : ".minecraft-" + std::to_string(i));
        write(game / "mods" / "norvane-1.0.0-forge.jar", "jar");
        // Each mods folder ends up with ten files: the project jar, eight filler jars and one text
        // file.
        for (int m = 0; m < 8; ++m)
            write(game / "mods" / ("mod" + std::to_string(m) + ".jar"), "j");
        write(game / "mods" / "readme.txt", "x");
    }
    for (const char* other : {"Badlion Client", "Code", "discord", "minecraft-old"})
        fs::create_directories(roaming / other);
    const fs::path db = roaming / "Polyfrost" / "OneClient" / "user_data.db";
    fs::create_directories(db.parent_path());
    // Profile a carries the -javaagent argument and is used by the first 1.8.9 cluster; profile b
    // has no agent and serves the other two clusters.
    sqlite3* h = nullptr;
    sqlite3_open(db.c_str(), &h);
    sqlite3_exec(h,
                 "CREATE TABLE setting_profiles (name TEXT PRIMARY KEY, launch_args TEXT);"
                 "CREATE TABLE clusters (id INTEGER PRIMARY KEY, mc_version TEXT, "
                 "setting_profile_name TEXT);"
                 "INSERT INTO setting_profiles VALUES ('a', '-javaagent:/x/norvane-agent.jar'),"
                 " ('b', '-Xmx2G');"
                 "INSERT INTO clusters (mc_version, setting_profile_name) VALUES ('1.8.9', 'a'),"
                 " ('1.8.9', 'b'), ('1.20.4', 'b');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
    // Set only after the tree exists. The overwrite flag 1 replaces any real value, so later
    // lookups in this process and in spawned children point into the temporary tree.
    setenv("APPDATA", roaming.c_str(), 1);
    setenv("LOCALAPPDATA", (root / "Local").c_str(), 1);
    setenv("USERPROFILE", home.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

// Starts args[0] found through PATH and returns its pid, or -1 when posix_spawnp fails. argv
// borrows pointers into `args`, which outlive the call.
pid_t spawn(const std::vector<std::string>& args, bool quiet) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // Only the child's descriptor 1 is pointed at /dev/null; its stderr still reaches the
    // terminal.
    if (quiet) posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Takes the samples by value so sorting leaves the caller's order alone, and needs at least one
// sample. The index rounds p·(n−1): with 200 samples, 0.5 gives 100 and 0.99 gives 197.51, cut to
// 197.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    const int calls = argc > 1 ? std::atoi(argv[1]) : 200;
    const size_t wanted = argc > 2 ? static_cast<size_t>(std::atoi(argv[2])) : 500;

    // mkdtemp rewrites the six X characters in place, so the pattern must be a writable string; on
    // success it holds the created folder's path.
    std::string pattern = (fs::temp_directory_path() / "norvane-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path root = pattern;
    make_client_tree(root);

    // Fill the process table up to the wanted size with sleepers of our own.
    std::vector<pid_t> sleepers;
    // Counts the whole process table, not just our sleepers, so a machine that is already busy
    // needs fewer. Re-counting after each batch accounts for processes that started or ended
    // meanwhile.
    while (norvane::platform::processes().size() < wanted) {
        const size_t missing = wanted - norvane::platform::processes().size();
        for (size_t i = 0; i < missing; ++i) {
            const pid_t pid = spawn({"sleep", "900"}, true);
            if (pid < 0) break;
            sleepers.push_back(pid);
        }
        // Stops once more than twice the wanted number of sleepers exist, so a table that never
        // reaches the target cannot keep the loop spawning forever.
        if (sleepers.size() > 2 * wanted) break;
    }
    // The size actually reached, which can exceed the wanted size; it is printed in the report.
    const size_t table = norvane::platform::processes().size();

    // A status that found nothing would measure nothing.
    const auto first = norvane::client_status();
    if (first["gameDirs"].size() != 20 || !first["oneclientHas189"].get<bool>()) {
        std::fprintf(stderr, "the client tree was not found\n");
        return 1;
    }
    // Five untimed calls, so the samples leave out the cost of the first calls.
    for (int i = 0; i < 5; ++i)
        (void)norvane::client_status();
    std::vector<double> status_ms;
    for (int i = 0; i < calls; ++i) {
        const auto start = Clock::now();
        (void)norvane::client_status();
        status_ms.push_back(ms_since(start));
    }

    std::vector<double> ps_ms;
    // At least 20 runs, otherwise a fifth of the status calls: 200 calls give 40 ps runs.
    const int ps_runs = std::max(20, calls / 5);
    for (int i = 0; i < ps_runs; ++i) {
        const auto start = Clock::now();
        const pid_t pid = spawn({"ps", "-eo", "pid,comm,args"}, true);
        if (pid < 0) return 1;
        int status = 0;
        // The clock stops only after ps has exited and been reaped, so each sample covers the
        // whole run.
        waitpid(pid, &status, 0);
        ps_ms.push_back(ms_since(start));
    }

    // All sleepers are killed before any is waited on, so they end together; the waits then reap
    // every one.
    for (pid_t pid : sleepers)
        kill(pid, SIGKILL);
    for (pid_t pid : sleepers)
        waitpid(pid, nullptr, 0);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing before the results are printed.
    fs::remove_all(root, ec);

    const double status_median = percentile(status_ms, 0.5);
    const double ps_median = percentile(ps_ms, 0.5);
    std::printf("status: %zu processes, 20 game folders, %d calls\n", table, calls);
    std::printf("  status median   %8.2f ms\n", status_median);
    std::printf("  status p99      %8.2f ms\n", percentile(status_ms, 0.99));
    std::printf("  ps -eo median   %8.2f ms (%d runs, output discarded)\n", ps_median, ps_runs);
    std::printf("  ratio status/ps %8.2f (status takes two process snapshots)\n",
                status_median / ps_median);
    return 0;
}
