// Stands in for the app after an install: `norvane_restart_probe FILE ARGS...` appends its
// arguments as one line to FILE; on its first run it then restarts itself the way the app does.
#include <fstream>
#include <string>

#include "app/update/restart.h"
#include "app/update/updater.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string line;
    for (int i = 1; i < argc; ++i)
        line += std::string(i > 1 ? "|" : "") + argv[i];
    int lines = 0;
    {
        std::ifstream in(argv[1]);
        for (std::string l; std::getline(in, l);)
            ++lines;
    }
    {
        std::ofstream out(argv[1], std::ios::app | std::ios::binary);
        out << line << "\n";
    }
    if (lines == 0)
        norvane::restart_app(norvane::current_app_location(), norvane::launch_arguments());
    return 0;
}
