/*
 * Moves strings across the COM boundary, each side freeing with the task allocator the other
 * allocated with.
 */
#include "app/shell/webview2/com.h"

#include "platform/windows/wide.windows.h"

namespace norvane::shell::webview2 {

std::string take_string(LPWSTR text) {
    if (!text) return {};
    std::string out = platform::to_utf8(text);
    CoTaskMemFree(text);
    return out;
}

LPWSTR co_string(const std::wstring& text) {
    // One extra wchar_t holds the terminator; on allocation failure the result is null.
    auto* out = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (out) wcscpy(out, text.c_str());
    return out;
}

} // namespace norvane::shell::webview2
