// Flips one app setting (channel, overlay or manualUpdates) over and over while copies of
// itself flip the others, and checks before each flip that its own last change is still there:
// another writer's read-modify-write must never undo it. Exit 0 when nothing was lost.
#include <iostream>
#include <string>

#include "data/app_settings.h"

using norvane::AppSettings;

namespace {

bool value_of(const std::string& field, const AppSettings& s) {
    if (field == "channel") return s.channel == "beta";
    if (field == "overlay") return s.overlay;
    return s.manualUpdates;
}

void set_value(const std::string& field, AppSettings& s, bool on) {
    if (field == "channel")
        s.channel = on ? "beta" : "stable";
    else if (field == "overlay")
        s.overlay = on;
    else
        s.manualUpdates = on;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string field = argv[1];
    const int rounds = std::stoi(argv[2]);
    for (int i = 0; i < rounds; ++i) {
        const bool wanted = i % 2 == 1;
        if (i > 0 && value_of(field, norvane::load_app_settings()) != !wanted) {
            std::cout << field << " lost its change of round " << i - 1 << std::endl;
            return 1;
        }
        auto saved =
            norvane::update_app_settings([&](AppSettings& s) { set_value(field, s, wanted); });
        if (!saved) {
            std::cout << "save failed: " << saved.error() << std::endl;
            return 1;
        }
    }
    return 0;
}
