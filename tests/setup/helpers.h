// Shared pieces of the setup tests: fake app copies and real helper processes.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "setup/agent_files.h"
#include "tests/support/temp_env.h"

namespace norvane::test {

// A process started for a test, ended (with its tree) when the object goes.
class SpawnedProcess {
  public:
    SpawnedProcess(const std::string& program, const std::vector<std::string>& args) {
        auto started = platform::spawn_detached(program, args);
        // wine on a saturated machine now and then fails to start a program it has just
        // been given ("Internal error"); the process is the fixture here, not what is tested.
        for (int attempt = 0; !started && attempt < 3; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            started = platform::spawn_detached(program, args);
        }
        EXPECT_TRUE(started.has_value()) << program << ": " << (started ? "" : started.error());
        if (started) pid_ = *started;
    }
    ~SpawnedProcess() {
        if (pid_ != 0) (void)platform::end_process_tree(pid_, true);
    }
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;
    uint32_t pid() const { return pid_; }

    // Waits (bounded) until the process shows up in a snapshot with this executable name and
    // its argument list in place. Right after the start it may still carry its parent's name;
    // and in the middle of exec the kernel already reports the new name while the command line
    // still reads empty, so the name alone does not mean the process can be classified yet.
    bool wait_until_named(const std::string& name) const {
#ifdef _WIN32
        // Windows reads other programs' command lines only where it can without reading their
        // memory; the name alone is what a snapshot gives there.
        constexpr bool args_unread = true;
#else
        constexpr bool args_unread = false;
#endif
        for (int i = 0; i < 600; ++i) {
            for (const auto& p : platform::processes())
                if (p.pid == pid_ && p.name == name && (args_unread || !p.args.empty()))
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

  private:
    uint32_t pid_ = 0;
};

// True where no JVM can be started: the Windows build under wine. Linux always has one, so a
// missing JVM there still fails the tests that need it.
inline bool no_jvm_here() {
    static const bool none = std::string_view(platform::os_name()) == "windows" &&
                             run_program("java", {"-version"}).status == -1;
    return none;
}

// Fixture with a resources folder of fake app copies ("agent v2" / "mod v2" bytes).
class AppCopiesTest : public TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        resources = root / "app" / "resources";
        write_text(resources / agent_jar_name, "agent v2");
        write_text(resources / mod_jar_name, "mod v2");
        set_app_resources_folder(resources);
    }
    void TearDown() override {
        set_app_resources_folder(std::nullopt);
        TempEnvTest::TearDown();
    }
    std::filesystem::path resources;
};

} // namespace norvane::test
