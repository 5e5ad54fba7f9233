// Runs this area's commands through the real command table, as the pages do.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/command_table.h"
#include "core/data_folder.h"
#include "data/data_commands.h"

namespace norvane::test {

inline const CommandTable& data_table() {
    static const CommandTable table = [] {
        CommandTable t;
        register_data_commands(t);
        return t;
    }();
    return table;
}

// The command's answer; a rejected call fails the test and answers the rejection text.
inline CommandResult invoke(std::string_view name, const Json& args = Json::object()) {
    auto call = data_table().prepare(name, args);
    if (!call) {
        ADD_FAILURE() << "rejected: " << call.error();
        return std::unexpected("rejected: " + call.error());
    }
    return call->run();
}

// The permission bits of a file (Windows has none: its folders' ACLs keep others out).
inline unsigned file_mode(const std::filesystem::path& file) {
    std::error_code ec;
    const auto st = std::filesystem::status(file, ec);
    if (ec) return 0;
    return static_cast<unsigned>(st.permissions()) & 07777;
}

} // namespace norvane::test
