// WebDriver sessions on WebKitGTK (test builds only): the driver works in the main window.
#include "app/shell/gtk/gtk_backend.h"
#include "core/identity.h"

namespace norvane::shell::gtk {

namespace {

// A session's new web view is always the main window's existing view, or null when there is no
// main window.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    auto* main = static_cast<GtkBackend*>(data)->find("main");
    return main ? main->view : nullptr;
}

// Labels the session with the product name and the three version parts. It then sends the
// session's create-web-view requests to on_create_web_view, passing the backend along.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    const AppInfoPtr info(webkit_application_info_new());
    webkit_application_info_set_name(info.get(), product_name);
    webkit_application_info_set_version(info.get(), app_version_major, app_version_minor,
                                        app_version_patch);
    webkit_automation_session_set_application_info(session, info.get());
    g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

} // namespace

// The signal keeps a raw pointer to the backend, so the backend must outlive the context's
// automation sessions.
void enable_automation(WebKitWebContext* context, GtkBackend& backend) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &backend);
}

} // namespace norvane::shell::gtk
