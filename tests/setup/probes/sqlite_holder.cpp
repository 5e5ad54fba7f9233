// Holds a SQLite database's write lock the way another writer (the launcher) would: begins a
// write transaction with a change in it, creates the "ready" file, waits, then rolls back.
// Arguments: database, ready file, seconds to hold. Exit 0 when it held and let go.
#include <chrono>
#include <string>
#include <thread>

#include <sqlite3.h>

#include "core/files.h"
#include "platform/arguments.h"
#include "platform/files.h"

int main(int argc, char** argv) {
    const auto args = norvane::platform::arguments(argc, argv);
    if (args.size() != 4) return 2;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(args[1].c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE; UPDATE accounts SET username = 'Alex';", nullptr,
                     nullptr, nullptr) != SQLITE_OK)
        return 1;
    const auto ready = norvane::platform::path_from_utf8(args[2]);
    if (!norvane::write_file_atomic_unshared(ready, "held", std::filesystem::path(ready) += ".tmp"))
        return 1;
    std::this_thread::sleep_for(std::chrono::seconds(std::stoi(args[3])));
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
