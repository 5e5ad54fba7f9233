// A real process for the platform tests: platform_probe <mode> <file> [values...]
//   args      writes the values, NUL-terminated, to <file> and exits
//   sleep     writes "ready" to <file>, then sleeps a minute
//   tree      starts two sleeping copies of itself, writes their ids to <file>, sleeps
//   hold      claims the instance named by the first value, writes "owner" or "other"
//   handover  hands its whole argument list and working folder to the instance named by the
//             first value; exits 0 once confirmed, 3 if not
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/arguments.h"
#include "platform/platform.h"
#include "platform/single_instance.h"

namespace fs = std::filesystem;
using namespace norvane;

namespace {

fs::path utf8_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Written beside, then renamed, so a reader never sees half a file.
void publish(const std::string& file, const std::string& bytes) {
    const fs::path target = utf8_path(file);
    fs::path part = target;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary);
        out << bytes;
    }
    fs::rename(part, target);
}

void sleep_a_minute() {
    std::this_thread::sleep_for(std::chrono::seconds(60));
}

} // namespace

int main(int argc, char** argv) {
    const auto args = platform::arguments(argc, argv);
    if (args.size() < 3) return 2;
    const std::string& mode = args[1];
    const std::string& file = args[2];
    const std::vector<std::string> values(args.begin() + 3, args.end());

    if (mode == "args") {
        std::string bytes;
        for (const auto& v : values)
            bytes.append(v).push_back('\0');
        publish(file, bytes);
        return 0;
    }
    if (mode == "sleep") {
        publish(file, "ready");
        sleep_a_minute();
        return 0;
    }
    if (mode == "tree") {
        std::string ids;
        for (int i = 0; i < 2; ++i) {
            auto child = platform::spawn_detached(utf8_text(platform::executable_path()),
                                                  {"sleep", file + "." + std::to_string(i)});
            if (!child) return 4;
            ids += std::to_string(*child) + "\n";
        }
        publish(file, ids);
        sleep_a_minute();
        return 0;
    }
    if (mode == "hold" && !values.empty()) {
        auto claim = platform::claim_instance(values[0], [](platform::Handoff) {});
        if (!claim) return 5;
        publish(file, claim->channel ? "owner" : "other");
        sleep_a_minute();
        return 0;
    }
    if (mode == "handover" && !values.empty()) {
        platform::Handoff handoff{args, utf8_text(fs::current_path())};
        return platform::hand_over(values[0], handoff) ? 0 : 3;
    }
    return 2;
}
