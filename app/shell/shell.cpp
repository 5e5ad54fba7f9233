// Windows, web views and built-in pages on WebKitGTK.
#include "app/shell/shell.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/data_folder.h"
#include "core/identity.h"
#include "app/shell/embedded.h"
#include "app/shell/pages.h"
#include "app/shell/shell_impl.h"
#include "norvane/build_config.h"
#include "platform/platform.h"

namespace norvane::shell {

const std::vector<WindowConfig>& window_configs() {
    static const std::vector<WindowConfig> configs = {
        {.label = "main",
         .page = "index.html",
         .title = "Norvane",
         .width = 820,
         .height = 720,
         .min_width = 640,
         .min_height = 600,
         .centred = true,
         .resizable = true,
         .transparent = false,
         .always_on_top = false,
         .in_taskbar = true,
         .focus_when_shown = true,
         .shadow = true,
         .background_rgb = 0x0f0f12},
        {.label = "overlay",
         .page = "overlay.html",
         .title = "Norvane overlay",
         .width = 900,
         .height = 520,
         .centred = false,
         .resizable = false,
         .transparent = true,
         .always_on_top = true,
         .in_taskbar = false,
         .focus_when_shown = false,
         .shadow = false,
         .background_rgb = std::nullopt},
    };
    return configs;
}

void post_to_main(std::function<void()> fn) {
    auto* boxed = new std::function<void()>(std::move(fn));
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        boxed, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::string page_json(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

GdkRGBA rgba_of(unsigned rgb, double alpha = 1.0) {
    return GdkRGBA{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                   alpha};
}

std::string bridge_source(std::string_view label) {
    std::string source;
    for (const auto& file : shell_scripts())
        if (file.path == "bridge.js") source = std::string(file.bytes());
    const std::string token = "__WINDOW_LABEL__";
    if (auto at = source.find(token); at != std::string::npos)
        source.replace(at, token.size(), label);
    return source;
}

// Serves norvane://app/<path> from the executable (or the test pages in test builds).
void serve_page(WebKitURISchemeRequest* request, gpointer data) {
    auto* impl = static_cast<Shell::Impl*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    GBytes* body = nullptr;
    if (is_builtin_address(uri) && path) {
        if (impl->options.test_pages)
            if (auto text = impl->options.test_pages(path)) {
                auto* owned = new std::string(std::move(*text));
                body = g_bytes_new_with_free_func(
                    owned->data(), owned->size(),
                    [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
            }
        const std::string_view p(path);
        if (!body && (p == "/" || p == "/index.html") && !impl->main_page.empty())
            body = g_bytes_new_static(impl->main_page.data(), impl->main_page.size());
        if (!body)
            if (auto file = builtin_file(path))
                body = g_bytes_new_static(file->data(), file->size());
    }
    if (!body) {
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
        return;
    }
    const gsize size = g_bytes_get_size(body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
    g_bytes_unref(body);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    const std::string type = content_type(path);
    webkit_uri_scheme_response_set_content_type(response, type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // These headers replace the response's own, so the type goes in here as well.
    const bool text =
        type.starts_with("text/") || type == "image/svg+xml" || type == "application/json";
    soup_message_headers_append(headers, "Content-Type",
                                (text ? type + "; charset=utf-8" : type).c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", impl->security_policy.c_str());
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
}

// Only our own pages may load; anything else, and every new window, is refused.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (uri && is_builtin_address(uri)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) {
    return nullptr;
}

// Text fields keep their edit menu; everything else has no browser menu (reload, back...).
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult* hit,
                         gpointer) {
    return webkit_hit_test_result_context_is_editable(hit) ? FALSE : TRUE;
}

gboolean on_button_press(GtkWidget*, GdkEventButton* event, gpointer data) {
    if (event->type == GDK_BUTTON_PRESS)
        static_cast<AppWindow*>(data)->remember_press(reinterpret_cast<GdkEvent*>(event));
    return FALSE;
}

gboolean on_button_release(GtkWidget*, GdkEventButton*, gpointer data) {
    auto* window = static_cast<AppWindow*>(data);
    window->button_down = false;
    window->drag_pending = false;
    return FALSE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    const bool held =
        (event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    static_cast<AppWindow*>(data)->maybe_start_drag(event->x_root, event->y_root, held);
    return FALSE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                               gpointer data) {
    auto* window = static_cast<AppWindow*>(data);
    // A crashed page process leaves a blank window; reload a few times, then leave it.
    if (++window->page_restarts <= 3)
        webkit_web_view_load_uri(view, page_url(window->config.page).c_str());
}

} // namespace

void AppWindow::remember_press(GdkEvent* event) {
    if (last_press) gdk_event_free(last_press);
    last_press = gdk_event_copy(event);
    button_down = true;
    drag_pending = false;
}

void AppWindow::maybe_start_drag(double x_root, double y_root, bool button_held) {
    if (!drag_pending || !last_press) return;
    if (!button_held) {
        drag_pending = false;
        return;
    }
    double px = 0, py = 0;
    gdk_event_get_root_coords(last_press, &px, &py);
    // A press without movement stays a click, so double clicks still reach the page.
    if (std::abs(x_root - px) < 4 && std::abs(y_root - py) < 4) return;
    drag_pending = false;
    guint button = 1;
    gdk_event_get_button(last_press, &button);
    gtk_window_begin_move_drag(GTK_WINDOW(window), static_cast<gint>(button), static_cast<gint>(px),
                               static_cast<gint>(py), gdk_event_get_time(last_press));
}

AppWindow::~AppWindow() {
    if (last_press) gdk_event_free(last_press);
}

Shell::Shell(const CommandTable& table, TaskPool& pool, ShellOptions options)
    : impl_(std::make_unique<Impl>(table, pool, std::move(options))) {
    auto& impl = *impl_;
    impl.security_policy = content_security_policy(config::avatar_url, config::stats_url);
    if (auto index = builtin_file("/index.html"))
        impl.main_page = with_service_origins(*index, config::avatar_url, config::stats_url);

    // One data manager for both windows: they share page storage (language, accent).
    WebKitWebsiteDataManager* data = nullptr;
    if (auto local = platform::env("LOCALAPPDATA")) {
        const auto base = std::filesystem::path(*local) / app_identifier / "webview";
        const auto cache = std::filesystem::path(*local) / app_identifier / "webview-cache";
        data = webkit_website_data_manager_new("base-data-directory", base.c_str(),
                                               "base-cache-directory", cache.c_str(), nullptr);
    } else {
        data = webkit_website_data_manager_new_ephemeral();
    }
    impl.context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_cache_model(impl.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(impl.context, std::string(page_scheme).c_str(),
                                           serve_page, &impl, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(impl.context);
    webkit_security_manager_register_uri_scheme_as_secure(security,
                                                          std::string(page_scheme).c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security,
                                                                std::string(page_scheme).c_str());
    if (impl.options.automation) impl.enable_automation();
}

Shell::~Shell() = default;

void Shell::create_windows() {
    for (const auto& config : window_configs())
        impl_->create_window(config);
}

void Shell::Impl::create_window(const WindowConfig& config) {
    auto owned = std::make_unique<AppWindow>();
    AppWindow* w = owned.get();
    w->config = config;
    w->impl = this;

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w->window = window;
    gtk_window_set_title(GTK_WINDOW(window), config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), config.width, config.height);
    if (config.min_width > 0) {
        GdkGeometry hints{};
        hints.min_width = config.min_width;
        hints.min_height = config.min_height;
        gtk_window_set_geometry_hints(GTK_WINDOW(window), nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    if (!config.resizable) gtk_widget_set_size_request(window, config.width, config.height);
    gtk_window_set_resizable(GTK_WINDOW(window), config.resizable);
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    if (config.centred) gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(window), config.always_on_top);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), !config.in_taskbar);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(window), !config.in_taskbar);
    gtk_window_set_focus_on_map(GTK_WINDOW(window), config.focus_when_shown);
    if (!config.in_taskbar)
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
    if (config.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(window);
        // Without a compositor (Xvfb) there is no alpha visual and the window stays opaque.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
            visual && gdk_screen_is_composited(screen))
            gtk_widget_set_visual(window, visual);
        gtk_widget_set_app_paintable(window, TRUE);
    }

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string source = bridge_source(config.label);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "norvane",
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::norvane",
                     G_CALLBACK(on_bridge_message), w);

    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, options.automation);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, options.page_console);

    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", content, "settings", settings,
                                              "is-controlled-by-automation",
                                              static_cast<gboolean>(options.automation), nullptr));
    g_object_unref(content);
    g_object_unref(settings);
    w->view = view;
    w->content = content;

    const GdkRGBA background =
        config.background_rgb ? rgba_of(*config.background_rgb) : rgba_of(0, 0.0);
    webkit_web_view_set_background_color(view, &background);

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), w);
    g_signal_connect(view, "create", G_CALLBACK(on_create), w);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), w);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), w);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), w);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), w);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), w);
    g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                         auto* w = static_cast<AppWindow*>(data);
                         w->impl->window_destroyed(w->config.label);
                     }),
                     w);

    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view)); // the window itself stays hidden
    // The native window exists from the start (unmapped), so showing later is only a map.
    gtk_widget_realize(window);
    webkit_web_view_load_uri(view, page_url(config.page).c_str());
    windows.emplace(config.label, std::move(owned));
}

void Shell::Impl::window_destroyed(const std::string& label) {
    // Closing the main window ends the app, even with the hidden overlay still there.
    if (label == "main") quit_app(0);
    if (auto it = windows.find(label); it != windows.end()) {
        it->second->window = nullptr;
        it->second->view = nullptr;
    }
}

AppWindow* Shell::Impl::find(std::string_view label) {
    auto it = windows.find(std::string(label));
    if (it == windows.end() || !it->second->window) return nullptr;
    return it->second.get();
}

void Shell::run() {
    gtk_main();
}

bool Shell::has_window(std::string_view label) const {
    return impl_->find(label) != nullptr;
}

void Shell::show(std::string_view label) {
    if (auto* w = impl_->find(label)) w->show();
}

void Shell::show_if_hidden(std::string_view label) {
    if (auto* w = impl_->find(label); w && !gtk_widget_get_visible(w->window)) w->show();
}

void Shell::bring_back(std::string_view label) {
    auto* w = impl_->find(label);
    if (!w) return;
    gtk_window_deiconify(GTK_WINDOW(w->window));
    gtk_widget_show(w->window);
    w->focus();
}

void Shell::emit(std::string_view label, std::string_view event, const Json& payload) {
    const std::string script = "window.__norvaneEmit && window.__norvaneEmit(" +
                               page_json(Json(std::string(event))) + "," + page_json(payload) + ")";
    for (auto& [name, w] : impl_->windows) {
        if (!label.empty() && name != label) continue;
        if (!w->view) continue;
        webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr,
                                            nullptr, nullptr);
    }
}

} // namespace norvane::shell
