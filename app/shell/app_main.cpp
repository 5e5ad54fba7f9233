// Start sequence: crash hook, single instance, commands, windows, setup step, event loop.
#include "app/shell/app_main.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "app/registry/all_commands.h"
#include "app/shell/backend.h"
#include "app/shell/launch.h"
#include "overlay/overlay_watch.h"
#include "app/shell/shell.h"
#include "app/update/restart.h"
#include "app/update/update_run.h"
#include "core/crash.h"
#include "core/identity.h"
#include "core/task_pool.h"
#include "core/update_mode.h"
#include "overlay/overlay.h"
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

MainQueue g_main;
// The running shell, for the posted functions above (they run on the main thread).
Shell* g_shell = nullptr;
Backend* g_backend = nullptr;
std::thread::id g_main_thread;

// Every deliberate end (update run, restart) goes through the window loop, which closes the
// web views before the process ends; the calling worker waits for it.
void end_through_loop(int status) {
    if (std::this_thread::get_id() == g_main_thread) g_backend->quit(status);
    g_main.post([status] { g_backend->quit(status); });
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

// Watches for Tab over the game while the overlay producer runs (main thread only).
std::unique_ptr<OverlayWatch> g_overlay_watch;

void overlay_running(const Overlay& overlay, bool on) {
    g_main.post([&overlay, on] {
        g_overlay_watch.reset();
        if (g_shell) g_shell->place_passive("overlay", std::nullopt);
        if (!on) return;
        g_overlay_watch = std::make_unique<OverlayWatch>(
            [](std::optional<platform::ScreenRect> at) {
                g_main.post([at] {
                    if (g_shell) g_shell->place_passive("overlay", at);
                });
            },
            [&overlay] {
                const auto snapshot = overlay.snapshot();
                return snapshot ? snapshot->rows.size() : size_t{0};
            });
    });
}

// A second start handed over: "--update" asks the pages for an update check, anything else
// brings the main window back.
void on_handoff(platform::Handoff handoff) {
    std::vector<std::string> rest;
    if (!handoff.args.empty()) rest.assign(handoff.args.begin() + 1, handoff.args.end());
    const bool update = has_update_argument(rest);
    g_main.post([update] {
        if (!g_shell) return;
        if (update)
            g_shell->emit("", "update-requested", nullptr);
        else
            g_shell->bring_back("main");
    });
}

void setup_step(Shell& shell, TaskPool& pool, const std::vector<std::string>& args) {
    if (has_update_argument(args)) {
        set_update_mode(true);
        start_update_run(pool);
        return;
    }
    set_update_mode(false);
    if (!shell.has_window("main")) return;
    try {
        std::thread([] {
            set_thread_name("show-later");
            std::this_thread::sleep_for(show_later_delay);
            g_main.post([] {
                if (g_shell) g_shell->show_if_hidden("main");
            });
        }).detach();
    } catch (const std::system_error&) {
        fatal(shell_failure);
    }
}

} // namespace

int run_app(int argc, char** argv, ShellOptions options) {
    prepare_desktop_environment();
    install_crash_hook(app_version);

    // UTF-8 on every system (Windows' argv is in the ANSI code page).
    const std::vector<std::string> args = platform::arguments(argc, argv);
    auto claim = platform::claim_instance(app_identifier, on_handoff);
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
    // The overlay's snapshots go to the overlay page; while its producer runs, the watch shows
    // the window over the game.
    Overlay overlay(
        {[](const Json& payload) {
             g_main.post([payload] {
                 if (g_shell) g_shell->emit("overlay", "overlay-rows", payload);
             });
         },
         [&overlay](bool on) { overlay_running(overlay, on); }},
        options.overlay_origin ? OverlayServices{*options.overlay_origin, *options.overlay_origin}
                               : configured_overlay_services());
    register_all_commands(table, overlay);
    if (options.test_commands) options.test_commands(table, overlay);
    g_shell = &shell;
    g_backend = backend.get();
    g_main_thread = std::this_thread::get_id();
    g_main.open(*backend);
    set_exit_handler(end_through_loop);

    setup_step(shell, pool,
               args.empty() ? args : std::vector<std::string>(args.begin() + 1, args.end()));
    // The update run never shows the overlay.
    if (!update_mode()) overlay.start();
    backend->run();
    overlay.stop();
    g_overlay_watch.reset();
    // The loop only ends when the main window is gone.
    backend->quit(0);
    return 0;
}

} // namespace norvane::shell
