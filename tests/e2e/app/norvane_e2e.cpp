// Norvane for end-to-end tests: the app itself, plus two switches the shipped app lacks.
// WEBKIT_INSPECTOR_SERVER (set by WebKitWebDriver) lets the driver control the windows;
// NORVANE_E2E_PAGES names a folder whose files replace built-in pages of the same path.
#include <cstdlib>
#include <filesystem>

#include "app/shell/app_main.h"
#include "core/json.h"

namespace {

std::optional<std::string> fixture_page(const std::filesystem::path& root, std::string_view path) {
    std::filesystem::path relative = std::filesystem::path(path).relative_path();
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return norvane::read_file(root / relative);
}

} // namespace

int main(int argc, char** argv) {
    norvane::shell::ShellOptions options;
    options.automation = std::getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
    options.page_console = true;
    if (const char* pages = std::getenv("NORVANE_E2E_PAGES"); pages && *pages) {
        const std::filesystem::path root = pages;
        options.test_pages = [root](std::string_view path) { return fixture_page(root, path); };
    }
    return norvane::shell::run_app(argc, argv, std::move(options));
}
