// The app's own share of a bridge round trip, timed natively (the page's clock is too coarse):
// a trivial sync command (overlay_snapshot) through Bridge::handle, from the message text to the
// answer envelope, beside the floor of reading that message once; and the envelope of a large
// answer (a 200-game list) beside writing the value alone, which shows what the envelope adds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/shell/bridge_protocol.h"
#include "core/task_pool.h"
#include "overlay/overlay.h"
#include "overlay/overlay_control.h"

namespace {

using norvane::Json;
using namespace norvane::shell;
using Clock = std::chrono::steady_clock;

// Sync calls never reach the backend; it is here because the bridge needs one.
class NoWindows final : public Backend {
  public:
    void attach(ShellHost&) override {}
    void create_window(const WindowConfig&) override {}
    void load_page(std::string_view) override {}
    bool has_window(std::string_view) const override { return false; }
    void show(std::string_view) override {}
    void bring_back(std::string_view) override {}
    void minimize(std::string_view) override {}
    void toggle_maximize(std::string_view) override {}
    void close(std::string_view) override {}
    void start_dragging(std::string_view) override {}
    void show_passive(std::string_view, const norvane::platform::ScreenRect&) override {}
    void hide(std::string_view) override {}
    std::expected<void, std::string> set_icon(std::string_view, std::string_view) override {
        return {};
    }
    void run_script(std::string_view, std::string_view) override {}
    void post_to_main(std::function<void()> fn) override { fn(); }
    void run() override {}
    void quit(int) override {}
};

class Kept final : public PendingAnswer {
  public:
    size_t bytes = 0;
    void deliver(std::string_view envelope) override { bytes += envelope.size(); }
};

struct Figures {
    double median_us, p99_us;
};

// Samples of `batch` calls each, in microseconds per call.
template <class F> Figures timed(int samples, int batch, F&& call) {
    std::vector<double> per_call;
    for (int s = 0; s < samples; ++s) {
        const auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i)
            call();
        per_call.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() /
                           batch);
    }
    std::ranges::sort(per_call);
    return {per_call[per_call.size() / 2], per_call[per_call.size() * 99 / 100]};
}

Json games(int count) {
    Json list = Json::array();
    for (int g = 0; g < count; ++g) {
        Json rows = Json::array();
        for (int r = 0; r < 16; ++r)
            rows.push_back({{"name", "Player_" + std::to_string(r)},
                            {"line", "§7[" + std::to_string(100 + r) + "✫] §fPlayer_" +
                                         std::to_string(r) + " §a12.5 §b3.1 §c40"},
                            {"team", r % 8}});
        list.push_back({{"id", g}, {"mode", "fours"}, {"won", g % 2 == 0}, {"tab", rows}});
    }
    return list;
}

void row(const char* name, Figures ours, Figures floor) {
    std::printf("| %s | %.2f / %.2f us | %.2f / %.2f us | %.2f |\n", name, ours.median_us,
                ours.p99_us, floor.median_us, floor.p99_us, ours.median_us / floor.median_us);
}

} // namespace

int main() {
    norvane::CommandTable table;
    norvane::Overlay overlay;
    norvane::register_overlay_commands(table, overlay);
    norvane::TaskPool pool(1, "bench");
    NoWindows backend;
    Bridge bridge(table, pool, backend);
    PageMessage message{"overlay", "norvane://app/overlay.html",
                        R"({"kind":"invoke","command":"overlay_snapshot","args":{}})"};
    auto answer = std::make_shared<Kept>();
    const auto call = timed(2000, 100, [&] { bridge.handle(message, answer); });
    const auto read = timed(2000, 100, [&] {
        const Json parsed = Json::parse(*message.text, nullptr, false);
        answer->deliver(norvane::dump_compact(parsed["args"]));
    });

    const Json big = games(200);
    const size_t big_bytes = norvane::dump_compact(big).size();
    const auto envelope = timed(40, 5, [&] { answer->deliver(ok_envelope(big)); });
    const auto value_only = timed(40, 5, [&] { answer->deliver(norvane::dump_compact(big)); });

    std::puts("| figure (median / p99 of samples of many calls) | app | floor | ratio |");
    std::puts("|---|---|---|---|");
    row("trivial sync command, message text to envelope", call, read);
    char name[96];
    std::snprintf(name, sizeof name, "envelope of a %zu KB answer", big_bytes / 1024);
    row(name, envelope, value_only);
    return answer->bytes == 0;
}
