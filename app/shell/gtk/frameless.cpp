// What a frameless main window needs from GTK that a system frame would give: resize zones along
// its edges and corners, and the dark look of GTK's own pop-ups (select lists, colour picker).
#include "app/shell/gtk/gtk_backend.h"

namespace norvane::shell::gtk {

namespace {

// Thin enough to leave the page its clicks, wide enough to hit; corners a little larger.
constexpr int edge_zone = 5;
constexpr int corner_zone = 12;

struct Zone {
    GdkWindowEdge edge;
    GtkAlign x;
    GtkAlign y;
    const char* cursor;
};

// Edges first, corners last: a corner lies over the ends of its two edges.
constexpr Zone zones[] = {
    {GDK_WINDOW_EDGE_NORTH, GTK_ALIGN_FILL, GTK_ALIGN_START, "n-resize"},
    {GDK_WINDOW_EDGE_SOUTH, GTK_ALIGN_FILL, GTK_ALIGN_END, "s-resize"},
    {GDK_WINDOW_EDGE_WEST, GTK_ALIGN_START, GTK_ALIGN_FILL, "w-resize"},
    {GDK_WINDOW_EDGE_EAST, GTK_ALIGN_END, GTK_ALIGN_FILL, "e-resize"},
    {GDK_WINDOW_EDGE_NORTH_WEST, GTK_ALIGN_START, GTK_ALIGN_START, "nw-resize"},
    {GDK_WINDOW_EDGE_NORTH_EAST, GTK_ALIGN_END, GTK_ALIGN_START, "ne-resize"},
    {GDK_WINDOW_EDGE_SOUTH_WEST, GTK_ALIGN_START, GTK_ALIGN_END, "sw-resize"},
    {GDK_WINDOW_EDGE_SOUTH_EAST, GTK_ALIGN_END, GTK_ALIGN_END, "se-resize"},
};

gboolean on_zone_press(GtkWidget* zone, GdkEventButton* event, gpointer data) {
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const auto* z = static_cast<const Zone*>(data);
    // The window manager runs the resize, as it would from a frame's border.
    gtk_window_begin_resize_drag(GTK_WINDOW(gtk_widget_get_toplevel(zone)), z->edge,
                                 static_cast<gint>(event->button), static_cast<gint>(event->x_root),
                                 static_cast<gint>(event->y_root), event->time);
    return TRUE;
}

void on_zone_realize(GtkWidget* zone, gpointer data) {
    const auto* z = static_cast<const Zone*>(data);
    if (GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(zone), z->cursor)) {
        gdk_window_set_cursor(gtk_widget_get_window(zone), cursor);
        g_object_unref(cursor);
    }
}

// A maximised or tiled window has no edge to drag: the zones step aside for the page.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer overlay) {
    constexpr auto pinned = static_cast<GdkWindowState>(
        GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED);
    const bool free = (event->new_window_state & pinned) == 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(overlay));
    for (GList* c = children; c; c = c->next)
        if (g_object_get_data(G_OBJECT(c->data), "norvane-resize-zone"))
            gtk_widget_set_visible(GTK_WIDGET(c->data), free);
    g_list_free(children);
    return FALSE;
}

} // namespace

GtkWidget* with_resize_zones(GtkWidget* window, GtkWidget* content) {
    GtkWidget* overlay = gtk_overlay_new();
    gtk_container_add(GTK_CONTAINER(overlay), content);
    for (const Zone& z : zones) {
        GtkWidget* zone = gtk_event_box_new();
        // Its own (transparent) window carries the resize cursor and takes the press.
        gtk_event_box_set_visible_window(GTK_EVENT_BOX(zone), TRUE);
        gtk_widget_set_app_paintable(zone, TRUE);
        const bool corner = z.x != GTK_ALIGN_FILL && z.y != GTK_ALIGN_FILL;
        gtk_widget_set_size_request(zone,
                                    z.x == GTK_ALIGN_FILL ? -1
                                    : corner              ? corner_zone
                                                          : edge_zone,
                                    z.y == GTK_ALIGN_FILL ? -1
                                    : corner              ? corner_zone
                                                          : edge_zone);
        gtk_widget_set_halign(zone, z.x);
        gtk_widget_set_valign(zone, z.y);
        g_object_set_data(G_OBJECT(zone), "norvane-resize-zone", const_cast<Zone*>(&z));
        g_signal_connect(zone, "button-press-event", G_CALLBACK(on_zone_press),
                         const_cast<Zone*>(&z));
        g_signal_connect(zone, "realize", G_CALLBACK(on_zone_realize), const_cast<Zone*>(&z));
        gtk_overlay_add_overlay(GTK_OVERLAY(overlay), zone);
    }
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), overlay);
    return overlay;
}

void prefer_dark_theme() {
    // The app is dark; GTK's pop-ups for the pages' controls follow this setting.
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_set(settings, "gtk-application-prefer-dark-theme", TRUE, nullptr);
}

} // namespace norvane::shell::gtk
