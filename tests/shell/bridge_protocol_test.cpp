/*
 * Tests how the bridge answers page messages and how the shell drives windows, against a fake
 * backend that logs each request as text. A message goes through Bridge::handle with a
 * RecordingAnswer. Immediate answers and errors are delivered at once on the calling thread. Async
 * commands run on the TaskPool and come back through post_to_main, which the test thread drains
 * itself with run_one_posted. When Delivery.log points at the backend log, answers land in the
 * same list as window calls, so the order of answers and calls can be checked.
 */
#include "app/shell/bridge_protocol.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "app/shell/shell.h"
#include "core/identity.h"
#include "core/task_pool.h"
#include "core/update_mode.h"

namespace norvane::shell {
namespace {

using namespace std::chrono_literals;

// A backend without windows: it records what it is asked, in order, and keeps what is posted
// to the main thread until the test (the main thread here) runs it.
class FakeBackend final : public Backend {
  public:
    // Each request in call order, as a verb and label; the window and Shell tests compare it
    // whole, so any extra call fails them.
    std::vector<std::string> log;
    std::string icon_failure; // set_icon fails with this when not empty
    // The last bytes handed to set_icon, kept even when that call then fails.
    std::string icon_png;

    void attach(ShellHost&) override { log.push_back("attach"); }
    void create_window(const WindowConfig& config) override {
        log.push_back("create " + config.label);
    }
    void load_page(std::string_view label) override { record("load", label); }
    // Only main counts as an existing window; any other label reads as absent.
    bool has_window(std::string_view label) const override { return label == "main"; }
    void show(std::string_view label) override { record("show", label); }
    void bring_back(std::string_view label) override { record("bring_back", label); }
    void minimize(std::string_view label) override { record("minimize", label); }
    void toggle_maximize(std::string_view label) override { record("toggle_maximize", label); }
    void close(std::string_view label) override { record("close", label); }
    void start_dragging(std::string_view label) override { record("start_dragging", label); }
    void show_passive(std::string_view label, const platform::ScreenRect&) override {
        record("show_passive", label);
    }
    void hide(std::string_view label) override { record("hide", label); }
    std::expected<void, std::string> set_icon(std::string_view label,
                                              std::string_view png) override {
        record("set_icon", label);
        icon_png = png;
        // The bytes are stored before the failure is returned, so a refused icon still shows what
        // was passed.
        if (!icon_failure.empty()) return std::unexpected(icon_failure);
        return {};
    }
    void run_script(std::string_view label, std::string_view script) override {
        // Label and script are joined by one space, matching the expected lines that the Shell
        // event test builds.
        record("script", std::string(label) + " " + std::string(script));
    }
    // A poster from another thread waits until the main thread has run its function: whatever
    // the poster still holds then is released after the main thread is done with it.
    void post_to_main(std::function<void()> fn) override {
        std::unique_lock lock(mutex_);
        posted_.push_back(std::move(fn));
        // Each post takes a ticket. The first post gets 1, and its poster waits until ran_ reaches
        // 1, that is, until run_one_posted has finished that very function.
        const size_t mine = ++queued_;
        // Wakes run_one_posted if it is already waiting for work.
        wake_.notify_all();
        // A post from the main thread must not wait: only that thread runs posted functions, so it
        // would block on itself until the timeout.
        if (std::this_thread::get_id() != main_)
            wake_.wait_for(lock, 10s, [&] { return ran_ >= mine; });
    }
    void run() override { log.push_back("run"); }
    void quit(int status) override { log.push_back("quit " + std::to_string(status)); }

    // Waits for one posted function and runs it here; false when none came in time.
    bool run_one_posted() {
        std::function<void()> fn;
        {
            std::unique_lock lock(mutex_);
            // Gives up after 10 s, so a post that never comes fails the test instead of hanging
            // it.
            if (!wake_.wait_for(lock, 10s, [this] { return !posted_.empty(); })) return false;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        // Runs outside the lock, so the function can itself post without blocking on mutex_.
        fn();
        // Destroying the captures here, before ran_ is raised, means everything the function held
        // is released on this thread; only then is the waiting poster let go.
        fn = nullptr;
        {
            std::lock_guard lock(mutex_);
            // Counts finished functions; each poster compares this count with its ticket.
            ++ran_;
        }
        wake_.notify_all();
        return true;
    }
    size_t posted_count() {
        std::lock_guard lock(mutex_);
        return posted_.size();
    }

  private:
    void record(std::string_view what, std::string_view label) {
        log.push_back(std::string(what) + " " + std::string(label));
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> posted_;
    size_t queued_ = 0;
    size_t ran_ = 0;
    // Taken at construction, so the thread that builds the backend, here the test thread, counts
    // as main.
    const std::thread::id main_ = std::this_thread::get_id();
};

// Records the envelope and the threads it was delivered and released on.
struct Delivery {
    std::vector<std::string> envelopes;
    std::thread::id delivered_on;
    std::thread::id released_on;
    // When set, each answer is also appended to this log as "answer" followed by the envelope, in
    // line with the backend's own entries.
    std::vector<std::string>* log = nullptr;
};

class RecordingAnswer final : public PendingAnswer {
  public:
    explicit RecordingAnswer(Delivery& out) : out_(out) {}
    // Records the thread on which the last owner of the answer let it go.
    ~RecordingAnswer() override { out_.released_on = std::this_thread::get_id(); }
    void deliver(std::string_view envelope) override {
        // Every delivery is kept, so a second answer to one message would show up as a second
        // envelope.
        out_.envelopes.emplace_back(envelope);
        out_.delivered_on = std::this_thread::get_id();
        if (out_.log) out_.log->push_back("answer " + std::string(envelope));
    }

  private:
    Delivery& out_;
};

class BridgeProtocol : public testing::Test {
  protected:
    // Registers the commands the messages name. echo returns its text argument and refuse always
    // fails. raw_bytes and raw_failure carry bytes that are not valid UTF-8. slow runs on the
    // pool.
    BridgeProtocol() {
        table.add(sync_command("echo", {{"text", ArgType::String}},
                               [](const Args& a) -> CommandResult { return Json(a.str("text")); }));
        table.add(sync_command("refuse", {}, [](const Args&) -> CommandResult {
            return std::unexpected("the file is busy");
        }));
        table.add(sync_command("raw_bytes", {}, [](const Args&) -> CommandResult {
            // The literal is split so that b is not read as part of the \xff hex escape; the byte
            // 0xFF never occurs in valid UTF-8.
            return Json{{"name", "a\xff"
                                 "b"},
                        {"n", 1}};
        }));
        table.add(sync_command("raw_failure", {}, [](const Args&) -> CommandResult {
            // \xc3 opens a two-byte UTF-8 sequence that ( cannot continue, so this text is invalid
            // UTF-8.
            return std::unexpected("bad \xc3(name");
        }));
        table.add(async_command("slow", {{"n", ArgType::U32}}, [this](const Args& a) {
            {
                std::lock_guard lock(ran_mutex);
                // Records which thread ran the command; the async test checks that it is not the
                // test thread.
                ran_on = std::this_thread::get_id();
            }
            // Doubles n, so the async test's 21 comes back as 42.
            return CommandResult(Json(a.u32("n") * 2));
        }));
        // set_update_mode is not tied to this bridge, so it is reset both here and in the
        // destructor; otherwise the update-mode test would change the outcome of the tests after
        // it.
        set_update_mode(false);
    }
    ~BridgeProtocol() override { set_update_mode(false); }

    // Sends one message from the main window's page; the answers so far.
    Delivery send(std::optional<std::string> text,
                  std::string address = "norvane://app/index.html") {
        Delivery out;
        // Answers are written into backend.log, so tests see them among the window calls.
        out.log = &backend.log;
        // Every message comes from the main window; only the address and the text vary.
        bridge.handle(PageMessage{"main", std::move(address), std::move(text)},
                      std::make_shared<RecordingAnswer>(out));
        return out;
    }

    CommandTable table;
    TaskPool pool{2, "worker"};
    FakeBackend backend;
    // Declared after table, pool and backend, which it is built from, so they are constructed
    // before it.
    Bridge bridge{table, pool, backend};
    std::mutex ran_mutex;
    // Stays the default id until slow runs; it is guarded by ran_mutex because a pool thread
    // writes it.
    std::thread::id ran_on;
};

// name becomes the test's name suffix; a nullopt message stands for a page message that carried no
// text.
struct EnvelopeCase {
    const char* name;
    std::optional<std::string> message;
    std::string envelope;
};

class BridgeAnswers : public BridgeProtocol, public testing::WithParamInterface<EnvelopeCase> {};

TEST_P(BridgeAnswers, OneEnvelopeAtOnce) {
    const auto out = send(GetParam().message);
    ASSERT_EQ(out.envelopes.size(), 1u);
    EXPECT_EQ(out.envelopes[0], GetParam().envelope);
    // An immediate answer is delivered on the calling thread...
    EXPECT_EQ(out.delivered_on, std::this_thread::get_id());
    // ...and never goes through post_to_main.
    EXPECT_EQ(backend.posted_count(), 0u);
}

// A missing args member gets the same error as an empty object, and a non-text command name the
// same error as a missing one. The version envelope is built from app_version. In the invalid
// UTF-8 cases, the expected replacement bytes EF BF BD are split from b for the same hex-escape
// reason as in the fixture.
INSTANTIATE_TEST_SUITE_P(
    Messages, BridgeAnswers,
    testing::Values(
        EnvelopeCase{"command", R"({"kind":"invoke","command":"echo","args":{"text":"hé"}})",
                     R"({"ok":true,"value":"hé"})"},
        EnvelopeCase{"commandFailure", R"({"kind":"invoke","command":"refuse"})",
                     R"({"ok":false,"error":"the file is busy"})"},
        EnvelopeCase{"unknownCommand", R"({"kind":"invoke","command":"nope","args":{}})",
                     R"({"ok":false,"error":"command nope not found"})"},
        EnvelopeCase{
            "missingArgument", R"({"kind":"invoke","command":"echo","args":{}})",
            R"({"ok":false,"error":"command echo is missing the required argument text"})"},
        EnvelopeCase{
            "mistypedArgument", R"({"kind":"invoke","command":"echo","args":{"text":5}})",
            R"({"ok":false,"error":"invalid argument text for command echo: expected a string"})"},
        EnvelopeCase{
            "argumentsNotAnObject", R"({"kind":"invoke","command":"echo","args":[1]})",
            R"({"ok":false,"error":"invalid arguments for command echo: expected an object"})"},
        EnvelopeCase{
            "noArgumentsMember", R"({"kind":"invoke","command":"echo"})",
            R"({"ok":false,"error":"command echo is missing the required argument text"})"},
        EnvelopeCase{"commandNameMissing", R"({"kind":"invoke","args":{}})",
                     R"({"ok":false,"error":"command name missing"})"},
        EnvelopeCase{"commandNameNotText", R"({"kind":"invoke","command":7})",
                     R"({"ok":false,"error":"command name missing"})"},
        EnvelopeCase{"version", R"({"kind":"version"})",
                     std::string(R"({"ok":true,"value":")") + app_version + "\"}"},
        EnvelopeCase{"notJson", "{kind:", R"({"ok":false,"error":"malformed message"})"},
        EnvelopeCase{"notAnObject", R"(["invoke"])", R"({"ok":false,"error":"malformed message"})"},
        EnvelopeCase{"noKind", R"({"command":"echo"})",
                     R"({"ok":false,"error":"malformed message"})"},
        EnvelopeCase{"kindNotText", R"({"kind":1})", R"({"ok":false,"error":"malformed message"})"},
        EnvelopeCase{"unknownKind", R"({"kind":"eval"})",
                     R"({"ok":false,"error":"malformed message"})"},
        EnvelopeCase{"notText", std::nullopt, R"({"ok":false,"error":"malformed message"})"},
        EnvelopeCase{"unknownWindowOperation", R"({"kind":"window","op":"fullscreen"})",
                     R"({"ok":false,"error":"unknown window operation"})"},
        EnvelopeCase{"windowOperationMissing", R"({"kind":"window"})",
                     R"({"ok":false,"error":"unknown window operation"})"},
        EnvelopeCase{"iconNotBytes", R"({"kind":"window","op":"setIcon","bytes":[1,256]})",
                     R"({"ok":false,"error":"not PNG bytes"})"},
        EnvelopeCase{"iconEmpty", R"({"kind":"window","op":"setIcon","bytes":[]})",
                     R"({"ok":false,"error":"not PNG bytes"})"},
        EnvelopeCase{"iconMissing", R"({"kind":"window","op":"setIcon"})",
                     R"({"ok":false,"error":"not PNG bytes"})"},
        // Invalid UTF-8 in an answer is replaced (U+FFFD), in a value and in a sentence alike.
        EnvelopeCase{"valueWithInvalidUtf8", R"({"kind":"invoke","command":"raw_bytes"})",
                     "{\"ok\":true,\"value\":{\"name\":\"a\xEF\xBF\xBD"
                     "b\",\"n\":1}}"},
        EnvelopeCase{"failureWithInvalidUtf8", R"({"kind":"invoke","command":"raw_failure"})",
                     "{\"ok\":false,\"error\":\"bad \xEF\xBF\xBD(name\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

// Foreign schemes, a look-alike host that starts with app, about:blank and an empty address are
// each refused with the same envelope, before any command runs.
TEST_F(BridgeProtocol, OnlyOurOwnPagesReachTheApp) {
    for (const char* address :
         {"https://example.com/", "norvane://app.evil/x", "about:blank", ""}) {
        const auto out = send(R"({"kind":"invoke","command":"echo","args":{"text":"x"}})", address);
        ASSERT_EQ(out.envelopes.size(), 1u) << address;
        EXPECT_EQ(out.envelopes[0], R"({"ok":false,"error":"this page may not use the app"})")
            << address;
    }
    // Each was answered, and nothing else reached the backend.
    EXPECT_EQ(backend.log.size(), 4u);
    // Each entry must be an answer line; a window call or a script would break this.
    for (const auto& entry : backend.log)
        EXPECT_TRUE(entry.starts_with("answer")) << entry;
}

TEST_F(BridgeProtocol, AsyncCommandRunsOnThePoolAndIsAnsweredLaterOnTheMainThread) {
    auto out = send(R"({"kind":"invoke","command":"slow","args":{"n":21}})");
    // Nothing is answered until the main thread takes the posted answer.
    EXPECT_TRUE(out.envelopes.empty());
    // The answer can only come from a pool worker, so this blocks until it is posted, then runs it
    // here, which delivers it.
    ASSERT_TRUE(backend.run_one_posted());
    ASSERT_EQ(out.envelopes.size(), 1u);
    EXPECT_EQ(out.envelopes[0], R"({"ok":true,"value":42})");
    EXPECT_EQ(out.delivered_on, std::this_thread::get_id());
    // The page's pending answer is let go of where it was answered, never on a worker.
    EXPECT_EQ(out.released_on, std::this_thread::get_id());
    std::lock_guard lock(ran_mutex);
    // The command ran on a worker, and did run at all, since ran_on is no longer the default id.
    EXPECT_NE(ran_on, std::this_thread::get_id());
    EXPECT_NE(ran_on, std::thread::id());
}

TEST_F(BridgeProtocol, AsyncCommandWithBadArgumentsIsRejectedAtOnce) {
    // -1 fails the U32 check during argument validation, so the answer comes at once and nothing
    // reaches the pool or gets posted.
    const auto out = send(R"({"kind":"invoke","command":"slow","args":{"n":-1}})");
    ASSERT_EQ(out.envelopes.size(), 1u);
    EXPECT_EQ(
        out.envelopes[0],
        R"({"ok":false,"error":"invalid argument n for command slow: expected an unsigned 32-bit integer"})");
    EXPECT_EQ(backend.posted_count(), 0u);
}

struct WindowCase {
    const char* op;
    std::vector<std::string> log; // what the backend is asked, answers included, in order
};

class WindowOperations : public BridgeProtocol, public testing::WithParamInterface<WindowCase> {};

TEST_P(WindowOperations, ReachTheBackendForTheSendersWindow) {
    // Builds a window message with only an op member, for example {"kind":"window","op":"show"}.
    send(std::string(R"({"kind":"window","op":")") + GetParam().op + "\"}");
    // The answer lines come from Delivery.log, so this comparison also fixes the order of the
    // backend call and the answer.
    EXPECT_EQ(backend.log, GetParam().log);
}

// Each op maps to one backend call on the sender's window, main, and is answered with null; close
// is the one case answered before the call.
INSTANTIATE_TEST_SUITE_P(
    Operations, WindowOperations,
    testing::Values(WindowCase{"show", {"show main", R"(answer {"ok":true,"value":null})"}},
                    WindowCase{"minimize", {"minimize main", R"(answer {"ok":true,"value":null})"}},
                    WindowCase{"toggleMaximize",
                               {"toggle_maximize main", R"(answer {"ok":true,"value":null})"}},
                    WindowCase{"startDragging",
                               {"start_dragging main", R"(answer {"ok":true,"value":null})"}},
                    // The page goes away with its window: it is answered before the window closes.
                    WindowCase{"close", {R"(answer {"ok":true,"value":null})", "close main"}}),
    [](const auto& info) { return std::string(info.param.op); });

TEST_F(BridgeProtocol, ShowChangesNothingInUpdateMode) {
    // With update mode on, show is still answered as a success but makes no backend call.
    set_update_mode(true);
    send(R"({"kind":"window","op":"show"})");
    EXPECT_EQ(backend.log, std::vector<std::string>{R"(answer {"ok":true,"value":null})"});
}

TEST_F(BridgeProtocol, IconBytesReachTheBackendAndItsRefusalReachesThePage) {
    const std::string message = R"({"kind":"window","op":"setIcon","bytes":[137,80,78,71,0,255]})";
    auto out = send(message);
    // Each number becomes one byte, so 137,80,78,71,0,255 give six bytes; the length argument is
    // needed because the embedded zero would end a plain C string.
    EXPECT_EQ(backend.icon_png, std::string("\x89PNG\x00\xff", 6));
    ASSERT_EQ(out.envelopes.size(), 1u);
    EXPECT_EQ(out.envelopes[0], R"({"ok":true,"value":null})");

    // With a refusal set, the backend's message reaches the page unchanged as the error.
    backend.icon_failure = "not a PNG image: broken";
    out = send(message);
    ASSERT_EQ(out.envelopes.size(), 1u);
    EXPECT_EQ(out.envelopes[0], R"({"ok":false,"error":"not a PNG image: broken"})");
}

TEST(Shell, EventsReachTheNamedWindowOrEveryWindowOnceItsPageHasLoaded) {
    CommandTable table;
    TaskPool pool(1);
    FakeBackend backend;
    Shell shell(table, pool, backend, {});
    // Builds the expected run_script line; the && guard in the script skips the call while the
    // page has not yet defined its emit function.
    const auto script = [](std::string_view label, std::string_view event, std::string_view json) {
        return "script " + std::string(label) + " window.__norvaneEmit && window.__norvaneEmit(\"" +
               std::string(event) + "\"," + std::string(json) + ")";
    };
    // The overlay's page is not loaded at start.
    shell.create_windows();
    EXPECT_EQ(backend.log,
              (std::vector<std::string>{"attach", "create main", "load main", "create overlay"}));
    // Marking main as loaded lets later events go straight to it; the log is cleared so that only
    // what follows is compared.
    shell.page_loaded("main");
    backend.log.clear();

    // An event for every page does not load the overlay's; the first event for the overlay
    // does. Until it has loaded, only the latest payload of each event waits for it.
    shell.emit("", "update-requested", nullptr);
    // The broadcast goes to main at once, and nullptr serialises as null; the overlay keeps it
    // without being loaded.
    EXPECT_EQ(backend.log, (std::vector<std::string>{script("main", "update-requested", "null")}));
    shell.emit("overlay", "overlay-rows", Json{{"rows", 1}});
    // Replaces the waiting rows 1 payload, so only rows 2 is sent once the overlay loads.
    shell.emit("overlay", "overlay-rows", Json{{"rows", 2}});
    // The first event for the overlay triggers exactly one load; the second adds nothing.
    EXPECT_EQ(backend.log, (std::vector<std::string>{script("main", "update-requested", "null"),
                                                     "load overlay"}));
    backend.log.clear();
    // Loading flushes the waiting events in order: the broadcast first, then the latest rows.
    shell.page_loaded("overlay");
    shell.emit("overlay", "overlay-rows", Json{{"rows", 3}});
    // A page loaded again (its web process restarted) is not sent old events twice.
    shell.page_loaded("overlay");
    // rows 3 goes out directly because the overlay is loaded, and the repeated page_loaded sends
    // nothing.
    EXPECT_EQ(backend.log,
              (std::vector<std::string>{script("overlay", "update-requested", "null"),
                                        script("overlay", "overlay-rows", R"({"rows":2})"),
                                        script("overlay", "overlay-rows", R"({"rows":3})")}));
}

TEST(Shell, TheFirstShowOfAWindowLoadsItsPageOnce) {
    CommandTable table;
    TaskPool pool(1);
    FakeBackend backend;
    Shell shell(table, pool, backend, {});
    shell.create_windows();
    backend.log.clear();
    // The overlay was never loaded, so it is loaded before it is shown; bring_back does not load
    // it again; main, loaded at creation, is only shown.
    shell.show_if_hidden("overlay");
    shell.bring_back("overlay");
    shell.show_if_hidden("main");
    EXPECT_EQ(backend.log, (std::vector<std::string>{"load overlay", "show overlay",
                                                     "bring_back overlay", "show main"}));
}

TEST(Shell, ClosingTheMainWindowEndsTheAppAndClosingTheOverlayDoesNot) {
    CommandTable table;
    TaskPool pool(1);
    FakeBackend backend;
    Shell shell(table, pool, backend, {});
    shell.create_windows();
    shell.window_closed("overlay");
    shell.window_closed("main");
    // Closing the overlay makes no backend call; closing main quits with status 0.
    EXPECT_EQ(backend.log, (std::vector<std::string>{"attach", "create main", "load main",
                                                     "create overlay", "quit 0"}));
}

} // namespace
} // namespace norvane::shell
