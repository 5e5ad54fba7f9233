// Single instance on Windows: a named mutex of the user's session marks the running instance,
// a message-mode named pipe carries handoffs. Both names hold the user's SID and the pipe
// admits only that user, so two users on one machine each have their own instance. Handles
// die with their process, so a crash leaves no stale owner.
#include "platform/single_instance.h"

#include <atomic>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "platform/handoff_budget.h"
#include "platform/platform.h"
#include "platform/windows/wide.windows.h"

#include <sddl.h>

namespace norvane::platform {

namespace {

constexpr size_t max_message = 1 << 20;
constexpr DWORD receive_timeout_ms = 2000;

std::optional<std::vector<BYTE>> token_user(HANDLE process) {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process, TOKEN_QUERY, &raw)) return std::nullopt;
    Handle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size))
        return std::nullopt;
    return buffer;
}

PSID sid_of(std::vector<BYTE>& user) {
    return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
}

std::wstring own_sid_text() {
    static const std::wstring text = [] {
        auto user = token_user(::GetCurrentProcess());
        wchar_t* raw = nullptr;
        if (!user || !::ConvertSidToStringSidW(sid_of(*user), &raw)) return std::wstring();
        std::wstring out(raw);
        ::LocalFree(raw);
        return out;
    }();
    return text;
}

// The process at the other end of the pipe runs as this user.
bool same_user(ULONG pid) {
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process) return false;
    auto theirs = token_user(process.get());
    auto ours = token_user(::GetCurrentProcess());
    return theirs && ours && ::EqualSid(sid_of(*theirs), sid_of(*ours));
}

std::wstring object_name(std::wstring_view prefix, std::string_view app_id) {
    return std::wstring(prefix) + to_wide(app_id) + L"-" + own_sid_text();
}

// Waits for overlapped I/O until `ms` pass or `stop` is set, cancelling it then.
// The bytes moved, or nullopt with the error in `error`.
std::optional<DWORD> finish(HANDLE file, OVERLAPPED& io, BOOL started, DWORD ms, HANDLE stop,
                            DWORD& error) {
    error = started ? ERROR_SUCCESS : ::GetLastError();
    if (!started && error != ERROR_IO_PENDING) return std::nullopt;
    if (!started) {
        HANDLE waits[2] = {io.hEvent, stop};
        const DWORD woke = ::WaitForMultipleObjects(stop ? 2 : 1, waits, FALSE, ms);
        if (woke != WAIT_OBJECT_0) {
            ::CancelIoEx(file, &io);
            DWORD ignored = 0;
            ::GetOverlappedResult(file, &io, &ignored, TRUE);
            error = ERROR_OPERATION_ABORTED;
            return std::nullopt;
        }
    }
    DWORD moved = 0;
    if (!::GetOverlappedResult(file, &io, &moved, TRUE)) {
        error = ::GetLastError();
        return std::nullopt;
    }
    return moved;
}

struct Io {
    Handle event{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    OVERLAPPED overlapped{};
    Io() { overlapped.hEvent = event.get(); }
};

bool write_message(HANDLE pipe, std::string_view bytes, DWORD ms, HANDLE stop) {
    Io io;
    DWORD error = 0;
    const BOOL ok =
        ::WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &io.overlapped);
    auto moved = finish(pipe, io.overlapped, ok, ms, stop, error);
    return moved && *moved == bytes.size();
}

// One whole message, or nullopt on error, timeout or a message over the limit.
std::optional<std::string> read_message(HANDLE pipe, DWORD ms, HANDLE stop) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        Io io;
        DWORD error = 0;
        const BOOL ok = ::ReadFile(pipe, buffer, sizeof(buffer), nullptr, &io.overlapped);
        auto moved = finish(pipe, io.overlapped, ok, ms, stop, error);
        if (!moved && error != ERROR_MORE_DATA) return std::nullopt;
        DWORD got = moved ? *moved : 0;
        if (!moved) ::GetOverlappedResult(pipe, &io.overlapped, &got, FALSE);
        bytes.append(buffer, got);
        if (bytes.size() > max_message) return std::nullopt;
        if (moved) return bytes;
    }
}

class WindowsInstanceChannel final : public InstanceChannel {
  public:
    WindowsInstanceChannel(Handle mutex, Handle pipe, HandoffHandler handler)
        : mutex_(std::move(mutex)), pipe_(std::move(pipe)),
          stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), handler_(std::move(handler)) {
        thread_ = std::thread([this] { serve(); });
    }

    ~WindowsInstanceChannel() override {
        ::SetEvent(stop_.get());
        if (thread_.joinable()) thread_.join();
        pipe_.reset();
        mutex_.reset(); // the mark goes last, once the pipe is gone
    }

  private:
    bool stopping() const { return ::WaitForSingleObject(stop_.get(), 0) == WAIT_OBJECT_0; }

    void serve() {
        name_thread("instance");
        prepare_thread_for_faults();
        while (!stopping()) {
            Io io;
            DWORD error = 0;
            const BOOL ok = ::ConnectNamedPipe(pipe_.get(), &io.overlapped);
            if (!finish(pipe_.get(), io.overlapped, ok, INFINITE, stop_.get(), error) &&
                error != ERROR_PIPE_CONNECTED) {
                if (stopping()) return;
                ::DisconnectNamedPipe(pipe_.get());
                ::Sleep(10);
                continue;
            }
            receive();
            ::DisconnectNamedPipe(pipe_.get());
        }
    }

    // One handoff per connection, confirmed with a single byte once handed to the app.
    void receive() {
        ULONG client = 0;
        if (!::GetNamedPipeClientProcessId(pipe_.get(), &client) || !same_user(client)) return;
        auto bytes = read_message(pipe_.get(), receive_timeout_ms, stop_.get());
        if (!bytes) return;
        auto handoff = decode_handoff(*bytes);
        if (!handoff) return;
        handler_(std::move(*handoff));
        if (!write_message(pipe_.get(), "1", receive_timeout_ms, stop_.get())) return;
        // Disconnecting drops unread bytes: wait until the client has read and closed.
        read_message(pipe_.get(), receive_timeout_ms, stop_.get());
    }

    Handle mutex_;
    Handle pipe_;
    Handle stop_;
    HandoffHandler handler_;
    std::thread thread_;
};

} // namespace

// The channel itself needs no folder on Windows; this is the user's own temporary folder's
// subfolder for the app, private through the folder's inherited access list.
std::expected<std::filesystem::path, std::string> instance_folder(std::string_view app_id) {
    std::wstring temp(MAX_PATH + 1, L'\0');
    temp.resize(::GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    if (temp.empty())
        return std::unexpected("no temporary folder: " + system_error_text(::GetLastError()));
    const std::filesystem::path folder = std::filesystem::path(temp) / to_wide(app_id);
    if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        return std::unexpected("cannot create " + to_utf8(folder.wstring()) + ": " +
                               system_error_text(::GetLastError()));
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return std::unexpected(to_utf8(folder.wstring()) + " is not a private folder of this user");
    return folder;
}

std::expected<InstanceClaim, std::string> claim_instance(std::string_view app_id,
                                                         HandoffHandler on_handoff) {
    if (own_sid_text().empty()) return std::unexpected("cannot read this user's identity");
    const std::wstring mutex_name = object_name(L"Local\\", app_id);
    Handle mutex(::CreateMutexW(nullptr, FALSE, mutex_name.c_str()));
    // An instance started elevated made the mark with an access list this start may not
    // open: it runs all the same.
    if (!mutex && ::GetLastError() == ERROR_ACCESS_DENIED) return InstanceClaim{};
    if (!mutex)
        return std::unexpected("cannot create the instance mark: " +
                               system_error_text(::GetLastError()));
    if (::GetLastError() == ERROR_ALREADY_EXISTS) return InstanceClaim{};

    // Owner only: the user's SID has full access, nobody else any.
    const std::wstring sddl = L"D:P(A;;GA;;;" + own_sid_text() + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                &descriptor, nullptr))
        return std::unexpected("cannot protect the instance pipe: " +
                               system_error_text(::GetLastError()));
    SECURITY_ATTRIBUTES security{sizeof(SECURITY_ATTRIBUTES), descriptor, FALSE};
    const std::wstring pipe_name = object_name(L"\\\\.\\pipe\\", app_id);
    // FIRST_PIPE_INSTANCE: a pipe someone else made under this name is never joined.
    Handle pipe(::CreateNamedPipeW(
        pipe_name.c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 4096,
        65536, 0, &security));
    const DWORD error = ::GetLastError();
    ::LocalFree(descriptor);
    if (!pipe)
        return std::unexpected("cannot create the instance pipe: " + system_error_text(error));
    return InstanceClaim{std::make_unique<WindowsInstanceChannel>(std::move(mutex), std::move(pipe),
                                                                  std::move(on_handoff))};
}

bool hand_over(std::string_view app_id, const Handoff& handoff, int attempts,
               std::chrono::milliseconds pause) {
    if (own_sid_text().empty()) return false;
    const std::wstring pipe_name = object_name(L"\\\\.\\pipe\\", app_id);
    const std::string message = encode_handoff(handoff);
    const auto cap = std::chrono::milliseconds(receive_timeout_ms);
    return within_handoff_budget(attempts, pause, cap, [&](std::chrono::milliseconds left) {
        // Identification only: the instance may learn who we are, never act as us.
        Handle pipe(::CreateFileW(
            pipe_name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
            FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (!pipe) return false;
        DWORD mode = PIPE_READMODE_MESSAGE;
        ULONG server = 0;
        if (!::SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr) ||
            !::GetNamedPipeServerProcessId(pipe.get(), &server) || !same_user(server))
            return false;
        // Only the foreground process may give the foreground away: the running instance
        // brings its window to the front with this start's permission.
        ::AllowSetForegroundWindow(server);
        const auto ms = static_cast<DWORD>(left.count());
        if (!write_message(pipe.get(), message, ms, nullptr)) return false;
        auto reply = read_message(pipe.get(), ms, nullptr);
        return reply && *reply == "1";
    });
}

} // namespace norvane::platform
