// The name and icon docks and window lists use to group our windows with the menu entry.
#include "app/shell/gtk/gtk_backend.h"

#include "app/shell/gtk/owned.h"
#include "app/shell/pages.h"
#include "norvane/build_config.h"

namespace norvane::shell::gtk {

void set_program_identity() {
    // The Wayland app id and the X11 instance name: the desktop entry's id.
    g_set_prgname(config::desktop_entry_id);
}

void set_window_identity() {
    // The X11 class the entry's StartupWMClass names.
    gdk_set_program_class(config::window_class);
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    if (theme && gtk_icon_theme_has_icon(theme, config::desktop_entry_id)) {
        gtk_window_set_default_icon_name(config::desktop_entry_id);
        return;
    }
    // Not installed (run from a build folder): the pages' mark, drawn large.
    auto mark = builtin_file("/mark.svg");
    if (!mark) return;
    auto loader = adopt(gdk_pixbuf_loader_new_with_type("svg", nullptr));
    if (!loader) return;
    gdk_pixbuf_loader_set_size(loader.get(), 13 * 16, 15 * 16);
    const bool read =
        gdk_pixbuf_loader_write(loader.get(), reinterpret_cast<const guchar*>(mark->data()),
                                mark->size(), nullptr) &&
        gdk_pixbuf_loader_close(loader.get(), nullptr);
    if (!read) {
        gdk_pixbuf_loader_close(loader.get(), nullptr);
        return;
    }
    if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader.get()))
        gtk_window_set_default_icon(icon);
}

} // namespace norvane::shell::gtk
