// Functions of a library opened while running: found and callable, or a reason when not.
#include <gtest/gtest.h>

#include <string>

#include "platform/library.h"

using namespace norvane;

namespace {

// The C runtime of each system, always there.
#ifdef _WIN32
constexpr const char* c_runtime = "msvcrt.dll";
#else
// Loaded by file name so that strlen is there to be found.
constexpr const char* c_runtime = "libc.so.6";
#endif

TEST(Library, FindsACallableFunctionAndTheSameOneAgain) {
    auto first = platform::library_function(c_runtime, "strlen");
    ASSERT_TRUE(first.has_value()) << first.error();
    // The untyped address is cast to strlen's signature before calling; "Bed Wars" has 8
    // characters.
    auto* length = reinterpret_cast<size_t (*)(const char*)>(*first);
    EXPECT_EQ(length("Bed Wars"), 8u);
    auto again = platform::library_function(c_runtime, "strlen");
    ASSERT_TRUE(again.has_value()) << again.error();
    // A second lookup yields the same address, so looking up again finds the same loaded function.
    EXPECT_EQ(*again, *first);
}

TEST(Library, SaysWhyWhenTheLibraryOrTheFunctionIsMissing) {
    struct Case {
        const char* label;
        const char* file;
        const char* function;
    };
    const Case cases[] = {
        {"no such library", "norvane-no-such-library-here", "strlen"},
        {"no such function", c_runtime, "norvane_no_such_function"},
        {"an empty name", c_runtime, ""},
    };
    // Each failing case must give a non-empty reason, not just an absent value.
    for (const auto& c : cases) {
        auto found = platform::library_function(c.file, c.function);
        ASSERT_FALSE(found.has_value()) << c.label;
        EXPECT_FALSE(found.error().empty()) << c.label;
    }
}

} // namespace
