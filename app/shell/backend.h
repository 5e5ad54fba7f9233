// The seam between the portable shell and a web-view backend (WebKitGTK today, WebView2 next).
// A backend owns the native windows and web views; everything else is the shell's.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/shell/page_server.h"
#include "app/shell/shell_options.h"
#include "app/shell/window_config.h"
#include "platform/desktop_watch.h"

namespace norvane::shell {

// One page call waiting for its answer. Delivered once, and released, on the main thread.
class PendingAnswer {
  public:
    virtual ~PendingAnswer() = default;
    // Settles the page's promise with the answer envelope (JSON text).
    virtual void deliver(std::string_view envelope) = 0;
};
using Answer = std::shared_ptr<PendingAnswer>;

// A bridge message as it reached the backend.
struct PageMessage {
    std::string label;               // the window it came from
    std::string page_address;        // the page showing there; empty once the window is gone
    std::optional<std::string> text; // nullopt when the page sent something other than text
};

// What the shell offers its backend. Called on the main thread only.
class ShellHost {
  public:
    virtual ~ShellHost() = default;
    // Every bridge message; the answer always comes, possibly later.
    virtual void page_message(PageMessage message, Answer answer) = 0;
    // A request for a built-in page address; nullopt: not found.
    virtual std::optional<PageResponse> page_request(std::string_view address,
                                                     std::string_view path) const = 0;
    // A window is gone: closed by the player, the window manager or its page.
    virtual void window_closed(std::string_view label) = 0;
    // The window's page has loaded: its scripts have run and its listeners are in place.
    virtual void page_loaded(std::string_view label) = 0;
};

// The operations a backend provides. Windows are named by their label; an operation on a
// window that does not exist (or no longer does) does nothing. Main thread only, except
// post_to_main.
class Backend {
  public:
    virtual ~Backend() = default;

    // Where messages, page requests and closed windows go; set once before any window exists.
    virtual void attach(ShellHost& host) = 0;
    // A window from its declaration, hidden, with the bridge script injected; its page is not
    // loaded yet. Every window's pages share one web process and one page storage.
    virtual void create_window(const WindowConfig& config) = 0;
    // Starts loading the window's page; the host hears page_loaded once it has.
    virtual void load_page(std::string_view label) = 0;
    virtual bool has_window(std::string_view label) const = 0;
    // Shows a hidden window, focused when its declaration says so; a window already up
    // (minimised or not) is left as it is.
    virtual void show(std::string_view label) = 0;
    // Un-minimises, shows and focuses the window.
    virtual void bring_back(std::string_view label) = 0;
    virtual void minimize(std::string_view label) = 0;
    virtual void toggle_maximize(std::string_view label) = 0;
    virtual void close(std::string_view label) = 0;
    // Shows the window at this place above the others without taking the focus; clicks pass
    // through it to the window below (the overlay over the game).
    virtual void show_passive(std::string_view label, const platform::ScreenRect& at) = 0;
    // Hides the window: unmapped, its page kept.
    virtual void hide(std::string_view label) = 0;
    // Moves the window with the pointer once the button held since the last press moves.
    virtual void start_dragging(std::string_view label) = 0;
    // The window's icon from PNG bytes; the failure sentence when they are not a PNG image.
    virtual std::expected<void, std::string> set_icon(std::string_view label,
                                                      std::string_view png) = 0;
    // Runs a script in the window's page (how events reach the pages).
    virtual void run_script(std::string_view label, std::string_view script) = 0;
    // Runs a function on the main thread, from any thread.
    virtual void post_to_main(std::function<void()> fn) = 0;
    // Runs the event loop until the app quits.
    virtual void run() = 0;
    // Ends the app with this status, without waiting for running tasks.
    virtual void quit(int status) = 0;
};

// Prepares the process for this build's desktop before anything reads the environment.
void prepare_desktop_environment();

// This build's backend; nullptr when it cannot start (no display).
std::unique_ptr<Backend> make_backend(int& argc, char**& argv, const ShellOptions& options);

} // namespace norvane::shell
