// Follows a game log as the game writes it: new whole lines only, across the game replacing or
// truncating the file at a restart, with a bounded read per step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace norvane {

class LogFollower {
  public:
    // `step` bounds the bytes read per poll, so a huge burst is taken in slices.
    explicit LogFollower(std::filesystem::path file, size_t step = 4 << 20);

    struct Step {
        bool found = false;    // the file exists and is a regular file
        bool new_file = false; // a file seen for the first time, replaced or truncated
        // Complete lines of a file that was already there when following began (its head,
        // bounded): the lobby starts at the end, but the own name is written at the top.
        std::vector<std::string> head_lines;
        std::vector<std::string> lines; // new complete lines, without CR/LF
        bool more = false;              // more is waiting than this step read
    };
    // Reads what is new since the last call.
    Step poll();

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    size_t step_;
    bool seen_ = false; // followed a file before (a later new file is read whole)
    bool following_ = false;
    uint64_t offset_ = 0;
    std::string fingerprint_; // the file's first bytes: another file has others
    std::string partial_;     // a last line still being written
};

} // namespace norvane
