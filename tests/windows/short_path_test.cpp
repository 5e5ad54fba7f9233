// The short (8.3) form of a folder whose name has a space, as the agent argument uses it.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/support/temp_env.h"

namespace {

class ShortPathTest : public norvane::test::TempEnvTest {};

TEST_F(ShortPathTest, AFolderWithASpaceHasAShortFormWithoutWhiteSpace) {
    const auto folder = root / "John Smith" / "AppData Local" / "Norvane";
    std::filesystem::create_directories(folder);
    norvane::test::write_text(folder / "norvane-agent.jar", "agent");

    const auto short_folder = norvane::platform::short_path(folder);
    ASSERT_TRUE(short_folder.has_value()) << "this volume gives no short names";
    const std::string text = norvane::platform::path_to_utf8(*short_folder);
    EXPECT_EQ(text.find_first_of(" \t"), std::string::npos) << text;
    // The same file through either name; the file name itself stays as it is.
    EXPECT_EQ(norvane::test::read_text(*short_folder / "norvane-agent.jar"), "agent");
    EXPECT_NE(*short_folder, folder);
}

TEST_F(ShortPathTest, AMissingFolderHasNone) {
    EXPECT_FALSE(norvane::platform::short_path(root / "not here" / "at all").has_value());
}

} // namespace
