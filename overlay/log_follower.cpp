#include "overlay/log_follower.h"

#include <utility>

#include "platform/files.h"

namespace norvane {

namespace {

constexpr size_t fingerprint_bytes = 256;
constexpr size_t head_bytes = 256 << 10;
// A "line" longer than this is not the game's: it is dropped rather than held in memory.
constexpr size_t max_line = 64 << 10;

void split_lines(std::string& partial, std::string_view bytes, std::vector<std::string>& out) {
    size_t start = 0;
    for (size_t nl; (nl = bytes.find('\n', start)) != std::string_view::npos; start = nl + 1) {
        if (partial.size() <= max_line) partial.append(bytes.substr(start, nl - start));
        if (partial.size() <= max_line) {
            if (partial.ends_with('\r')) partial.pop_back();
            out.push_back(std::move(partial));
        }
        partial.clear();
    }
    if (partial.size() <= max_line) partial.append(bytes.substr(start));
}

} // namespace

LogFollower::LogFollower(std::filesystem::path file, size_t step)
    : file_(std::move(file)), step_(step) {}

LogFollower::Step LogFollower::poll() {
    Step step;
    auto head = platform::read_file_slice(file_, 0, fingerprint_bytes);
    if (!head) {
        // A log that appears later is the game's new one: read it whole.
        following_ = false;
        seen_ = true;
        return step;
    }
    step.found = true;
    const uint64_t size = head->size;
    // The same file grows; a restart replaces it (other first bytes) or truncates it.
    const bool same = following_ && size >= offset_ &&
                      head->bytes.compare(0, fingerprint_.size(), fingerprint_) == 0;
    if (!same) {
        step.new_file = true;
        partial_.clear();
        if (!seen_ && size > 0) {
            // Following starts now: skip the games already played, keep the head.
            auto top = platform::read_file_slice(file_, 0, head_bytes);
            if (top) {
                std::string rest;
                split_lines(rest, top->bytes, step.head_lines);
            }
            offset_ = size;
        } else {
            offset_ = 0;
        }
        following_ = seen_ = true;
    }
    fingerprint_ = head->bytes;
    if (size <= offset_) return step;
    auto slice = platform::read_file_slice(file_, offset_, step_);
    if (!slice) return step;
    offset_ += slice->bytes.size();
    step.more = offset_ < slice->size;
    split_lines(partial_, slice->bytes, step.lines);
    return step;
}

} // namespace norvane
