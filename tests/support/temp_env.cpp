/*
 * Builds the per-test environment: SetUp makes a fresh temporary folder with Local, Roaming and
 * home inside it, and points the user variables there through set_env. Each set_env call keeps a
 * ScopedEnv alive until TearDown, which restores the variables before the folder is deleted. File
 * helpers and built_program are shared by the tests.
 */
#include "tests/support/temp_env.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/files.h"
#include "platform/files.h"

namespace norvane::test {

void TempEnvTest::SetUp() {
    auto folder = make_temp_folder("norvane-test-");
    ASSERT_TRUE(folder) << folder.error();
    root = *folder;
    local = root / "Local";
    roaming = root / "Roaming";
    home = root / "home";
    for (const auto& d : {local, roaming, home})
        std::filesystem::create_directories(d);
    set_env("LOCALAPPDATA", platform::path_to_utf8(local));
    set_env("APPDATA", platform::path_to_utf8(roaming));
    set_env("USERPROFILE", platform::path_to_utf8(home));
    set_env("HOME", platform::path_to_utf8(home));
}

void TempEnvTest::TearDown() {
    // Destroying the ScopedEnv objects puts back each variable's earlier value or unsets it.
    envs_.clear();
    std::error_code ec;
    // The error_code overload keeps a folder that cannot be fully removed from throwing during
    // TearDown.
    std::filesystem::remove_all(root, ec);
}

void TempEnvTest::set_env(const char* name, std::optional<std::string> value) {
    envs_.push_back(std::make_unique<ScopedEnv>(name, std::move(value)));
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // ASSERT in a void helper only returns from the helper; the calling test goes on, marked as
    // failed.
    ASSERT_TRUE(out.good()) << file;
}

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A missing file fails the test but still returns an empty string, so the caller keeps
    // running.
    EXPECT_TRUE(in.good()) << "missing " << file;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::optional<std::string> wait_for_text(const std::filesystem::path& file,
                                         std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // The file is tried before the deadline is checked, so even a zero limit gives one attempt;
    // after that it polls every 50 ms.
    for (;;) {
        std::ifstream in(file, std::ios::binary);
        if (in.good()) {
            std::ostringstream s;
            s << in.rdbuf();
            return s.str();
        }
        if (std::chrono::steady_clock::now() >= until) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string built_program(const std::string& name) {
    // Looks in the build folder first, then the test binary folder, trying each name bare and then
    // with ".exe".
    for (const auto& dir : {std::string(NORVANE_BUILD_DIR), std::string(NORVANE_TEST_BIN_DIR)}) {
        auto p = std::filesystem::path(dir) / name;
        if (std::filesystem::exists(p)) return platform::path_to_utf8(p);
        p += ".exe";
        if (std::filesystem::exists(p)) return platform::path_to_utf8(p);
    }
    // Records a failure but returns the bare name, so the caller's later start fails instead of
    // crashing here.
    ADD_FAILURE() << "not built: " << name;
    return name;
}

} // namespace norvane::test
