// The agent argument, "-javaagent:" and the installed agent's path: recognising it among a
// client's arguments, adding and removing it in the Lunar and OneClient edits, and the text
// agent_install answers. The agent's path becomes text in agent_path_text alone, for the edits
// and that answer alike, so a rule about how the path is written goes there.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace norvane {

// The installed agent's path as the agent argument writes it (before \ -> /). A path with
// white space is written with its folder's short (8.3) form where the volume has one (Windows).
std::string agent_path_text(const std::filesystem::path& installed_agent);

// One token: "-javaagent:" + a path ending (after \ -> /) in "/norvane-agent.jar".
bool is_agent_argument(std::string_view token);

// True when one white-space-separated piece of the text is an agent argument.
bool has_agent_argument(std::string_view arguments);

// Drops earlier agent arguments and appends "-javaagent:" + the path with forward slashes;
// fails when the path holds any Unicode white space.
std::expected<std::string, std::string> add_agent_argument(std::string_view arguments,
                                                           std::string_view agent_path);

// Drops every agent argument; the rest joined by single spaces.
std::string remove_agent_arguments(std::string_view arguments);

// agent_install's answer: "-javaagent:" + path with forward slashes, the whole wrapped in
// double quotes when the path holds a space.
std::string agent_jvm_argument(const std::filesystem::path& installed_agent);

} // namespace norvane
