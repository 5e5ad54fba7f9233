// WebView2Loader.dll beside the executable, loaded at run time, and the plain message when
// it or the WebView2 runtime is missing.
#include <cstdio>
#include <filesystem>

#include "app/shell/webview2/webview2_backend.h"
#include "platform/platform.h"
#include "platform/windows/wide.windows.h"

namespace norvane::shell::webview2 {

namespace {

constexpr int runtime_missing_status = 3;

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

void runtime_missing(std::string_view detail) {
    std::fprintf(stderr, "Norvane: the WebView2 runtime cannot be used: %.*s\n",
                 static_cast<int>(detail.size()), detail.data());
    std::fflush(stderr);
    if (platform::env("NORVANE_NO_DIALOGS") != "1") {
        const std::wstring text =
            L"Norvane needs the Microsoft Edge WebView2 Runtime to show its windows, and it "
            L"cannot be found on this computer.\n\n"
            L"Install the \"Evergreen\" WebView2 Runtime from Microsoft's page "
            L"https://developer.microsoft.com/microsoft-edge/webview2/ and start Norvane "
            L"again. If Norvane was installed without its file WebView2Loader.dll, "
            L"reinstalling Norvane puts it back.";
        MessageBoxW(nullptr, text.c_str(), L"Norvane", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
    // A missing runtime is not a crash: no report, just this status.
    TerminateProcess(GetCurrentProcess(), runtime_missing_status);
    ExitProcess(runtime_missing_status);
}

HMODULE load_runtime_loader() {
    const auto dll = executable_folder() / L"WebView2Loader.dll";
    HMODULE module = LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        runtime_missing("cannot load " + platform::to_utf8(dll.wstring()) + ": " +
                        platform::system_error_text(GetLastError()));
    if (!GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions"))
        runtime_missing("WebView2Loader.dll has no CreateCoreWebView2EnvironmentWithOptions");
    return module;
}

} // namespace norvane::shell::webview2
