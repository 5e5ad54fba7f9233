#include "app/links.h"

#include <gtest/gtest.h>

#include "norvane/build_config.h"
#include "tests/support/temp_env.h"

using namespace norvane;

namespace {

class LinksTest : public norvane::test::TempEnvTest {
  protected:
    // Runs open_link with a recording opener; returns what was opened ("" for a failure).
    std::string open(const std::string& id) {
        // The opener only records its target, so nothing is launched. An empty result means
        // open_link failed before reaching the opener.
        std::string opened;
        auto done = open_link(id, [&](const std::string& t) -> std::expected<void, std::string> {
            opened = t;
            return {};
        });
        if (!done) last_error = done.error();
        return opened;
    }
    void install_discord(const char* folder) {
        // An empty Update.exe file in the folder under local is what makes Discord count as
        // installed.
        norvane::test::write_text(local / folder / "Update.exe", "");
    }
    std::string last_error;
};

const std::string site = config::site_url;
const std::string server = config::discord_server;
const std::string web = std::string("https://") + config::discord_web_host;

TEST_F(LinksTest, TableHoldsFifteenEntriesInOrder) {
    std::vector<std::string> ids;
    for (const auto& l : link_table())
        ids.push_back(l.id);
    EXPECT_EQ(ids,
              (std::vector<std::string>{"urchin-discord", "website", "discord", "discord-server",
                                        "discord-bugs", "discord-suggestions", "discord-reports",
                                        "account-en", "account-fr", "account-es", "account-de",
                                        "account-pt", "account-ja", "account-ko", "account-zh"}));
    // The forms' prefix lengths hold for the configured hosts.
    EXPECT_EQ(("https://" + std::string(config::discord_short_host) + "/").size(), 19u);
    EXPECT_EQ((web + "/invite/").size(), 27u);
    EXPECT_EQ((web + "/channels/").size(), 29u);
}

struct LinkCase {
    const char* id;
    const char* discord_folder; // nullptr: Discord not installed
    std::string expected;
};

class LinkOpen : public LinksTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkOpen, OpensTheRightTarget) {
    const auto& c = GetParam();
    if (c.discord_folder) install_discord(c.discord_folder);
    EXPECT_EQ(open(c.id), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkOpen,
    ::testing::Values(LinkCase{"discord", "DiscordCanary",
                               std::string("discord://-/invite/") + config::discord_invite},
                      LinkCase{"discord", nullptr,
                               std::string("https://") + config::discord_short_host + "/" +
                                   config::discord_invite},
                      LinkCase{"urchin-discord", "Discord", "discord://-/invite/urchin"},
                      LinkCase{"urchin-discord", nullptr, web + "/invite/urchin"},
                      LinkCase{"discord-bugs", nullptr,
                               web + "/channels/" + server + "/" + config::discord_bugs},
                      LinkCase{"discord-reports", "DiscordPTB",
                               "discord://-/channels/" + server + "/" + config::discord_reports},
                      LinkCase{"discord-server", "Discord",
                               "discord://-/channels/" + server + "/" + config::discord_general},
                      LinkCase{"website", "Discord", site + "/"},
                      LinkCase{"account-en", "Discord", site + "/account/"},
                      LinkCase{"account-ja", nullptr, site + "/ja/account/"},
                      LinkCase{"account-zh", "DiscordCanary", site + "/zh/account/"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(LinksTest, UnknownIdsFail) {
    // Ids match exactly: a different letter case, an unlisted language, the empty id and a
    // trailing space all fail.
    for (const char* id : {"Discord", "account-it", "", "website "}) {
        last_error.clear();
        EXPECT_EQ(open(id), "") << id;
        EXPECT_EQ(last_error, "unknown link") << id;
    }
}

TEST_F(LinksTest, DiscordInstallTest) {
    EXPECT_FALSE(discord_installed());
    // A directory named Update.exe does not count as an install.
    std::filesystem::create_directories(local / "Discord" / "Update.exe" / "dir");
    EXPECT_FALSE(discord_installed()) << "a folder named Update.exe is not the app";
    install_discord("DiscordPTB");
    EXPECT_TRUE(discord_installed());
    // With LOCALAPPDATA unset, the DiscordPTB install made above is no longer seen.
    set_env("LOCALAPPDATA", std::nullopt);
    EXPECT_FALSE(discord_installed());
}

TEST_F(LinksTest, OpenerFailureIsPassedOn) {
    // The opener's error text comes back from open_link unchanged.
    auto done = open_link("website", [](const std::string&) -> std::expected<void, std::string> {
        return std::unexpected("No such file or directory");
    });
    ASSERT_FALSE(done.has_value());
    EXPECT_EQ(done.error(), "No such file or directory");
}

} // namespace
