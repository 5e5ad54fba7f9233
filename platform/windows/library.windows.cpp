#include "platform/library.h"

#include <windows.h>

#include "platform/windows/wide.windows.h"

namespace norvane::platform {

namespace {

std::string last_error(const std::string& fallback) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out = n && text ? to_utf8(std::wstring_view(text, n)) : fallback;
    if (text) LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' '))
        out.pop_back();
    return out;
}

} // namespace

std::expected<void*, std::string> library_function(const std::string& file,
                                                   const std::string& function) {
    // Only the system's own folders: never a DLL planted beside the app or in the current one.
    HMODULE library =
        LoadLibraryExW(to_wide(file).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library) return std::unexpected(last_error("cannot open " + file));
    FARPROC address = GetProcAddress(library, function.c_str());
    if (!address) return std::unexpected(last_error(function + " is not in " + file));
    return reinterpret_cast<void*>(address);
}

} // namespace norvane::platform
