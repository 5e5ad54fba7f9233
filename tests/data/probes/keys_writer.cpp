// Saves a new Urchin key over and over while other copies of itself do the same, and checks
// after each save that the keys file still holds a key. Exit 0 when every round held.
#include <iostream>
#include <string>

#include "data/keys.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string tag = argv[1];
    const int rounds = std::stoi(argv[2]);
    for (int i = 0; i < rounds; ++i) {
        const std::string key = "probe-key-" + tag + "-" + std::to_string(i);
        if (auto saved = norvane::set_key(norvane::urchin_provider, key); !saved) {
            std::cout << "set_key failed: " << saved.error() << std::endl;
            return 1;
        }
        auto entries = norvane::key_entries();
        if (!entries || (*entries)[0]["status"].get<std::string>() == "NONE") {
            std::cout << "the key was lost after round " << i << std::endl;
            return 1;
        }
    }
    return 0;
}
