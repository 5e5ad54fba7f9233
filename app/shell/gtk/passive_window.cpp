// The overlay over the game: shown without the focus, clicks passing through, unmapped when hidden.
#include "app/shell/gtk/gtk_backend.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace norvane::shell::gtk {

void GtkBackend::show_passive(std::string_view label, const platform::ScreenRect& at) {
    auto* w = find(label);
    if (!w || !w->window) return;
    GtkWindow* gtk = GTK_WINDOW(w->window);
    GdkWindow* gdk = gtk_widget_get_window(w->window);
    if (!gtk_widget_get_visible(w->window)) {
        gtk_window_set_accept_focus(gtk, FALSE);
        gtk_window_set_focus_on_map(gtk, FALSE);
        // Unmanaged: no window manager frame to catch the clicks the window lets through, no
        // focus handed to it, no taskbar entry.
        if (gdk) gdk_window_set_override_redirect(gdk, TRUE);
        // An empty input shape: every click reaches the window below, the game.
        cairo_region_t* none = cairo_region_create();
        gtk_widget_input_shape_combine_region(w->window, none);
        cairo_region_destroy(none);
    }
    gtk_widget_set_size_request(w->window, at.width, at.height);
    gtk_window_resize(gtk, at.width, at.height);
    gtk_window_move(gtk, at.x, at.y);
    if (gdk) gdk_window_move_resize(gdk, at.x, at.y, at.width, at.height);
    if (!gtk_widget_get_visible(w->window)) gtk_widget_show(w->window);
    if (gdk) gdk_window_raise(gdk);
}

void GtkBackend::hide(std::string_view label) {
    auto* w = find(label);
    if (w && w->window && gtk_widget_get_visible(w->window)) gtk_widget_hide(w->window);
}

} // namespace norvane::shell::gtk
