/*
 * Tests the serving of built-in UI files and the checks on which addresses belong to the app. Also
 * tested are content types, origins, the security policy, the response headers, and the main-page
 * rewrite that inserts the build's service origins. builtin_file is compared byte for byte with
 * the ui directory of the source tree. PageServer::respond is checked for body, type and headers.
 * served_headers builds the expected header list from the same content_security_policy call and
 * build config values.
 */
#include "app/shell/pages.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "app/shell/embedded.h"
#include "app/shell/page_server.h"
#include "core/json.h"
#include "norvane/build_config.h"

namespace norvane::shell {
namespace {

// Built from a build-time macro, so these tests need the source tree present when they run.
const std::filesystem::path ui_root = std::filesystem::path(NORVANE_SOURCE_DIR) / "ui";

TEST(BuiltinPages, EveryFileUnderUiIsServedByteForByte) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ui_root)) {
        if (!entry.is_regular_file()) continue;
        // Made relative and written with forward slashes, then prefixed with / to form the lookup
        // key.
        const auto relative = entry.path().lexically_relative(ui_root).generic_string();
        SCOPED_TRACE(relative);
        const auto served = builtin_file("/" + relative);
        ASSERT_TRUE(served.has_value());
        EXPECT_EQ(*served, *read_file(entry.path()));
        ++count;
    }
    // Equal counts mean the table holds no entry without a file on disk, not just that every file
    // is found.
    EXPECT_EQ(count, ui_files().size());
}

TEST(BuiltinPages, RootIsTheMainPage) {
    ASSERT_TRUE(builtin_file("/").has_value());
    // The root serves the same content as index.html.
    EXPECT_EQ(*builtin_file("/"), *builtin_file("/index.html"));
}

TEST(BuiltinPages, NothingOutsideTheTableIsServed) {
    // Lookup is exact, so a missing leading slash, .. or . segments, a doubled slash, other letter
    // case or an empty path all miss.
    for (const char* path : {"/nothing.html", "index.html", "/../CMakeLists.txt", "/./index.html",
                             "//index.html", "/INDEX.HTML", ""})
        EXPECT_FALSE(builtin_file(path).has_value()) << path;
}

struct AddressCase {
    const char* uri;
    bool ours;
};

class BuiltinAddress : public testing::TestWithParam<AddressCase> {};

TEST_P(BuiltinAddress, OnlyOurSchemeAndHost) {
    // The scheme must be norvane and the host exactly app, followed by a path. A bare host, a
    // longer host, a port or a user part are rejected.
    EXPECT_EQ(is_builtin_address(GetParam().uri), GetParam().ours) << GetParam().uri;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BuiltinAddress,
    testing::Values(AddressCase{"norvane://app/index.html", true},
                    AddressCase{"norvane://app/fonts/Monocraft.ttf", true},
                    AddressCase{"norvane://app", false},
                    AddressCase{"norvane://app.evil.example/index.html", false},
                    AddressCase{"norvane://app:8080/index.html", false},
                    AddressCase{"norvane://app@evil/index.html", false},
                    AddressCase{"https://app/index.html", false}, AddressCase{"about:blank", false},
                    AddressCase{"data:text/html,hi", false}, AddressCase{"", false}));

struct TypeCase {
    const char* path;
    const char* type;
};

class ContentType : public testing::TestWithParam<TypeCase> {};

TEST_P(ContentType, ByFileEnding) {
    // content_type gives the bare type; the charset is added only in the served headers, as the
    // PageServer tests show.
    EXPECT_EQ(content_type(GetParam().path), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Types, ContentType,
                         testing::Values(TypeCase{"/index.html", "text/html"},
                                         TypeCase{"/main.js", "text/javascript"},
                                         TypeCase{"/style.css", "text/css"},
                                         TypeCase{"/mark.svg", "image/svg+xml"},
                                         TypeCase{"/fonts/Monocraft.ttf", "font/ttf"},
                                         TypeCase{"/fonts/Monocraft-OFL.txt", "text/plain"},
                                         TypeCase{"/blob", "application/octet-stream"}));

struct OriginCase {
    const char* url;
    const char* origin;
};

class Origin : public testing::TestWithParam<OriginCase> {};

TEST_P(Origin, SchemeAndAuthorityOnly) {
    EXPECT_EQ(origin_of(GetParam().url), GetParam().origin);
}

// Path, query and fragment are cut off and a port is kept; text that is not a URL, or that has no
// host, gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Origins, Origin,
    testing::Values(OriginCase{"https://mc-heads.net", "https://mc-heads.net"},
                    OriginCase{"https://mc-heads.net/avatar/", "https://mc-heads.net"},
                    OriginCase{"http://127.0.0.1:8123/x?y#z", "http://127.0.0.1:8123"},
                    OriginCase{"https://h.example?q", "https://h.example"},
                    OriginCase{"not a url", ""}, OriginCase{"https://", ""}));

TEST(SecurityPolicy, DirectivesInOrderWithBothServiceOrigins) {
    // Each origin is reduced to scheme and authority and appended to its directive: the first to
    // img-src, the second to connect-src.
    EXPECT_EQ(content_security_policy("https://faces.example/avatar", "http://127.0.0.1:9000/"),
              "default-src 'self'; style-src 'self'; script-src 'self'; "
              "img-src 'self' data: https://faces.example; "
              "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:9000");
}

TEST(SecurityPolicy, AnOriginThatCannotBeReadIsLeftOut) {
    // An unreadable origin adds nothing, so img-src ends at data:.
    EXPECT_EQ(content_security_policy("", "nonsense"),
              "default-src 'self'; style-src 'self'; script-src 'self'; img-src 'self' data:; "
              "connect-src 'self' ipc: http://ipc.localhost");
}

using Headers = std::vector<std::pair<std::string, std::string>>;

// Pages are never kept; what they load is fixed per build and kept in memory.
Headers served_headers(const std::string& type) {
    // Any type that starts with text/html counts as a page, so a charset suffix does not change
    // the result.
    const bool page = type.starts_with("text/html");
    // Order matters, since the header vectors are compared whole.
    return {
        {"Content-Type", type},
        {"Content-Security-Policy", content_security_policy(config::avatar_url, config::stats_url)},
        {"X-Content-Type-Options", "nosniff"},
        {"Cache-Control", page ? "no-store" : "max-age=31536000, immutable"}};
}

TEST(PageServer, ServesFilesWithTheirTypeAndTheSecurityHeaders) {
    const PageServer server;
    // The first argument is the full address, the second the path that is looked up.
    const auto script = server.respond("norvane://app/main.js", "/main.js");
    ASSERT_TRUE(script.has_value());
    EXPECT_EQ(script->body, *builtin_file("/main.js"));
    EXPECT_EQ(script->content_type, "text/javascript");
    // The header carries the charset, while content_type holds the bare type.
    EXPECT_EQ(script->headers, served_headers("text/javascript; charset=utf-8"));
    // Binary files carry no charset.
    const auto font = server.respond("norvane://app/fonts/Monocraft.ttf", "/fonts/Monocraft.ttf");
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->headers, served_headers("font/ttf"));
    const auto page = server.respond("norvane://app/overlay.html", "/overlay.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->headers, served_headers("text/html; charset=utf-8"));
}

TEST(PageServer, TheMainPageCarriesTheBuildsServiceOrigins) {
    const PageServer server;
    // The shipped index.html rewritten with the build's origins, so the served body differs from
    // builtin_file for both the root and the index path.
    const std::string expected =
        with_service_origins(*builtin_file("/index.html"), config::avatar_url, config::stats_url);
    for (const char* path : {"/", "/index.html"}) {
        const auto page = server.respond(std::string("norvane://app") + path, path);
        ASSERT_TRUE(page.has_value()) << path;
        EXPECT_EQ(page->body, expected) << path;
    }
}

TEST(PageServer, NothingForOtherAddressesOrUnknownFiles) {
    const PageServer server;
    // A foreign scheme, a look-alike host and an unknown file each give no response.
    EXPECT_FALSE(server.respond("https://example.com/index.html", "/index.html").has_value());
    EXPECT_FALSE(server.respond("norvane://app.evil/index.html", "/index.html").has_value());
    EXPECT_FALSE(server.respond("norvane://app/nothing.html", "/nothing.html").has_value());
}

TEST(PageServer, TestPagesReplaceBuiltInFilesOfTheSamePath) {
    // The source is asked first; returning nullopt falls back to the built-in files.
    const PageServer server([](std::string_view path) -> std::optional<std::string> {
        if (path == "/index.html") return std::string("<p>fixture</p>");
        return std::nullopt;
    });
    const auto page = server.respond("norvane://app/index.html", "/index.html");
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->body, "<p>fixture</p>");
    EXPECT_EQ(page->headers, served_headers("text/html; charset=utf-8"));
    // The body outlives the response it came in.
    const auto kept = page->owner;
    EXPECT_EQ(*kept, "<p>fixture</p>");
    // Files the source does not know are the built-in ones.
    const auto style = server.respond("norvane://app/style.css", "/style.css");
    ASSERT_TRUE(style.has_value());
    EXPECT_EQ(style->body, *builtin_file("/style.css"));
}

TEST(BridgeScript, CarriesTheWindowLabel) {
    const std::string script = bridge_script("overlay");
    // The placeholder is replaced by the label in single quotes, and none is left behind.
    EXPECT_NE(script.find("const label = 'overlay';"), std::string::npos);
    EXPECT_EQ(script.find("__WINDOW_LABEL__"), std::string::npos);
}

TEST(PageUrl, OnTheSharedOrigin) {
    // A page name is placed under the app's scheme and host, which is_builtin_address accepts.
    EXPECT_EQ(page_url("overlay.html"), "norvane://app/overlay.html");
    EXPECT_TRUE(is_builtin_address(page_url("index.html")));
}

} // namespace
} // namespace norvane::shell

TEST(MainPage, CarriesTheBuildsServiceOrigins) {
    using namespace norvane::shell;
    const std::string html = "<!doctype html>\n<html><head>\n<meta charset=\"utf-8\">\n"
                             "<meta name=\"norvane-stats\" content=\"https://api.example\">\n"
                             "<title>Norvane</title></head></html>";
    // The existing norvane-stats meta is dropped. Fresh stats and avatar metas, holding only
    // origins, are inserted right after the opening head line, before the charset meta.
    const auto page =
        with_service_origins(html, "http://127.0.0.1:7/avatar/", "http://127.0.0.1:9/v1");
    EXPECT_EQ(page, "<!doctype html>\n<html><head>\n"
                    "<meta name=\"norvane-stats\" content=\"http://127.0.0.1:9\">\n"
                    "<meta name=\"norvane-avatar\" content=\"http://127.0.0.1:7\">\n"
                    "<meta charset=\"utf-8\">\n<title>Norvane</title></head></html>");
    // The shipped page gets exactly one of each.
    const auto shipped = with_service_origins(*builtin_file("/index.html"), "https://a.example",
                                              "https://s.example");
    // find equals rfind only when the stats meta occurs exactly once.
    EXPECT_EQ(shipped.find("name=\"norvane-stats\""), shipped.rfind("name=\"norvane-stats\""));
    EXPECT_NE(shipped.find("content=\"https://s.example\""), std::string::npos);
    EXPECT_NE(shipped.find("<meta name=\"norvane-avatar\" content=\"https://a.example\">"),
              std::string::npos);
}
