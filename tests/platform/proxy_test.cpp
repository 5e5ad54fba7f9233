// The system's automatic proxy configuration asked as seldom as it can be: answers kept per
// host, credentials only when the script's server asks, a configuration that cannot be found
// not asked again for a while; under Windows, a real script served on loopback and read
// through the user's Internet Settings.
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/proxy_answers.h"
#include "tests/fixtures/loopback_server.h"

#ifdef _WIN32
#include <windows.h>
#endif

using namespace norvane;
using platform::ProxyLookup;
using platform::ProxyLookupEnd;
using Clock = std::chrono::steady_clock;

namespace {

// A lookup that answers from a script of its own and counts how often it was asked.
struct CountingLookup {
    // One entry per call, holding the auto_logon flag it was given, so its size is the number of
    // lookups made.
    std::vector<bool> auto_logons;
    std::vector<ProxyLookupEnd> ends = {ProxyLookupEnd::answered};
    ProxyLookup operator()(bool auto_logon) {
        auto_logons.push_back(auto_logon);
        // Call n uses ends[n-1], and the last entry repeats once the list runs out. With
        // {login_needed, answered}, call 1 takes index 0, call 2 takes index 1, and call 3 takes
        // min(3,2)-1 = 1, which is answered again.
        const ProxyLookupEnd end = ends[std::min(auto_logons.size(), ends.size()) - 1];
        // Only an answered end carries a proxy, "proxy.corp:8080"; every other end returns empty
        // strings.
        return {end, {end == ProxyLookupEnd::answered ? "proxy.corp:8080" : "", ""}};
    }
    platform::ProxyAnswers::Lookup fn() {
        // The lambda captures this, so the counts land in the object the test inspects, and the
        // function must not outlive it.
        return [this](bool auto_logon) { return (*this)(auto_logon); };
    }
};

TEST(ProxyAnswers, KeyIsTheAddressUpToItsPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://api.example.test/v2/player?uuid=1", "https://api.example.test"},
        {"https://api.example.test:8443/x", "https://api.example.test:8443"},
        {"http://api.example.test", "http://api.example.test"},
        {"https://api.example.test?q", "https://api.example.test"},
    };
    for (const auto& [url, key] : cases)
        EXPECT_EQ(platform::proxy_cache_key(url), key) << url;
}

TEST(ProxyAnswers, AnAnswerIsKeptForItsHostForSomeMinutes) {
    platform::ProxyAnswers answers;
    CountingLookup lookup;
    const auto start = Clock::now();
    // Fifty different paths on one host, spread over fifty seconds, share one key, so only the
    // first call looks anything up.
    for (int i = 0; i < 50; ++i) {
        auto answer = answers.answer("script a", "https://api.example.test/p/" + std::to_string(i),
                                     start + std::chrono::seconds(i), lookup.fn());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->proxy, "proxy.corp:8080");
    }
    EXPECT_EQ(lookup.auto_logons.size(), 1u) << "one lookup for one host";
    (void)answers.answer("script a", "https://other.example.test/", start, lookup.fn());
    EXPECT_EQ(lookup.auto_logons.size(), 2u) << "another host is asked for";
    (void)answers.answer("script b", "https://api.example.test/", start, lookup.fn());
    EXPECT_EQ(lookup.auto_logons.size(), 3u) << "a changed configuration is asked again";
    (void)answers.answer("script a", "https://api.example.test/",
                         start + platform::proxy_answer_kept + std::chrono::seconds(1),
                         lookup.fn());
    EXPECT_EQ(lookup.auto_logons.size(), 4u) << "an old answer is asked again";
}

TEST(ProxyAnswers, CredentialsOnlyWhenTheScriptsServerAsksForThem) {
    struct Case {
        const char* label;
        std::vector<ProxyLookupEnd> ends;
        std::vector<bool> auto_logons;
        bool answered;
    };
    // A login_needed end leads to a second lookup with auto_logon true. In the refused case, the
    // single login_needed entry repeats for that second call, so it fails. The failed and
    // not_found ends never try credentials.
    const Case cases[] = {
        {"answered at once", {ProxyLookupEnd::answered}, {false}, true},
        {"login asked",
         {ProxyLookupEnd::login_needed, ProxyLookupEnd::answered},
         {false, true},
         true},
        {"login refused", {ProxyLookupEnd::login_needed}, {false, true}, false},
        {"other failure", {ProxyLookupEnd::failed}, {false}, false},
        {"not found", {ProxyLookupEnd::not_found}, {false}, false},
    };
    for (const auto& c : cases) {
        platform::ProxyAnswers answers;
        CountingLookup lookup;
        lookup.ends = c.ends;
        auto answer =
            answers.answer("detect ", "https://api.example.test/", Clock::now(), lookup.fn());
        EXPECT_EQ(answer.has_value(), c.answered) << c.label;
        EXPECT_EQ(lookup.auto_logons, c.auto_logons) << c.label;
    }
}

TEST(ProxyAnswers, AConfigurationThatCannotBeFoundCostsOneLookupForAWhile) {
    platform::ProxyAnswers answers;
    CountingLookup lookup;
    lookup.ends = {ProxyLookupEnd::not_found};
    const auto start = Clock::now();
    // Requests arriving together wait for the one lookup instead of each making its own.
    std::vector<std::thread> requests;
    std::atomic<int> answered{0};
    for (int i = 0; i < 8; ++i)
        requests.emplace_back([&, i] {
            if (answers.answer("detect ", "https://host" + std::to_string(i) + ".test/", start,
                               lookup.fn()))
                ++answered;
        });
    for (auto& r : requests)
        r.join();
    EXPECT_EQ(answered, 0);
    // Every minute from 0 to 8 must still be answered from the remembered not-found result, even
    // for a host not asked before. The test thus needs proxy_not_found_kept to exceed eight
    // minutes.
    for (int minute = 0; minute < 9; ++minute)
        EXPECT_FALSE(answers.answer("detect ", "https://api.example.test/",
                                    start + std::chrono::minutes(minute), lookup.fn()));
    EXPECT_EQ(lookup.auto_logons.size(), 1u) << "asked again while the failure is remembered";
    lookup.ends = {ProxyLookupEnd::answered};
    // Just past proxy_not_found_kept the failure is forgotten, and the now-answering lookup
    // succeeds.
    auto later = answers.answer("detect ", "https://api.example.test/",
                                start + platform::proxy_not_found_kept + std::chrono::seconds(1),
                                lookup.fn());
    EXPECT_EQ(lookup.auto_logons.size(), 2u) << "never asked again";
    EXPECT_TRUE(later);
}

TEST(ProxyAnswers, OtherFailuresAreAskedAgain) {
    platform::ProxyAnswers answers;
    CountingLookup lookup;
    lookup.ends = {ProxyLookupEnd::failed};
    // A plain failure is not remembered: three calls make three lookups.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(
            answers.answer("script a", "https://api.example.test/", Clock::now(), lookup.fn()));
    EXPECT_EQ(lookup.auto_logons.size(), 3u);
}

#ifdef _WIN32
// The user's Internet Settings connection (what the Settings app writes), set for one test and
// put back afterwards.
class InternetSettings {
  public:
    // Bit values for the flags word that set() writes; set() always adds bit 1 as well.
    static constexpr DWORD fixed_proxy = 2, script_address = 4, detect = 8;

    // Opens the key, creating it if needed, and saves the current value's bytes. The first query
    // passes no buffer and only learns the size. If the value is absent, had_ is false and nothing
    // is saved.
    InternetSettings() {
        ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                          nullptr);
        DWORD size = 0;
        had_ = ::RegQueryValueExW(key_, value, nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS;
        saved_.resize(size);
        if (had_)
            ::RegQueryValueExW(key_, value, nullptr, nullptr,
                               reinterpret_cast<BYTE*>(saved_.data()), &size);
    }
    // Writes the saved bytes back, or deletes the value if there was none, so the test leaves the
    // user's settings as it found them.
    ~InternetSettings() {
        if (had_)
            ::RegSetValueExW(key_, value, 0, REG_BINARY,
                             reinterpret_cast<const BYTE*>(saved_.data()),
                             static_cast<DWORD>(saved_.size()));
        else
            ::RegDeleteValueW(key_, value);
        ::RegCloseKey(key_);
    }
    // Builds the blob in this order: the version, a counter, and the flags, each as a 4-byte
    // number. Then come three text fields (proxy, an empty one, and script), each a 4-byte length
    // followed by its bytes, and finally 32 zero bytes.
    bool set(DWORD flags, const std::string& proxy, const std::string& script) {
        std::string blob;
        // Appends the DWORD's raw 4 bytes in host byte order.
        const auto number = [&](DWORD v) { blob.append(reinterpret_cast<const char*>(&v), 4); };
        const auto text = [&](const std::string& s) {
            number(static_cast<DWORD>(s.size()));
            blob += s;
        };
        number(0x46); // the layout's version
        // The counter is incremented first, so each write carries a new number, starting from
        // 1001.
        number(++counter_);
        number(flags | 1); // 1: direct where nothing else applies
        text(proxy);
        text("");
        text(script);
        blob.append(32, '\0');
        return ::RegSetValueExW(key_, value, 0, REG_BINARY,
                                reinterpret_cast<const BYTE*>(blob.data()),
                                static_cast<DWORD>(blob.size())) == ERROR_SUCCESS;
    }

  private:
    static constexpr const wchar_t* path =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\Connections";
    static constexpr const wchar_t* value = L"DefaultConnectionSettings";
    HKEY key_ = nullptr;
    bool had_ = false;
    std::string saved_;
    DWORD counter_ = 1000;
};
#endif

// A proxy script (PAC) on loopback, set in Internet Settings: each host gets the script's own
// answer, and the script is fetched once for many requests.
TEST(SystemProxy, AScriptOnLoopbackIsFetchedOnceForManyRequestsWindowsOnly) {
#ifndef _WIN32
    GTEST_SKIP() << "proxies come from the environment here";
#else
    // Every request gets the same script. The server keeps the requests, so the test can count
    // fetches afterwards.
    test::LoopbackServer pac([](const test::SeenRequest&) {
        return test::Reply{200,
                           "function FindProxyForURL(url, host) {\n"
                           "  if (host == \"api.example.test\") return \"PROXY 127.0.0.1:3128\";\n"
                           "  return \"DIRECT\";\n}\n",
                           "application/x-ns-proxy-autoconfig"};
    });
    InternetSettings settings;
    // Only the script address is set, so every answer must come from the script.
    ASSERT_TRUE(settings.set(InternetSettings::script_address, "", pac.origin() + "/proxy.pac"));
    for (int i = 0; i < 20; ++i) {
        auto api =
            platform::system_proxy("https://api.example.test/v2/player?i=" + std::to_string(i));
        ASSERT_TRUE(api) << "request " << i;
        EXPECT_EQ(api->proxy, "127.0.0.1:3128");
        auto other =
            platform::system_proxy("https://other.example.test/avatar/" + std::to_string(i));
        ASSERT_TRUE(other) << "request " << i;
        // A DIRECT answer shows up as an empty proxy string.
        EXPECT_EQ(other->proxy, "") << "the script says DIRECT";
    }
    const auto fetched = pac.requests();
    // Forty lookups across two hosts must have cost one fetch of the script.
    ASSERT_EQ(fetched.size(), 1u) << "the script was fetched for more than one request";
    EXPECT_EQ(fetched[0].path, "/proxy.pac");
#endif
}

// "Automatically detect settings" on a network without WPAD, beside a fixed proxy: every
// request still gets the fixed proxy.
TEST(SystemProxy, FailedDetectionLeavesTheFixedProxyWindowsOnly) {
#ifndef _WIN32
    GTEST_SKIP() << "proxies come from the environment here";
#else
    InternetSettings settings;
    // Detection is on but finds nothing, so the fixed proxy set beside it must still be used for
    // each request.
    ASSERT_TRUE(settings.set(InternetSettings::detect | InternetSettings::fixed_proxy,
                             "127.0.0.1:3129", ""));
    for (int i = 0; i < 10; ++i) {
        auto proxy = platform::system_proxy("https://api.example.test/" + std::to_string(i));
        ASSERT_TRUE(proxy) << "request " << i;
        EXPECT_EQ(proxy->proxy, "127.0.0.1:3129");
    }
#endif
}

} // namespace
