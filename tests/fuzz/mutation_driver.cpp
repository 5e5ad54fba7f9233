// Stand-in for libFuzzer where clang cannot build the targets: runs every seed, then a fixed,
// repeatable series of mutations of them. Takes the same "-runs=N" and folder arguments.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// An xor-shift generator started from a fixed state, so the same seeds read in the same order
// always give the same series of mutations.
struct Rng {
    uint64_t x = 0x9E3779B97F4A7C15ull;
    uint64_t next() {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    }
    // Returns a value in [0, n); n == 0 gives 0, so an empty string's size can be passed.
    // below(6), for example, picks one of the six mutation kinds.
    size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
};

// Pieces that can be spliced in: JSON punctuation, literals, numbers, an escape and raw bytes.
const char* const tokens[] = {"{",          "}",     "[",       "]",    "\"",      "\\",
                              ":",          ",",     "null",    "true", "-1",      "2.5",
                              "4294967296", "1e999", "\\u0000", "\xff", "\xc0\xaf"};

// Takes one seed and applies 1 to 4 steps. Each step picks a position in [0, size], with size
// itself included so that inserts can append.
std::string mutate(const std::vector<std::string>& seeds, Rng& rng) {
    std::string s = seeds[rng.below(seeds.size())];
    const int steps = 1 + static_cast<int>(rng.below(4));
    for (int i = 0; i < steps; ++i) {
        const size_t at = rng.below(s.size() + 1);
        switch (rng.below(6)) {
        case 0:
            // Flips one bit of one byte; skipped when the string is empty, since there is no byte
            // to flip.
            if (!s.empty()) s[rng.below(s.size())] ^= static_cast<char>(1u << rng.below(8));
            break;
        case 1:
            s.insert(at, 1, static_cast<char>(rng.below(256)));
            break;
        case 2:
            // Erases up to 15 bytes; erase stops at the string's end, and at never passes size, so
            // the call does not throw.
            s.erase(at, rng.below(16));
            break;
        case 3:
            s.insert(at, tokens[rng.below(std::size(tokens))]);
            break;
        case 4:
            // Copies up to 31 bytes of the string into itself; the start is at most size and
            // substr stops at the end.
            s.insert(at, s.substr(rng.below(s.size() + 1), rng.below(32)));
            break;
        default: {
            const std::string& other = seeds[rng.below(seeds.size())];
            // Keeps s up to at, then adds another seed's tail from the same offset; min gives an
            // empty tail when that seed is shorter.
            s = s.substr(0, at) + other.substr(std::min(at, other.size()));
        }
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    long runs = 20000;
    std::vector<std::string> seeds;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A "-runs=" prefix sets the count; std::stol throws when no digits follow.
        if (arg.rfind("-runs=", 0) == 0) {
            runs = std::stol(arg.substr(6));
        } else if (arg[0] != '-' && std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                std::ifstream in(entry.path(), std::ios::binary);
                seeds.emplace_back(std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>());
            }
        }
    }
    // With no seed folder, "{}" is the only seed, so mutate always has a seed to pick.
    if (seeds.empty()) seeds.emplace_back("{}");
    // Each seed is run unchanged before any mutation.
    for (const auto& seed : seeds)
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
    Rng rng;
    for (long i = 0; i < runs; ++i) {
        const std::string input = mutate(seeds, rng);
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    // Reports the number of seeds and the number of mutated inputs run.
    std::printf("%zu seeds and %ld mutations ran\n", seeds.size(), runs);
    return 0;
}
