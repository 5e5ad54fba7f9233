// Inside the window shell: GTK and WebKit types, shared by the shell's own files only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/shell/shell.h"

namespace norvane::shell {

// One configured window with its web view and the state of a drag from the page.
struct AppWindow {
    WindowConfig config;
    Shell::Impl* impl = nullptr;
    GtkWidget* window = nullptr; // null once destroyed
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    GdkEvent* last_press = nullptr; // the press a drag starts from
    bool button_down = false;
    bool drag_pending = false;
    int page_restarts = 0;

    ~AppWindow();
    void remember_press(GdkEvent* event);
    // Starts the window move once the pointer, button held, has really moved.
    void maybe_start_drag(double x_root, double y_root, bool button_held);
    // Shows a hidden window, taking the focus only when the window is meant to; a window
    // already up (minimised or not) is left as it is.
    void show();
    void focus();
};

struct Shell::Impl {
    Impl(const CommandTable& table, TaskPool& pool, ShellOptions options)
        : table(table), pool(pool), options(std::move(options)) {}

    const CommandTable& table;
    TaskPool& pool;
    ShellOptions options;
    WebKitWebContext* context = nullptr;
    std::string security_policy;
    std::string main_page; // index.html with this build's service origins
    std::map<std::string, std::unique_ptr<AppWindow>> windows;

    void create_window(const WindowConfig& config);
    void window_destroyed(const std::string& label);
    AppWindow* find(std::string_view label);
    void enable_automation();
};

// A message from a page's window.bridge; always answered, possibly later.
gboolean on_bridge_message(WebKitUserContentManager* content, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer window);

} // namespace norvane::shell
