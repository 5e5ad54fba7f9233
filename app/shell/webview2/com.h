// COM helpers for the WebView2 backend: our own objects (com_object.h) for the SDK's handler
// interfaces, and strings the runtime hands over.
#pragma once

#include <string>

#include <windows.h>

#include <WebView2.h>

#include "app/shell/webview2/com_object.h"

namespace norvane::shell::webview2 {

// A string the runtime allocated with CoTaskMemAlloc, as UTF-8, freed here.
std::string take_string(LPWSTR text);

// A copy the runtime frees with CoTaskMemFree (for getters we implement).
LPWSTR co_string(const std::wstring& text);

} // namespace norvane::shell::webview2
