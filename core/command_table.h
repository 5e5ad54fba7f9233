// The named commands the pages invoke, with typed argument reading and dispatch rules.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace norvane {

// A command's answer: the JSON result, or the failure sentence for the player.
using CommandResult = std::expected<Json, std::string>;

enum class ArgType { String, Bool, U32 };

struct ArgSpec {
    std::string name;
    ArgType type;
};

// Arguments already checked against the command's declaration.
class Args {
  public:
    const std::string& str(std::string_view name) const;
    bool flag(std::string_view name) const;
    uint32_t u32(std::string_view name) const;
    // Builds the checked arguments; the rejection message names the argument and the command.
    static std::expected<Args, std::string>
    read(std::string_view command, const std::vector<ArgSpec>& specs, const Json& given);

  private:
    const Json& at(std::string_view name) const;
    Json values_ = Json::object();
};

enum class Runs { Sync, Async };

struct Command {
    std::string name;
    Runs runs = Runs::Sync;
    std::vector<ArgSpec> args;
    std::function<CommandResult(const Args&)> body;
};

// A call that passed the name and argument checks, ready to run on its thread.
struct PreparedCall {
    const Command* command;
    Args args;
    bool is_async() const { return command->runs == Runs::Async; }
    CommandResult run() const { return command->body(args); }
};

class CommandTable {
  public:
    // Registers a command; a name registered twice is a programming error (fatal).
    void add(Command command);
    // Looks the name up exactly and reads the arguments; the rejection message otherwise.
    std::expected<PreparedCall, std::string> prepare(std::string_view name, const Json& args) const;
    const Command* find(std::string_view name) const;
    std::vector<std::string> names() const;

  private:
    std::map<std::string, Command, std::less<>> commands_;
};

// A body's answer from an operation with nothing to return: null, or the failure sentence.
CommandResult null_or_failure(const std::expected<void, std::string>& done);

// A body's answer from an operation that returns a sentence: that text, or the failure.
CommandResult text_or_failure(const std::expected<std::string, std::string>& done);

// Shorthands for registering.
Command sync_command(std::string name, std::vector<ArgSpec> args,
                     std::function<CommandResult(const Args&)> body);
Command async_command(std::string name, std::vector<ArgSpec> args,
                      std::function<CommandResult(const Args&)> body);

} // namespace norvane
