// Owning handles for GLib, GObject, GDK and WebKit references: each released exactly once,
// by its own release function.
#pragma once

#include <memory>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace norvane::shell::gtk {

template <auto Release> struct Releaser {
    template <class T> void operator()(T* p) const noexcept { Release(p); }
};

template <class T> using GObjectPtr = std::unique_ptr<T, Releaser<&g_object_unref>>;
using GErrorPtr = std::unique_ptr<GError, Releaser<&g_error_free>>;
using GBytesPtr = std::unique_ptr<GBytes, Releaser<&g_bytes_unref>>;
using GCharPtr = std::unique_ptr<char, Releaser<&g_free>>;
using GdkEventPtr = std::unique_ptr<GdkEvent, Releaser<&gdk_event_free>>;
using UserScriptPtr = std::unique_ptr<WebKitUserScript, Releaser<&webkit_user_script_unref>>;
using MessageReplyPtr =
    std::unique_ptr<WebKitScriptMessageReply, Releaser<&webkit_script_message_reply_unref>>;
using AppInfoPtr = std::unique_ptr<WebKitApplicationInfo, Releaser<&webkit_application_info_unref>>;

// Takes over a reference the caller was given (a *_new result).
template <class T> GObjectPtr<T> adopt(T* object) {
    return GObjectPtr<T>(object);
}

// Adds a reference of our own to an object someone else holds.
template <class T> GObjectPtr<T> share(T* object) {
    return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

} // namespace norvane::shell::gtk
