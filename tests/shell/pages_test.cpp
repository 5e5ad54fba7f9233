#include "app/shell/pages.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "core/json.h"
#include "app/shell/embedded.h"

namespace norvane::shell {
namespace {

const std::filesystem::path ui_root = std::filesystem::path(NORVANE_SOURCE_DIR) / "ui";

TEST(BuiltinPages, EveryFileUnderUiIsServedByteForByte) {
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ui_root)) {
        if (!entry.is_regular_file()) continue;
        const auto relative = entry.path().lexically_relative(ui_root).generic_string();
        SCOPED_TRACE(relative);
        const auto served = builtin_file("/" + relative);
        ASSERT_TRUE(served.has_value());
        EXPECT_EQ(*served, *read_file(entry.path()));
        ++count;
    }
    EXPECT_EQ(count, ui_files().size());
}

TEST(BuiltinPages, RootIsTheMainPage) {
    ASSERT_TRUE(builtin_file("/").has_value());
    EXPECT_EQ(*builtin_file("/"), *builtin_file("/index.html"));
}

TEST(BuiltinPages, NothingOutsideTheTableIsServed) {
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

INSTANTIATE_TEST_SUITE_P(
    Origins, Origin,
    testing::Values(OriginCase{"https://mc-heads.net", "https://mc-heads.net"},
                    OriginCase{"https://mc-heads.net/avatar/", "https://mc-heads.net"},
                    OriginCase{"http://127.0.0.1:8123/x?y#z", "http://127.0.0.1:8123"},
                    OriginCase{"https://h.example?q", "https://h.example"},
                    OriginCase{"not a url", ""}, OriginCase{"https://", ""}));

TEST(SecurityPolicy, DirectivesInOrderWithBothServiceOrigins) {
    EXPECT_EQ(content_security_policy("https://faces.example/avatar", "http://127.0.0.1:9000/"),
              "default-src 'self'; style-src 'self'; script-src 'self'; "
              "img-src 'self' data: https://faces.example; "
              "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:9000");
}

TEST(SecurityPolicy, AnOriginThatCannotBeReadIsLeftOut) {
    EXPECT_EQ(content_security_policy("", "nonsense"),
              "default-src 'self'; style-src 'self'; script-src 'self'; img-src 'self' data:; "
              "connect-src 'self' ipc: http://ipc.localhost");
}

TEST(PageUrl, OnTheSharedOrigin) {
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
    const auto page = with_service_origins(html, "http://127.0.0.1:7/avatar/", "http://127.0.0.1:9/v1");
    EXPECT_EQ(page, "<!doctype html>\n<html><head>\n"
                    "<meta name=\"norvane-stats\" content=\"http://127.0.0.1:9\">\n"
                    "<meta name=\"norvane-avatar\" content=\"http://127.0.0.1:7\">\n"
                    "<meta charset=\"utf-8\">\n<title>Norvane</title></head></html>");
    // The shipped page gets exactly one of each.
    const auto shipped = with_service_origins(*builtin_file("/index.html"), "https://a.example", "https://s.example");
    EXPECT_EQ(shipped.find("name=\"norvane-stats\""), shipped.rfind("name=\"norvane-stats\""));
    EXPECT_NE(shipped.find("content=\"https://s.example\""), std::string::npos);
    EXPECT_NE(shipped.find("<meta name=\"norvane-avatar\" content=\"https://a.example\">"), std::string::npos);
}
