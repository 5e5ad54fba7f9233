/*
 * Checks a JSON update feed for a version newer than the running one and, on request, downloads
 * that platform's package and installs it once its minisign signature verifies. Updater::create
 * checks the feed address and parses the public key, which it keeps for later verification. check
 * fetches the feed and passes the body, with this platform's keys from update_platform_keys, to
 * read_update_feed, which returns an offer, no offer, or a failure. download_and_install puts the
 * package in a temporary folder, verifies it against the stored key, then calls the platform
 * installer. The folder is removed on every return path.
 */
#include "app/update/updater.h"

#include <cstdlib>

#include "app/update/semver.h"
#include "core/files.h"
#include "data/http_client.h"
#include "platform/app_install.h"
#include "platform/platform.h"

namespace norvane {

namespace fs = std::filesystem;

namespace {

// Wraps text as a Kind::Failed failure; only the missing-package case in read_update_feed uses
// Kind::NoPlatform.
UpdateFailure failed(std::string text) {
    return {UpdateFailure::Kind::Failed, std::move(text)};
}

// A private folder for one download, removed when done.
class DownloadFolder {
  public:
    // If make_temp_folder fails, path_ stays empty, and download_and_install checks for that
    // before using the folder.
    DownloadFolder() {
        if (auto made = make_temp_folder("norvane-update-")) path_ = *made;
    }
    // The error_code overload keeps the destructor from throwing, so a failed removal is ignored.
    ~DownloadFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

} // namespace

AppLocation current_app_location() {
    const fs::path exe = platform::executable_path();
    return {exe.parent_path(), platform::path_to_utf8(exe.filename())};
}

// For example, os "windows" and arch "x86_64" give "windows-x86_64", "windows-x86_64-nsis" and
// "windows-x86_64-msi" in that order; any other os gets only its own key.
std::vector<std::string> update_platform_keys(std::string_view os, std::string_view arch) {
    const std::string own = std::string(os) + "-" + std::string(arch);
    if (os == "windows") return {own, own + "-nsis", own + "-msi"};
    return {own};
}

CheckResult read_update_feed(std::string_view body, std::string_view running,
                             const std::vector<std::string>& keys) {
    // Parsing with exceptions off turns malformed text into a discarded value, which is not an
    // object and so fails the next check.
    const Json feed = Json::parse(body, nullptr, false);
    if (!feed.is_object()) return std::unexpected(failed("the update feed is not valid JSON"));
    const auto version = feed.find("version");
    if (version == feed.end() || !version->is_string())
        return std::unexpected(failed("the update feed has no version"));
    const auto offered = parse_semver(version->get<std::string>());
    const auto current = parse_semver(running);
    if (!offered || !current)
        return std::unexpected(failed("the update feed's version is not valid"));
    // An equal or older version is a success with an empty optional, decided before platforms is
    // read, so such a feed needs no platforms entry.
    if (compare_semver(*offered, *current) <= 0) return std::optional<UpdateOffer>();

    const auto platforms = feed.find("platforms");
    if (platforms == feed.end() || !platforms->is_object())
        return std::unexpected(failed("the update feed has no platforms"));
    // The first key found wins. A found entry without string url and signature fails the whole
    // check instead of falling through to the next key.
    for (const auto& key : keys) {
        const auto entry = platforms->find(key);
        if (entry == platforms->end()) continue;
        if (!entry->is_object() || !(*entry)["url"].is_string() ||
            !(*entry)["signature"].is_string())
            return std::unexpected(failed("the update feed's entry for " + key + " is not valid"));
        UpdateOffer offer;
        offer.version = version->get<std::string>();
        // Notes are optional; a non-string value is skipped, not an error.
        if (auto notes = feed.find("notes"); notes != feed.end() && notes->is_string())
            offer.notes = notes->get<std::string>();
        offer.url = (*entry)["url"].get<std::string>();
        offer.signature = (*entry)["signature"].get<std::string>();
        return offer;
    }
    // No key matched, and the message names the platform's own key, which is keys[0].
    return std::unexpected(UpdateFailure{
        UpdateFailure::Kind::NoPlatform,
        "the update has no package for " + (keys.empty() ? std::string("this system") : keys[0])});
}

std::expected<Updater, std::string> Updater::create(std::string feed_url,
                                                    std::string_view public_key_base64) {
    // Only the scheme is checked here; the key must also parse before an Updater exists.
    if (!feed_url.starts_with("https://") && !feed_url.starts_with("http://"))
        return std::unexpected("the update address is not valid: " + feed_url);
    if (public_key_base64.empty()) return std::unexpected("no update key is configured");
    auto key = parse_minisign_key(public_key_base64);
    if (!key) return std::unexpected(key.error());
    return Updater(std::move(feed_url), *key);
}

CheckResult Updater::check(std::string_view running) const {
    HttpClientOptions options{std::chrono::seconds(30), app_user_agent, true};
    const HttpClient client = HttpClient::create_or_fallback(options);
    HttpRequest request;
    request.url = feed_url_;
    // Caps the feed body at 1 MiB (1 << 20 bytes).
    request.max_body = 1 << 20; // a feed is a few hundred bytes
    auto answer = client.send(request);
    if (!answer)
        return std::unexpected(failed("cannot reach the update server: " + answer.error()));
    // Only 200 counts as a feed; any other status fails the check.
    if (answer->status != 200)
        return std::unexpected(
            failed("the update server answered with status " + std::to_string(answer->status)));
    return read_update_feed(answer->body, running,
                            update_platform_keys(platform::os_name(), platform::arch_name()));
}

std::expected<void, std::string> Updater::download_and_install(const UpdateOffer& offer,
                                                               const AppLocation& app) const {
    // The package address comes from the feed, so its scheme is checked again here.
    if (!offer.url.starts_with("https://") && !offer.url.starts_with("http://"))
        return std::unexpected("the update's download address is not valid");
    DownloadFolder folder;
    if (folder.path().empty()) return std::unexpected("cannot make a folder for the download");
    const fs::path package = folder.path() / "package";
    HttpClientOptions options{std::chrono::minutes(15), app_user_agent, true};
    const HttpClient client = HttpClient::create_or_fallback(options);
    auto status = client.download(offer.url, package);
    if (!status) return std::unexpected("cannot download the update: " + status.error());
    // Any 2xx status counts as a finished download, unlike the strict 200 in check.
    if (*status < 200 || *status > 299)
        return std::unexpected("cannot download the update: the server answered with status " +
                               std::to_string(*status));
    // Downloaded code runs only after its signature checks out.
    if (auto verified = verify_minisign(key_, offer.signature, package); !verified)
        return std::unexpected(verified.error());
    // The package is still in the download folder during installation; the folder is removed only
    // after this call returns.
    return platform::install_app_package(package, app.folder, app.executable);
}

} // namespace norvane
