/*
 * Ties the backend's windows to the page bridge and the page server. It creates every configured
 * window, starts loading a page only when it is first needed, and queues events for pages that
 * have not yet reported being loaded. `page_states_` holds, per window label, whether its page was
 * requested or has loaded, plus the scripts still waiting. The backend calls back into
 * `page_loaded`, `page_message`, `page_request` and `window_closed` once it is attached.
 */
#include "app/shell/shell.h"

#include <algorithm>

namespace norvane::shell {

// The backend is attached only after the bridge and the page server are built, so its first
// callbacks find them ready.
Shell::Shell(const CommandTable& table, TaskPool& pool, Backend& backend, PageSource test_pages)
    : backend_(backend), bridge_(table, pool, backend), pages_(std::move(test_pages)) {
    backend_.attach(*this);
}

void Shell::create_windows() {
    for (const auto& config : window_configs()) {
        backend_.create_window(config);
        // operator[] creates the label's empty state, which `want_page` and `emit` rely on
        // finding.
        page_states_[config.label];
        if (!config.page_when_needed) want_page(config.label);
    }
}

// Each label's page is loaded at most once; labels that were never created are ignored.
void Shell::want_page(std::string_view label) {
    auto state = page_states_.find(label);
    if (state == page_states_.end() || state->second.requested) return;
    state->second.requested = true;
    backend_.load_page(label);
}

bool Shell::has_window(std::string_view label) const {
    return backend_.has_window(label);
}

void Shell::bring_back(std::string_view label) {
    want_page(label);
    backend_.bring_back(label);
}

void Shell::show_if_hidden(std::string_view label) {
    want_page(label);
    backend_.show(label);
}

// An empty label means every page. Events for a page not yet loaded wait, keyed by event name: two
// "rows" events before loading leave only the second script to run.
void Shell::emit(std::string_view label, std::string_view event, const Json& payload) {
    const std::string script = event_script(event, payload);
    for (auto& [name, state] : page_states_) {
        if (!label.empty() && name != label) continue;
        if (state.loaded) {
            backend_.run_script(name, script);
            continue;
        }
        // Only the newest payload matters to a page that has not seen any yet.
        auto same =
            std::ranges::find(state.waiting, event, &std::pair<std::string, std::string>::first);
        if (same != state.waiting.end())
            same->second = script;
        else
            state.waiting.emplace_back(std::string(event), script);
        // An event meant for every page is no reason to load one nobody needs yet.
        if (!label.empty()) want_page(name);
    }
}

// A nullopt placement hides the window without requesting its page; a real placement loads the
// page first.
void Shell::place_passive(std::string_view label, const std::optional<platform::ScreenRect>& at) {
    if (!at) {
        backend_.hide(label);
        return;
    }
    want_page(label);
    backend_.show_passive(label, *at);
}

// The queue is emptied before its scripts run, in the order their event names first arrived.
void Shell::page_loaded(std::string_view label) {
    auto state = page_states_.find(label);
    if (state == page_states_.end()) return;
    state->second.loaded = true;
    for (const auto& [event, script] : std::exchange(state->second.waiting, {}))
        backend_.run_script(label, script);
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

// The guard makes the script do nothing on a page whose bridge has not defined `__norvaneEmit`.
// For event "rows" and payload [1] it reads: window.__norvaneEmit &&
// window.__norvaneEmit("rows",[1]).
std::string event_script(std::string_view event, const Json& payload) {
    return "window.__norvaneEmit && window.__norvaneEmit(" +
           dump_compact(Json(std::string(event))) + "," + dump_compact(payload) + ")";
}

} // namespace norvane::shell
