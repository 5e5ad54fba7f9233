// The app settings reader: never fails, and reads back what it saves.
// fuzz-source: data/app_settings.cpp
// fuzz-sample:
// {"channel":"beta","rolledBack":{"lunar":"1.0.0"},"overlay":false,"manualUpdates":true}
// fuzz-sample: {"channel":"","rolledBack":{},"future":{"a":[1,2.5,null]},"overlay":true}
#include "data/app_settings.h"
#include "tests/fuzz/fuzz_support.h"

using namespace norvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto file = fuzz::input_file("app.json", data, size);
    const AppSettings read = load_app_settings(file);
    FUZZ_CHECK(save_app_settings(file, read).has_value());
    const AppSettings again = load_app_settings(file);
    FUZZ_CHECK(again.channel == read.channel && again.rolledBack == read.rolledBack &&
               again.overlay == read.overlay && again.manualUpdates == read.manualUpdates);
    return 0;
}
