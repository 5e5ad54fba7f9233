// Whether self-update may swap the app folder: the user's own install may, a copy installed
// for all users says that updates come from the package manager.
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/update/update_channel.h"
#include "tests/support/as_user.h"
#include "tests/support/temp_env.h"

using namespace norvane;
namespace fs = std::filesystem;

namespace {

constexpr uid_t ordinary_user = 65534;

struct FolderCase {
    const char* label;
    bool user_owns_parent;
    bool user_owns_folder;
    bool replaceable;
};

class AppFolderAccess : public norvane::test::TempEnvTest,
                        public ::testing::WithParamInterface<FolderCase> {
  protected:
    // Gives the folder to the ordinary user, or makes it a folder only the system may write.
    static void own(const fs::path& folder, bool by_user) {
        ::chmod(folder.c_str(), by_user || ::geteuid() == 0 ? 0755 : 0555);
        if (::geteuid() == 0 && by_user) {
            ASSERT_EQ(::chown(folder.c_str(), ordinary_user, ordinary_user), 0);
        }
    }

    static std::string answer_for(const fs::path& folder) {
        return norvane::test::answer_as_ordinary_user([&] {
            auto r = check_app_folder_replaceable(folder);
            return r ? std::string("ok") : r.error();
        });
    }

    void TearDown() override {
        // Writable again, so the fixture can clean up as an ordinary user too.
        for (auto& f : {prefix / "norvane", prefix})
            ::chmod(f.c_str(), 0755);
        TempEnvTest::TearDown();
    }

    fs::path prefix;
};

TEST_P(AppFolderAccess, SwapNeedsTheFolderAndItsParent) {
    // Every folder above can be entered, as under /usr or a home folder.
    ::chmod(root.c_str(), 0755);
    prefix = root / "lib";
    const fs::path folder = prefix / "norvane";
    fs::create_directories(folder);
    norvane::test::write_text(folder / "norvane", "program");
    own(folder, GetParam().user_owns_folder);
    own(prefix, GetParam().user_owns_parent);
    EXPECT_EQ(answer_for(folder),
              GetParam().replaceable ? std::string("ok") : std::string(package_manager_updates));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppFolderAccess,
    ::testing::Values(FolderCase{"perUserInstall", true, true, true},
                      FolderCase{"systemInstall", false, false, false},
                      FolderCase{"ownFolderInSystemParent", false, true, false},
                      FolderCase{"systemFolderInOwnParent", true, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
