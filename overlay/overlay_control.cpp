#include "overlay/overlay_control.h"

#include <memory>
#include <mutex>
#include <thread>

#include "core/command_table.h"
#include "core/crash.h"
#include "core/data_folder.h"
#include "core/files.h"
#include "core/json.h"
#include "data/app_settings.h"
#include "overlay/overlay_producer.h"
#include "overlay/overlay_state.h"
#include "platform/desktop_watch.h"
#include "platform/files.h"
#include "platform/platform.h"

namespace norvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* choice_file = "overlay.json";
constexpr const char* not_a_log = "not a game log";

std::optional<fs::path> chosen_game_log() {
    auto file = data_file(choice_file);
    if (!file) return std::nullopt;
    auto text = read_file(*file, 64 << 10);
    if (!text) return std::nullopt;
    auto doc = parse_json_bounded(*text);
    if (!doc || !doc->is_object() || !doc->contains("log") || !(*doc)["log"].is_string())
        return std::nullopt;
    const auto log = (*doc)["log"].get<std::string>();
    if (log.empty()) return std::nullopt;
    return platform::path_from_utf8(log);
}

bool is_plain_file(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

struct Control {
    std::mutex mutex;
    bool enabled = false;
    unsigned generation = 0; // snapshots of a stopped producer are dropped
    std::function<void(bool)> running;
    OverlayServices services;
    std::unique_ptr<OverlayProducer> producer;
    fs::path following;
};

Control& control() {
    static Control c;
    return c;
}

// Joins the producer's threads away from the caller: a request in flight may take seconds.
void retire(std::unique_ptr<OverlayProducer> producer) {
    if (!producer) return;
    try {
        std::thread([p = std::move(producer)]() mutable {
            set_thread_name("overlay-retire");
            p.reset();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: wait here instead.
    }
}

} // namespace

std::vector<fs::path> badlion_game_logs() {
    std::vector<fs::path> out;
    // Badlion writes into the Minecraft folder: %APPDATA%\.minecraft on Windows, ~/.minecraft
    // on Linux (where APPDATA is normally unset, and Windows normally has no HOME).
    for (const char* base : {"APPDATA", "HOME"})
        if (auto folder = platform::env(base))
            out.push_back(platform::path_from_utf8(*folder) / ".minecraft" / "logs" / "blclient" /
                          "minecraft" / "latest.log");
    return out;
}

std::optional<fs::path> badlion_game_log() {
    const auto places = badlion_game_logs();
    if (places.empty()) return std::nullopt;
    for (const auto& place : places)
        if (is_plain_file(place)) return place;
    return places.front();
}

std::optional<fs::path> overlay_game_log() {
    if (auto chosen = chosen_game_log()) return chosen;
    return badlion_game_log();
}

void enable_overlay_producer(std::function<void(bool)> running, OverlayServices services) {
    {
        std::lock_guard lock(control().mutex);
        control().enabled = true;
        control().running = std::move(running);
        control().services = std::move(services);
    }
    overlay_switch_changed();
}

void overlay_switch_changed() {
    Control& c = control();
    std::unique_ptr<OverlayProducer> old;
    bool started = false, stopped = false;
    {
        std::lock_guard lock(c.mutex);
        if (!c.enabled) return;
        const auto log = overlay_game_log();
        const bool want = load_app_settings().overlay && log && platform::desktop_watch_supported();
        if (c.producer && (!want || c.following != *log)) {
            old = std::move(c.producer);
            ++c.generation;
            stopped = true;
        }
        if (want && !c.producer) {
            const unsigned generation = ++c.generation;
            c.following = *log;
            c.producer = std::make_unique<OverlayProducer>(
                *log, c.services, [generation](OverlaySnapshot snapshot) {
                    std::lock_guard lock(control().mutex);
                    if (control().generation == generation)
                        publish_overlay_snapshot(std::move(snapshot));
                });
            started = true;
        }
        if (stopped && !started) publish_overlay_snapshot(std::nullopt);
        if ((started || stopped) && c.running) c.running(started);
    }
    retire(std::move(old));
}

void stop_overlay_producer() {
    std::unique_ptr<OverlayProducer> old;
    {
        std::lock_guard lock(control().mutex);
        control().enabled = false;
        ++control().generation;
        old = std::move(control().producer);
    }
    old.reset();
}

void register_overlay_switch_commands(CommandTable& table) {
    table.add(sync_command("overlay_get", {}, [](const Args&) -> CommandResult {
        return Json(load_app_settings().overlay);
    }));
    table.add(
        sync_command("overlay_set", {{"on", ArgType::Bool}}, [](const Args& a) -> CommandResult {
            const bool on = a.flag("on");
            auto saved = update_app_settings([&](AppSettings& s) { s.overlay = on; });
            // At once: the producer starts or stops with the answer.
            if (saved) overlay_switch_changed();
            return null_or_failure(saved);
        }));
    table.add(sync_command("overlay_log", {}, [](const Args&) -> CommandResult {
        const auto log = overlay_game_log();
        Json out = Json::object();
        out["path"] = log ? Json(platform::path_to_utf8(*log)) : Json(nullptr);
        out["found"] = log && is_plain_file(*log);
        out["chosen"] = chosen_game_log().has_value();
        out["keyState"] = platform::desktop_watch_supported();
        return out;
    }));
    table.add(sync_command("overlay_log_set", {{"path", ArgType::String}},
                           [](const Args& a) -> CommandResult {
                               const std::string& path = a.str("path");
                               if (!path.empty()) {
                                   const fs::path file = platform::path_from_utf8(path);
                                   // A game log is a regular file; anything else would never grow
                                   // lines.
                                   if (file.extension() != ".log" || !is_plain_file(file))
                                       return std::unexpected(std::string(not_a_log));
                               }
                               auto target = required_data_file(choice_file);
                               if (!target) return std::unexpected(target.error());
                               Json doc = Json::object();
                               doc["log"] = path;
                               auto written = atomic_json_write(*target, doc);
                               if (written) overlay_switch_changed();
                               return null_or_failure(written);
                           }));
}

} // namespace norvane
