// norvane-commands FILE: writes the app's command table as JSON, one entry per command with its
// name and whether it runs on the pool, so the page tests know exactly what the bridge accepts.
#include <iostream>

#include "app/registry/all_commands.h"
#include "core/files.h"
#include "core/json.h"
#include "overlay/overlay.h"

using namespace norvane;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: norvane-commands FILE\n";
        return 2;
    }
    CommandTable table;
    Overlay overlay; // never started
    register_all_commands(table, overlay);
    Json list = Json::array();
    for (const auto& name : table.names()) {
        const Command* command = table.find(name);
        list.push_back({{"name", name}, {"async", command->runs == Runs::Async}});
    }
    const std::string target = argv[1];
    auto written = write_file_atomic(take_write_turn(target), target, dump_pretty(list) + "\n",
                                     target + ".tmp");
    if (!written) {
        std::cerr << written.error() << "\n";
        return 1;
    }
    return 0;
}
