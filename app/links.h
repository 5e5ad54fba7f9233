// Link ids the pages name, and opening them in the Discord app or the browser.
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace norvane {

class CommandTable;

struct Link {
    std::string id;
    std::string target;
};

// The 15 entries, in order, with addresses fixed at build time.
const std::vector<Link>& link_table();

// True when the Discord desktop app is installed for this user.
bool discord_installed();

// Opens a link by id with the given opener; "unknown link" for an id not in the table.
std::expected<void, std::string>
open_link(const std::string& id,
          const std::function<std::expected<void, std::string>(const std::string&)>& opener);

// open_link (through the system opener).
void register_link_commands(CommandTable& table);

} // namespace norvane
