// A client stand-in for the close tests: "polite" ends on the polite request (SIGTERM),
// "stubborn" ignores it and only goes when ended by force, "family" is polite and starts one
// polite child of its own first. Lives at most the given seconds.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "polite";
    const char* seconds_text = argc > 2 ? argv[2] : "60";
    if (std::strcmp(mode, "stubborn") == 0) std::signal(SIGTERM, SIG_IGN);
    if (std::strcmp(mode, "family") == 0 && ::fork() == 0) {
        char self[4096];
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        if (n <= 0) ::_exit(1);
        self[n] = '\0';
        char polite[] = "polite";
        std::string seconds(seconds_text);
        char* child_argv[] = {self, polite, seconds.data(), nullptr};
        ::execv(self, child_argv);
        ::_exit(1);
    }
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(seconds_text)));
    return 0;
}
