// A client stand-in for the close tests: "polite" ends on the polite request (SIGTERM),
// "stubborn" ignores it and only goes when ended by force. Lives at most the given seconds.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "stubborn") == 0) std::signal(SIGTERM, SIG_IGN);
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 60;
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return 0;
}
