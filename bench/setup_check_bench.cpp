// Setup test timing: the service check runs alongside the file checks, so a test against a
// silent service should take about its 6 s limit, not 6 s plus the file work.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "setup/agent_files.h"
#include "setup/setup_check.h"
#include "tests/fixtures/loopback_server.h"

namespace fs = std::filesystem;
using namespace norvane;
using Clock = std::chrono::steady_clock;

// Creates missing parent folders, then writes the bytes in binary, replacing any existing file.
static void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

int main() {
    // mkdtemp fills in the XXXXXX and creates the folder.
    char tmpl[] = "/tmp/norvane-bench-XXXXXX";
    const fs::path root = ::mkdtemp(tmpl);
    // HOME, USERPROFILE, LOCALAPPDATA and APPDATA are pointed into this tree, so the setup written
    // below sits where those variables lead.
    const fs::path home = root / "home", local = root / "local", roaming = root / "roaming";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("USERPROFILE", home.c_str(), 1);
    ::setenv("LOCALAPPDATA", local.c_str(), 1);
    ::setenv("APPDATA", roaming.c_str(), 1);

    // A busy setup: Lunar with 40 Forge-mode profiles and 10 game folders, 4 MB jars.
    const std::string jar(4 << 20, 'j');
    set_app_resources_folder(root / "resources");
    write(root / "resources" / agent_jar_name, jar);
    write(root / "resources" / mod_jar_name, jar);
    // The launcher settings carry a -javaagent argument naming the agent jar written at the
    // Norvane path just below.
    write(home / ".lunarclient" / "settings" / "launcher.json",
          R"({"settings":{"jvmArgs":"-javaagent:)" + (local / "Norvane" / agent_jar_name).string() +
              R"("}})");
    write(local / "Norvane" / agent_jar_name, jar);
    write(local / "Norvane" / "health-lunar.json", R"({"version":"1.0.0","jar":"x"})");
    for (int i = 0; i < 40; ++i)
        write(home / ".lunarclient" / "profiles" / std::to_string(i) / "mods" / "forge-1.8.9" /
                  "norvane-1.0.0-forge.jar",
              jar);
    for (int i = 0; i < 10; ++i)
        write(roaming / (".minecraft" + std::to_string(i)) / "mods" / "norvane-1.0.0-forge.jar",
              jar);

    // One server answers 204 with an empty body at once; the other returns a reply marked silent,
    // standing for the unresponsive service.
    norvane::test::LoopbackServer up([](const auto&) { return norvane::test::Reply{204, ""}; });
    norvane::test::LoopbackServer silent([](const auto&) {
        norvane::test::Reply r;
        r.silent = true;
        return r;
    });

    // Returns the seconds taken by setup_checks and the number of checks it produced.
    auto time = [](const std::string& origin) {
        const auto start = Clock::now();
        const auto checks = setup_checks(origin);
        return std::pair{std::chrono::duration<double>(Clock::now() - start).count(),
                         checks.size()};
    };
    // The first run is the file work alone; the second also waits out the service's 6 s limit.
    const auto [files, n] = time(up.origin());
    const auto [with_silent, m] = time(silent.origin());
    std::printf("setup_check, %zu checks, service answering at once: %.3f s\n", n, files);
    std::printf("setup_check, %zu checks, service silent (6 s limit):  %.3f s\n", m, with_silent);
    // For example, 0.4 s of file work would take 6.4 s run one after the other; a silent run of
    // 6.1 s saves 0.3 s.
    std::printf("  if run one after the other it would be about %.3f s; overlap saved %.3f s\n",
                files + 6.0, files + 6.0 - with_silent);
    fs::remove_all(root);
    return 0;
}
