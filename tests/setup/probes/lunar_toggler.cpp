// Turns Norvane on and off in Lunar over and over while copies of itself do the same.
// Arguments: the app's resources folder, the number of rounds. Exit 0 when every call worked.
#include <iostream>
#include <string>

#include "setup/agent_files.h"
#include "setup/lunar.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    norvane::set_app_resources_folder(std::filesystem::path(argv[1]));
    const int rounds = std::stoi(argv[2]);
    for (int i = 0; i < rounds; ++i) {
        auto done = i % 2 == 0 ? norvane::lunar_enable() : norvane::lunar_disable();
        if (!done) {
            std::cout << "round " << i << ": " << done.error() << std::endl;
            return 1;
        }
    }
    return 0;
}
