/*
 * Registers agent_install, which copies the app's agent into the data folder and answers with the
 * -javaagent text naming that copy, and forge_install, which installs the mod into a checked game
 * folder. Each passes its failure text through unchanged as the command's error.
 */
#include "setup/agent_commands.h"

#include "core/command_table.h"
#include "setup/agent_argument.h"
#include "setup/agent_files.h"

namespace norvane {

void register_agent_commands(CommandTable& table) {
    table.add(sync_command("agent_install", {}, [](const Args&) -> CommandResult {
        // A failed copy's text starts with the plain prefix, not the close-Minecraft one.
        auto installed = install_agent(agent_install_failed);
        if (!installed) return std::unexpected(installed.error());
        return agent_jvm_argument(*installed);
    }));
    table.add(sync_command("forge_install", {{"gameDir", ArgType::String}},
                           [](const Args& args) -> CommandResult {
                               auto answer = forge_install(args.str("gameDir"));
                               if (!answer) return std::unexpected(answer.error());
                               return *answer;
                           }));
}

} // namespace norvane
