/*
 * Builds the setup test: a list of Check entries that report whether Lunar, OneClient and Forge
 * setups are present and enabled, whether installed jars match the app's own byte for byte,
 * whether a health file exists and how old it is, and whether the jar digest recorded in that file
 * matches the app's copy. file_checks gathers the file-based entries in a fixed order.
 * setup_checks asks the stats service on a second thread meanwhile and appends "server" last.
 * checks_json shapes the list for the setup_check command. setup_fix only runs copy_upkeep and
 * turns a busy result into "in use".
 */
#include "setup/setup_check.h"

#include <chrono>
#include <fstream>
#include <future>

#include <sodium.h>

#include "core/command_table.h"
#include "core/data_folder.h"
#include "data/stats_client.h"
#include "norvane/build_config.h"
#include "setup/agent_files.h"
#include "setup/clients.h"
#include "setup/close_client.h"
#include "setup/health.h"
#include "setup/upkeep.h"

namespace norvane {

namespace {

// The app's own copy when it resolves to a file; checks against a missing one pass.
std::optional<fs::path> reference(std::string_view name) {
    // A missing copy, a directory or a path whose status cannot be read all give nullopt; the
    // error_code overload keeps is_regular_file from throwing.
    auto path = resolve_app_copy(name);
    std::error_code ec;
    if (!path || !fs::is_regular_file(*path, ec)) return std::nullopt;
    return *path;
}

// Passes when there is no readable reference, since there is nothing to compare. Otherwise every
// jar must be readable and equal to it. Example: with jars A and B where only B differs, the loop
// stops at B and ok is false.
Check current_check(const char* id, const std::vector<fs::path>& jars,
                    const std::optional<fs::path>& ref) {
    Check check{id, true, std::nullopt, std::nullopt, false};
    const auto wanted = ref ? read_file(*ref, large_file_limit) : std::nullopt;
    if (wanted) {
        for (const auto& jar : jars) {
            const auto bytes = read_file(jar, large_file_limit);
            if (!bytes || *bytes != *wanted) {
                check.ok = false;
                break;
            }
        }
    }
    // Only a failed comparison is offered to setup_fix; a passing check is never fixable.
    check.fixable = !check.ok;
    return check;
}

// Fails only when the health file is missing; once it exists, ok is true even if its age or
// version cannot be read.
Check ran_check(const char* id, const char* health_file) {
    Check check{id, false, std::nullopt, std::nullopt, false};
    const auto file = data_file(health_file);
    std::error_code ec;
    if (!file || !fs::is_regular_file(*file, ec)) return check;
    check.ok = true;
    const auto written = fs::last_write_time(*file, ec);
    if (!ec) {
        // The file time is moved onto the system clock before subtracting. duration_cast
        // truncates, so a file written 150 seconds ago reports 2 minutes.
        const auto age =
            std::chrono::system_clock::now() - std::chrono::file_clock::to_sys(written);
        // A modification time in the future gives a negative age, and minutesAgo is then left
        // unset rather than wrapping in the unsigned field.
        if (age >= std::chrono::seconds(0))
            check.minutesAgo = std::chrono::duration_cast<std::chrono::minutes>(age).count();
    }
    if (const auto text = read_file(*file, small_file_limit)) {
        // Parsed without exceptions: text that does not come out as a JSON object leaves version
        // unset but keeps ok true.
        const Json health = Json::parse(*text, nullptr, false);
        if (health.is_object()) {
            const auto version = health.find("version");
            // An empty version string counts as no version.
            if (version != health.end() && version->is_string() &&
                !version->get<std::string>().empty())
                check.version = version->get<std::string>();
        }
    }
    return check;
}

// Passes when the reference cannot be hashed. Otherwise it fails unless the health file's "jar"
// string equals the reference's lower-case hex SHA-256. A missing file, non-object JSON or a
// non-string field all fail it.
Check loaded_check(const char* id, const char* health_file, const std::optional<fs::path>& ref) {
    Check check{id, true, std::nullopt, std::nullopt, false};
    const auto digest = ref ? file_sha256(*ref) : std::nullopt;
    if (!digest) return check;
    check.ok = false;
    const auto file = data_file(health_file);
    const auto text = file ? read_file(*file, small_file_limit) : std::nullopt;
    if (!text) return check;
    const Json health = Json::parse(*text, nullptr, false);
    if (!health.is_object()) return check;
    const auto jar = health.find("jar");
    check.ok = jar != health.end() && jar->is_string() && jar->get<std::string>() == *digest;
    return check;
}

bool is_file(const std::optional<fs::path>& path) {
    std::error_code ec;
    return path && fs::is_regular_file(*path, ec);
}

// Lunar entries come first, then OneClient, then Forge. The server entry is added later by
// setup_checks.
std::vector<Check> file_checks() {
    std::vector<Check> checks;
    const auto app_agent = reference(agent_jar_name);
    const auto app_mod = reference(mod_jar_name);
    const LunarState lunar = lunar_state();
    const bool forge = forge_installed();

    // First Norvane jar of each game folder's mods folder.
    std::vector<fs::path> game_jars;
    // Only the first Norvane jar of each mods folder is taken, so a second copy in the same folder
    // is never compared.
    for (const auto& dir : game_folders())
        if (auto jar = first_norvane_jar(dir / "mods")) game_jars.push_back(*jar);

    // The Lunar group also appears when neither Forge nor any mod jar is found. Example: on a
    // machine with nothing installed, the list starts with a single failing lunarInstalled entry.
    if (lunar.installed || (!forge && game_jars.empty())) {
        checks.push_back({"lunarInstalled", lunar.installed, std::nullopt, std::nullopt, false});
        if (lunar.installed) {
            checks.push_back({"lunarEnabled", lunar.enabled, std::nullopt, std::nullopt, false});
            const auto agent = installed_agent_path();
            const bool agent_file = is_file(agent);
            checks.push_back({"agentFile", agent_file, std::nullopt, std::nullopt, false});
            // agentCurrent is added only when the agent file exists, so a missing agent is not
            // reported a second time as out of date.
            if (agent_file) checks.push_back(current_check("agentCurrent", {*agent}, app_agent));
            checks.push_back(ran_check("lunarRan", health_lunar_file));
            checks.push_back(loaded_check("lunarLoaded", health_lunar_file, app_agent));
            std::vector<fs::path> lunar_jars;
            for (const auto& folder : lunar_forge_folders())
                if (auto jar = first_norvane_jar(folder)) lunar_jars.push_back(*jar);
            // lunarForgeCurrent appears only when at least one Lunar Forge folder holds a Norvane
            // jar.
            if (!lunar_jars.empty())
                checks.push_back(current_check("lunarForgeCurrent", lunar_jars, app_mod));
        }
    }

    const OneClientState oneclient = oneclient_state();
    if (oneclient.installed && oneclient.has189) {
        checks.push_back(
            {"oneclientEnabled", oneclient.enabled, std::nullopt, std::nullopt, false});
        checks.push_back(ran_check("oneclientRan", health_fabric_file));
        // The OneClient loaded check compares against the app's agent jar, as the Lunar one does;
        // only the Forge group uses the mod jar.
        checks.push_back(loaded_check("oneclientLoaded", health_fabric_file, app_agent));
    }

    const bool has_mod = !game_jars.empty();
    // Example: Forge is installed but no mod jar exists. Then forgeInstalled passes, forgeMod
    // fails, forgeCurrent is left out, and the ran and loaded entries are still listed.
    if (forge || has_mod) {
        checks.push_back({"forgeInstalled", forge, std::nullopt, std::nullopt, false});
        checks.push_back({"forgeMod", has_mod, std::nullopt, std::nullopt, false});
        if (has_mod) checks.push_back(current_check("forgeCurrent", game_jars, app_mod));
        checks.push_back(ran_check("forgeRan", health_forge_file));
        checks.push_back(loaded_check("forgeLoaded", health_forge_file, app_mod));
    }
    return checks;
}

} // namespace

// Reads in 64 KiB chunks so a large jar is never held whole in memory.
std::optional<std::string> file_sha256(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<char> buf(1 << 16);
    // The loop stops after the read that hits end of file. gcount still feeds that last partial
    // chunk to the hash.
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        if (const auto n = in.gcount(); n > 0)
            crypto_hash_sha256_update(&state, reinterpret_cast<unsigned char*>(buf.data()),
                                      static_cast<unsigned long long>(n));
    }
    // Reaching end of file sets eof and fail but not bad, so only a real read error gives nullopt.
    if (in.bad()) return std::nullopt;
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    // Two characters per digest byte plus the terminator that sodium_bin2hex writes; the hex it
    // writes is lower-case.
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return std::string(hex);
}

Json checks_json(const std::vector<Check>& checks) {
    Json list = Json::array();
    for (const auto& c : checks) {
        Json entry = Json::object();
        entry["id"] = c.id;
        entry["ok"] = c.ok;
        // Unset optionals become JSON null instead of being left out, so every entry carries the
        // same five keys.
        entry["version"] = c.version ? Json(*c.version) : Json(nullptr);
        entry["minutesAgo"] = c.minutesAgo ? Json(*c.minutesAgo) : Json(nullptr);
        entry["fixable"] = c.fixable;
        list.push_back(std::move(entry));
    }
    return list;
}

std::vector<Check> setup_checks(std::string_view stats_origin) {
    // The service may take its full 6 s; the files are read meanwhile.
    auto server = std::async(std::launch::async, [origin = std::string(stats_origin)] {
        return check_service_health(origin);
    });
    std::vector<Check> checks = file_checks();
    // get() blocks until the service answer arrives, so the whole test takes about as long as the
    // slower of the two parts.
    checks.push_back({"server", server.get(), std::nullopt, std::nullopt, false});
    return checks;
}

std::expected<void, std::string> setup_fix() {
    // The notices of this run are dropped; only busy matters here.
    if (copy_upkeep().busy) return std::unexpected("in use");
    return {};
}

void register_setup_check_commands(CommandTable& table) {
    // Async because the service check can take several seconds.
    table.add(async_command("setup_check", {}, [](const Args&) -> CommandResult {
        return checks_json(setup_checks(config::stats_url));
    }));
    table.add(sync_command("setup_fix", {}, [](const Args&) -> CommandResult {
        if (auto fixed = setup_fix(); !fixed) return std::unexpected(fixed.error());
        return nullptr;
    }));
    table.add(async_command("close_client", {{"target", ArgType::String}},
                            [](const Args& args) -> CommandResult {
                                // The error text from close_client is passed on unchanged; success
                                // answers null.
                                if (auto closed = close_client(args.str("target")); !closed)
                                    return std::unexpected(closed.error());
                                return nullptr;
                            }));
}

} // namespace norvane
