// The stand-in's log and its command file, both named by environment variables.
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "stand_in.h"

namespace standin {

namespace {

// A private message in the WM_APP range that tells the hidden window to run everything queued in
// g_later.
constexpr UINT run_later = WM_APP + 8;
// Made once by window(); posted messages are handled by the thread that created it, which is why
// queued work runs on that thread.
HWND g_window = nullptr;
// Guards g_later, which the command thread fills while the window's thread empties it.
std::mutex g_mutex;
std::deque<std::function<void()>> g_later;

// GetEnvironmentVariableW returns 0 when the variable is unset, or the size it needs when the
// value does not fit. For example, a 2000-character value returns 2001 and gives an empty string,
// the same as unset.
std::string variable(const wchar_t* name) {
    wchar_t value[1024];
    const DWORD n = GetEnvironmentVariableW(name, value, 1024);
    return n > 0 && n < 1024 ? utf8(value) : std::string();
}

// Takes one function at a time under the lock but calls it outside, so a function can call later
// itself without deadlock. One message drains the whole queue, so a message posted for work
// already run finds the queue empty and stops at once.
LRESULT CALLBACK procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg != run_later) return DefWindowProcW(hwnd, msg, wparam, lparam);
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(g_mutex);
            if (g_later.empty()) break;
            fn = std::move(g_later.front());
            g_later.pop_front();
        }
        fn();
    }
    return 0;
}

// Not locked: the first call must come from the thread meant to run queued work, which
// start_commands arranges by calling this before it starts its worker.
HWND window() {
    if (!g_window) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = L"NorvaneStandIn";
        RegisterClassW(&wc);
        g_window = CreateWindowW(L"NorvaneStandIn", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
    }
    return g_window;
}

} // namespace

// Two passes: the first asks for the byte count, the second converts into a string of that size.
// Because the length is passed explicitly, no terminating null is counted, and an empty input
// gives an empty result.
std::string utf8(std::wstring_view text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

std::wstring wide(std::string_view text) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

void record(const std::string& line) {
    static std::mutex mutex;
    // Read once, on the first call; an empty path turns logging off for the rest of the process.
    static const std::string path = variable(L"NORVANE_STANDIN_LOG");
    if (path.empty()) return;
    std::lock_guard lock(mutex);
    // Opening and closing for each line puts the line on disk at once, and binary mode keeps '\n'
    // from becoming "\r\n".
    if (FILE* f = _wfopen(wide(path).c_str(), L"ab")) {
        std::fwrite(line.data(), 1, line.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

// Queues first and posts after, so by the time the window's thread handles the message the
// function is already in the deque.
void later(std::function<void()> fn) {
    HWND target = window();
    {
        std::lock_guard lock(g_mutex);
        g_later.push_back(std::move(fn));
    }
    PostMessageW(target, run_later, 0, 0);
}

void start_commands(std::function<void(const std::string&)> run) {
    const std::string path = variable(L"NORVANE_STANDIN_COMMANDS");
    // Once per process: a new environment after a browser failure reads on from here.
    static bool started = false;
    if (path.empty() || started) return;
    started = true;
    // Makes the window here, on the calling thread, before the worker can reach later() and create
    // it on the wrong thread.
    window();
    // Polls the file for whole new lines; each one runs on the creating thread.
    std::thread([path, run = std::move(run)] {
        // done is the byte offset already read; pending holds any text after the last newline. For
        // example, reading "navigate x\nreq" runs "navigate x" and keeps "req" until its newline
        // arrives.
        size_t done = 0;
        std::string pending;
        for (;;) {
            // Polls every 20 ms; a missing or locked file is simply retried on the next round.
            Sleep(20);
            FILE* f = _wfopen(wide(path).c_str(), L"rb");
            if (!f) continue;
            // Each round reopens the file and reads only the bytes appended since the last one.
            std::fseek(f, static_cast<long>(done), SEEK_SET);
            char buffer[4096];
            size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
                pending.append(buffer, n);
                done += n;
            }
            std::fclose(f);
            size_t end;
            while ((end = pending.find('\n')) != std::string::npos) {
                std::string line = pending.substr(0, end);
                // Drops a trailing carriage return, so lines ending in CRLF run the same as lines
                // ending in LF.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                pending.erase(0, end + 1);
                // Captures a copy of the line, since pending is changed on the very next loop
                // turn.
                later([run, line] { run(line); });
            }
        }
    }).detach();
}

} // namespace standin
