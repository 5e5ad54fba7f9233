// Writes two alternating large documents to one target through the atomic write, forever,
// so a test can kill it at random moments.
#include <iostream>

#include "core/json.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    norvane::Json docs[2];
    for (int d = 0; d < 2; ++d) {
        docs[d] = norvane::Json::object();
        docs[d]["which"] = d;
        auto& rows = docs[d]["rows"] = norvane::Json::array();
        for (int i = 0; i < 4000; ++i)
            rows.push_back({{"i", i}, {"text", std::string(20, 'a' + d)}});
    }
    for (unsigned long n = 0;; ++n) {
        if (!norvane::atomic_json_write(argv[1], docs[n % 2])) return 1;
        if (n == 0) std::cout << "ready" << std::endl;
    }
}
