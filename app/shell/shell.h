// The window shell, portable part: the windows as declared, the page bridge, the built-in
// pages and the events, on whichever backend this build has. Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/shell/backend.h"
#include "app/shell/bridge_protocol.h"
#include "app/shell/page_server.h"
#include "core/json.h"

namespace norvane {
class CommandTable;
class TaskPool;
} // namespace norvane

namespace norvane::shell {

class Shell final : public ShellHost {
  public:
    Shell(const CommandTable& table, TaskPool& pool, Backend& backend, PageSource test_pages);
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // Creates every configured window, hidden; pages wanted at start begin loading.
    void create_windows();
    bool has_window(std::string_view label) const;
    // Un-minimises, shows and focuses a window (a second start without "--update").
    void bring_back(std::string_view label);
    // Shows the window unless it is already up (the delayed first show).
    void show_if_hidden(std::string_view label);
    // Sends an event to one window's page, or to every page when label is empty. A page that
    // has not loaded yet gets the latest payload of each event once it has; an event for that
    // window alone starts loading it.
    void emit(std::string_view label, std::string_view event, const Json& payload);
    // Shows a window over the others without focus or clicks (its page loads if it has not), or
    // hides it with nullopt.
    void place_passive(std::string_view label, const std::optional<platform::ScreenRect>& at);

    void page_message(PageMessage message, Answer answer) override;
    std::optional<PageResponse> page_request(std::string_view address,
                                             std::string_view path) const override;
    void window_closed(std::string_view label) override;
    void page_loaded(std::string_view label) override;

  private:
    struct PageState {
        bool requested = false;
        bool loaded = false;
        std::vector<std::pair<std::string, std::string>> waiting; // event, its latest script
    };
    // Loads the window's page unless it is loading or loaded already.
    void want_page(std::string_view label);

    Backend& backend_;
    std::map<std::string, PageState, std::less<>> page_states_;
    Bridge bridge_;
    PageServer pages_;
};

// The script that hands an event to a page's listeners.
std::string event_script(std::string_view event, const Json& payload);

} // namespace norvane::shell
