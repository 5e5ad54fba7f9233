// "Test my setup": the list of checks over the clients, the installed copies, the health
// files and the stats service, and the repair of out-of-date copies.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace norvane {

class CommandTable;

// One entry of the setup test.
struct Check {
    std::string id;
    bool ok = false;
    std::optional<std::string> version; // ran checks: the health file's version
    std::optional<uint64_t> minutesAgo; // ran checks: whole minutes since it was written
    bool fixable = false;               // a failed current check that setup_fix repairs
};

// {id, ok, version, minutesAgo, fixable} per check, in order.
Json checks_json(const std::vector<Check>& checks);

// Lower-case hexadecimal SHA-256 of a file; nullopt when it cannot be read.
std::optional<std::string> file_sha256(const std::filesystem::path& file);

// Every check in order; the stats service at `stats_origin` is asked while the files are
// read, so the test takes about as long as the slower of the two. Never fails.
std::vector<Check> setup_checks(std::string_view stats_origin);

// The copy upkeep once; "in use" when a copy could not be replaced.
std::expected<void, std::string> setup_fix();

// setup_check (async), setup_fix and close_client (async).
void register_setup_check_commands(CommandTable& table);

} // namespace norvane
