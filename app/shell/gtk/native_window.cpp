// A configured window on GTK with its WebKit view: frame, stacking, navigation rules, drags.
#include <cmath>

#include "app/shell/gtk/gtk_backend.h"
#include "app/shell/pages.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace norvane::shell::gtk {

namespace {

GdkRGBA rgba_of(unsigned rgb, double alpha = 1.0) {
    return GdkRGBA{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0,
                   alpha};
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
        static_cast<NativeWindow*>(data)->remember_press(reinterpret_cast<GdkEvent*>(event));
    return FALSE;
}

gboolean on_button_release(GtkWidget*, GdkEventButton*, gpointer data) {
    auto* window = static_cast<NativeWindow*>(data);
    window->button_down = false;
    window->drag_pending = false;
    return FALSE;
}

gboolean on_motion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    const bool held =
        (event->state & (GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK)) != 0;
    static_cast<NativeWindow*>(data)->maybe_start_drag(event->x_root, event->y_root, held);
    return FALSE;
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                               gpointer data) {
    auto* window = static_cast<NativeWindow*>(data);
    // A crashed page process leaves a blank window; reload a few times, then leave it. A page
    // that was never loaded (the overlay's, not needed yet) stays unloaded.
    if (webkit_web_view_get_uri(view) && ++window->page_restarts <= 3)
        webkit_web_view_load_uri(view, page_url(window->config.page).c_str());
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
    auto* window = static_cast<NativeWindow*>(data);
    if (event == WEBKIT_LOAD_FINISHED) window->backend->host().page_loaded(window->config.label);
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<NativeWindow*>(data);
    window->backend->window_destroyed(*window);
}

// How much of a translucent window shows: the game stays readable behind the overlay.
constexpr double translucent_window_opacity = 0.86;

GtkWidget* frame_window(const WindowConfig& config) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* gtk = GTK_WINDOW(window);
    gtk_window_set_title(gtk, config.title.c_str());
    gtk_window_set_default_size(gtk, config.width, config.height);
    if (config.min_width > 0) {
        GdkGeometry hints{};
        hints.min_width = config.min_width;
        hints.min_height = config.min_height;
        gtk_window_set_geometry_hints(gtk, nullptr, &hints, GDK_HINT_MIN_SIZE);
    }
    if (!config.resizable) gtk_widget_set_size_request(window, config.width, config.height);
    gtk_window_set_resizable(gtk, config.resizable);
    gtk_window_set_decorated(gtk, FALSE);
    if (config.centred) gtk_window_set_position(gtk, GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(gtk, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(gtk, !config.in_taskbar);
    gtk_window_set_skip_pager_hint(gtk, !config.in_taskbar);
    gtk_window_set_focus_on_map(gtk, config.focus_when_shown);
    if (!config.in_taskbar) gtk_window_set_type_hint(gtk, GDK_WINDOW_TYPE_HINT_UTILITY);
    if (config.transparent) {
        GdkScreen* screen = gtk_widget_get_screen(window);
        // Without a compositor (Xvfb) there is no alpha visual and the window stays opaque.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen);
            visual && gdk_screen_is_composited(screen))
            gtk_widget_set_visual(window, visual);
        gtk_widget_set_app_paintable(window, TRUE);
        // WebKitGTK paints a change over the frame before wherever the page is translucent
        // (old rows would stay visible), so the page draws its panel opaque and the window
        // is seen through as a whole (where a compositor runs).
        gtk_widget_set_opacity(window, translucent_window_opacity);
    }
    return window;
}

WebKitWebView* page_view(NativeWindow& w, const ViewSetup& setup, const ShellOptions& options) {
    const auto content = adopt(webkit_user_content_manager_new());
    const std::string source = bridge_script(w.config.label);
    const UserScriptPtr script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());
    webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "norvane",
                                                                           nullptr);
    g_signal_connect(content.get(), "script-message-with-reply-received::norvane",
                     G_CALLBACK(on_bridge_message), &w);

    const auto settings = adopt(webkit_settings_new());
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
    webkit_settings_set_enable_developer_extras(settings.get(), options.automation);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings.get(), FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(),
                                                                options.page_console);
    if (setup.software_rendering)
        webkit_settings_set_hardware_acceleration_policy(settings.get(),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    // Floating: the window takes it over when the view is added. A related view takes its
    // context (and so the page storage) from the view it joins.
    const gboolean automated = options.automation;
    auto* view = WEBKIT_WEB_VIEW(
        setup.related
            ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", setup.related,
                           "user-content-manager", content.get(), "settings", settings.get(),
                           "is-controlled-by-automation", automated, nullptr)
            : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context,
                           "user-content-manager", content.get(), "settings", settings.get(),
                           "is-controlled-by-automation", automated, nullptr));
    const GdkRGBA background =
        w.config.background_rgb ? rgba_of(*w.config.background_rgb) : rgba_of(0, 0.0);
    webkit_web_view_set_background_color(view, &background);

    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &w);
    g_signal_connect(view, "create", G_CALLBACK(on_create), &w);
    g_signal_connect(view, "context-menu", G_CALLBACK(on_context_menu), &w);
    g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), &w);
    g_signal_connect(view, "button-release-event", G_CALLBACK(on_button_release), &w);
    g_signal_connect(view, "motion-notify-event", G_CALLBACK(on_motion), &w);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &w);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &w);
    return view;
}

} // namespace

std::unique_ptr<NativeWindow> build_window(GtkBackend& backend, const ViewSetup& setup,
                                           const WindowConfig& config,
                                           const ShellOptions& options) {
    auto w = std::make_unique<NativeWindow>();
    w->config = config;
    w->backend = &backend;
    w->window = frame_window(config);
    w->view = page_view(*w, setup, options);
    g_signal_connect(w->window, "destroy", G_CALLBACK(on_destroy), w.get());

    GtkWidget* content = GTK_WIDGET(w->view);
    // Without a frame the window manager has no border to resize by: the window brings its own.
    if (config.resizable) content = with_resize_zones(w->window, content);
    gtk_container_add(GTK_CONTAINER(w->window), content);
    gtk_widget_show_all(content); // the window itself stays hidden
    return w;
}

void NativeWindow::realize() {
    // The native window exists from the start (unmapped), so showing later is only a map.
    if (window && !gtk_widget_get_realized(window)) gtk_widget_realize(window);
}

void NativeWindow::remember_press(GdkEvent* event) {
    last_press.reset(gdk_event_copy(event));
    button_down = true;
    drag_pending = false;
}

void NativeWindow::maybe_start_drag(double x_root, double y_root, bool button_held) {
    if (!drag_pending || !last_press) return;
    if (!button_held) {
        drag_pending = false;
        return;
    }
    double px = 0, py = 0;
    gdk_event_get_root_coords(last_press.get(), &px, &py);
    // A press without movement stays a click, so double clicks still reach the page.
    if (std::abs(x_root - px) < 4 && std::abs(y_root - py) < 4) return;
    drag_pending = false;
    guint button = 1;
    gdk_event_get_button(last_press.get(), &button);
    gtk_window_begin_move_drag(GTK_WINDOW(window), static_cast<gint>(button), static_cast<gint>(px),
                               static_cast<gint>(py), gdk_event_get_time(last_press.get()));
}

void NativeWindow::show() {
    if (!window) return;
    // Showing a window that is already up changes nothing: the page's late first-show request
    // must not bring back a window the player has just minimised.
    if (gtk_widget_get_visible(window)) return;
    gtk_widget_show(window);
    if (config.focus_when_shown) focus();
}

void NativeWindow::focus() {
    if (!window) return;
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    // A real server time lets the window manager hand over the focus.
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (gdk && GDK_IS_X11_WINDOW(gdk)) time = gdk_x11_get_server_time(gdk);
#endif
    gtk_window_present_with_time(GTK_WINDOW(window), time);
}

std::expected<void, std::string> GtkBackend::set_icon(std::string_view label,
                                                      std::string_view png) {
    auto* w = find(label);
    if (!w) return {};
    const auto loader = adopt(gdk_pixbuf_loader_new_with_type("png", nullptr));
    GError* raw = nullptr;
    const bool read =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(png.data()),
                                png.size(), &raw) &&
        gdk_pixbuf_loader_close(loader.get(), &raw);
    const GErrorPtr error(raw);
    if (!read) {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        return std::unexpected(std::string("not a PNG image: ") + (error ? error->message : "?"));
    }
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get()))
        gtk_window_set_icon(GTK_WINDOW(w->window), icon);
    return {};
}

} // namespace norvane::shell::gtk
