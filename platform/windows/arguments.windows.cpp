/*
 * Gives the program's arguments as UTF-8 and can switch standard output to binary.
 */
#include "platform/arguments.h"
#include "platform/windows/wide.windows.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

namespace norvane::platform {

std::vector<std::string> arguments(int, char**) {
    int count = 0;
    // The narrow argc and argv go unused; the wide command line is split instead.
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> out;
    for (int i = 0; argv && i < count; ++i)
        out.push_back(to_utf8(argv[i]));
    if (argv) ::LocalFree(argv);
    return out;
}

void binary_stdout() {
    // Flushed first, so buffered text leaves before the mode changes.
    std::fflush(stdout);
    ::_setmode(::_fileno(stdout), _O_BINARY);
}

} // namespace norvane::platform
