// The stand-in WebView2 runtime (tests only): what it records and how a test plays the page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/webview2/com.h"
#include "not_implemented.h"

namespace standin {

using norvane::shell::webview2::Com;
using norvane::shell::webview2::ComObject;

// One line in the log file named by NORVANE_STANDIN_LOG (UTF-8, flushed at once).
void record(const std::string& line);
std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);

// Runs fn on the thread that created the environment, after the current call returns (the
// runtime answers asynchronously too).
void later(std::function<void()> fn);
// Starts reading test commands from NORVANE_STANDIN_COMMANDS; runs on the creating thread.
void start_commands(std::function<void(const std::string&)> run);

class View;
// Every web view in creation order: view 0 is the first window's.
std::vector<View*>& views();

// The environment the shell gets.
Com<ICoreWebView2Environment> make_environment();
// A test command: message, request, navigate, newwindow, windows, close, minimize.
void run_command(const std::string& line);

} // namespace standin
