// The updater: reads the signed update feed, picks this platform's package, downloads it,
// verifies its minisign signature and only then installs it.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/update/minisign.h"
#include "core/json.h"

namespace norvane {

// A newer version offered by the feed, with this platform's package.
struct UpdateOffer {
    std::string version;              // as the feed writes it
    std::optional<std::string> notes; // release notes, when the feed has text
    std::string url;                  // the package
    std::string signature;            // base64 of the minisign signature file
};

struct UpdateFailure {
    enum class Kind { Failed, NoPlatform };
    Kind kind = Kind::Failed;
    std::string text; // readable description
};

using CheckResult = std::expected<std::optional<UpdateOffer>, UpdateFailure>;

// Where the running app lives: the folder an install replaces and the program in it.
struct AppLocation {
    std::filesystem::path folder;
    std::string executable;
};

// The running executable's folder and file name.
AppLocation current_app_location();

// The feed keys this platform accepts, its own key first, then its fallbacks.
std::vector<std::string> update_platform_keys(std::string_view os, std::string_view arch);

// Reads a feed body against the running version and the platform keys.
CheckResult read_update_feed(std::string_view body, std::string_view running,
                             const std::vector<std::string>& keys);

class Updater {
  public:
    // Fails when the feed address is not an http(s) address or the public key is unusable.
    static std::expected<Updater, std::string> create(std::string feed_url,
                                                      std::string_view public_key_base64);

    // Fetches and reads the feed; no update when its version is not newer than `running`.
    CheckResult check(std::string_view running) const;

    // Downloads the offer's package, verifies it and installs it over `app`.
    // Nothing is installed unless the signature verifies.
    std::expected<void, std::string> download_and_install(const UpdateOffer& offer,
                                                          const AppLocation& app) const;

    const std::string& feed_url() const { return feed_url_; }

  private:
    Updater(std::string feed_url, MinisignKey key) : feed_url_(std::move(feed_url)), key_(key) {}
    std::string feed_url_;
    MinisignKey key_;
};

} // namespace norvane
