// Another try while a file is held for a moment: a reader's short open, or a virus scanner
// looking at a file just written or downloaded (which can take seconds).
#pragma once

#include <windows.h>

namespace norvane::platform {

// The errors a file held by another process gives, worth another try.
inline bool held_for_now(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
           error == ERROR_ACCESS_DENIED;
}

// How long, in all, the waits between tries may last.
inline constexpr DWORD held_retry_budget_ms = 6000;

// Runs `step` (true when done, the error in GetLastError otherwise) again while the file it
// touches is held: often at first (readers and other writers hold for moments, and a long
// wait would keep missing the gaps between them), then every 10 ms for about a second, then
// every 50 ms, for about six seconds in all. ERROR_SUCCESS or the last error.
template <class Step> DWORD retry_while_held(Step step) {
    DWORD waited = 0;
    for (int attempt = 0;; ++attempt) {
        if (step()) return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        if (!held_for_now(error) || waited >= held_retry_budget_ms) return error;
        const DWORD pause = attempt < 200 ? 0 : attempt < 300 ? 10 : 50;
        ::Sleep(pause);
        waited += pause;
    }
}

} // namespace norvane::platform
