/*
 * Lists processes by reading the numeric folders under /proc, and ends a process together with its
 * descendants. read_stat supplies the state and parent of one process, and processes() adds its
 * arguments and a name. end_process_tree turns the parent links of that list into a tree before it
 * sends signals. A zombie that has exited but has not been reaped counts as gone: it is neither
 * listed nor alive.
 */
#include <csignal>
#include <fstream>
#include <map>
#include <sstream>

#include <pthread.h>
#include <unistd.h>

#include "platform/platform.h"

namespace norvane::platform {

namespace {

// The whole file as bytes, or nullopt when it cannot be opened, as when the process has already
// gone.
std::optional<std::string> slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// From /proc/<pid>/stat: the state letter and the parent id, after the parenthesised name.
bool read_stat(uint32_t pid, char& state, uint32_t& parent) {
    auto stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return false;
    // The parenthesised name may hold spaces or ')', so parsing starts after the last ')': "1234
    // (a) b) S 1 ..." gives state 'S' and parent 1.
    auto close = stat->rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream rest(stat->substr(close + 1));
    long ppid = 0;
    rest >> state >> ppid;
    if (!rest) return false;
    parent = static_cast<uint32_t>(ppid);
    return true;
}

} // namespace

std::vector<ProcessInfo> processes() {
    std::vector<ProcessInfo> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string dir = entry.path().filename().string();
        // Only all-digit names are processes, so "self" and the kernel's other entries are
        // skipped.
        if (dir.empty() || dir.find_first_not_of("0123456789") != std::string::npos) continue;
        ProcessInfo info;
        info.pid = static_cast<uint32_t>(std::stoul(dir));
        char state = 0;
        // A process that vanished between listing and reading fails read_stat and is left out.
        if (!read_stat(info.pid, state, info.parent) || state == 'Z') continue;
        // cmdline holds NUL-separated arguments, normally ending in a NUL, so "a\0b\0" gives "a"
        // and "b" with no empty third one.
        if (auto cmdline = slurp(entry.path() / "cmdline")) {
            size_t start = 0;
            while (start < cmdline->size()) {
                size_t end = cmdline->find('\0', start);
                if (end == std::string::npos) end = cmdline->size();
                info.args.emplace_back(cmdline->substr(start, end - start));
                start = end + 1;
            }
        }
        // An empty cmdline, as kernel threads have, takes the name from comm, which ends in a
        // newline.
        if (!info.args.empty() && !info.args[0].empty()) {
            info.name = std::filesystem::path(info.args[0]).filename().string();
        } else if (auto comm = slurp(entry.path() / "comm")) {
            while (!comm->empty() && comm->back() == '\n')
                comm->pop_back();
            info.name = *comm;
        }
        out.push_back(std::move(info));
    }
    return out;
}

bool process_alive(uint32_t pid) {
    char state = 0;
    uint32_t parent = 0;
    return read_stat(pid, state, parent) && state != 'Z';
}

std::expected<void, std::string> end_process_tree(uint32_t root, bool force) {
    // One that has exited is missing, even while its parent has not reaped it yet: a zombie
    // still takes signals, so kill() alone would report success.
    if (!process_alive(root))
        return std::unexpected(std::error_code(ESRCH, std::generic_category()).message());
    // Parent id to child ids, with any number of children per parent.
    std::multimap<uint32_t, uint32_t> children;
    for (const auto& p : processes())
        children.emplace(p.parent, p.pid);
    std::vector<uint32_t> tree{root};
    // Breadth-first: the tree grows while it is walked, so each descendant found is also searched
    // for children.
    for (size_t i = 0; i < tree.size(); ++i) {
        auto [lo, hi] = children.equal_range(tree[i]);
        for (auto it = lo; it != hi; ++it)
            tree.push_back(it->second);
    }
    const int sig = force ? SIGKILL : SIGTERM;
    // Only the root's signal decides the result; descendants that have already gone are ignored.
    if (::kill(static_cast<pid_t>(root), sig) != 0)
        return std::unexpected(std::error_code(errno, std::generic_category()).message());
    for (size_t i = 1; i < tree.size(); ++i)
        ::kill(static_cast<pid_t>(tree[i]), sig);
    return {};
}

uint32_t current_pid() {
    return static_cast<uint32_t>(::getpid());
}

std::filesystem::path executable_path() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

void name_thread(std::string_view name) {
    // Linux keeps 15 bytes of a thread name.
    std::string shortened(name.substr(0, 15));
    pthread_setname_np(pthread_self(), shortened.c_str());
}

} // namespace norvane::platform
