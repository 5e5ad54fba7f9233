// Norvane for end-to-end tests: the app itself, plus two switches the shipped app lacks.
// WEBKIT_INSPECTOR_SERVER (set by WebKitWebDriver) lets the driver control the windows;
// NORVANE_E2E_PAGES names a folder whose files replace built-in pages of the same path.
// The command e2e_publish_overlay stands in for the overlay's producer: it publishes snapshots
// of the given player names, each as "overlay-rows" to the overlay page. NORVANE_E2E_SERVICES
// points the overlay's lookups at a fake service on loopback.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/app_main.h"
#include "core/command_table.h"
#include "core/json.h"
#include "overlay/overlay.h"

namespace {

std::optional<std::string> fixture_page(const std::filesystem::path& root, std::string_view path) {
    std::filesystem::path relative = std::filesystem::path(path).relative_path();
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return norvane::read_file(root / relative);
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find(separator, at), text.size());
        parts.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// "A,B|C": the snapshot with the players A and B, then the one with C, one right after the other.
void register_test_commands(norvane::CommandTable& table, norvane::Overlay& overlay) {
    using namespace norvane;
    table.add(sync_command("e2e_publish_overlay", {{"snapshots", ArgType::String}},
                           [&overlay](const Args& args) -> CommandResult {
                               for (const auto& names : split(args.str("snapshots"), '|')) {
                                   OverlaySnapshot snapshot;
                                   for (auto& name : split(names, ',')) {
                                       OverlayRow row;
                                       row.name = std::move(name);
                                       snapshot.rows.push_back(std::move(row));
                                   }
                                   overlay.publish(std::move(snapshot));
                               }
                               return Json(nullptr);
                           }));
}

} // namespace

int main(int argc, char** argv) {
    norvane::shell::ShellOptions options;
    options.automation = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
    options.page_console = true;
    options.test_commands = register_test_commands;
    if (const char* pages = std::getenv("NORVANE_E2E_PAGES"); pages && *pages) {
        const std::filesystem::path root = pages;
        options.test_pages = [root](std::string_view path) { return fixture_page(root, path); };
    }
    // The overlay's stats and name lookups from a fake service on loopback.
    if (const char* origin = std::getenv("NORVANE_E2E_SERVICES"); origin && *origin)
        options.overlay_origin = origin;
    return norvane::shell::run_app(argc, argv, std::move(options));
}
