// OneClient's settings database: where it is and its 1.8.9 profiles.
#include <sqlite3.h>

#include "platform/files.h"
#include "setup/agent_argument.h"
#include "setup/clients.h"
#include "setup/folder_listing.h"

namespace norvane {

std::optional<fs::path> oneclient_folder() {
    auto appdata = appdata_folder();
    if (!appdata) return std::nullopt;
    // <APPDATA>/Polyfrost/OneClient; nullopt when APPDATA is not set.
    return *appdata / "Polyfrost" / "OneClient";
}

std::optional<fs::path> oneclient_database() {
    auto folder = oneclient_folder();
    if (!folder) return std::nullopt;
    // data_dir in settings.json can point to another data folder. An unreadable or malformed file,
    // a missing, empty or non-string data_dir, or no user_data.db there falls back to the default
    // folder.
    if (auto text = read_file(*folder / "settings.json", small_file_limit)) {
        // With exceptions off, bad input parses to a discarded value, which is not an object.
        Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_object()) {
            auto it = doc.find("data_dir");
            if (it != doc.end() && it->is_string() && !it->get<std::string>().empty()) {
                // OneClient writes its settings as UTF-8 JSON.
                auto db = platform::path_from_utf8(it->get<std::string>()) / "user_data.db";
                if (is_file(db)) return db;
            }
        }
    }
    // The default path is returned without checking that it exists; oneclient_state and the editor
    // test for the file themselves.
    return *folder / "user_data.db";
}

std::expected<std::vector<OneClientProfile>, std::string>
query_oneclient_189_profiles(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, oneclient_189_query, -1, &statement, nullptr) != SQLITE_OK)
        return std::unexpected(std::string(sqlite3_errmsg(db)));
    std::vector<OneClientProfile> profiles;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        OneClientProfile profile;
        // Column 0 is the name and column 1 the launch arguments; a NULL in either leaves an empty
        // string.
        if (auto name = sqlite3_column_text(statement, 0))
            profile.name = reinterpret_cast<const char*>(name);
        if (auto args = sqlite3_column_text(statement, 1))
            profile.launch_args = reinterpret_cast<const char*>(args);
        profiles.push_back(std::move(profile));
    }
    // The message is copied before finalize, since finalize can change the connection's error.
    std::string error = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return std::unexpected(error);
    return profiles;
}

std::expected<std::vector<OneClientProfile>, std::string>
read_oneclient_189_profiles(const fs::path& database) {
    sqlite3* db = nullptr;
    // Opened read-only: checking the state never writes to OneClient's database.
    const int rc = sqlite3_open_v2(platform::path_to_utf8(database).c_str(), &db,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // With no handle, sqlite3_errstr turns the code into text; sqlite3_close on a null pointer
        // does nothing.
        std::string error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return std::unexpected(error);
    }
    // OneClient may be writing to its database right now.
    sqlite3_busy_timeout(db, 5000);
    auto profiles = query_oneclient_189_profiles(db);
    sqlite3_close(db);
    return profiles;
}

OneClientState oneclient_state() {
    OneClientState state;
    auto database = oneclient_database();
    if (!database || !is_file(*database)) return state;
    state.installed = true;
    auto profiles = read_oneclient_189_profiles(*database);
    // A read error is treated like having no 1.8.9 profile: installed, but has189 stays false.
    if (!profiles || profiles->empty()) return state;
    state.has189 = true;
    // enabled starts true and any profile without the agent argument clears it, so it is true only
    // when every 1.8.9 profile carries the argument.
    state.enabled = true;
    for (const auto& profile : *profiles)
        if (!has_agent_argument(profile.launch_args)) state.enabled = false;
    return state;
}

} // namespace norvane
