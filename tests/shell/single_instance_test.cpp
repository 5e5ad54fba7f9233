/*
 * Tests the single-instance channel: claim_instance, hand_over, instance_folder, and the handoff
 * wire format. The fixture points XDG_RUNTIME_DIR at a private 0700 folder inside the temporary
 * environment. The first claim gets a channel whose thread passes each received Handoff to a
 * handler, and a later claim gets a null channel. A later start then uses hand_over to send its
 * arguments and working folder to the owner. Some tests bind raw Unix sockets at
 * instance_folder()/instance.sock to act as a hung or dead owner, and the root-only tests fork a
 * child that switches to user 65534.
 */
#include "platform/single_instance.h"

#include <condition_variable>
#include <cstring>
#include <mutex>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/support/temp_env.h"

namespace norvane::platform {
namespace {

using namespace std::chrono_literals;

constexpr const char* app_id = "test.norvane.instance";

// Collects handoffs from the channel's thread.
struct Inbox {
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Handoff> received;

    // The lambda captures this, so the Inbox must outlive the channel that calls it. Pushes are
    // made under the mutex because the handler runs on the channel's thread while the test reads
    // count().
    HandoffHandler handler() {
        return [this](Handoff h) {
            std::lock_guard lock(mutex);
            received.push_back(std::move(h));
            arrived.notify_all();
        };
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return received.size();
    }
};

class SingleInstance : public test::TempEnvTest {
  protected:
    void SetUp() override {
        TempEnvTest::SetUp();
        runtime = root / "run";
        std::filesystem::create_directories(runtime);
        ::chmod(runtime.c_str(), 0700);
        set_env("XDG_RUNTIME_DIR", runtime.string());
    }
    std::filesystem::path runtime;
};

TEST_F(SingleInstance, FirstClaimOwnsTheChannelAndLaterClaimsDoNot) {
    Inbox inbox;
    auto first = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_NE(first->channel, nullptr);
    auto second = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->channel, nullptr);
    // Once the owner is gone, the next start owns it again.
    first->channel.reset();
    auto third = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(third.has_value());
    EXPECT_NE(third->channel, nullptr);
}

TEST_F(SingleInstance, HandoffCarriesEveryArgumentAndTheWorkingFolder) {
    Inbox inbox;
    auto claim = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(claim && claim->channel);
    // A space, non-ASCII text and an empty string show that each argument travels as its own field
    // rather than being split or dropped.
    const Handoff sent{{"/opt/norvane/norvane", "--update", "with space", "ünï", ""},
                       "/home/ann/work"};
    ASSERT_TRUE(hand_over(app_id, sent));
    // The count is read without waiting, so the test expects hand_over to return true only after
    // the handler has stored the handoff.
    ASSERT_EQ(inbox.count(), 1u);
    EXPECT_EQ(inbox.received[0].args, sent.args);
    EXPECT_EQ(inbox.received[0].cwd, sent.cwd);
}

TEST_F(SingleInstance, NobodyListeningGivesUpAfterTheAttempts) {
    const auto started = std::chrono::steady_clock::now();
    // Four attempts spaced 5 ms apart include at least three 5 ms waits, hence the 15 ms lower
    // bound.
    EXPECT_FALSE(hand_over(app_id, {{"norvane"}, "/"}, 4, 5ms));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 15ms);
}

TEST_F(SingleInstance, InstanceThatNeverConfirmsHoldsTheStartForOneBudgetOnly) {
    auto folder = instance_folder(app_id);
    ASSERT_TRUE(folder.has_value());
    // Takes every connection and never answers, like an instance whose main loop hangs.
    const auto path = (*folder / "instance.sock").string();
    // The listener is non-blocking so the accept loop below ends once the backlog is empty instead
    // of blocking.
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    // The listener never replies, so hand_over must fail after one 50 ms budget rather than spend
    // four.
    EXPECT_FALSE(hand_over(app_id, {{"norvane"}, "/"}, 4, 50ms));
    // The first attempt waits out the whole budget, so no second one is made.
    int connections = 0;
    // accept returns -1 when no queued connection remains; each connection that hand_over left in
    // the backlog is counted.
    for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0; ++connections)
        ::close(fd);
    ::close(listener);
    EXPECT_EQ(connections, 1);
}

TEST_F(SingleInstance, LeftoverSocketOfADeadInstanceIsReplaced) {
    auto folder = instance_folder(app_id);
    ASSERT_TRUE(folder.has_value());
    // A socket file nobody listens on, as a crashed instance leaves it.
    const auto path = (*folder / "instance.sock").string();
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    // bind creates the socket file, and closing without listen leaves a file that refuses
    // connections.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(std::filesystem::exists(path));
    // With nobody listening, hand_over fails; the claim below must then take the path despite the
    // leftover file.
    EXPECT_FALSE(hand_over(app_id, {{"norvane"}, "/"}, 2, 1ms));

    Inbox inbox;
    auto claim = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(claim && claim->channel);
    EXPECT_TRUE(hand_over(app_id, {{"norvane", "x"}, "/"}));
    EXPECT_EQ(inbox.count(), 1u);
}

TEST_F(SingleInstance, ChannelFolderIsPrivate) {
    const auto folder = runtime / app_id;
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    auto made = instance_folder(app_id);
    ASSERT_TRUE(made.has_value()) << made.error();
    EXPECT_EQ(*made, folder);
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Without a private runtime folder the channel lives under the user's home, never in a shared
// folder that another user could have taken first.
struct Fallback {
    const char* name;
    bool runtime_set;
};

class SingleInstanceFallback : public SingleInstance,
                               public ::testing::WithParamInterface<Fallback> {};

TEST_P(SingleInstanceFallback, ChannelMovesToTheHomeFolderEvenWhenTmpIsSquatted) {
    if (GetParam().runtime_set)
        ::chmod(runtime.c_str(), 0777); // shared: not trusted
    else
        set_env("XDG_RUNTIME_DIR", std::nullopt);
    // What another user could have left in /tmp under the old name.
    const auto squat =
        std::filesystem::path("/tmp") / (std::string(app_id) + "-" + std::to_string(::geteuid()));
    std::filesystem::remove_all(squat);
    test::write_text(squat, "taken");
    auto made = instance_folder(app_id);
    std::filesystem::remove_all(squat);
    ASSERT_TRUE(made.has_value()) << made.error();
    // The fallback location is home/.local/state/<app_id>, created with mode 0700.
    EXPECT_EQ(*made, home / ".local" / "state" / app_id);
    struct stat st {};
    ASSERT_EQ(::stat(made->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    Inbox inbox;
    auto claim = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(claim.has_value()) << claim.error();
    ASSERT_NE(claim->channel, nullptr);
    EXPECT_TRUE(hand_over(app_id, {{"norvane"}, "/"}));
    EXPECT_EQ(inbox.count(), 1u);
}

// The name generator uses each parameter's name as the test name suffix, giving "unset" and
// "shared".
INSTANTIATE_TEST_SUITE_P(Runtime, SingleInstanceFallback,
                         ::testing::Values(Fallback{"unset", false}, Fallback{"shared", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SingleInstance, DeepHomeFolderStillCarriesHandoffs) {
    set_env("XDG_RUNTIME_DIR", std::nullopt);
    // Deeper than a socket address can hold.
    const auto deep = home / std::string(60, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    ::chmod(deep.c_str(), 0700);
    set_env("HOME", deep.string());
    Inbox inbox;
    auto claim = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(claim.has_value()) << claim.error();
    ASSERT_NE(claim->channel, nullptr);
    EXPECT_TRUE(hand_over(app_id, {{"norvane", "--x"}, "/"}));
    ASSERT_EQ(inbox.count(), 1u);
    EXPECT_EQ(inbox.received[0].args[1], "--x");
    // A second claim must still get a null channel, so the lock holds even when the socket path is
    // this long.
    EXPECT_FALSE(claim_instance(app_id, inbox.handler())->channel) << "the lock still holds";
}

TEST_F(SingleInstance, FolderOfAnotherUserIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand a folder to another user";
    const auto folder = runtime / app_id;
    std::filesystem::create_directories(folder);
    // Hands the folder to user and group 65534, so it now belongs to someone other than the test's
    // user.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(instance_folder(app_id).has_value());
    EXPECT_FALSE(claim_instance(app_id, [](Handoff) {}).has_value());
}

TEST_F(SingleInstance, HandoffFromAnotherUserIsIgnored) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    Inbox inbox;
    auto claim = claim_instance(app_id, inbox.handler());
    ASSERT_TRUE(claim && claim->channel);
    // Open the way on purpose so only the peer check stands between the two users.
    const auto folder = runtime / app_id;
    // Adds read and search rights for group and others (0055) to every ancestor, so user 65534 can
    // reach the socket.
    for (auto dir = runtime; dir != dir.root_path(); dir = dir.parent_path()) {
        struct stat st {};
        ::stat(dir.c_str(), &st);
        ::chmod(dir.c_str(), st.st_mode | 0055);
    }
    ::chmod(folder.c_str(), 0777);
    ::chmod((folder / "instance.sock").c_str(), 0777);
    const std::string message = encode_handoff({{"norvane", "--update"}, "/"});
    // The child drops to 65534, sends an encoded handoff, shuts its write side and waits for a
    // one-byte confirmation. It exits with 3 if the drop fails, 4 if connect fails, 1 if confirmed
    // and 0 otherwise.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, (folder / "instance.sock").c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) ::_exit(4);
        (void)!::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        char reply = 0;
        // Confirmed means the other user got through.
        ::_exit(::read(fd, &reply, 1) == 1 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 0 means the owner sent no confirmation byte to the other user's connection.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(inbox.count(), 0u);
    // The same user still gets through afterwards.
    ::chmod(runtime.c_str(), 0700);
    EXPECT_TRUE(hand_over(app_id, {{"norvane"}, "/"}));
    EXPECT_EQ(inbox.count(), 1u);
}

struct WireCase {
    std::string bytes;
    bool valid;
};

class HandoffWire : public testing::TestWithParam<WireCase> {};

TEST_P(HandoffWire, OnlyCompleteMessagesDecode) {
    EXPECT_EQ(decode_handoff(GetParam().bytes).has_value(), GetParam().valid);
}

// As the cases show, the working folder comes first and each field ends with a NUL. "/\0" alone
// (no arguments) decodes, but a last field without its NUL, or empty input, does not.
INSTANTIATE_TEST_SUITE_P(Messages, HandoffWire,
                         testing::Values(WireCase{std::string("/\0norvane\0", 10), true},
                                         WireCase{std::string("/\0", 2), true},
                                         WireCase{std::string("/\0norvane", 9), false},
                                         WireCase{"", false}));

TEST(HandoffWireRoundTrip, EncodeThenDecodeGivesTheSame) {
    // Includes an empty argument and spaces in both the arguments and the folder, so NUL framing
    // is what keeps them apart.
    const Handoff sent{{"a", "", "--update", "b c"}, "/x y"};
    auto back = decode_handoff(encode_handoff(sent));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->args, sent.args);
    EXPECT_EQ(back->cwd, sent.cwd);
}

} // namespace
} // namespace norvane::platform
