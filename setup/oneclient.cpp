/*
 * Edits OneClient's SQLite user database to add or drop the agent argument in the launch arguments
 * of its 1.8.9 profiles. edit_oneclient_database copies the database and any -wal/-shm companions
 * to a timestamped backup, then opens the database and takes the write lock with BEGIN IMMEDIATE.
 * Inside that transaction it queries the profiles, rewrites each one through a single prepared
 * UPDATE, and commits. Connection rolls back and closes on every early return. oneclient_steps
 * plugs this editor into edit_launcher for the enable and disable commands.
 */
#include "setup/oneclient.h"

#include <sqlite3.h>

#include "core/command_table.h"
#include "core/json.h"
#include "platform/files.h"
#include "setup/agent_files.h"
#include "setup/clients.h"
#include "setup/processes.h"

namespace norvane {

namespace fs = std::filesystem;

namespace {

// Closes the connection, rolling back whatever transaction is still open.
struct Connection {
    sqlite3* db = nullptr;
    // Set only after BEGIN succeeds and cleared after COMMIT, so the destructor rolls back exactly
    // the transaction an early return leaves open.
    bool in_transaction = false;
    ~Connection() {
        // sqlite3_open_v2 leaves db null only when it cannot allocate; a failed open otherwise
        // still hands back a handle that must be closed.
        if (db == nullptr) return;
        if (in_transaction) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    std::string error() const { return sqlite3_errmsg(db); }
};

// Blank when split_unicode_whitespace yields no pieces. Such arguments are stored as NULL rather
// than as text.
bool blank(const std::string& text) {
    return split_unicode_whitespace(text).empty();
}

} // namespace

std::expected<fs::path, std::string> edit_oneclient_database(const fs::path& database,
                                                             const fs::path& backups_folder,
                                                             const ArgumentEdit& edit,
                                                             int64_t seconds) {
    auto turn = take_backups_turn(backups_folder);
    return edit_oneclient_database(turn, database, backups_folder, edit, seconds);
}

std::expected<fs::path, std::string>
edit_oneclient_database(const FileLock& /*turn*/, const fs::path& database,
                        const fs::path& backups_folder, const ArgumentEdit& edit, int64_t seconds) {
    std::error_code ec;
    // Checked before anything is created, so a missing OneClient leaves no backup folder behind.
    if (!fs::is_regular_file(database, ec))
        return std::unexpected(
            "OneClient was not found. Install it, open it once, then come back here.");

    fs::create_directories(backups_folder, ec);
    if (ec) return std::unexpected(os_error_text(ec));

    // e.g. seconds 1700000000 gives oneclient-user_data-1700000000.db, with -wal and -shm copies
    // beside it.
    const fs::path backup =
        backups_folder / ("oneclient-user_data-" + std::to_string(seconds) + ".db");
    if (auto copied = platform::copy_file_over(database, backup); !copied)
        return std::unexpected("cannot back up OneClient's settings: " + copied.error());
    // In WAL mode, changes not yet moved into the main file live in -wal, so copying it keeps them
    // in the backup.
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = fs::path(database) += suffix;
        if (fs::is_regular_file(companion, ec)) // a missing companion copy does not stop the edit
            (void)platform::copy_file_over(companion, fs::path(backup) += suffix);
    }

    Connection c;
    // No URI names: the path comes from OneClient's own settings and must stay a plain file name.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(platform::path_to_utf8(database).c_str(), &c.db, flags, nullptr) !=
        SQLITE_OK)
        return std::unexpected("cannot open OneClient's settings: " +
                               std::string(c.db ? sqlite3_errmsg(c.db) : "out of memory"));
    // Any statement that meets a lock retries for up to 5 s before it returns SQLITE_BUSY.
    sqlite3_busy_timeout(c.db, 5000);

    // IMMEDIATE, not DEFERRED: SQLite never waits when a read transaction upgrades to a write,
    // so a deferred transaction would fail at once against a writer instead of waiting 5 s.
    // The write lock is taken here rather than at the first UPDATE, so a lock still held by
    // OneClient after the wait is the failure to save that the player would otherwise see.
    if (const int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        rc != SQLITE_OK) {
        // The mask keeps the primary code, so an extended code like 517 (SQLITE_BUSY_SNAPSHOT, 517
        // & 0xFF = 5) still counts as busy.
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
            return std::unexpected("cannot save OneClient's settings: " + c.error());
        return std::unexpected(c.error());
    }
    // Set only now, so a failed BEGIN never triggers a ROLLBACK in the destructor.
    c.in_transaction = true;

    // The profiles are read inside the write transaction, so OneClient cannot change them between
    // this read and the UPDATEs.
    auto profiles = query_oneclient_189_profiles(c.db);
    if (!profiles) return std::unexpected("cannot read OneClient's instances: " + profiles.error());
    // This return rolls back the still-empty transaction through Connection.
    if (profiles->empty())
        return std::unexpected(
            "No 1.8.9 instance in OneClient yet: create one, then come back here.");

    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(c.db, "UPDATE setting_profiles SET launch_args = ?1 WHERE name = ?2", -1,
                           &raw, nullptr) != SQLITE_OK)
        return std::unexpected("cannot save OneClient's settings: " + c.error());
    // Declared after c, so on an early return the statement is finalized before the Connection
    // destructor rolls back and closes.
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> update(raw, sqlite3_finalize);

    for (const auto& profile : *profiles) {
        auto next = edit(profile.launch_args);
        if (!next) return std::unexpected(next.error());
        // reset readies the statement for another step without clearing bindings; both parameters
        // are bound again on every pass.
        sqlite3_reset(update.get());
        if (blank(*next))
            sqlite3_bind_null(update.get(), 1);
        else
            sqlite3_bind_text(update.get(), 1, next->c_str(), static_cast<int>(next->size()),
                              SQLITE_TRANSIENT);
        sqlite3_bind_text(update.get(), 2, profile.name.c_str(),
                          static_cast<int>(profile.name.size()), SQLITE_TRANSIENT);
        // An UPDATE that matches no row still ends with SQLITE_DONE.
        if (sqlite3_step(update.get()) != SQLITE_DONE)
            return std::unexpected("cannot save OneClient's settings: " + c.error());
    }
    // Finalized before COMMIT, so no statement is left on the connection when it commits.
    update.reset();

    // A failed COMMIT leaves in_transaction true, so the destructor rolls back and no profile
    // changes.
    if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::unexpected("cannot save OneClient's settings: " + c.error());
    c.in_transaction = false;
    return backup;
}

namespace {

// The editor member is the FileLock overload of edit_oneclient_database, picked by the
// LauncherEditor pointer type.
const LauncherSteps oneclient_steps{
    Launcher::OneClient,
    "Close OneClient first (tray icon > Quit), otherwise it overwrites the change.",
    agent_install_failed_close_minecraft,
    oneclient_database,
    "cannot find OneClient's settings on this system",
    edit_oneclient_database,
};

} // namespace

std::expected<std::string, std::string> oneclient_enable() {
    auto edited = edit_launcher(oneclient_steps, true);
    if (!edited) return std::unexpected(edited.error());
    return "Norvane added to OneClient. Backup: " + platform::path_to_utf8(edited->backup);
}

std::expected<std::string, std::string> oneclient_disable() {
    auto edited = edit_launcher(oneclient_steps, false);
    if (!edited) return std::unexpected(edited.error());
    return std::string("Norvane removed from OneClient.");
}

void register_oneclient_commands(CommandTable& table) {
    table.add(sync_command("oneclient_enable", {},
                           [](const Args&) { return text_or_failure(oneclient_enable()); }));
    table.add(sync_command("oneclient_disable", {},
                           [](const Args&) { return text_or_failure(oneclient_disable()); }));
}

} // namespace norvane
