// norvane://app/<path> on WebKitGTK: the shell's page response turned into a scheme response.
#include "app/shell/gtk/gtk_backend.h"

namespace norvane::shell::gtk {

namespace {

GBytesPtr bytes_of(const PageResponse& response) {
    if (!response.owner)
        return GBytesPtr(g_bytes_new_static(response.body.data(), response.body.size()));
    // The bytes keep the text alive for as long as WebKit reads them.
    auto* owner = new std::shared_ptr<const std::string>(response.owner);
    return GBytesPtr(g_bytes_new_with_free_func(
        response.body.data(), response.body.size(),
        [](gpointer p) { delete static_cast<std::shared_ptr<const std::string>*>(p); }, owner));
}

} // namespace

void serve_page(WebKitURISchemeRequest* request, gpointer data) {
    auto& backend = *static_cast<GtkBackend*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    const auto response =
        path && uri ? backend.host().page_request(uri, path) : std::optional<PageResponse>();
    if (!response) {
        const GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found"));
        webkit_uri_scheme_request_finish_error(request, error.get());
        return;
    }
    const GBytesPtr body = bytes_of(*response);
    const auto stream = adopt(g_memory_input_stream_new_from_bytes(body.get()));
    const auto reply = adopt(webkit_uri_scheme_response_new(
        stream.get(), static_cast<gint64>(g_bytes_get_size(body.get()))));
    webkit_uri_scheme_response_set_status(reply.get(), 200, "OK");
    webkit_uri_scheme_response_set_content_type(reply.get(), response->content_type.c_str());
    // These headers replace the response's own, so the type goes in here as well.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response->headers)
        soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(reply.get(), headers); // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, reply.get());
}

} // namespace norvane::shell::gtk
