#include "platform/platform.h"
#include "platform/windows/wide.windows.h"

namespace norvane::platform {

// Read wide so non-ASCII values (a user name like "Jörg") survive as UTF-8.
std::optional<std::string> env(const char* name) {
    const std::wstring wide_name = to_wide(name);
    std::wstring value(256, L'\0');
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        const DWORD n = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(),
                                                  static_cast<DWORD>(value.size()));
        if (n == 0) return std::nullopt; // unset, or set to nothing
        if (n < value.size()) {
            value.resize(n);
            return to_utf8(value);
        }
        value.resize(n);
    }
}

const char* os_name() {
    return "windows";
}

} // namespace norvane::platform
