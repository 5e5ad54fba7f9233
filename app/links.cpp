#include "app/links.h"

#include <filesystem>

#include "core/command_table.h"
#include "norvane/build_config.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace norvane {

namespace {

std::string short_invite_prefix() {
    return std::string("https://") + config::discord_short_host + "/";
}
std::string web_invite_prefix() {
    return std::string("https://") + config::discord_web_host + "/invite/";
}
std::string channel_prefix() {
    return std::string("https://") + config::discord_web_host + "/channels/";
}

std::string channel(const char* number) {
    return channel_prefix() + config::discord_server + "/" + number;
}

bool starts_with_prefix(const std::string& target, const std::string& prefix, size_t min_len) {
    return target.size() >= min_len && target.starts_with(prefix);
}

} // namespace

const std::vector<Link>& link_table() {
    // The lambda runs once, on the first call; C++ initialises a static local only once even with
    // concurrent callers. The reference returned stays valid for the rest of the program.
    static const std::vector<Link> table = [] {
        const std::string site = config::site_url;
        return std::vector<Link>{
            {"urchin-discord", web_invite_prefix() + "urchin"},
            {"website", site + "/"},
            {"discord", short_invite_prefix() + config::discord_invite},
            {"discord-server", channel(config::discord_general)},
            {"discord-bugs", channel(config::discord_bugs)},
            {"discord-suggestions", channel(config::discord_suggestions)},
            {"discord-reports", channel(config::discord_reports)},
            {"account-en", site + "/account/"},
            {"account-fr", site + "/fr/account/"},
            {"account-es", site + "/es/account/"},
            {"account-de", site + "/de/account/"},
            {"account-pt", site + "/pt/account/"},
            {"account-ja", site + "/ja/account/"},
            {"account-ko", site + "/ko/account/"},
            {"account-zh", site + "/zh/account/"},
        };
    }();
    return table;
}

bool discord_installed() {
    auto base = platform::env("LOCALAPPDATA");
    if (!base) return false;
    // Any of the three channels counts, each detected by its Update.exe being a regular file; a
    // missing folder or other error just reads as not installed.
    for (const char* folder : {"Discord", "DiscordPTB", "DiscordCanary"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(
                platform::path_from_utf8(*base) / folder / "Update.exe", ec))
            return true;
    }
    return false;
}

std::expected<void, std::string>
open_link(const std::string& id,
          const std::function<std::expected<void, std::string>(const std::string&)>& opener) {
    const Link* link = nullptr;
    // There is no break, so with duplicate ids the last match would win; the table's ids are all
    // distinct.
    for (const auto& entry : link_table())
        if (entry.id == id) link = &entry;
    if (link == nullptr) return std::unexpected("unknown link");
    const std::string& t = link->target;

    std::string invite;
    // The invite code is whatever follows the short or web invite prefix. For example, the
    // "discord" entry's target is short_invite_prefix() plus config::discord_invite, so invite
    // becomes config::discord_invite.
    if (const auto s = short_invite_prefix(); starts_with_prefix(t, s, 19))
        invite = t.substr(s.size());
    else if (const auto w = web_invite_prefix(); starts_with_prefix(t, w, 27))
        invite = t.substr(w.size());
    // An empty invite means neither prefix matched, so discord_installed is probed here only for
    // invite links.
    if (!invite.empty() && discord_installed()) return opener("discord://-/invite/" + invite);

    if (const auto c = channel_prefix(); starts_with_prefix(t, c, 29) && discord_installed())
        return opener("discord://-/channels/" + t.substr(c.size()));

    // The plain web address, used for non-Discord links and whenever the app is not installed.
    return opener(t);
}

void register_link_commands(CommandTable& table) {
    table.add(
        sync_command("open_link", {{"id", ArgType::String}}, [](const Args& a) -> CommandResult {
            // The opener's failure sentence becomes the command's error; success answers null.
            auto opened = open_link(a.str("id"), platform::open_url);
            if (!opened) return std::unexpected(opened.error());
            return Json(nullptr);
        }));
}

} // namespace norvane
