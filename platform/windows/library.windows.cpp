#include "platform/library.h"

#include <windows.h>

#include "platform/windows/wide.windows.h"

namespace norvane::platform {

std::expected<void*, std::string> library_function(const std::string& file,
                                                   const std::string& function) {
    // Only the system's own folders: never a DLL planted beside the app or in the current one.
    HMODULE library =
        LoadLibraryExW(to_wide(file).c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!library) return std::unexpected(system_error_text(GetLastError()));
    FARPROC address = GetProcAddress(library, function.c_str());
    if (!address) return std::unexpected(system_error_text(GetLastError()));
    return reinterpret_cast<void*>(address);
}

} // namespace norvane::platform
