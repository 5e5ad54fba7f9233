/*
 * Keeps the overlay's shared Core: the current snapshot and at most one OverlayProducer, which
 * settings_changed starts, stops or replaces to match the setting, the chosen log and desktop
 * support. A producer publishes through a callback holding a weak pointer and the generation it
 * was made with, and every stop or replacement raises the generation, so a retired producer's late
 * snapshots are dropped. publish_mutex keeps snapshots reaching the page in the order they were
 * stored. Producers replaced by settings_changed are joined on a detached thread, while stop joins
 * in place.
 */
#include "overlay/overlay.h"

#include <mutex>
#include <system_error>
#include <thread>

#include "core/crash.h"
#include "data/app_settings.h"
#include "overlay/overlay_control.h"
#include "platform/desktop_watch.h"

namespace norvane {

namespace fs = std::filesystem;

struct Overlay::Core {
    Core(OverlayView view, OverlayServices services)
        : view(std::move(view)), services(std::move(services)) {}

    const OverlayView view;
    const OverlayServices services;
    OverlayState state;
    std::mutex publish_mutex; // listeners get the snapshots in the order they were stored

    std::mutex mutex; // everything below
    bool started = false;
    unsigned generation = 0; // snapshots of a stopped producer are dropped
    std::unique_ptr<OverlayProducer> producer;
    fs::path following;

    // Holding publish_mutex across the replace and the view call keeps two publishers from storing
    // in one order and sending in the other.
    void publish(std::optional<OverlaySnapshot> next) {
        std::lock_guard lock(publish_mutex);
        const Json payload = next ? overlay_snapshot_json(*next) : Json(nullptr);
        state.replace(std::move(next));
        if (view.rows) view.rows(payload);
    }
};

namespace {

// Joins the producer's threads away from the caller: a request in flight may take seconds.
void retire(std::unique_ptr<OverlayProducer> producer) {
    if (!producer) return;
    try {
        // The lambda owns the producer before the thread starts, so if creating the thread throws,
        // unwinding destroys the lambda and the producer's threads are joined here.
        std::thread([p = std::move(producer)]() mutable {
            set_thread_name("overlay-retire");
            p.reset();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: wait here instead.
    }
}

} // namespace

Overlay::Overlay(OverlayView view, OverlayServices services)
    : core_(std::make_shared<Core>(std::move(view), std::move(services))) {}

Overlay::~Overlay() {
    stop();
}

void Overlay::start() {
    {
        std::lock_guard lock(core_->mutex);
        core_->started = true;
    }
    settings_changed();
}

void Overlay::settings_changed() {
    Core& c = *core_;
    std::unique_ptr<OverlayProducer> old;
    bool started = false, stopped = false;
    {
        std::lock_guard lock(c.mutex);
        // Before start() or after stop() the setting is ignored.
        if (!c.started) return;
        const auto log = overlay_game_log();
        const bool want = load_app_settings().overlay && log && platform::desktop_watch_supported();
        // A changed log path also retires the running producer, and the block below starts one on
        // the new path. Example: generation 4 becomes 5 here and 6 for the new producer, so
        // callbacks still carrying 4 publish nothing.
        if (c.producer && (!want || c.following != *log)) {
            old = std::move(c.producer);
            ++c.generation;
            stopped = true;
        }
        if (want && !c.producer) {
            const unsigned generation = ++c.generation;
            c.following = *log;
            // A retired producer may still publish while it stops: it reaches the overlay only
            // while the overlay is there, and its snapshots are dropped.
            c.producer = std::make_unique<OverlayProducer>(
                *log, c.services,
                [weak = std::weak_ptr<Core>(core_), generation](OverlaySnapshot snapshot) {
                    const auto core = weak.lock();
                    if (!core) return;
                    std::lock_guard lock(core->mutex);
                    // Taking the mutex here means a callback waits while settings_changed or stop
                    // holds it.
                    if (core->generation == generation) core->publish(std::move(snapshot));
                });
            started = true;
        }
        // The page gets null only when nothing replaces the producer; a replacement keeps the old
        // rows until its first snapshot.
        if (stopped && !started) c.publish(std::nullopt);
        if ((started || stopped) && c.view.running) c.view.running(started);
    }
    // Outside the lock, since a fallback join here waits on callbacks that take c.mutex.
    retire(std::move(old));
}

void Overlay::stop() {
    std::unique_ptr<OverlayProducer> old;
    {
        std::lock_guard lock(core_->mutex);
        core_->started = false;
        ++core_->generation;
        old = std::move(core_->producer);
    }
    // Destroyed after the lock is released, for the same reason: joining waits for callbacks that
    // lock the mutex.
    old.reset();
}

bool Overlay::running() const {
    std::lock_guard lock(core_->mutex);
    return core_->producer != nullptr;
}

void Overlay::publish(std::optional<OverlaySnapshot> next) {
    core_->publish(std::move(next));
}

std::optional<OverlaySnapshot> Overlay::snapshot() const {
    return core_->state.read();
}

} // namespace norvane
