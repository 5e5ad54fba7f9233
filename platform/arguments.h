// The program's own arguments as UTF-8.
#pragma once

#include <string>
#include <vector>

namespace norvane::platform {

// The whole argument list, program first. Linux passes main's bytes through; Windows reads
// the wide command line, since main's argv there is in the ANSI code page.
std::vector<std::string> arguments(int argc, char** argv);

// Standard output writes bytes as given: no "\r\n" for "\n" (Windows text mode would add it).
void binary_stdout();

} // namespace norvane::platform
