// Every reader of a data file meets a FIFO or /dev/zero in the file's place: it answers quickly,
// with bounded memory, exactly as when the file is missing.
#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/identity.h"
#include "tests/support/temp_env.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using norvane::test::write_text;

struct Answer {
    bool finished = false;
    int status = -1;
    std::string out;
};

// norvane-invoke with 1 GiB of address space at most, ended after 10 s if still running.
Answer invoke_bounded(const fs::path& scratch, const std::vector<std::string>& args) {
    // The shell runs `ulimit -v 1048576` (in KiB, so 1 GiB) and then execs the program. Under `sh
    // -c` the first argument after the script becomes "$0" and the rest become "$@", so the
    // program path and each test argument reach the program unsplit.
    const std::string program = norvane::test::built_program("norvane-invoke");
    const fs::path out = scratch / "answer.txt";
    std::vector<std::string> argv_text{"/bin/sh", "-c", "ulimit -v 1048576; exec \"$0\" \"$@\"",
                                       program};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // data() gives a mutable char* into the argv_text strings, and argv_text outlives the spawn
    // that reads them.
    for (auto& a : argv_text)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's stdout goes to answer.txt, truncated on each run, so each Answer holds only its
    // own run's output.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/bin/sh", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    Answer answer;
    // A failed spawn returns the default Answer with finished false, which makes the caller's
    // ASSERT fail.
    if (rc != 0) return answer;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop polls with WNOHANG every 20 ms instead of blocking, so the deadline can be checked;
    // a reader that blocks on a FIFO would otherwise keep waitpid waiting forever.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return answer;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    answer.finished = true;
    // A signal death maps to 128 plus its number, so a SIGKILL by the ulimit or the deadline gives
    // 137 and never equals a normal exit status.
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    answer.out = norvane::test::read_text(out);
    return answer;
}

struct Reader {
    const char* label;
    std::vector<std::string> invoke; // command and arguments
    const char* file;                // under the test's root
    // Optional setup, run before the baseline so the baseline and the special-file runs see the
    // same state.
    std::function<void(const fs::path& root)> prepare;
};

class SpecialFiles : public norvane::test::TempEnvTest,
                     public ::testing::WithParamInterface<Reader> {};

TEST_P(SpecialFiles, AnswerAsIfTheFileWereMissing) {
    const auto& c = GetParam();
    // The baseline run has the parent folder in place and only the file absent; its status and
    // stdout are what each special-file run must match.
    if (c.prepare) c.prepare(root);
    const fs::path file = root / c.file;
    fs::create_directories(file.parent_path());
    const Answer missing = invoke_bounded(root, c.invoke);
    ASSERT_TRUE(missing.finished);

    const fs::path fifo = root / "fifo";
    // A FIFO with no writer makes a blocking open or read wait forever, so a reader that does this
    // is killed at the 10 s deadline.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/zero never ends, so a reader without a size limit grows until the 1 GiB address limit
    // stops it.
    for (const fs::path& special : {fifo, fs::path("/dev/zero")}) {
        // create_symlink fails on an existing path, so the previous link is removed first; on the
        // first pass nothing is there and remove just returns false.
        fs::remove(file);
        fs::create_symlink(special, file);
        const Answer answer = invoke_bounded(root, c.invoke);
        ASSERT_TRUE(answer.finished) << c.file << " -> " << special << " still running after 10 s";
        EXPECT_EQ(answer.status, missing.status) << special;
        EXPECT_EQ(answer.out, missing.out) << special;
    }
}

// Each Reader gives one test, named by its label.
INSTANTIATE_TEST_SUITE_P(
    Readers, SpecialFiles,
    ::testing::Values(
        Reader{"LiveLobby", {"live_lobby"}, "Local/Norvane/live.json", {}},
        Reader{"LocalGames", {"local_games"}, "Local/Norvane/games.json", {}},
        Reader{"Keys", {"get_keys"}, "Local/Norvane/keys.json", {}},
        Reader{"Appearance", {"get_accent"}, "Local/Norvane/appearance.json", {}},
        Reader{"AppSettings", {"get_channel"}, "Local/Norvane/app.json", {}},
        Reader{"Me", {"my_name"}, "Local/Norvane/me.json", {}},
        Reader{"LunarSettings", {"status"}, "home/.lunarclient/settings/launcher.json", {}},
        Reader{"HealthOfTheAgent",
               {"startup"},
               "Local/Norvane/health-lunar.json",
               [](const fs::path& root) {
                   // An installed agent makes the upkeep read its health; a rollback already
                   // recorded for this version keeps the runs from changing anything.
                   write_text(root / "Local" / "Norvane" / "norvane-agent.jar", "agent");
                   // The rolledBack entry is keyed to the running build's app_version, so it
                   // matches this build exactly.
                   write_text(root / "Local" / "Norvane" / "app.json",
                              std::string(R"({"rolledBack": {"lunar": ")") + norvane::app_version +
                                  "\"}}");
               }},
        Reader{"BackupOfAppSettings", {"backup_create"}, "Local/Norvane/app.json", {}},
        Reader{"BackupToRestore",
               {"backup_restore", R"({"name": "norvane-settings-5.json"})"},
               "Local/Norvane/settings-backups/norvane-settings-5.json",
               {}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
