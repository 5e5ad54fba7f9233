// Writes two alternating large documents to one target through the atomic write, forever,
// so a test can kill it at random moments.
#include <iostream>

#include "core/json.h"
#include "platform/arguments.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    const auto args = norvane::platform::arguments(argc, argv);
    if (args.size() != 2) return 2;
    const auto target = norvane::platform::path_from_utf8(args[1]);
    norvane::Json docs[2];
    for (int d = 0; d < 2; ++d) {
        docs[d] = norvane::Json::object();
        docs[d]["which"] = d;
        auto& rows = docs[d]["rows"] = norvane::Json::array();
        for (int i = 0; i < 4000; ++i)
            rows.push_back({{"i", i}, {"text", std::string(20, 'a' + d)}});
    }
    for (unsigned long n = 0;; ++n) {
        if (!norvane::atomic_json_write(target, docs[n % 2])) return 1;
        if (n == 0) std::cout << "ready" << std::endl;
    }
}
