// The WebView2 backend's own types, shared by the files of app/shell/webview2/ only.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/backend.h"
#include "app/shell/webview2/com.h"

namespace norvane::shell::webview2 {

class WebView2Backend;

// One configured window: its Win32 frame and, once the runtime is ready, its web view.
struct NativeWindow {
    WindowConfig config;
    WebView2Backend* backend = nullptr;
    HWND hwnd = nullptr; // null once destroyed
    Com<ICoreWebView2Controller> controller;
    Com<ICoreWebView2> view;
    bool page_wanted = false; // the shell asked for the page
    bool scripts_in = false;  // the bridge is in place: the page may load

    // Navigates to the window's page once both hold.
    void load_when_ready();

    void show();
    void focus();
    // Keeps the web view over the whole client area.
    void fit_view() const;
};

class WebView2Backend final : public Backend {
  public:
    WebView2Backend(const ShellOptions& options, HMODULE loader);

    void attach(ShellHost& host) override;
    void create_window(const WindowConfig& config) override;
    void load_page(std::string_view label) override;
    bool has_window(std::string_view label) const override;
    void show(std::string_view label) override;
    void bring_back(std::string_view label) override;
    void minimize(std::string_view label) override;
    void toggle_maximize(std::string_view label) override;
    void close(std::string_view label) override;
    void show_passive(std::string_view label, const platform::ScreenRect& at) override;
    void hide(std::string_view label) override;
    void start_dragging(std::string_view label) override;
    std::expected<void, std::string> set_icon(std::string_view label,
                                              std::string_view png) override;
    void run_script(std::string_view label, std::string_view script) override;
    void post_to_main(std::function<void()> fn) override;
    void run() override;
    void quit(int status) override;

    ShellHost& host() const { return *host_; }
    NativeWindow* find(std::string_view label) const;
    // Called from the window procedure once a window is gone.
    void window_destroyed(NativeWindow& window);
    // Runs what other threads posted (the message window's procedure calls this).
    void run_posted();
    // The runtime's environment is ready (or failed): web views for every window.
    void environment_ready(HRESULT result, ICoreWebView2Environment* environment);
    bool devtools() const { return options_.automation; }
    // The page of a window as the runtime reports it; empty when unknown.
    std::string page_address(const NativeWindow& window) const;
    // A page message from a window, with its call id and text.
    void page_message(NativeWindow& window, const std::string& source, const std::string& json);

  private:
    void start_environment();
    void attach_view(NativeWindow& window);

    ShellOptions options_;
    HMODULE loader_;
    ShellHost* host_ = nullptr;
    HWND message_window_ = nullptr;
    Com<ICoreWebView2Environment> environment_;
    std::map<std::string, std::unique_ptr<NativeWindow>, std::less<>> windows_;
    std::mutex posted_mutex_;
    std::deque<std::function<void()>> posted_;
};

// The frame of a window from its declaration: hidden, frameless, sized and placed.
HWND create_frame(NativeWindow& window);
// The hidden window other threads post to.
HWND create_message_window(WebView2Backend& backend);
// Wakes the main thread to run what was posted.
void post_wake(HWND message_window);

// Sets up a fresh web view: settings, background, page filter, events, scripts, first page.
void prepare_view(NativeWindow& window, ICoreWebView2Environment* environment);

// The runtime loader beside the executable; on failure says so to the player and exits 3.
HMODULE load_runtime_loader();
// Tells the player the WebView2 runtime is missing and ends with status 3.
[[noreturn]] void runtime_missing(std::string_view detail);

// The options the environment is created with: our page scheme registered.
Com<ICoreWebView2EnvironmentOptions> environment_options();

} // namespace norvane::shell::webview2
