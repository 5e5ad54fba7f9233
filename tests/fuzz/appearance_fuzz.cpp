// The appearance reader: never fails, always normalised, and reads back what it saves.
// fuzz-source: data/appearance.cpp
// fuzz-sample: {"accent":"GOLD","custom":"#55FFFF","tabScale":120}
// fuzz-sample: {"tabScale":4294967295,"custom":"#a1b2c3","accent":"custom","x":[true,{"y":"z"}]}
#include "data/appearance.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>

using namespace norvane;

// Loads any bytes as appearance settings and requires the result to be normalised: the accent is
// one of accent_names, the custom colour is valid and upper-case, and tabScale is absent or within
// 50 to 150.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::input_file("appearance.json", data, size);
    const Appearance read = load_appearance(file);
    FUZZ_CHECK(std::ranges::find(accent_names, read.accent) != accent_names.end());
    FUZZ_CHECK(is_custom_colour(read.custom) && read.custom == upper_ascii(read.custom));
    FUZZ_CHECK(!read.tabScale || (*read.tabScale >= 50 && *read.tabScale <= 150));

    // The save must accept whatever loading produces, and reloading must give back the same three
    // fields.
    FUZZ_CHECK(save_appearance(file, read).has_value());
    const Appearance again = load_appearance(file);
    FUZZ_CHECK(again.accent == read.accent && again.custom == read.custom &&
               again.tabScale == read.tabScale);
    return 0;
}
