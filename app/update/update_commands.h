// The commands of the update area, and the two bodies behind them.
#pragma once

#include <functional>

#include "app/update/updater.h"
#include "core/command_table.h"

namespace norvane {

class CommandTable;
// check_update, install_update.
void register_update_commands(CommandTable& table);

using UpdaterSource = std::function<std::expected<Updater, std::string>()>;

// check_update: null in update mode, when up to date or when the feed has no package for
// this platform; the update record {version, notes}; else the failure sentence.
CommandResult check_for_update(bool in_update_mode, const UpdaterSource& updater);

// install_update: null in update mode or when up to date; after a good install it calls
// `restart` (which ends the process in the app); else the failure sentence.
CommandResult install_found_update(bool in_update_mode, const UpdaterSource& updater,
                                   const AppLocation& app, const std::function<void()>& restart);

} // namespace norvane
