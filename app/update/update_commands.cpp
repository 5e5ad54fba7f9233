/*
 * Backs the check_update and install_update commands. Both skip all work in update mode, build an
 * updater through the given source, and check the feed against the running version. Install then
 * downloads and installs the update and hands control to the restart callback. The bodies take the
 * mode, the source and the restart as parameters, and registration supplies the real ones.
 */
#include "app/update/update_commands.h"

#include "app/update/restart.h"
#include "app/update/update_channel.h"
#include "core/command_table.h"
#include "core/identity.h"
#include "core/update_mode.h"

namespace norvane {

CommandResult check_for_update(bool in_update_mode, const UpdaterSource& make_updater) {
    if (in_update_mode) return nullptr;
    auto updater = make_updater();
    if (!updater) return std::unexpected(updater.error());
    auto found = updater->check(app_version);
    if (!found) {
        // A feed without this platform reads as "nothing to install here".
        if (found.error().kind == UpdateFailure::Kind::NoPlatform) return nullptr;
        return std::unexpected(found.error().text);
    }
    // A success that holds no update means the running version is current.
    if (!*found) return nullptr;
    Json record = Json::object();
    record["version"] = (*found)->version;
    record["notes"] = (*found)->notes ? Json(*(*found)->notes) : Json(nullptr);
    return record;
}

CommandResult install_found_update(bool in_update_mode, const UpdaterSource& make_updater,
                                   const AppLocation& app, const std::function<void()>& restart) {
    if (in_update_mode) return nullptr;
    auto updater = make_updater();
    if (!updater) return std::unexpected(updater.error());
    auto found = updater->check(app_version);
    // Unlike in the check, a feed without this platform is reported here as a failure.
    if (!found) return std::unexpected(found.error().text);
    if (!*found) return nullptr;
    if (auto installed = updater->download_and_install(**found, app); !installed)
        return std::unexpected(installed.error());
    restart();
    return nullptr;
}

void register_update_commands(CommandTable& table) {
    table.add(async_command("check_update", {}, [](const Args&) -> CommandResult {
        return check_for_update(update_mode(), configured_updater);
    }));
    table.add(async_command("install_update", {}, [](const Args&) -> CommandResult {
        const AppLocation app = current_app_location();
        // Read before the install: afterwards the program file is the new version's.
        const auto args = launch_arguments();
        // The callback captures app and args by reference. It runs before this lambda returns,
        // while both still exist.
        return install_found_update(update_mode(), configured_updater, app,
                                    [&] { restart_app(app, args); });
    }));
}

} // namespace norvane
