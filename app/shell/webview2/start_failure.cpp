// Why the web view could not start, told apart by the runtime's code: only a missing runtime
// asks the player to install it; a data folder still held by the last run's browser is waited
// for; the rest say what is wrong with the folder or pass the code on.
#include <cstdio>

#include "app/shell/webview2/webview2_backend.h"
#include "platform/platform.h"
#include "platform/windows/wide.windows.h"

#include <shellapi.h>

namespace norvane::shell::webview2 {

namespace {

// Not a crash: no report, just this status.
constexpr int start_failure_status = 3;
// Offered only by runtime_missing, and opened only when the player answers Yes in its dialog.
constexpr wchar_t download_page[] = L"https://developer.microsoft.com/microsoft-edge/webview2/";

// Always "0x" and eight upper-case hex digits: E_ACCESSDENIED prints as "0x80070005". The cast
// reads the HRESULT's 32 bits as unsigned, so failure codes, which are negative, print without a
// sign. Ten characters and the terminator fit the 16-byte buffer.
std::string code_text(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

// The shared end of every start failure. The line goes to stderr and is flushed first, so it is
// kept when no dialog is shown and when the process ends right after. The dialog is skipped only
// when the variable is exactly "1"; unset or any other value shows it. Whatever the answer, the
// process ends with status 3.
[[noreturn]] void end(const std::string& line, const std::wstring& message, bool offer_download) {
    std::fprintf(stderr, "Norvane: %s\n", line.c_str());
    std::fflush(stderr);
    if (platform::env("NORVANE_NO_DIALOGS") != "1") {
        // Yes/No only when the download is offered; otherwise a single OK button, and the answer
        // is ignored.
        const UINT buttons = offer_download ? MB_YESNO : MB_OK;
        const int answer = MessageBoxW(nullptr, message.c_str(), L"Norvane",
                                       buttons | MB_ICONERROR | MB_SETFOREGROUND);
        // The page opens in the system's handler before the exit below.
        if (offer_download && answer == IDYES)
            ShellExecuteW(nullptr, L"open", download_page, nullptr, nullptr, SW_SHOWNORMAL);
    }
    ExitProcess(start_failure_status);
}

} // namespace

// Sorts the runtime's codes by what the player can do about them; two codes mean a missing
// runtime, and any code not listed is other. environment_ready and attach_view also use the result
// to choose between waiting, restarting and giving up: only folder_busy is waited for.
StartFailure classify_start_failure(HRESULT code) {
    switch (code) {
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PRODUCT_UNINSTALLED):
        return StartFailure::runtime_missing;
    case HRESULT_FROM_WIN32(ERROR_INVALID_STATE):
        return StartFailure::folder_busy;
    case E_ACCESSDENIED:
        return StartFailure::access_denied;
    case HRESULT_FROM_WIN32(ERROR_FILE_EXISTS):
        return StartFailure::folder_blocked;
    case HRESULT_FROM_WIN32(ERROR_DISK_FULL):
        return StartFailure::disk_full;
    default:
        return StartFailure::other;
    }
}

// The detail reaches only the stderr line; the dialog text is fixed and is the only one that
// offers the download.
void runtime_missing(std::string_view detail) {
    end("the WebView2 runtime cannot be used: " + std::string(detail),
        L"Norvane needs the Microsoft Edge WebView2 Runtime to show its windows, and it cannot "
        L"be found on this computer (or it is older than version 110).\n\n"
        L"Open Microsoft's download page for the \"Evergreen\" WebView2 Runtime now? Install "
        L"it, then start Norvane again. If Norvane was installed without its file "
        L"WebView2Loader.dll, reinstalling Norvane puts it back.",
        true);
}

// Reached from restart_runtime once the restart count passes its limit; the dialog offers no
// download, since the runtime is installed.
void browser_keeps_failing() {
    end("the web view's browser process keeps ending",
        L"The Microsoft Edge WebView2 Runtime's browser process keeps ending, so Norvane cannot "
        L"show its windows.\n\nStart Norvane again; if this keeps happening, restart Windows "
        L"or reinstall the WebView2 Runtime.",
        false);
}

// The code part is built once, e.g. " (0x80070005)", and ends both the stderr line and the dialog.
// The folder is converted to UTF-8 for stderr, while the dialog shows it as it is.
void start_failed(HRESULT code, const std::wstring& data_folder) {
    const std::string code_part = " (" + code_text(code) + ")";
    const std::string folder = platform::to_utf8(data_folder);
    const std::wstring wide_code = platform::to_wide(code_part);
    // Every case but other calls a no-return function, so none falls through into the next; other
    // breaks out to the general message below.
    switch (classify_start_failure(code)) {
    case StartFailure::runtime_missing:
        runtime_missing("no WebView2 runtime" + code_part);
    case StartFailure::folder_busy:
        end("the web view's data folder is still in use by an earlier run's browser process" +
                code_part,
            L"Norvane's web view data folder is still in use by a browser process of an earlier "
            L"run of Norvane.\n\nWait a few seconds and start Norvane again; if this keeps "
            L"happening, restart Windows." +
                wide_code,
            false);
    case StartFailure::access_denied:
        end("the web view may not use its data folder " + folder + ": access is denied" + code_part,
            L"Norvane may not use its web view data folder:\n" + data_folder +
                L"\n\nAccess is denied. Check that the folder belongs to you, then start "
                L"Norvane again." +
                wide_code,
            false);
    case StartFailure::folder_blocked:
        end("a file is in the way of the web view's data folder " + folder + code_part,
            L"Norvane cannot create its web view data folder because a file of that name is in "
            L"the way:\n" +
                data_folder + L"\n\nMove or delete that file, then start Norvane again." +
                wide_code,
            false);
    case StartFailure::disk_full:
        // The runtime's own word for too many old runtime versions still waiting to go.
        end("the WebView2 runtime reports a full disk: too many old runtime versions are still "
            "in use" +
                code_part,
            L"The Microsoft Edge WebView2 Runtime cannot start another window: too many of its "
            L"old versions are still waiting to be removed, or the disk is full.\n\nRestart "
            L"Windows so the old versions can go, free some disk space, then start Norvane "
            L"again." +
                wide_code,
            false);
    case StartFailure::other:
        break;
    }
    // The general message uses the system's text for the code, passed as a DWORD.
    end("the web view cannot start: " + platform::system_error_text(static_cast<DWORD>(code)) +
            code_part,
        L"The Microsoft Edge WebView2 Runtime is installed but could not start Norvane's "
        L"windows: " +
            platform::to_wide(platform::system_error_text(static_cast<DWORD>(code))) + wide_code +
            L"\n\nRestart Windows and start Norvane again; if that does not help, reinstall "
            L"the WebView2 Runtime.",
        false);
}

} // namespace norvane::shell::webview2
