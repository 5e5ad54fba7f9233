// The copy upkeep: at every start the installed agent and mod copies are brought in line with
// the app's own, or put back to the previous copy when this version keeps failing to start.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "setup/health.h"

namespace norvane {

class CommandTable;

// One thing the upkeep did: kind "updated" or "rolledBack", target "lunar" or "forge".
struct Notice {
    std::string kind;
    std::string target;
    bool operator==(const Notice&) const = default;
};

// {"kind": ..., "target": ...} per notice, in order.
Json notices_json(const std::vector<Notice>& notices);

enum class UpkeepDecision { LeaveAlone, Update, RollBack };

// The rule for one target, from its health, the app version and its rolledBack entry.
UpkeepDecision decide_upkeep(const std::optional<Health>& health, std::string_view app_version,
                             const std::optional<std::string>& rolled_back);

struct UpkeepResult {
    std::vector<Notice> notices; // lunar first, then forge
    bool busy = false;           // a replacement failed (a game may hold the jar); retry later
};

// Runs the upkeep for Lunar (the installed agent and the Forge-mode copies) and for Forge (the
// game folders' mod jars). Never fails; failures only set busy or are dropped.
UpkeepResult copy_upkeep();

// The startup command's work: nothing in update mode; otherwise the upkeep, and when busy the
// program is started again with "--update" (not waited for, failures ignored).
std::vector<Notice> run_startup(const std::filesystem::path& program);

// startup.
void register_upkeep_commands(CommandTable& table);

} // namespace norvane
