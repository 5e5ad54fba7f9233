// The window shell: the two windows, their web views, the page bridge and the events.
// Runs on the GTK main thread; `post_to_main` is the way in from other threads.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace norvane {
class CommandTable;
class TaskPool;
} // namespace norvane

namespace norvane::shell {

// Extra page source for test builds: files it knows replace the built-in ones.
using PageSource = std::function<std::optional<std::string>(std::string_view path)>;

struct ShellOptions {
    bool automation = false;   // let WebKitWebDriver drive the windows (test builds only)
    PageSource test_pages;     // empty in the app
    bool page_console = false; // page console messages on stdout (test builds only)
};

struct WindowConfig {
    std::string label;
    std::string page;
    std::string title;
    int width = 0;
    int height = 0;
    int min_width = 0; // 0: no minimum
    int min_height = 0;
    bool centred = false;
    bool resizable = true;
    bool transparent = false;
    bool always_on_top = false;
    bool in_taskbar = true;
    bool focus_when_shown = true;
    bool shadow = true;
    std::optional<unsigned> background_rgb; // 0xRRGGBB behind the page
};

// The main and the overlay window, as declared for the app.
const std::vector<WindowConfig>& window_configs();

class Shell {
  public:
    Shell(const CommandTable& table, TaskPool& pool, ShellOptions options);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Creates every configured window, hidden, with its page loading.
    void create_windows();
    // Runs the event loop until the app quits.
    void run();

    bool has_window(std::string_view label) const;
    // Shows a window; the main window also takes the focus.
    void show(std::string_view label);
    // Un-minimises, shows and focuses a window (a second start without "--update").
    void bring_back(std::string_view label);
    // Shows the window unless it is already visible (the delayed first show).
    void show_if_hidden(std::string_view label);
    // Sends an event to one window's page, or to every page when label is empty.
    void emit(std::string_view label, std::string_view event, const Json& payload);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// Runs a function on the GTK main thread (safe from any thread).
void post_to_main(std::function<void()> fn);

// Ends the process with this status, without waiting for running tasks.
[[noreturn]] void quit_app(int status);

// JSON text for the page; invalid UTF-8 from files is replaced instead of failing.
std::string page_json(const Json& value);

} // namespace norvane::shell
