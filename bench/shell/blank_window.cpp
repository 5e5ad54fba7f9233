// The floor the app's start-up is measured against: a bare WebKitGTK window with a blank page,
// shown once the page has loaded. With --latency it also times 1,000 page-to-native round trips
// through a script message handler that answers at once, prints them as JSON and exits.
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

bool g_latency = false;

const char* k_loop = R"(
  const times = [];
  const start = performance.now();
  for (let i = 0; i < 1000; i++) {
    const t = performance.now();
    await window.webkit.messageHandlers.echo.postMessage('{}');
    times.push(performance.now() - t);
  }
  times.sort((a, b) => a - b);
  return JSON.stringify({ median: times[500], p99: times[990], mean: (performance.now() - start) / 1000 });
)";

gboolean on_echo(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                 gpointer) {
    webkit_script_message_reply_return_value(reply, value);
    return TRUE;
}

void on_loop_done(GObject* view, GAsyncResult* result, gpointer) {
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view),
                                                                            result, &error);
    if (value) {
        char* text = jsc_value_to_string(value);
        std::printf("%s\n", text);
        g_free(text);
    } else {
        std::printf("{\"error\":\"%s\"}\n", error ? error->message : "?");
    }
    std::fflush(stdout);
    gtk_main_quit();
}

void on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer window) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    gtk_widget_show(GTK_WIDGET(window));
    if (g_latency)
        webkit_web_view_call_async_javascript_function(view, k_loop, -1, nullptr, nullptr, nullptr,
                                                       nullptr, on_loop_done, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--latency") == 0) g_latency = true;
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Blank");
    gtk_window_set_default_size(GTK_WINDOW(window), 820, 720);
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo",
                                                                           nullptr);
    g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(on_echo),
                     nullptr);
    GtkWidget* view = webkit_web_view_new_with_user_content_manager(content);
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>Blank</title>",
                              "about:blank");
    gtk_main();
    return 0;
}
