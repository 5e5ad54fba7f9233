// The name and icon docks and window lists use to group our windows with the menu entry.
#include "app/shell/gtk/gtk_backend.h"

#include "app/shell/pages.h"
#include "app/shell/pixel_art.h"
#include "norvane/build_config.h"

namespace norvane::shell::gtk {

void set_program_identity() {
    // The Wayland app id and the X11 instance name: the desktop entry's id.
    g_set_prgname(config::desktop_entry_id);
}

void set_window_identity() {
    // The X11 class the entry's StartupWMClass names; windows take it when realized.
    gdk_set_program_class(config::window_class);
}

void set_default_icon() {
    // It reaches the windows already up as well.
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    if (theme && gtk_icon_theme_has_icon(theme, config::desktop_entry_id)) {
        gtk_window_set_default_icon_name(config::desktop_entry_id);
        return;
    }
    // Not installed (run from a build folder): the pages' mark, drawn large. Drawn from its
    // cells, not through the SVG loader, which would load librsvg at every start.
    const auto mark = builtin_file("/mark.svg");
    const auto art = mark ? read_pixel_art(*mark) : std::nullopt;
    if (!art) return;
    constexpr int scale = 16;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, art->width * scale, art->height * scale);
    cairo_t* cr = cairo_create(surface);
    for (const auto& r : art->rects) {
        cairo_set_source_rgb(cr, ((r.rgb >> 16) & 0xff) / 255.0, ((r.rgb >> 8) & 0xff) / 255.0,
                             (r.rgb & 0xff) / 255.0);
        cairo_rectangle(cr, r.x * scale, r.y * scale, r.width * scale, r.height * scale);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    GdkPixbuf* icon =
        gdk_pixbuf_get_from_surface(surface, 0, 0, art->width * scale, art->height * scale);
    cairo_surface_destroy(surface);
    if (!icon) return;
    gtk_window_set_default_icon(icon);
    g_object_unref(icon);
}

} // namespace norvane::shell::gtk
