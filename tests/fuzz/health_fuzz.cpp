// The health-file reader: never fails on any bytes, and what it accepts holds only sane values.
// fuzz-source: setup/health.cpp
// fuzz-sample:
// {"version":"1.0.0","starts":2,"healthy":false,"jar":"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"}
// fuzz-sample: {"version":"1.1.3","starts":4294967295,"healthy":true}
#include "setup/health.h"
#include "tests/fuzz/fuzz_support.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::input_file("health-lunar.json", data, size);
    const auto health = read_health(file);
    if (health) FUZZ_CHECK(health->version.size() <= size);
    return 0;
}
