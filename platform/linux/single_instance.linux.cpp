// Single instance on Linux: an exclusive lock marks the running instance, a Unix socket in the
// user's private folder carries handoffs. The lock dies with its process, so a crash leaves no
// stale owner; a leftover socket file is replaced by the next owner.
#include "platform/single_instance.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/handoff_budget.h"
#include "platform/platform.h"

namespace norvane::platform {

namespace {

// The largest handoff accepted is 1 MiB; a longer message ends the connection without a reply.
constexpr size_t max_message = 1 << 20;
// Bounds each receive and send on a handoff connection, so a stalled peer cannot hold the serving
// thread; also caps one try of hand_over.
constexpr int receive_timeout_ms = 2000;

std::string errno_text(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// A folder we created ourselves, or one nobody else can enter.
std::expected<void, std::string> ensure_private(const std::filesystem::path& folder) {
    // EEXIST is accepted here because the checks that follow decide whether an existing folder can
    // be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return std::unexpected(errno_text("cannot create " + folder.string()));
    struct stat st {};
    // lstat, not stat, so a symbolic link in the folder's place is refused rather than followed.
    if (::lstat(folder.c_str(), &st) != 0) return std::unexpected(errno_text(folder.string()));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return std::unexpected(folder.string() + " is not a private folder of this user");
    // A folder of ours with group or other bits set is narrowed to 0700 instead of refused.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::unexpected(errno_text("cannot protect " + folder.string()));
    return {};
}

// A socket's address; a path too long for sockaddr_un goes through an open handle on its
// folder, so a deep home folder still works.
struct SocketAddress {
    sockaddr_un address{};
    // The open handle on the socket's folder when the long-path route is used, else -1; it is
    // closed with the address.
    int folder_fd = -1;
    SocketAddress() = default;
    // Moving hands the folder handle over, so only one SocketAddress closes it.
    SocketAddress(SocketAddress&& other) noexcept
        : address(other.address), folder_fd(std::exchange(other.folder_fd, -1)) {}
    SocketAddress& operator=(SocketAddress&&) = delete;
    ~SocketAddress() {
        if (folder_fd >= 0) ::close(folder_fd);
    }
    const sockaddr* get() const { return reinterpret_cast<const sockaddr*>(&address); }
};

std::expected<SocketAddress, std::string> socket_address(const std::filesystem::path& file) {
    SocketAddress result;
    result.address.sun_family = AF_UNIX;
    std::string text = file.string();
    if (text.size() >= sizeof(result.address.sun_path)) {
        result.folder_fd =
            ::open(file.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (result.folder_fd < 0) return std::unexpected(errno_text(file.parent_path().string()));
        text = "/proc/self/fd/" + std::to_string(result.folder_fd) + "/" + file.filename().string();
        if (text.size() >= sizeof(result.address.sun_path))
            return std::unexpected("the instance socket path is too long: " + file.string());
    }
    // The +1 copies the terminating NUL, which both size checks leave room for.
    std::memcpy(result.address.sun_path, text.c_str(), text.size() + 1);
    return result;
}

uid_t peer_uid(int fd) {
    ucred cred{};
    socklen_t len = sizeof(cred);
    // Returns -1 as the uid on failure, so a caller that compares it with its own uid treats the
    // peer as another user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return static_cast<uid_t>(-1);
    return cred.uid;
}

void set_timeouts(int fd, int ms) {
    // 2000 ms gives 2 s and 0 µs; 1500 ms gives 1 s and 500000 µs.
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv));
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv));
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a peer that closed early fail the send with EPIPE instead of raising
        // SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

class LinuxInstanceChannel final : public InstanceChannel {
  public:
    LinuxInstanceChannel(int lock_fd, int listen_fd, std::filesystem::path socket_file,
                         HandoffHandler handler)
        : lock_fd_(lock_fd), listen_fd_(listen_fd), socket_file_(std::move(socket_file)),
          wake_fd_(::eventfd(0, EFD_CLOEXEC)), handler_(std::move(handler)) {
        // The thread starts in the body, after every member including wake_fd_ is initialised,
        // because serve reads them at once.
        thread_ = std::thread([this] { serve(); });
    }

    ~LinuxInstanceChannel() override {
        // A write to the eventfd makes it readable and wakes serve's poll, which then returns.
        const uint64_t one = 1;
        (void)!::write(wake_fd_, &one, sizeof(one));
        // The thread is joined before the handles close, so serve never polls or accepts on a
        // closed descriptor.
        if (thread_.joinable()) thread_.join();
        ::unlink(socket_file_.c_str());
        ::close(listen_fd_);
        ::close(wake_fd_);
        ::close(lock_fd_); // releases the lock last, once the socket is gone
    }

  private:
    void serve() {
        name_thread("instance");
        for (;;) {
            pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
            // There is no timeout: the loop wakes only for a connection or for the destructor's
            // signal.
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // The wake signal wins over a pending connection, so shutting down does not wait for
            // one more handoff.
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            receive(fd);
            ::close(fd);
        }
    }

    // One handoff per connection, confirmed with a single byte once handed to the app.
    void receive(int fd) {
        // A connection from another user is closed without being read.
        if (peer_uid(fd) != ::geteuid()) return;
        set_timeouts(fd, receive_timeout_ms);
        std::string bytes;
        char buffer[4096];
        // The sender shuts down its write side after the message, so recv returning 0 marks the
        // end; a timeout or error drops the connection.
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return;
            if (n == 0) break;
            bytes.append(buffer, static_cast<size_t>(n));
            if (bytes.size() > max_message) return;
        }
        auto handoff = decode_handoff(bytes);
        if (!handoff) return;
        // The handler runs on this thread, so the next connection waits until it returns, and the
        // confirming byte follows it.
        handler_(std::move(*handoff));
        write_all(fd, "1");
    }

    int lock_fd_;
    int listen_fd_;
    std::filesystem::path socket_file_;
    int wake_fd_;
    HandoffHandler handler_;
    std::thread thread_;
};

} // namespace

std::expected<std::filesystem::path, std::string> instance_folder(std::string_view app_id) {
    if (auto runtime = env("XDG_RUNTIME_DIR"); runtime && runtime->starts_with("/")) {
        struct stat st {};
        // The runtime folder is the user's own; anything else is not trusted.
        if (::lstat(runtime->c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
            st.st_uid == ::geteuid() && (st.st_mode & 077) == 0) {
            const auto folder = std::filesystem::path(*runtime) / std::string(app_id);
            if (auto ok = ensure_private(folder); !ok) return std::unexpected(ok.error());
            return folder;
        }
    }
    // Without a private runtime folder, the channel lives in the user's own home: a shared
    // place such as /tmp could be taken first by another user.
    std::string home = env("HOME").value_or("");
    // If HOME is unset, empty or relative, the home folder comes from the password database.
    if (home.empty() || !home.starts_with("/")) {
        if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty() || !home.starts_with("/"))
        return std::unexpected("cannot find a private folder for the instance channel");
    struct stat st {};
    // stat follows a home that is a link; group or other write permission on the home folder is
    // refused.
    if (::stat(home.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() ||
        (st.st_mode & 022) != 0)
        return std::unexpected(home + " is not a home folder of this user");
    std::filesystem::path folder = home;
    // .local and .local/state are created 0700 only if they are missing; existing ones keep their
    // modes, and only the app folder goes through ensure_private.
    for (const char* part : {".local", "state"}) {
        folder /= part;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return std::unexpected(errno_text("cannot create " + folder.string()));
    }
    folder /= std::string(app_id);
    if (auto ok = ensure_private(folder); !ok) return std::unexpected(ok.error());
    return folder;
}

std::expected<InstanceClaim, std::string> claim_instance(std::string_view app_id,
                                                         HandoffHandler on_handoff) {
    auto folder = instance_folder(app_id);
    if (!folder) return std::unexpected(folder.error());
    const auto lock_file = *folder / "instance.lock";
    const auto socket_file = *folder / "instance.sock";
    // The address is built before locking, so a path that cannot be addressed fails without taking
    // the lock.
    auto address = socket_address(socket_file);
    if (!address) return std::unexpected(address.error());

    const int lock_fd = ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_fd < 0) return std::unexpected(errno_text("cannot open " + lock_file.string()));
    // LOCK_NB makes a lock held by another instance fail at once with EWOULDBLOCK instead of
    // waiting.
    if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved because close may overwrite it before the message is built.
        const int err = errno;
        ::close(lock_fd);
        // Another instance holds the lock, so the result is an empty claim rather than an error.
        if (err == EWOULDBLOCK) return InstanceClaim{};
        errno = err;
        return std::unexpected(errno_text("cannot lock " + lock_file.string()));
    }

    // We own the lock, so any socket file left here belongs to a dead instance.
    ::unlink(socket_file.c_str());
    const int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd < 0) {
        ::close(lock_fd);
        return std::unexpected(errno_text("cannot create the instance socket"));
    }
    // With umask 077 while binding, the socket file is open only to its owner; the old mask is
    // restored at once because umask applies to the whole process.
    const mode_t old_mask = ::umask(077);
    const int bound = ::bind(listen_fd, address->get(), sizeof(address->address));
    ::umask(old_mask);
    // Up to 8 connections can wait, and they are served one at a time.
    if (bound != 0 || ::listen(listen_fd, 8) != 0) {
        auto error = errno_text("cannot listen on " + socket_file.string());
        ::close(listen_fd);
        ::close(lock_fd);
        return std::unexpected(error);
    }
    // The channel takes both descriptors and closes them when it is destroyed.
    return InstanceClaim{std::make_unique<LinuxInstanceChannel>(lock_fd, listen_fd, socket_file,
                                                                std::move(on_handoff))};
}

bool hand_over(std::string_view app_id, const Handoff& handoff, int attempts,
               std::chrono::milliseconds pause) {
    auto folder = instance_folder(app_id);
    if (!folder) return false;
    auto address = socket_address(*folder / "instance.sock");
    if (!address) return false;
    const std::string message = encode_handoff(handoff);
    // One try never waits longer than the server's own receive timeout.
    const auto cap = std::chrono::milliseconds(receive_timeout_ms);
    return within_handoff_budget(attempts, pause, cap, [&](std::chrono::milliseconds left) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return false;
        bool confirmed = false;
        if (::connect(fd, address->get(), sizeof(address->address)) == 0 &&
            peer_uid(fd) == ::geteuid()) {
            // Socket timeouts come from the time left, so a slow try is bounded by it.
            set_timeouts(fd, static_cast<int>(left.count()));
            // Shutting down the write side ends the message, which the receiving loop needs before
            // it decodes.
            if (write_all(fd, message) && ::shutdown(fd, SHUT_WR) == 0) {
                char reply = 0;
                ssize_t n;
                do
                    n = ::recv(fd, &reply, 1, 0);
                while (n < 0 && errno == EINTR);
                // Only the byte '1' counts as receipt; a close without a reply, or a timeout,
                // fails this try.
                confirmed = n == 1 && reply == '1';
            }
        }
        ::close(fd);
        return confirmed;
    });
}

} // namespace norvane::platform
