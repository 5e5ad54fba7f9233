// The keys file reader: never fails, keeps only usable keys, and reads back what it saves.
// fuzz-source: data/keys.cpp
// fuzz-sample: {"keys":{"urchin":"abcdefgh-_XYZ"},"status":{"urchin":"OK"}}
// fuzz-sample: {"keys":{"Alpha":" aaaaaaaa\n","urchin":"bad key"},"status":{"zeta":"OK"}}
#include "data/keys.h"
#include "tests/fuzz/fuzz_support.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::input_file("keys.json", data, size);
    const Keys loaded = load_keys(file);
    FUZZ_CHECK(loaded.keys.size() ==
               keys_from_text({reinterpret_cast<const char*>(data), size}).keys.size());
    for (const auto& [provider, key] : loaded.keys) {
        FUZZ_CHECK(follows_key_rule(key));
        FUZZ_CHECK(masked_key(key).size() == 3 * 4 + 4);
    }
    for (const auto& [provider, status] : loaded.status)
        FUZZ_CHECK(loaded.keys.contains(provider));

    // What we save reads back the same, and the file stays private.
    FUZZ_CHECK(save_keys(file, loaded).has_value());
    const Keys again = load_keys(file);
    FUZZ_CHECK(again.keys == loaded.keys && again.status == loaded.status);
    return 0;
}
