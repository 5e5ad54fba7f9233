/*
 * Tests the feed reader, the platform key list, the install and check commands, and how the feed
 * address follows the stored channel. Feed tests build JSON with feed_with and entry and read it
 * with running version 1.0.0 and the Linux key. UpdaterTest packs a fresh app folder into a tar,
 * signs it, and serves feed and package from a loopback server whose handler reads the fixture
 * fields per request, so a test can change version, feed_status, package or signature before
 * calling a command. Afterwards, the app folder's files and its parent's listing show whether the
 * swap happened completely or not at all.
 */
#include "app/update/updater.h"

#include <array>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "app/update/update_channel.h"
#include "app/update/update_commands.h"
#include "data/app_settings.h"
#include "tests/fixtures/loopback_server.h"
#include "tests/fixtures/update_signing.h"

using namespace norvane;
using namespace norvane::test;
namespace fs = std::filesystem;

namespace {

// The platform keys given to read_update_feed, so only a linux-x86_64 entry can be chosen.
const std::vector<std::string> linux_keys{"linux-x86_64"};

Json feed_with(const std::string& version, Json platforms) {
    return Json{{"version", version},
                {"notes", "Faster tab."},
                {"pub_date", "2026-01-01T00:00:00Z"},
                {"platforms", std::move(platforms)}};
}

// The default url and signature only need to be present, because the feed tests never download or
// verify anything.
Json entry(const std::string& url = "https://x/p.tar", const std::string& sig = "c2ln") {
    return Json{{"url", url}, {"signature", sig}};
}

TEST(UpdateFeed, NewerVersionGivesThisPlatformsEntry) {
    // Several platforms are listed; the reader must pick the entry for the given key, and the v
    // prefix stays in the version it returns.
    Json feed = feed_with("v1.2.0", {{"windows-x86_64", entry("https://w")},
                                     {"linux-x86_64", entry("https://l", "TElO")}});
    auto found = read_update_feed(dump_compact(feed), "1.0.0", linux_keys);
    // The outer result fails on a broken feed, and the inner value is empty when there is no newer
    // version, so both must hold to get an offer.
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->version, "v1.2.0");
    EXPECT_EQ((*found)->notes, "Faster tab.");
    EXPECT_EQ((*found)->url, "https://l");
    EXPECT_EQ((*found)->signature, "TElO");
}

TEST(UpdateFeed, NotesMissingOrNotText) {
    Json feed = feed_with("1.0.1", {{"linux-x86_64", entry()}});
    // A notes field set to null gives no notes, not a failure.
    feed["notes"] = nullptr;
    auto found = read_update_feed(dump_compact(feed), "1.0.0", linux_keys);
    ASSERT_TRUE(found && *found);
    EXPECT_EQ((*found)->notes, std::nullopt);
}

struct FeedCase {
    const char* label;
    std::string body;
    // None means the read succeeds with no offer, Offer means it succeeds with an offer, and
    // Failed and NoPlatform name the error kind expected.
    enum { None, Offer, Failed, NoPlatform } expect;
};

class UpdateFeedCases : public ::testing::TestWithParam<FeedCase> {};

TEST_P(UpdateFeedCases, Reading) {
    auto found = read_update_feed(GetParam().body, "1.0.0", linux_keys);
    switch (GetParam().expect) {
    case FeedCase::None:
        ASSERT_TRUE(found);
        EXPECT_FALSE(*found);
        break;
    case FeedCase::Offer:
        ASSERT_TRUE(found);
        EXPECT_TRUE(*found);
        break;
    case FeedCase::Failed:
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().kind, UpdateFailure::Kind::Failed);
        EXPECT_FALSE(found.error().text.empty());
        break;
    case FeedCase::NoPlatform:
        ASSERT_FALSE(found);
        EXPECT_EQ(found.error().kind, UpdateFailure::Kind::NoPlatform);
        break;
    }
}

// Platforms are only looked at for a version above 1.0.0: the same or an older version, or a
// pre-release of 1.0.0 (which ranks below it), gives no offer even without a Linux entry, while a
// newer version without one is NoPlatform. A malformed version, entry or document is Failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateFeedCases,
    ::testing::Values(
        FeedCase{"sameVersion", dump_compact(feed_with("1.0.0", {{"linux-x86_64", entry()}})),
                 FeedCase::None},
        FeedCase{"olderVersion", dump_compact(feed_with("0.9.9", {{"linux-x86_64", entry()}})),
                 FeedCase::None},
        FeedCase{"preReleaseOfRunning",
                 dump_compact(feed_with("1.0.0-beta.3", {{"linux-x86_64", entry()}})),
                 FeedCase::None},
        FeedCase{"sameVersionOtherPlatformOnly",
                 dump_compact(feed_with("1.0.0", {{"windows-x86_64", entry()}})), FeedCase::None},
        FeedCase{"newerPreRelease",
                 dump_compact(feed_with("1.0.1-beta.1", {{"linux-x86_64", entry()}})),
                 FeedCase::Offer},
        FeedCase{"newerOtherPlatformOnly",
                 dump_compact(feed_with("1.1.0", {{"windows-x86_64", entry()}})),
                 FeedCase::NoPlatform},
        FeedCase{"newerNoPlatforms", dump_compact(feed_with("1.1.0", Json::object())),
                 FeedCase::NoPlatform},
        FeedCase{"entryWithoutSignature",
                 dump_compact(feed_with("1.1.0", {{"linux-x86_64", {{"url", "https://x"}}}})),
                 FeedCase::Failed},
        FeedCase{"badVersion", dump_compact(feed_with("one", {{"linux-x86_64", entry()}})),
                 FeedCase::Failed},
        FeedCase{"noVersion", R"({"platforms":{}})", FeedCase::Failed},
        FeedCase{"notJson", "<html>", FeedCase::Failed},
        FeedCase{"platformsNotObject", R"({"version":"2.0.0","platforms":[]})", FeedCase::Failed}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(UpdatePlatformKeys, OwnKeyFirst) {
    // The Linux list holds only its own key, while the Windows list has three keys with its own
    // key first.
    EXPECT_EQ(update_platform_keys("linux", "x86_64"), (std::vector<std::string>{"linux-x86_64"}));
    const auto windows = update_platform_keys("windows", "x86_64");
    ASSERT_FALSE(windows.empty());
    EXPECT_EQ(windows.front(), "windows-x86_64");
    EXPECT_EQ(windows.size(), 3u);
}

// A fake download server with a real app folder to update.
class UpdaterTest : public TempEnvTest {
  protected:
    // The old and new folders differ in both the program and resources/norvane-agent.jar, so a
    // partial swap would show. The package is signed once here, so a test that changes package
    // afterwards breaks that signature.
    void SetUp() override {
        TempEnvTest::SetUp();
        app.folder = root / "apps" / "norvane";
        app.executable = "norvane";
        write_text(app.folder / "norvane", "old program");
        write_text(app.folder / "resources" / "norvane-agent.jar", "old agent");
        const fs::path fresh = root / "fresh";
        write_text(fresh / "norvane", "new program");
        write_text(fresh / "resources" / "norvane-agent.jar", "new agent");
        pack_folder(fresh, root / "package.tar");
        package = read_text(root / "package.tar");
        key = std::make_unique<SigningKey>(root / "keys");
        signature = key->sign(root / "package.tar");
        // The handler reads feed_status, version, package and signature when each request arrives,
        // not when SetUp runs.
        server = std::make_unique<LoopbackServer>([this](const SeenRequest& r) {
            if (r.path.ends_with("/latest.json")) return Reply{feed_status, feed_body()};
            if (r.path == "/pkg/norvane.tar") return Reply{200, package, "application/x-tar"};
            return Reply{404, ""};
        });
    }
    std::string feed_body() {
        return dump_compact(feed_with(
            version, {{"linux-x86_64", entry(server->origin() + "/pkg/norvane.tar", signature)}}));
    }
    Updater updater() {
        auto made = Updater::create(server->origin() + "/update/stable/latest.json",
                                    key->public_key_base64());
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return *made;
    }
    // Returns a factory rather than an Updater, so each command call builds its own Updater from
    // the current server and key.
    UpdaterSource source() {
        return [this]() {
            return Updater::create(server->origin() + "/update/stable/latest.json",
                                   key->public_key_base64());
        };
    }
    // Both files must still hold the old text, and the parent folder must list only norvane, so no
    // extracted or set-aside folder is left beside it after a refused install.
    void expect_old_app() {
        EXPECT_EQ(read_text(app.folder / "norvane"), "old program");
        EXPECT_EQ(read_text(app.folder / "resources" / "norvane-agent.jar"), "old agent");
        // Nothing left beside the app folder.
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(app.folder.parent_path()))
            beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"norvane"});
    }
    AppLocation app;
    // The new app is in place and nothing of the install is left beside it.
    void expect_new_app_alone() const {
        EXPECT_EQ(read_text(app.folder / "norvane"), "new program");
        EXPECT_EQ(read_text(app.folder / "resources" / "norvane-agent.jar"), "new agent");
        std::vector<std::string> beside;
        for (const auto& e : fs::directory_iterator(app.folder.parent_path()))
            beside.push_back(e.path().filename().string());
        EXPECT_EQ(beside, std::vector<std::string>{"norvane"});
    }

    std::string package;
    std::string signature;
    std::string version = "1.1.0";
    int feed_status = 200;
    std::unique_ptr<SigningKey> key;
    std::unique_ptr<LoopbackServer> server;
};

TEST_F(UpdaterTest, GoodPackageInstallsAndRestarts) {
    int restarts = 0;
    // A successful install calls the restart callback exactly once.
    auto answer = install_found_update(false, source(), app, [&] { ++restarts; });
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(restarts, 1);
    expect_new_app_alone();
}

// The page's automatic install and the player's Install button may overlap.
TEST_F(UpdaterTest, TwoInstallsAtOnceBothLeaveAWholeNewApp) {
    std::atomic<int> restarts{0};
    std::array<CommandResult, 2> answers;
    {
        // Each jthread joins when the vector leaves this scope, so both answers are written before
        // they are checked.
        std::vector<std::jthread> installs;
        for (auto& answer : answers)
            installs.emplace_back(
                [&] { answer = install_found_update(false, source(), app, [&] { ++restarts; }); });
    }
    for (const auto& answer : answers)
        EXPECT_TRUE(answer) << answer.error();
    // Both installs report success and both restart, yet the folder must hold one complete new app
    // and nothing else beside it.
    EXPECT_EQ(restarts, 2);
    expect_new_app_alone();
}

enum class Bad { PackageBit, SignatureBit, TrustedComment, KeyBit, OtherKey, NotAnApp, Missing };

struct BadCase {
    const char* label;
    Bad bad;
};

class UpdaterRefuses : public UpdaterTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(UpdaterRefuses, AndLeavesTheAppUntouched) {
    std::string pubkey = key->public_key_base64();
    // Splits the decoded base64 text into lines; text after the last newline is dropped, as in
    // join's output every line ends in a newline.
    auto text_lines = [](const std::string& b64text) {
        std::string t = unb64(b64text);
        std::vector<std::string> lines;
        size_t s = 0;
        for (size_t at; (at = t.find('\n', s)) != std::string::npos; s = at + 1)
            lines.push_back(t.substr(s, at - s));
        return lines;
    };
    auto join = [](const std::vector<std::string>& lines) {
        std::string out;
        for (const auto& l : lines)
            out += l + "\n";
        return b64(out);
    };
    auto flip = [](std::string& line, size_t byte) {
        std::string raw = unb64(line);
        // XOR 0x10 flips one bit, so the decoded line keeps its length and stays valid base64
        // after re-encoding.
        raw[byte] = static_cast<char>(raw[byte] ^ 0x10);
        line = b64(raw);
    };
    switch (GetParam().bad) {
    case Bad::PackageBit:
        package[package.size() / 3] ^= 0x01;
        break;
    case Bad::SignatureBit: {
        auto lines = text_lines(signature);
        // Byte 50 of the signature line is flipped, while the trusted comment and global signature
        // lines stay as they were.
        flip(lines[1], 50);
        signature = join(lines);
        break;
    }
    case Bad::TrustedComment: {
        auto lines = text_lines(signature);
        lines[2] += "x";
        signature = join(lines);
        break;
    }
    case Bad::KeyBit: {
        auto lines = text_lines(pubkey);
        // Byte 30 of the key line falls among the 32 key bytes after the 2 algorithm and 8 id
        // bytes, so the key still parses but verifies with different key material.
        flip(lines[1], 30);
        pubkey = join(lines);
        break;
    }
    case Bad::OtherKey: {
        SigningKey other(root / "other");
        signature = other.sign(root / "package.tar");
        break;
    }
    case Bad::NotAnApp: {
        // Correctly signed, but not an app folder: the swap must not happen.
        write_text(root / "stray" / "readme.txt", "hello");
        pack_folder(root / "stray", root / "stray.tar");
        package = read_text(root / "stray.tar");
        signature = key->sign(root / "stray.tar");
        break;
    }
    case Bad::Missing:
        package.clear();
        server = std::make_unique<LoopbackServer>([this](const SeenRequest& r) {
            if (r.path.ends_with("/latest.json")) return Reply{200, feed_body()};
            return Reply{404, "gone"};
        });
        break;
    }
    int restarts = 0;
    // Builds the Updater with pubkey, which only the KeyBit case changes.
    UpdaterSource make = [&]() {
        return Updater::create(server->origin() + "/update/stable/latest.json", pubkey);
    };
    auto answer = install_found_update(false, make, app, [&] { ++restarts; });
    // Every refusal must return non-empty text, never restart, and leave the old app with nothing
    // beside it.
    ASSERT_FALSE(answer);
    EXPECT_FALSE(answer.error().empty());
    EXPECT_EQ(restarts, 0);
    expect_old_app();
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterRefuses,
                         ::testing::Values(BadCase{"packageBit", Bad::PackageBit},
                                           BadCase{"signatureBit", Bad::SignatureBit},
                                           BadCase{"trustedComment", Bad::TrustedComment},
                                           BadCase{"keyBit", Bad::KeyBit},
                                           BadCase{"otherKey", Bad::OtherKey},
                                           BadCase{"notAnApp", Bad::NotAnApp},
                                           BadCase{"missingPackage", Bad::Missing}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(UpdaterTest, CheckUpdateAnswersTheRecord) {
    auto answer = check_for_update(false, source());
    ASSERT_TRUE(answer) << answer.error();
    // The check answers only version and notes, in that order; pub_date and the platform entry are
    // left out.
    EXPECT_EQ(dump_compact(*answer), R"({"version":"1.1.0","notes":"Faster tab."})");
}

TEST_F(UpdaterTest, SameVersionIsNullForBothCommands) {
    // With the feed at 1.0.0, which this test treats as the running version, both commands answer
    // null JSON and nothing is installed.
    version = "1.0.0";
    int restarts = 0;
    EXPECT_EQ(check_for_update(false, source()), CommandResult(nullptr));
    EXPECT_EQ(install_found_update(false, source(), app, [&] { ++restarts; }),
              CommandResult(nullptr));
    EXPECT_EQ(restarts, 0);
    expect_old_app();
}

TEST_F(UpdaterTest, UpdateModeAnswersNullWithoutAsking) {
    // With the first argument true, both commands answer null before the server gets any request.
    EXPECT_EQ(check_for_update(true, source()), CommandResult(nullptr));
    EXPECT_EQ(install_found_update(true, source(), app, [] {}), CommandResult(nullptr));
    EXPECT_TRUE(server->requests().empty());
    expect_old_app();
}

TEST_F(UpdaterTest, MissingPlatformIsNullForCheckButFailsInstall) {
    // The new server answers every path with a 2.0.0 feed that has only a Windows entry.
    server = std::make_unique<LoopbackServer>([](const SeenRequest&) {
        return Reply{200, dump_compact(feed_with("2.0.0", {{"windows-x86_64", entry()}}))};
    });
    // The check treats a missing platform as no update, but the install fails with text that names
    // the missing linux-x86_64 key.
    EXPECT_EQ(check_for_update(false, source()), CommandResult(nullptr));
    auto installed = install_found_update(false, source(), app, [] {});
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().find("linux-x86_64"), std::string::npos);
    expect_old_app();
}

TEST_F(UpdaterTest, FeedFailuresAreSentences) {
    // For HTTP failures the status number must appear in the error text.
    for (int status : {404, 500}) {
        feed_status = status;
        auto answer = check_for_update(false, source());
        ASSERT_FALSE(answer);
        EXPECT_NE(answer.error().find(std::to_string(status)), std::string::npos) << answer.error();
    }
    std::string origin;
    {
        // The server is destroyed when this scope ends, so its origin is an address no request can
        // connect to.
        LoopbackServer gone([](const SeenRequest&) { return Reply{}; });
        origin = gone.origin();
    }
    auto unreachable = check_for_update(false, [&] {
        return Updater::create(origin + "/update/stable/latest.json", key->public_key_base64());
    });
    ASSERT_FALSE(unreachable);
    EXPECT_TRUE(unreachable.error().starts_with("cannot reach the update server"));
}

TEST_F(UpdaterTest, NoConfiguredKeyMeansNoUpdater) {
    // An empty key makes create fail; check_for_update must pass that same error text on and make
    // no request.
    auto made = Updater::create(server->origin() + "/update/stable/latest.json", "");
    ASSERT_FALSE(made);
    auto answer = check_for_update(false, [&] { return made; });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), made.error());
    EXPECT_TRUE(server->requests().empty());
}

struct ChannelCase {
    const char* label;
    // When this is empty, no app.json is written and the default channel applies.
    std::optional<std::string> app_json;
    const char* path;
};

class UpdateChannel : public TempEnvTest, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(UpdateChannel, FeedAddressFollowsTheStoredChannel) {
    if (GetParam().app_json) write_text(data() / "app.json", *GetParam().app_json);
    // The feed's version 1.0.0 gives no offer, so the check answers null after exactly one request
    // to the channel's path.
    LoopbackServer server([](const SeenRequest&) { return Reply{200, R"({"version":"1.0.0"})"}; });
    SigningKey key(root / "keys");
    auto updater = updater_for_current_channel(server.origin(), key.public_key_base64());
    ASSERT_TRUE(updater);
    EXPECT_EQ(updater->feed_url(), server.origin() + GetParam().path);
    EXPECT_EQ(check_for_update(false, [&] { return updater; }), CommandResult(nullptr));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, GetParam().path);
}

// Only the exact lowercase beta selects the beta feed; Beta, an empty value, stable, or no file at
// all all give the stable feed.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateChannel,
    ::testing::Values(
        ChannelCase{"beta", R"({"channel":"beta"})", "/update/beta/latest.json"},
        ChannelCase{"betaCapitals", R"({"channel":"Beta"})", "/update/stable/latest.json"},
        ChannelCase{"empty", R"({"channel":""})", "/update/stable/latest.json"},
        ChannelCase{"stable", R"({"channel":"stable"})", "/update/stable/latest.json"},
        ChannelCase{"noFile", std::nullopt, "/update/stable/latest.json"}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
