// The page's script messages on WebKitGTK, answered through WebKit's message reply.
#include "app/shell/gtk/gtk_backend.h"

namespace norvane::shell::gtk {

namespace {

// Keeps the page's pending promise until it is settled, on the main thread.
class GtkAnswer final : public PendingAnswer {
  public:
    GtkAnswer(WebKitScriptMessageReply* reply, JSCContext* context)
        : reply_(webkit_script_message_reply_ref(reply)), context_(share(context)) {}

    void deliver(std::string_view envelope) override {
        // Read in place: the envelope outlives this call, so it is not copied once more.
        const GBytesPtr bytes(g_bytes_new_static(envelope.data(), envelope.size()));
        const auto value = adopt(jsc_value_new_string_from_bytes(context_.get(), bytes.get()));
        webkit_script_message_reply_return_value(reply_.get(), value.get());
    }

  private:
    MessageReplyPtr reply_;
    GObjectPtr<JSCContext> context_;
};

} // namespace

gboolean on_bridge_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
    auto& window = *static_cast<NativeWindow*>(data);
    PageMessage message;
    message.label = window.config.label;
    if (const char* uri = window.view ? webkit_web_view_get_uri(window.view) : nullptr;
        uri && window.window)
        message.page_address = uri;
    if (jsc_value_is_string(value))
        message.text = std::string(GCharPtr(jsc_value_to_string(value)).get());
    window.backend->host().page_message(
        std::move(message), std::make_shared<GtkAnswer>(reply, jsc_value_get_context(value)));
    return TRUE;
}

} // namespace norvane::shell::gtk
