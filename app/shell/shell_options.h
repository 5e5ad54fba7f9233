// How a build starts the shell: the app with none of these, the end-to-end build with them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace norvane {
class CommandTable;
class Overlay;
} // namespace norvane

namespace norvane::shell {

// Extra page source for test builds: files it knows replace the built-in ones.
using PageSource = std::function<std::optional<std::string>(std::string_view path)>;

struct ShellOptions {
    bool automation = false;   // let a WebDriver drive the windows (test builds only)
    PageSource test_pages;     // empty in the app
    bool page_console = false; // page console messages on stdout (test builds only)
    // Extra commands (test builds only), beside the app's; they may act on its overlay.
    std::function<void(CommandTable&, Overlay&)> test_commands;
    // The overlay's lookups go here instead of the build's addresses (test builds only).
    std::optional<std::string> overlay_origin;
};

} // namespace norvane::shell
