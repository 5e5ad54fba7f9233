// The floor the app's start-up is measured against: a bare WebKitGTK window with a blank page,
// shown once the page has loaded. With --latency [samples] [batch] it also times page-to-native
// round trips through a script message handler that answers at once, each sample the mean of a
// batch of calls (the page clock is coarse), prints the samples as a JSON array and exits.
// With --app-policy it takes the app's cache model and compositing rule, so the two compare
// under the same policy.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/shell/gtk/gtk_backend.h"

namespace {

bool g_latency = false;
std::string g_loop;

std::string latency_loop(int samples, int batch) {
    return "const samples = [];\n"
           "for (let i = 0; i < " +
           std::to_string(samples) +
           "; i++) {\n"
           "  const t = performance.now();\n"
           "  for (let j = 0; j < " +
           std::to_string(batch) +
           "; j++)\n"
           "    await window.webkit.messageHandlers.echo.postMessage('{}');\n"
           "  samples.push((performance.now() - t) / " +
           std::to_string(batch) +
           ");\n"
           "}\n"
           "return JSON.stringify(samples);\n";
}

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
        webkit_web_view_call_async_javascript_function(view, g_loop.c_str(), -1, nullptr, nullptr,
                                                       nullptr, nullptr, on_loop_done, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--latency") == 0) {
        g_latency = true;
        g_loop =
            latency_loop(argc > 2 ? std::atoi(argv[2]) : 400, argc > 3 ? std::atoi(argv[3]) : 25);
    }
    bool app_policy = false;
    for (int i = 1; i < argc; ++i)
        app_policy = app_policy || std::strcmp(argv[i], "--app-policy") == 0;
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
    if (app_policy) {
        webkit_web_context_set_cache_model(webkit_web_view_get_context(WEBKIT_WEB_VIEW(view)),
                                           WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
        if (norvane::shell::gtk::software_rendering()) {
            WebKitSettings* settings = webkit_settings_new();
            webkit_settings_set_hardware_acceleration_policy(
                settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
            webkit_web_view_set_settings(WEBKIT_WEB_VIEW(view), settings);
            g_object_unref(settings);
        }
    }
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_show(view);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load), window);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), "<!doctype html><title>Blank</title>",
                              "about:blank");
    gtk_main();
    return 0;
}
