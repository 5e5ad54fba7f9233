// Installs an update the way the app's install_update command does, from the feed address and
// public key given first on its command line: `norvane_update_probe FEED_URL KEY_BASE64 ARGS...`.
// Prints "installing" once the package has verified and its install has started, then ends as
// the app would; otherwise prints the failure (exit 1) or "no update".
#include <cstdio>

#include "app/update/restart.h"
#include "app/update/update_commands.h"
#include "platform/arguments.h"

int main(int argc, char** argv) {
    using namespace norvane;
    platform::binary_stdout();
    const auto args = platform::arguments(argc, argv);
    if (args.size() < 3) return 2;
    const AppLocation app = current_app_location();
    const auto launch = launch_arguments();
    const auto result = install_found_update(
        false, [&] { return Updater::create(args[1], args[2]); }, app,
        [&] {
            std::printf("installing\n");
            restart_app(app, launch);
        });
    if (!result) {
        std::printf("%s\n", result.error().c_str());
        return 1;
    }
    std::printf("no update\n");
    return 0;
}
