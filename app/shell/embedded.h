// Files compiled into the executable: the built-in pages and the shell's own scripts.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace norvane::shell {

struct EmbeddedFile {
    std::string_view path; // relative, forward slashes: "index.html", "fonts/Monocraft.ttf"
    const unsigned char* data;
    std::size_t size;
    std::string_view bytes() const { return {reinterpret_cast<const char*>(data), size}; }
};

// Every file under ui/, sorted by path.
const std::vector<EmbeddedFile>& ui_files();

// The shell's scripts injected into every page (bridge.js).
const std::vector<EmbeddedFile>& shell_scripts();

} // namespace norvane::shell
