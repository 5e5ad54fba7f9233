// The backend on GTK 3 and WebKitGTK: one web context for both windows, the event loop.
#include "app/shell/gtk/gtk_backend.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

#include <unistd.h>

#include "app/shell/pages.h"
#include "core/identity.h"
#include "platform/platform.h"

namespace norvane::shell {

std::unique_ptr<Backend> make_backend(int& argc, char**& argv, const ShellOptions& options) {
    gtk::set_program_identity();
    if (!gtk_init_check(&argc, &argv)) return nullptr;
    gtk::set_window_identity();
    return std::make_unique<gtk::GtkBackend>(options);
}

namespace gtk {

namespace {

// One data manager for both windows: they share page storage (language, accent).
GObjectPtr<WebKitWebsiteDataManager> website_data() {
    if (auto local = platform::env("LOCALAPPDATA")) {
        const auto base = std::filesystem::path(*local) / app_identifier / "webview";
        const auto cache = std::filesystem::path(*local) / app_identifier / "webview-cache";
        return adopt(webkit_website_data_manager_new(
            "base-data-directory", base.c_str(), "base-cache-directory", cache.c_str(), nullptr));
    }
    return adopt(webkit_website_data_manager_new_ephemeral());
}

} // namespace

GtkBackend::GtkBackend(const ShellOptions& options)
    : options_(options), software_rendering_(software_rendering()) {
    const auto data = website_data();
    context_ = adopt(webkit_web_context_new_with_website_data_manager(data.get()));
    // Not DOCUMENT_VIEWER: without a memory cache every preloaded script is fetched again by the
    // parser. Pages are never navigated, so the browser model's page cache stays empty.
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
    const std::string scheme(page_scheme);
    webkit_web_context_register_uri_scheme(context_.get(), scheme.c_str(), serve_page, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
    if (options_.automation) enable_automation(context_.get(), *this);
    // Without a window to show (update mode), the rest of the start comes a little later.
    g_timeout_add_full(
        G_PRIORITY_LOW, 1500,
        [](gpointer self) -> gboolean {
            static_cast<GtkBackend*>(self)->finish_start();
            return G_SOURCE_REMOVE;
        },
        this, nullptr);
}

// What the first page does not need: the default icon, windows whose page loads when needed,
// the dark theme. It waits until the main window is shown, because the first page's web process
// waits on this thread at times while it starts; this is 20-40 ms of work.
void GtkBackend::finish_start() {
    if (std::exchange(started_, true)) return;
    set_default_icon();
    build_pending();
    prefer_dark_theme();
}

void GtkBackend::attach(ShellHost& host) {
    host_ = &host;
}

void GtkBackend::create_window(const WindowConfig& config) {
    // A window whose page waits until needed is built once the main window shows (or when
    // something asks for it): the first page's web process starts without waiting for it.
    if (config.page_when_needed && !windows_.empty() && !started_) {
        pending_.push_back(config);
        return;
    }
    build(config);
}

void GtkBackend::build(const WindowConfig& config) {
    ViewSetup setup{.context = context_.get(), .software_rendering = software_rendering_};
    // Later windows join the first one's web process: one process to start and to hold.
    for (const auto& [label, window] : windows_)
        if (window->view) {
            setup.related = window->view;
            break;
        }
    auto window = build_window(*this, setup, config, options_);
    // A window whose page loads now is realized once the load was asked for (load_page), so its
    // web process starts first.
    if (config.page_when_needed) window->realize();
    windows_.insert_or_assign(config.label, std::move(window));
}

void GtkBackend::build_pending() {
    for (const auto& config : std::exchange(pending_, {}))
        build(config);
}

void GtkBackend::load_page(std::string_view label) {
    auto* w = find(label);
    if (!w || !w->view) return;
    webkit_web_view_load_uri(w->view, page_url(w->config.page).c_str());
    w->realize();
}

bool GtkBackend::pending(std::string_view label) const {
    return std::ranges::find(pending_, label, &WindowConfig::label) != pending_.end();
}

NativeWindow* GtkBackend::built(std::string_view label) const {
    auto it = windows_.find(label);
    if (it == windows_.end() || !it->second->window) return nullptr;
    return it->second.get();
}

NativeWindow* GtkBackend::find(std::string_view label) {
    // Asked for before the loop built it: build it now.
    if (pending(label)) build_pending();
    return built(label);
}

void GtkBackend::window_destroyed(NativeWindow& window) {
    window.window = nullptr;
    window.view = nullptr;
    host_->window_closed(window.config.label);
}

bool GtkBackend::has_window(std::string_view label) const {
    return pending(label) || built(label) != nullptr;
}

void GtkBackend::show(std::string_view label) {
    if (auto* w = find(label)) w->show();
    finish_start();
}

void GtkBackend::bring_back(std::string_view label) {
    auto* w = find(label);
    if (!w) return;
    gtk_window_deiconify(GTK_WINDOW(w->window));
    gtk_widget_show(w->window);
    w->focus();
    finish_start();
}

void GtkBackend::minimize(std::string_view label) {
    if (auto* w = find(label)) gtk_window_iconify(GTK_WINDOW(w->window));
}

void GtkBackend::toggle_maximize(std::string_view label) {
    auto* w = find(label);
    if (!w) return;
    GtkWindow* window = GTK_WINDOW(w->window);
    if (gtk_window_is_maximized(window))
        gtk_window_unmaximize(window);
    else
        gtk_window_maximize(window);
}

void GtkBackend::close(std::string_view label) {
    if (auto* w = find(label)) gtk_window_close(GTK_WINDOW(w->window));
}

void GtkBackend::start_dragging(std::string_view label) {
    // The move itself starts on the next motion with the button still held.
    if (auto* w = find(label)) w->drag_pending = w->button_down && w->last_press;
}

void GtkBackend::run_script(std::string_view label, std::string_view script) {
    auto* w = find(label);
    if (!w || !w->view) return;
    webkit_web_view_evaluate_javascript(w->view, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void GtkBackend::post_to_main(std::function<void()> fn) {
    auto* boxed = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void GtkBackend::run() {
    gtk_main();
}

void GtkBackend::quit(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    // Running tasks are not waited for: the player closed the app.
    ::_exit(status);
}

} // namespace gtk
} // namespace norvane::shell
