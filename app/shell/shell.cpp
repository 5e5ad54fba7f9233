#include "app/shell/shell.h"

namespace norvane::shell {

Shell::Shell(const CommandTable& table, TaskPool& pool, Backend& backend, PageSource test_pages)
    : backend_(backend), bridge_(table, pool, backend), pages_(std::move(test_pages)) {
    backend_.attach(*this);
}

void Shell::create_windows() {
    for (const auto& config : window_configs())
        backend_.create_window(config);
}

bool Shell::has_window(std::string_view label) const {
    return backend_.has_window(label);
}

void Shell::bring_back(std::string_view label) {
    backend_.bring_back(label);
}

void Shell::show_if_hidden(std::string_view label) {
    backend_.show(label);
}

void Shell::emit(std::string_view label, std::string_view event, const Json& payload) {
    const std::string script = event_script(event, payload);
    for (const auto& config : window_configs())
        if (label.empty() || config.label == label) backend_.run_script(config.label, script);
}

void Shell::page_message(PageMessage message, Answer answer) {
    bridge_.handle(message, std::move(answer));
}

std::optional<PageResponse> Shell::page_request(std::string_view address,
                                                std::string_view path) const {
    return pages_.respond(address, path);
}

void Shell::window_closed(std::string_view label) {
    // Closing the main window ends the app, even with the hidden overlay still there.
    if (label == "main") backend_.quit(0);
}

std::string event_script(std::string_view event, const Json& payload) {
    return "window.__norvaneEmit && window.__norvaneEmit(" +
           dump_compact(Json(std::string(event))) + "," + dump_compact(payload) + ")";
}

} // namespace norvane::shell
