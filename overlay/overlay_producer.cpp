#include "overlay/overlay_producer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/crash.h"
#include "core/text_case.h"
#include "data/http_client.h"
#include "data/name_lookup.h"
#include "data/stats_client.h"
#include "norvane/build_config.h"
#include "overlay/game_log.h"
#include "overlay/log_follower.h"
#include "platform/files.h"

namespace norvane {

using Clock = std::chrono::steady_clock;

OverlayServices configured_overlay_services() {
    return {config::stats_url, config::mojang_url};
}

namespace {

constexpr std::chrono::seconds wait_slice{1};

// The wait a failed answer asks for: its Retry-After in seconds when given, else our own.
std::chrono::milliseconds wait_after(const std::string& retry_after,
                                     std::chrono::milliseconds own) {
    if (!retry_after.empty()) {
        long seconds = 0;
        const auto r =
            std::from_chars(retry_after.data(), retry_after.data() + retry_after.size(), seconds);
        // An HTTP date or nonsense: our own wait. A huge value is capped at ten minutes.
        if (r.ec == std::errc() && seconds >= 0)
            return std::chrono::seconds(std::min<long>(seconds, 600));
    }
    return own;
}

std::optional<double> number(const Json& object, const char* member) {
    if (!object.is_object()) return std::nullopt;
    const auto it = object.find(member);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

int64_t whole(const Json& object, const char* member) {
    const auto value = number(object, member);
    return value && std::isfinite(*value) ? std::llround(*value) : 0;
}

std::optional<std::string> text_member(const Json& stats, const Json& entry, const char* member) {
    for (const Json* from : {&stats, &entry}) {
        if (!from->is_object()) continue;
        const auto it = from->find(member);
        if (it != from->end() && it->is_string() && !it->get<std::string>().empty())
            return it->get<std::string>();
    }
    return std::nullopt;
}

// An "ok" row from a stats entry; the entry is kept whole for its rank and cheater tag.
void fill_row(OverlayRow& row, const Json& entry) {
    const Json& stats = entry.contains("stats") ? entry["stats"] : entry;
    row.status = "ok";
    row.star = whole(stats, "star");
    row.fkdr = number(stats, "fkdr").value_or(0);
    row.wlr = number(stats, "wlr").value_or(0);
    if (auto ws = number(stats, "winstreak"); ws && std::isfinite(*ws))
        row.winstreak = std::llround(*ws);
    row.finals = whole(stats, "finalKills");
    row.wins = whole(stats, "wins");
    row.rank = text_member(stats, entry, "rank");
    row.cheater = text_member(stats, entry, "cheater");
}

// Own row first, then known stats by star (highest first), then nicks and errors, then rows
// still loading; names break ties so rows never swap places between snapshots.
int rank_of(const OverlayRow& row) {
    if (row.me) return 0;
    if (row.status == "ok") return 1;
    if (row.status == "nick") return 2;
    if (row.status == "error") return 3;
    return 4;
}

bool display_order(const OverlayRow& a, const OverlayRow& b) {
    if (rank_of(a) != rank_of(b)) return rank_of(a) < rank_of(b);
    if (rank_of(a) == 1 && a.star != b.star) return a.star > b.star;
    return lower_ascii(a.name) < lower_ascii(b.name);
}

} // namespace

struct OverlayProducer::Impl {
    Impl(std::filesystem::path log, OverlayServices services, Publish publish, OverlayTiming timing)
        : follower(std::move(log)), services(std::move(services)), publish(std::move(publish)),
          timing(timing), client(HttpClient::create_or_fallback({timing.timeout, app_user_agent})) {
    }

    // What a name is known as.
    struct Account {
        std::optional<std::string> uuid; // nullopt: no account has this name
        Clock::time_point at;
    };
    struct Stats {
        std::optional<Json> entry; // nullopt: answered without stats, final for its lobby
        Clock::time_point at;
        uint64_t lobby = 0; // the lobby it was answered in
    };

    LogFollower follower; // reader thread only
    const OverlayServices services;
    const Publish publish;
    const OverlayTiming timing;
    const HttpClient client;

    std::mutex mutex; // everything below
    // Every wait of the fetcher is on this one, in slices of at most wait_slice, so a stop is
    // seen even when a wake-up is lost (one was, under wine with both cores busy: the producer's
    // end then waited for ever).
    std::condition_variable wake_fetcher;
    bool stopping = false;
    Lobby lobby;
    bool log_found = false;
    std::map<std::string, Account> accounts;         // lower-cased name
    std::map<std::string, Stats> stats;              // UUID
    std::map<std::string, Clock::time_point> failed; // lower-cased name -> next try
    std::optional<Json> last_published;

    std::mutex publish_order; // snapshots leave in the order they were built
    Clock::time_point next_request = Clock::now();

    OverlaySnapshot snapshot_locked() const {
        OverlaySnapshot out;
        out.logFound = log_found;
        out.hiddenNames = lobby.hidden_names();
        out.notEnglish = lobby.not_english();
        for (const auto& name : lobby.names()) {
            const auto key = lower_ascii(name);
            OverlayRow row;
            row.name = name;
            row.me = lobby.is_me(name);
            const auto account = accounts.find(key);
            const bool failing = failed.contains(key);
            const auto s = account == accounts.end() || !account->second.uuid
                               ? stats.end()
                               : stats.find(*account->second.uuid);
            if (lobby.is_own_nick(name) || (account != accounts.end() && !account->second.uuid)) {
                row.status = "nick";
            } else if (s != stats.end() && s->second.entry) {
                fill_row(row, *s->second.entry);
            } else if (s != stats.end()) {
                // An account the stats service knows nothing of, in a Bed Wars game: Hypixel
                // gives nicked players the names of accounts that never played.
                row.status = "nick";
            } else {
                row.status = failing ? "error" : "loading";
            }
            out.rows.push_back(std::move(row));
        }
        std::ranges::stable_sort(out.rows, display_order);
        return out;
    }

    // Builds and sends a snapshot when it differs from the last one sent.
    void publish_if_changed(std::stop_token stop) {
        std::lock_guard order(publish_order);
        OverlaySnapshot next;
        {
            std::lock_guard lock(mutex);
            next = snapshot_locked();
            Json json = overlay_snapshot_json(next);
            if (last_published == json) return;
            last_published = std::move(json);
        }
        if (!stop.stop_requested()) publish(std::move(next));
    }

    void read_loop(std::stop_token stop) {
        set_thread_name("overlay-log");
        // Woken by the system when the log's folder changes; the poll is the fallback.
        platform::FolderWatch watch(follower.file());
        bool first = true;
        while (!stop.stop_requested()) {
            auto step = follower.poll();
            bool changed = first;
            first = false;
            {
                std::lock_guard lock(mutex);
                if (log_found != step.found) log_found = step.found, changed = true;
                if (step.new_file && !step.lines.empty() && !lobby.names().empty()) {
                    // The game restarted: whoever was there is gone.
                    changed |= lobby.apply({LogEventKind::ServerChange, {}, 0});
                }
                for (const auto& line : step.head_lines)
                    if (auto event = parse_log_line(line);
                        event && event->kind == LogEventKind::OwnName)
                        changed |= lobby.apply(*event);
                for (const auto& line : step.lines)
                    if (auto event = parse_log_line(line)) changed |= lobby.apply(*event);
            }
            if (changed) {
                wake_fetcher.notify_all();
                publish_if_changed(stop);
            }
            if (step.more) continue; // a burst: the next slice at once
            watch.wait(static_cast<unsigned>(timing.poll.count()));
        }
    }

    // Waits until `until`, a stop, or (with `woken`) until `woken` holds; true unless stopped.
    template <typename Woken>
    bool wait_locked(std::unique_lock<std::mutex>& lock, Clock::time_point until, Woken woken) {
        while (!stopping && !woken()) {
            const auto now = Clock::now();
            if (now >= until) break;
            wake_fetcher.wait_until(lock, std::min(until, now + wait_slice));
        }
        return !stopping;
    }

    // Waits for the request rate; false when stopped meanwhile.
    bool wait_turn() {
        std::unique_lock lock(mutex);
        if (!wait_locked(lock, next_request, [] { return false; })) return false;
        next_request = std::max(next_request, Clock::now()) + timing.request_gap;
        return true;
    }

    void stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake_fetcher.notify_all();
    }

    void fail_locked(const std::vector<std::string>& keys, std::chrono::milliseconds wait) {
        const auto until = Clock::now() + wait;
        for (const auto& key : keys)
            failed[key] = until;
    }

    // Names of the lobby that need a lookup, and UUIDs that need stats, right now.
    struct Work {
        std::vector<std::string> names;                         // as the lobby spells them
        std::vector<std::pair<std::string, std::string>> uuids; // UUID, lower-cased name
        std::optional<Clock::time_point> next;                  // the earliest retry still waiting
    };
    Work work_locked() const {
        Work w;
        const auto now = Clock::now();
        std::set<std::string> seen;
        for (const auto& name : lobby.names()) {
            const auto key = lower_ascii(name);
            if (!seen.insert(key).second || lobby.is_own_nick(name)) continue;
            if (auto f = failed.find(key); f != failed.end() && f->second > now) {
                w.next = w.next ? std::min(*w.next, f->second) : f->second;
                continue;
            }
            const auto account = accounts.find(key);
            if (account == accounts.end()) {
                w.names.push_back(name);
                continue;
            }
            if (!account->second.uuid) continue;
            const auto s = stats.find(*account->second.uuid);
            const bool fresh =
                s != stats.end() && (s->second.entry ? now - s->second.at < timing.reuse
                                                     : s->second.lobby == lobby.generation());
            if (!fresh) w.uuids.emplace_back(*account->second.uuid, key);
        }
        return w;
    }

    void find_accounts(std::stop_token stop, const std::vector<std::string>& names) {
        for (size_t i = 0; i < names.size() && !stop.stop_requested(); i += names_per_lookup) {
            const std::vector<std::string> batch(
                names.begin() + i, names.begin() + std::min(names.size(), i + names_per_lookup));
            if (!wait_turn()) return;
            const NameBatchLookup found = look_up_names(client, services.mojang, batch);
            std::vector<std::string> keys;
            for (const auto& name : batch)
                keys.push_back(lower_ascii(name));
            std::lock_guard lock(mutex);
            if (!found.answered) {
                // Rate limits and outages are failures, never "no account".
                fail_locked(keys, wait_after(found.retry_after, timing.retry));
                continue;
            }
            const auto now = Clock::now();
            for (const auto& key : keys) {
                const auto uuid = found.uuids.find(key);
                accounts[key] = {
                    uuid == found.uuids.end() ? std::nullopt : std::optional(uuid->second), now};
                failed.erase(key);
            }
        }
    }

    void fetch_stats(std::stop_token stop,
                     const std::vector<std::pair<std::string, std::string>>& uuids) {
        if (uuids.empty() || !wait_turn()) return;
        std::vector<std::string> list;
        for (const auto& [uuid, key] : uuids)
            list.push_back(uuid);
        const StatsAnswer answer = request_hypixel_stats_batch(client, services.stats, list);
        std::lock_guard lock(mutex);
        const auto now = Clock::now();
        for (const auto& [uuid, key] : uuids) {
            const auto entry = answer.players.find(uuid);
            if (entry != answer.players.end()) {
                // Answered: stats, or none for this account (no asking again in this lobby).
                const auto shown = entry_stats(entry->second);
                const bool ok = shown && shown->is_object();
                auto& known = stats[uuid];
                if (ok || !known.entry)
                    known.entry = ok ? std::optional<Json>(entry->second) : std::nullopt;
                known.at = now; // stats known before are kept over an answer without any
                known.lobby = lobby.generation();
                failed.erase(key);
            } else {
                // Stats known before still show; either way the next try waits.
                fail_locked({key}, wait_after(answer.retry_after, timing.retry));
            }
        }
    }

    void fetch_loop(std::stop_token stop) {
        set_thread_name("overlay-stats");
        while (!stop.stop_requested()) {
            Work w;
            {
                std::unique_lock lock(mutex);
                const bool going = wait_locked(lock, Clock::time_point::max(), [&] {
                    w = work_locked();
                    return !w.names.empty() || !w.uuids.empty() || w.next;
                });
                if (!going || stop.stop_requested()) return;
                if (w.names.empty() && w.uuids.empty()) {
                    // Only retries ahead: sleep until the first, or until the lobby changes.
                    wait_locked(lock, *w.next, [&] {
                        const Work again = work_locked();
                        return !again.names.empty() || !again.uuids.empty();
                    });
                    continue;
                }
            }
            publish_if_changed(stop); // new rows show as "loading" meanwhile
            find_accounts(stop, w.names);
            publish_if_changed(stop);
            Work after;
            {
                std::lock_guard lock(mutex);
                after = work_locked();
            }
            fetch_stats(stop, after.uuids);
            publish_if_changed(stop);
        }
    }

    std::jthread reader;
    std::jthread fetcher;
};

OverlayProducer::OverlayProducer(std::filesystem::path log, OverlayServices services,
                                 Publish publish, OverlayTiming timing)
    : impl_(
          std::make_shared<Impl>(std::move(log), std::move(services), std::move(publish), timing)) {
    impl_->reader = std::jthread([impl = impl_.get()](std::stop_token s) { impl->read_loop(s); });
    impl_->fetcher = std::jthread([impl = impl_.get()](std::stop_token s) { impl->fetch_loop(s); });
}

OverlayProducer::~OverlayProducer() {
    impl_->reader.request_stop();
    impl_->fetcher.request_stop();
    impl_->stop();
    impl_->reader.join();
    impl_->fetcher.join();
}

} // namespace norvane
