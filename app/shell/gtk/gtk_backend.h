// The WebKitGTK backend's own types, shared by the files of app/shell/gtk/ only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shell/backend.h"
#include "app/shell/gtk/owned.h"

namespace norvane::shell::gtk {

class GtkBackend;

// One configured window with its web view and the state of a drag from the page.
struct NativeWindow {
    WindowConfig config;
    GtkBackend* backend = nullptr;
    GtkWidget* window = nullptr;   // a toplevel, owned by GTK; null once destroyed
    WebKitWebView* view = nullptr; // owned by the window
    GdkEventPtr last_press;        // the press a drag starts from
    bool button_down = false;
    bool drag_pending = false;
    int page_restarts = 0;

    void remember_press(GdkEvent* event);
    // Starts the window move once the pointer, button held, has really moved.
    void maybe_start_drag(double x_root, double y_root, bool button_held);
    void show();
    void focus();
    void realize();
};

class GtkBackend final : public Backend {
  public:
    explicit GtkBackend(const ShellOptions& options);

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
    // A window that still exists; nullptr otherwise.
    NativeWindow* find(std::string_view label);
    // Called by a window's "destroy" signal.
    void window_destroyed(NativeWindow& window);

  private:
    void build(const WindowConfig& config);
    void build_pending();
    void finish_start();
    bool pending(std::string_view label) const;
    NativeWindow* built(std::string_view label) const;

    ShellOptions options_;
    ShellHost* host_ = nullptr;
    GObjectPtr<WebKitWebContext> context_;
    bool software_rendering_;
    std::map<std::string, std::unique_ptr<NativeWindow>, std::less<>> windows_;
    std::vector<WindowConfig> pending_; // declared, built by finish_start
    bool started_ = false;              // finish_start has run
};

// Serves norvane://app/<path> through the shell's page rules.
void serve_page(WebKitURISchemeRequest* request, gpointer backend);

// A message from a page's window.bridge, handed to the shell with its answer.
gboolean on_bridge_message(WebKitUserContentManager* content, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer window);

// Lets WebKitWebDriver drive the windows (test builds only).
void enable_automation(WebKitWebContext* context, GtkBackend& backend);

// What a new window's web view shares and how it draws.
struct ViewSetup {
    WebKitWebContext* context = nullptr;
    WebKitWebView* related = nullptr; // a view whose web process the new one joins
    bool software_rendering = false;  // no compositing: WebKit's own policy otherwise
};

// The builder of a window and its web view, from its declaration; the page is not loaded.
std::unique_ptr<NativeWindow> build_window(GtkBackend& backend, const ViewSetup& setup,
                                           const WindowConfig& config, const ShellOptions& options);

// The content of a frameless resizable window, under zones along its edges and corners that
// resize the window by a drag.
GtkWidget* with_resize_zones(GtkWidget* window, GtkWidget* content);
// Asks GTK for the dark variant of its theme (pop-ups of the pages' form controls). It reloads
// the theme.
void prefer_dark_theme();

// Names the program for the desktop before GTK starts.
void set_program_identity();
// The window class that matches the desktop entry; before any window is realized.
void set_window_identity();
// The default icon of the windows: the desktop entry's, or the pages' mark in a build folder.
// Reads the icon theme.
void set_default_icon();
// True where WebKit could only composite in software: no GPU render node, or software GL forced.
bool software_rendering();

} // namespace norvane::shell::gtk
