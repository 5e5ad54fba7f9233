// A fresh temporary folder per test, and the probe program built beside the tests.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace norvane::test {

inline std::string utf8_text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

class PlatformProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // A non-ASCII folder: every path below it crosses the system boundary as UTF-8.
        const std::string name = "norvane-Jörg-李-" + std::to_string(platform::current_pid()) +
                                 "-" + std::to_string(++counter);
        folder = std::filesystem::temp_directory_path() / std::u8string(name.begin(), name.end());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        for (auto pid : started)
            if (platform::process_alive(pid)) (void)platform::end_process_tree(pid, true);
        std::error_code ec;
        for (int i = 0; i < 50; ++i) {
            std::filesystem::remove_all(folder, ec);
            if (!ec) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a probe still closing
        }
    }

    static std::string probe() {
        const auto self = platform::executable_path();
        return utf8_text(self.parent_path() / ("platform_probe" + self.extension().string()));
    }
    std::string file(const std::string& name) const { return utf8_text(folder / name); }

    static bool wait_until(const std::function<bool()>& done, int ms = 10000) {
        for (int waited = 0; waited < ms; waited += 20) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return done();
    }
    static std::string read(const std::string& name) {
        std::ifstream in(std::filesystem::path(std::u8string(name.begin(), name.end())),
                         std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Until the probe's file is there with bytes in it (wine may show a renamed file a
    // moment before its bytes can be read).
    bool wait_for_file(const std::string& name) {
        return wait_until([&] { return !read(file(name)).empty(); });
    }
    uint32_t start_probe(const std::vector<std::string>& args) {
        auto pid = platform::spawn_detached(probe(), args);
        EXPECT_TRUE(pid.has_value()) << pid.error();
        if (!pid) return 0;
        started.push_back(*pid);
        return *pid;
    }

    std::filesystem::path folder;
    std::vector<uint32_t> started;
};

} // namespace norvane::test
