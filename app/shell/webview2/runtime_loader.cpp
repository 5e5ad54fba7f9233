// WebView2Loader.dll beside the executable, loaded at run time, and the plain message when
// it is missing.
#include <filesystem>

#include "app/shell/webview2/webview2_backend.h"
#include "platform/platform.h"
#include "platform/windows/wide.windows.h"

namespace norvane::shell::webview2 {

namespace {

// Doubles the buffer until GetModuleFileNameW returns fewer characters than its size, because a
// result that fills the buffer may be a truncated path.
std::filesystem::path executable_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2);
    }
    return std::filesystem::path(path).parent_path();
}

} // namespace

HMODULE load_runtime_loader() {
    const auto dll = executable_folder() / L"WebView2Loader.dll";
    // Given a full path, this flag makes the DLL's own folder the first place its dependencies are
    // searched.
    HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        runtime_missing("cannot load " + platform::to_utf8(dll.wstring()) + ": " +
                        platform::system_error_text(GetLastError()));
    // A DLL lacking this export fails here with the same plain message as a missing one.
    if (!GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions"))
        runtime_missing("WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions");
    return module;
}

} // namespace norvane::shell::webview2
