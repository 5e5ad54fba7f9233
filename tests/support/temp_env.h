// A temporary folder with the user environment variables pointed into it.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace norvane::test {

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

// Fixture: fresh folder per test; LOCALAPPDATA, APPDATA, USERPROFILE and HOME point inside it.
class TempEnvTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Unsets (nullopt) or changes one variable until the test ends.
    void set_env(const char* name, std::optional<std::string> value);

    std::filesystem::path root;    // the temporary folder
    std::filesystem::path local;   // LOCALAPPDATA
    std::filesystem::path roaming; // APPDATA
    std::filesystem::path home;    // USERPROFILE and HOME
    std::filesystem::path data() const { return local / "Norvane"; }

  private:
    std::vector<std::unique_ptr<ScopedEnv>> envs_;
};

// Writes text to a file, creating its folders.
void write_text(const std::filesystem::path& file, const std::string& text);
// Reads a whole file; fails the test when it is missing.
std::string read_text(const std::filesystem::path& file);
// Waits (up to `limit`) for a file another process writes and returns its text once it can be
// read: on Windows a file can already exist and still refuse a reader for a moment.
std::optional<std::string>
wait_for_text(const std::filesystem::path& file,
              std::chrono::milliseconds limit = std::chrono::seconds(30));

// Runs a program and waits: its exit status (or 128 + signal), stdout captured.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};
RunResult run_program(const std::string& program, const std::vector<std::string>& args);

// A started program whose standard output the test reads line by line, ended by force (SIGKILL,
// TerminateProcess) when the test says: for killing a writer in the middle of its work.
class KillableChild {
  public:
    KillableChild(const std::string& program, const std::vector<std::string>& args);
    ~KillableChild();
    KillableChild(const KillableChild&) = delete;
    KillableChild& operator=(const KillableChild&) = delete;
    bool started() const { return started_; }
    // Reads the output up to and including the next line end; false when the output ends.
    bool read_line();
    // Ends the program at once and waits for it; true when it was still running until then.
    bool kill_and_wait();

  private:
    bool started_ = false;
    bool ended_ = false;
    intptr_t process_ = -1; // the pid, or the process handle
    intptr_t output_ = -1;  // the read end of its stdout
};

// The system's own sentence for a file that does not exist, as the code under test passes it on
// ("No such file or directory" on Linux; Windows words it its own way).
std::string missing_file_text();

// A built program of ours (norvane-invoke, a probe) by name.
std::string built_program(const std::string& name);

// The sleeper probe reachable as folder/name, so that the system lists its process under that
// executable name: a symbolic link on Linux (a process is named after the path it ran), a copy
// on Windows (after its file; the name should end in ".exe" there).
std::string sleeper_named(const std::filesystem::path& folder, const std::string& name);

} // namespace norvane::test
