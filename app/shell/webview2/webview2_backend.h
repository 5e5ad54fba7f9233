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

#include <dcomp.h>

namespace norvane::shell::webview2 {

class WebView2Backend;

// The icons a page set on its window, freed when replaced or when the window goes.
class WindowIcons {
  public:
    WindowIcons() = default;
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;
    ~WindowIcons() { reset(nullptr, nullptr); }
    void reset(HICON big, HICON small) {
        if (big_) DestroyIcon(big_);
        if (small_ && small_ != big_) DestroyIcon(small_);
        big_ = big;
        small_ = small;
    }

  private:
    HICON big_ = nullptr;
    HICON small_ = nullptr;
};

// DirectComposition for a see-through window: the web view draws into `visual`, and the
// desktop shows wherever the page is transparent (a windowed web view shows its host window).
struct Composition {
    Com<IDCompositionDevice> device;
    Com<IDCompositionTarget> target;
    Com<IDCompositionVisual> visual;
};

// A composition device, or nullptr where the system has none (wine has only stubs).
std::unique_ptr<Composition> composition_device();

// Roots the device's visual in the window (made with WS_EX_NOREDIRECTIONBITMAP); false if the
// system refuses.
bool compose_into(Composition& composition, HWND hwnd);

// One configured window: its Win32 frame and, once the runtime is ready, its web view.
struct NativeWindow {
    WindowConfig config;
    WebView2Backend* backend = nullptr;
    HWND hwnd = nullptr; // null once destroyed
    Com<ICoreWebView2Controller> controller;
    // Visually hosted windows (the overlay where the system composes): both set.
    std::unique_ptr<Composition> composition;
    Com<ICoreWebView2CompositionController> composition_controller;
    Com<ICoreWebView2> view;
    bool page_wanted = false;  // the shell asked for the page
    bool scripts_in = false;   // the bridge is in place: the page may load
    bool view_visible = false; // what the controller was last told
    WindowIcons icons;

    // Navigates to the window's page once both hold.
    void load_when_ready();

    void show();
    void focus();
    // Keeps the web view over the client area; hidden while the window is minimised.
    void fit_view();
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
    // Tries the environment again after a pause (the message window's timer calls this).
    void retry_environment();
    // A web view's process failed: reload its page, or start the runtime again.
    void process_failed(NativeWindow& window, COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    bool devtools() const { return options_.automation; }
    // The page of a window as the runtime reports it; empty when unknown.
    std::string page_address(const NativeWindow& window) const;
    // A page message from a window, with its call id and text.
    void page_message(NativeWindow& window, const std::string& source, const std::string& json);

  private:
    void start_environment();
    void attach_view(NativeWindow& window);
    // Drops every web view and the environment, then makes them again.
    void restart_runtime();

    std::wstring data_folder_;
    // Tries left while the last run's browser still holds the data folder.
    int busy_retries_ = 0;
    // Times the runtime was started again after its browser process ended.
    int runtime_restarts_ = 0;
    bool restarting_ = false;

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
// Calls backend.retry_environment() on the main thread after this many milliseconds.
void retry_after(HWND message_window, UINT milliseconds);

// Sets up a fresh web view: settings, background, page filter, events, scripts, first page.
void prepare_view(NativeWindow& window, ICoreWebView2Environment* environment);

// The runtime loader beside the executable; on failure says so to the player and exits 3.
HMODULE load_runtime_loader();

// What a failed environment or controller creation means for the player.
enum class StartFailure {
    runtime_missing, // not installed, uninstalled, or older than we need
    folder_busy,     // the data folder is held by a browser started with other options
    access_denied,   // the data folder cannot be created
    folder_blocked,  // a file has the data folder's name
    disk_full,       // too many old runtime versions (or really a full disk)
    other            // the runtime could not start
};
StartFailure classify_start_failure(HRESULT code);
// Tells the player the WebView2 runtime is missing, offers its download page, ends with 3.
[[noreturn]] void runtime_missing(std::string_view detail);
// Tells the player why the web view cannot start (with the code) and ends with status 3.
[[noreturn]] void start_failed(HRESULT code, const std::wstring& data_folder);
// Tells the player the web view's browser keeps ending and ends with status 3.
[[noreturn]] void browser_keeps_failing();

// The options the environment is created with: our page scheme registered.
Com<ICoreWebView2EnvironmentOptions> environment_options();

} // namespace norvane::shell::webview2
