// Installs the mod for Forge over and over, as the app's forge_install does, while copies of
// itself do the same. Arguments: the app's resources folder, the game folder, the number of
// rounds. Exit 0 when every install worked.
#include <iostream>
#include <string>

#include "platform/arguments.h"
#include "platform/files.h"
#include "setup/agent_files.h"

int main(int argc, char** argv) {
    const auto args = norvane::platform::arguments(argc, argv);
    if (args.size() != 4) return 2;
    norvane::set_app_resources_folder(norvane::platform::path_from_utf8(args[1]));
    const int rounds = std::stoi(args[3]);
    for (int i = 0; i < rounds; ++i) {
        if (auto done = norvane::forge_install(args[2]); !done) {
            std::cout << "round " << i << ": " << done.error() << std::endl;
            return 1;
        }
    }
    return 0;
}
