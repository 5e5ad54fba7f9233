// UTF-8 <-> UTF-16 at the Win32 boundary, and the system's own error text.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

namespace norvane::platform {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view wide);

// FormatMessageW's sentence for a Win32 error code, without its line end.
std::string system_error_text(DWORD code);

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring quote_argument(std::wstring_view arg);

// A whole command line: the program (which has rules of its own), then the arguments.
std::wstring command_line(const std::string& program, const std::vector<std::string>& args);

// A kernel handle closed when it goes out of scope.
class Handle {
  public:
    Handle() = default;
    explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            h_ = std::exchange(other.h_, nullptr);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset() {
        if (h_) ::CloseHandle(h_);
        h_ = nullptr;
    }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

  private:
    HANDLE h_ = nullptr;
};

} // namespace norvane::platform
