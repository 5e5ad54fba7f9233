// The page side of the bridge: commands, window operations and the app version.
#include <memory>

#include <unistd.h>

#include "core/command_table.h"
#include "core/identity.h"
#include "app/shell/pages.h"
#include "app/shell/shell_impl.h"
#include "core/task_pool.h"
#include "core/update_mode.h"

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace norvane::shell {

namespace {

// Keeps the page's pending promise until it is settled, on the main thread.
class Reply {
  public:
    // Takes its own references to the WebKit reply and the JS context, so an async command can
    // answer after the signal handler has returned.
    Reply(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)),
          context_(JSC_CONTEXT(g_object_ref(context))) {}
    ~Reply() {
        webkit_script_message_reply_unref(reply_);
        g_object_unref(context_);
    }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;

    void ok(const Json& value) { send(true, value); }
    void fail(const std::string& sentence) { send(false, Json(sentence)); }
    // A command's error text becomes the page's rejection sentence unchanged.
    void answer(const CommandResult& result) {
        if (result)
            ok(*result);
        else
            fail(result.error());
    }

  private:
    // The page receives one JSON string: {"ok":true,"value":…} or {"ok":false,"error":"…"}.
    void send(bool ok, const Json& value) {
        Json envelope = Json::object();
        envelope["ok"] = ok;
        envelope[ok ? "value" : "error"] = value;
        JSCValue* text = jsc_value_new_string(context_, page_json(envelope).c_str());
        webkit_script_message_reply_return_value(reply_, text);
        g_object_unref(text);
    }
    WebKitScriptMessageReply* reply_;
    JSCContext* context_;
};

// Expects {"command": name, "args": …}; a missing "args" becomes an empty object. Synchronous
// commands are answered at once on this thread. Async ones run on the pool, and their result is
// posted back to the main thread.
void invoke(AppWindow& window, const Json& message, std::shared_ptr<Reply> reply) {
    const auto name = message.find("command");
    if (name == message.end() || !name->is_string()) return reply->fail("command name missing");
    const auto args_member = message.find("args");
    const Json args = args_member == message.end() ? Json::object() : *args_member;
    auto call = window.impl->table.prepare(name->get<std::string>(), args);
    if (!call) return reply->fail(call.error());
    if (!call->is_async()) return reply->answer(call->run());
    // Because `reply` is moved from the pool job into the main-thread job, the last reference to
    // Reply, and so its unrefs, end on the main thread.
    window.impl->pool.submit([call = *call, reply = std::move(reply)]() mutable {
        auto result = call.run();
        post_to_main(
            [reply = std::move(reply), result = std::move(result)] { reply->answer(result); });
    });
}

// The icon arrives as a JSON array of byte values. It must be non-empty and hold at most 4 << 20 =
// 4 194 304 entries, each an integer from 0 to 255, or nothing is decoded.
std::expected<void, std::string> set_icon(AppWindow& window, const Json& bytes) {
    constexpr size_t max_icon_bytes = 4 << 20;
    if (!bytes.is_array() || bytes.empty() || bytes.size() > max_icon_bytes)
        return std::unexpected("not PNG bytes");
    std::string png;
    png.reserve(bytes.size());
    for (const auto& b : bytes) {
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
            return std::unexpected("not PNG bytes");
        png.push_back(static_cast<char>(b.get<int>()));
    }
    // Only the PNG loader is asked for, so other image formats fail here rather than being
    // sniffed.
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    GError* error = nullptr;
    const bool read = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()),
                                              png.size(), &error) &&
                      gdk_pixbuf_loader_close(loader, &error);
    std::expected<void, std::string> result;
    if (!read) {
        result = std::unexpected(std::string("not a PNG image: ") + (error ? error->message : "?"));
        if (error) g_error_free(error);
        gdk_pixbuf_loader_close(loader, nullptr);
    } else if (GdkPixbuf* icon = gdk_pixbuf_loader_get_pixbuf(loader)) {
        gtk_window_set_icon(GTK_WINDOW(window.window), icon);
    }
    g_object_unref(loader);
    return result;
}

// A missing or non-string "op" reads as "" and falls through to "unknown window operation". Each
// branch answers exactly once, either by its own early return or through the final `reply.ok`.
void window_operation(AppWindow& window, const Json& message, Reply& reply) {
    const auto op_member = message.find("op");
    const std::string op =
        op_member != message.end() && op_member->is_string() ? op_member->get<std::string>() : "";
    GtkWindow* gtk = GTK_WINDOW(window.window);
    if (op == "show") {
        // An update run works unseen; only a second start brings the window up then.
        if (!update_mode()) window.show();
    } else if (op == "minimize") {
        gtk_window_iconify(gtk);
    } else if (op == "toggleMaximize") {
        if (gtk_window_is_maximized(gtk))
            gtk_window_unmaximize(gtk);
        else
            gtk_window_maximize(gtk);
    } else if (op == "close") {
        // Answer first: the page goes away with its window.
        reply.ok(nullptr);
        gtk_window_close(gtk);
        // Returning here keeps the common `reply.ok` below from answering a second time.
        return;
    } else if (op == "startDragging") {
        // Set only while a button is still down and a press was recorded; otherwise the flag is
        // cleared.
        window.drag_pending = window.button_down && window.last_press;
    } else if (op == "setIcon") {
        const auto bytes = message.find("bytes");
        if (auto done = set_icon(window, bytes == message.end() ? Json() : *bytes); !done)
            return reply.fail(done.error());
    } else {
        return reply.fail("unknown window operation");
    }
    reply.ok(nullptr);
}

} // namespace

void AppWindow::show() {
    if (!window) return;
    // Showing a window that is already up changes nothing: the page's late first-show request
    // must not bring back a window the player has just minimised.
    if (gtk_widget_get_visible(window)) return;
    gtk_widget_show(window);
    if (config.focus_when_shown) focus();
}

// On non-X11 displays the time stays GDK_CURRENT_TIME.
void AppWindow::focus() {
    if (!window) return;
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    // A real server time lets the window manager hand over the focus.
    GdkWindow* gdk = gtk_widget_get_window(window);
    if (gdk && GDK_IS_X11_WINDOW(gdk)) time = gdk_x11_get_server_time(gdk);
#endif
    gtk_window_present_with_time(GTK_WINDOW(window), time);
}

// Builds the Reply first so that every rejected message still settles the page's promise.
// Returning TRUE on every path tells WebKit the reply is taken care of.
gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* raw_reply, gpointer data) {
    auto* window = static_cast<AppWindow*>(data);
    auto reply = std::make_shared<Reply>(raw_reply, jsc_value_get_context(value));
    // Only our own pages may reach the app.
    const char* uri = window->view ? webkit_web_view_get_uri(window->view) : nullptr;
    // A window without a view, or a page on any other address, gets a refusal, and the message is
    // never parsed.
    if (!window->window || !uri || !is_builtin_address(uri)) {
        reply->fail("this page may not use the app");
        return TRUE;
    }
    if (!jsc_value_is_string(value)) {
        reply->fail("malformed message");
        return TRUE;
    }
    char* text = jsc_value_to_string(value);
    // Parsing without exceptions: bad JSON yields a discarded value, which is not an object and so
    // is reported as malformed.
    const Json message = Json::parse(text, nullptr, false);
    g_free(text);
    if (!message.is_object() || !message.contains("kind") || !message["kind"].is_string()) {
        reply->fail("malformed message");
        return TRUE;
    }
    const std::string kind = message["kind"];
    if (kind == "invoke")
        invoke(*window, message, std::move(reply));
    else if (kind == "window")
        window_operation(*window, message, *reply);
    else if (kind == "version")
        reply->ok(app_version);
    else
        reply->fail("malformed message");
    return TRUE;
}

// `_exit` skips atexit handlers and static destructors, so buffered output is flushed by hand
// first.
void quit_app(int status) {
    fflush(stdout);
    fflush(stderr);
    // Running tasks are not waited for: the player closed the app.
    ::_exit(status);
}

namespace {

// An automation session drives the existing main view instead of opening a new one; with no main
// window it gets nullptr.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    auto* impl = static_cast<Shell::Impl*>(data);
    auto* main = impl->find("main");
    return main ? main->view : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, product_name);
    webkit_application_info_set_version(info, 1, 0, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

} // namespace

// Passes `this` as the signal data, so the Impl has to outlive the web context's automation
// sessions.
void Shell::Impl::enable_automation() {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
}

} // namespace norvane::shell
