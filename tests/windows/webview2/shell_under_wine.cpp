// The WebView2 backend with the shell's page server, a tiny command table and the app's start
// rules (single instance, show-later fallback, exit with the main window), for end-to-end
// tests under wine until the whole app links for Windows.
// Commands: "echo" (sync, answers its arguments), "later" (async, answers 300 ms later from
// another thread), "fail" (answers an error sentence).
#include <chrono>
#include <cstdio>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/shell/backend.h"
#include "app/shell/page_server.h"
#include "app/shell/pages.h"
#include "core/identity.h"
#include "platform/single_instance.h"

namespace {

using norvane::shell::Answer;
using norvane::shell::Backend;
using norvane::shell::PageMessage;
using norvane::shell::PageResponse;
using Json = nlohmann::ordered_json;

// Wraps a result in the reply shape the page reads, {"ok":true,"value":...}, dumped as one string;
// ordered_json keeps "ok" ahead of "value".
std::string ok(const Json& value) {
    return Json{{"ok", true}, {"value", value}}.dump();
}
// The failing reply, {"ok":false,"error":sentence}, with the same key order.
std::string error(const std::string& sentence) {
    return Json{{"ok", false}, {"error", sentence}}.dump();
}

// Answers page messages from a small command table, serves pages through PageServer, and quits the
// backend once the main window has closed.
class TestHost final : public norvane::shell::ShellHost {
  public:
    explicit TestHost(Backend& backend) : backend_(backend) {}

    void page_message(PageMessage message, Answer answer) override {
        // Only pages at a built-in address may use the app; an empty address is refused before the
        // check is made.
        if (message.page_address.empty() ||
            !norvane::shell::is_builtin_address(message.page_address))
            return answer->deliver(error("this page may not use the app"));
        // With no callback and exceptions off, bad JSON gives a discarded value instead of
        // throwing, so is_object turns it away; a message with no text parses "" and fails the
        // same way.
        const Json m = Json::parse(message.text.value_or(""), nullptr, false);
        if (!m.is_object()) return answer->deliver(error("malformed message"));
        const std::string kind = m.value("kind", "");
        if (kind == "invoke") {
            const std::string command = m.value("command", "");
            const Json args = m.contains("args") ? m["args"] : Json::object();
            if (command == "echo") return answer->deliver(ok(args));
            if (command == "fail") return answer->deliver(error("it failed"));
            if (command == "later") {
                // The thread holds its own copies of answer and args, so they outlive this call,
                // and deliver runs back on the main thread through post_to_main. The thread is
                // detached, so the backend has to outlive it.
                std::thread([this, answer, args] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    backend_.post_to_main([answer, args] { answer->deliver(ok(args)); });
                }).detach();
                return;
            }
            return answer->deliver(error("command " + command + " not found"));
        }
        if (kind == "window") {
            const std::string op = m.value("op", "");
            if (op == "show")
                backend_.show(message.label);
            else if (op == "minimize")
                backend_.minimize(message.label);
            else if (op == "toggleMaximize")
                backend_.toggle_maximize(message.label);
            else if (op == "startDragging")
                backend_.start_dragging(message.label);
            else if (op == "close") {
                // The answer goes out first; closing the window is the last thing done for this
                // message.
                answer->deliver(ok(nullptr));
                return backend_.close(message.label);
            } else
                return answer->deliver(error("unknown window operation"));
            // show, minimize, toggleMaximize and startDragging all reply ok(null) after acting.
            return answer->deliver(ok(nullptr));
        }
        if (kind == "version") return answer->deliver(ok(norvane::app_version));
        answer->deliver(error("malformed message"));
    }
    std::optional<PageResponse> page_request(std::string_view address,
                                             std::string_view path) const override {
        return pages_.respond(address, path);
    }
    void page_loaded(std::string_view) override {}
    // Only the window labelled "main" ends the run, with exit code 0; any other window closes
    // alone.
    void window_closed(std::string_view label) override {
        if (label == "main") backend_.quit(0);
    }

  private:
    Backend& backend_;
    norvane::shell::PageServer pages_;
};

// Null until every window exists; the instance handler and the show timer read it and only post
// work to the main thread.
Backend* g_backend = nullptr;

} // namespace

int main(int argc, char** argv) {
    norvane::shell::prepare_desktop_environment();
    std::vector<std::string> args(argv, argv + argc);
    auto claim = norvane::platform::claim_instance(norvane::app_identifier, [](auto) {
        // Only the main thread touches windows; the backend exists before any start can arrive
        // in these tests.
        if (g_backend) g_backend->post_to_main([] { g_backend->bring_back("main"); });
    });
    // A claim with no channel means another instance already holds the mark, so the arguments go
    // to it through hand_over and this process ends with 0. A failed claim (no value) falls
    // through and starts as usual.
    if (claim && !claim->channel) {
        norvane::platform::hand_over(norvane::app_identifier, {args, ""});
        return 0;
    }
    // Exit code 101 means no backend could be made.
    auto backend = norvane::shell::make_backend(argc, argv, {});
    if (!backend) return 101;
    TestHost host(*backend);
    backend->attach(host);
    for (const auto& config : norvane::shell::window_configs()) {
        backend->create_window(config);
        backend->load_page(config.label);
    }
    // Set only after every window has been created and its page loaded, so a posted show or
    // bring_back finds the main window.
    g_backend = backend.get();
    // The show-later fallback: 1.5 s after start the main window is shown from the main thread,
    // whatever the page has done by then.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        g_backend->post_to_main([] { g_backend->show("main"); });
    }).detach();
    // Printed and flushed before run blocks, so a test reading stdout knows startup got this far.
    std::printf("started\n");
    std::fflush(stdout);
    backend->run();
    return 0;
}
