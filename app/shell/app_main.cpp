// Start sequence: crash hook, single instance, commands, windows, setup step, event loop.
#include "app/shell/app_main.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

#include "app/registry/all_commands.h"
#include "app/shell/backend.h"
#include "app/shell/launch.h"
#include "app/shell/shell.h"
#include "app/update/restart.h"
#include "app/update/update_run.h"
#include "core/crash.h"
#include "core/identity.h"
#include "core/task_pool.h"
#include "core/update_mode.h"
#include "overlay/overlay.h"
#include "overlay/overlay_watch.h"
#include "platform/arguments.h"
#include "platform/files.h"
#include "platform/single_instance.h"

namespace norvane::shell {

namespace {

constexpr auto show_later_delay = std::chrono::milliseconds(1500);
constexpr const char* shell_failure = "error while running Norvane";

// The way to the main thread for other threads. A handoff can arrive before the backend
// exists; it waits here until the loop can take it.
class MainQueue {
  public:
    void post(std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        if (backend_)
            backend_->post_to_main(std::move(fn));
        else
            early_.push_back(std::move(fn));
    }
    void open(Backend& backend) {
        std::lock_guard lock(mutex_);
        backend_ = &backend;
        for (auto& fn : early_)
            backend.post_to_main(std::move(fn));
        early_.clear();
    }

  private:
    std::mutex mutex_;
    Backend* backend_ = nullptr;
    std::vector<std::function<void()>> early_;
};

// What the app's start makes, owned by run_app and handed to what needs it: the way to the
// main thread, the windows once they exist, and the overlay with its watch.
struct AppState {
    MainQueue main;
    std::thread::id main_thread;
    // The running shell and its backend, for the posted functions (they run on the main thread).
    Shell* shell = nullptr;
    Backend* backend = nullptr;
    std::unique_ptr<Overlay> overlay;
    // Watches for Tab over the game while the overlay producer runs (main thread only).
    std::unique_ptr<OverlayWatch> overlay_watch;
    // Shows the main window if its page has not asked for it in time.
    std::jthread show_later;
};

// Every deliberate end (update run, restart) goes through the window loop, which closes the
// web views before the process ends; the calling worker waits for it.
void end_through_loop(AppState& app, int status) {
    if (std::this_thread::get_id() == app.main_thread) app.backend->quit(status);
    app.main.post([&app, status] { app.backend->quit(status); });
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

void overlay_running(AppState& app, bool on) {
    app.main.post([&app, on] {
        app.overlay_watch.reset();
        if (app.shell) app.shell->place_passive("overlay", std::nullopt);
        if (!on) return;
        app.overlay_watch = std::make_unique<OverlayWatch>(
            [&app](std::optional<platform::ScreenRect> at) {
                app.main.post([&app, at] {
                    if (app.shell) app.shell->place_passive("overlay", at);
                });
            },
            [&app] {
                const auto snapshot = app.overlay->snapshot();
                return snapshot ? snapshot->rows.size() : size_t{0};
            });
    });
}

// The overlay's snapshots go to the overlay page; while its producer runs, the watch shows the
// window over the game.
std::unique_ptr<Overlay> make_overlay(AppState& app, const ShellOptions& options) {
    OverlayView view{[&app](const Json& payload) {
                         app.main.post([&app, payload] {
                             if (app.shell) app.shell->emit("overlay", "overlay-rows", payload);
                         });
                     },
                     [&app](bool on) { overlay_running(app, on); }};
    return std::make_unique<Overlay>(
        std::move(view), options.overlay_origin
                             ? OverlayServices{*options.overlay_origin, *options.overlay_origin}
                             : configured_overlay_services());
}

// A second start handed over: "--update" asks the pages for an update check, anything else
// brings the main window back.
void on_handoff(AppState& app, platform::Handoff handoff) {
    std::vector<std::string> rest;
    if (!handoff.args.empty()) rest.assign(handoff.args.begin() + 1, handoff.args.end());
    const bool update = has_update_argument(rest);
    app.main.post([&app, update] {
        if (!app.shell) return;
        if (update)
            app.shell->emit("", "update-requested", nullptr);
        else
            app.shell->bring_back("main");
    });
}

void setup_step(AppState& app, Shell& shell, TaskPool& pool, const std::vector<std::string>& args) {
    if (has_update_argument(args)) {
        set_update_mode(true);
        start_update_run(pool);
        return;
    }
    set_update_mode(false);
    if (!shell.has_window("main")) return;
    try {
        app.show_later = std::jthread([&app](std::stop_token stop) {
            set_thread_name("show-later");
            std::mutex mutex;
            std::condition_variable_any never;
            std::unique_lock lock(mutex);
            never.wait_for(lock, stop, show_later_delay, [] { return false; });
            if (stop.stop_requested()) return;
            app.main.post([&app] {
                if (app.shell) app.shell->show_if_hidden("main");
            });
        });
    } catch (const std::system_error&) {
        fatal(shell_failure);
    }
}

} // namespace

int run_app(int argc, char** argv, ShellOptions options) {
    prepare_desktop_environment();
    install_crash_hook(app_version);

    // Before the instance channel: a handoff may arrive at once, and waits here for the loop.
    AppState app;
    // UTF-8 on every system (Windows' argv is in the ANSI code page).
    const std::vector<std::string> args = platform::arguments(argc, argv);
    auto claim = platform::claim_instance(
        app_identifier, [&app](platform::Handoff handoff) { on_handoff(app, std::move(handoff)); });
    if (claim && !claim->channel) {
        std::error_code ec;
        const auto cwd = std::filesystem::current_path(ec);
        // Whether or not the running instance answered, this start ends here.
        (void)platform::hand_over(app_identifier,
                                  {args, ec ? std::string() : platform::path_to_utf8(cwd)});
        return 0;
    }
    if (!claim) {
        // Still run, but never as an unannounced second instance: say why later starts
        // cannot find this one.
        std::fprintf(stderr, "Norvane: cannot make sure only one copy runs: %s\n",
                     claim.error().c_str());
        std::fflush(stderr);
    }

    auto backend = make_backend(argc, argv, options);
    if (!backend) fatal(shell_failure);
    CommandTable table;
    TaskPool pool(4, "worker");
    Shell shell(table, pool, *backend, std::move(options.test_pages));
    // The main page starts loading first; nothing reaches the commands before the loop runs.
    shell.create_windows();
    app.overlay = make_overlay(app, options);
    register_all_commands(table, *app.overlay);
    if (options.test_commands) options.test_commands(table, *app.overlay);
    app.shell = &shell;
    app.backend = backend.get();
    app.main_thread = std::this_thread::get_id();
    app.main.open(*backend);
    set_exit_handler([&app](int status) { end_through_loop(app, status); });

    setup_step(app, shell, pool,
               args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end()));
    // The update run never shows the overlay.
    if (!update_mode()) app.overlay->start();
    backend->run();
    app.overlay->stop();
    app.overlay_watch.reset();
    // The loop only ends when the main window is gone.
    backend->quit(0);
    return 0;
}

} // namespace norvane::shell
