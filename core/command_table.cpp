/*
 * Checks and dispatches the named commands. CommandTable maps each name to a Command. prepare
 * looks the name up exactly, then Args::read checks the JSON arguments against that command's
 * ArgSpec list, and the result is a PreparedCall whose run calls the body. The Args accessors read
 * only values that read already type-checked, and asking for an undeclared name is fatal. The
 * helpers at the end turn a body's expected outcome into a CommandResult, and sync_command and
 * async_command build a Command with its Runs mode set.
 */
#include "core/command_table.h"

#include <limits>

#include "core/crash.h"

namespace norvane {

namespace {

// Gives the type's phrase for the rejection sentence built in read; the final return covers a
// value outside the three enumerators.
const char* type_name(ArgType type) {
    switch (type) {
    case ArgType::String:
        return "a string";
    case ArgType::Bool:
        return "a boolean";
    case ArgType::U32:
        return "an unsigned 32-bit integer";
    }
    return "a value";
}

bool matches(ArgType type, const Json& value) {
    switch (type) {
    case ArgType::String:
        return value.is_string();
    case ArgType::Bool:
        return value.is_boolean();
    // For example 4294967295 passes, while 4294967296 fails the upper bound.
    case ArgType::U32:
        // Only whole non-negative numbers written without a fraction: 2.5, -1 and "3" are not.
        return value.is_number_unsigned() &&
               value.get<uint64_t>() <= std::numeric_limits<uint32_t>::max();
    }
    return false;
}

} // namespace

std::expected<Args, std::string> Args::read(std::string_view command,
                                            const std::vector<ArgSpec>& specs, const Json& given) {
    // A null payload counts as "no arguments" and passes this check, but any declared spec then
    // fails as missing below; arrays, strings and numbers are rejected here.
    if (!given.is_null() && !given.is_object())
        return std::unexpected("invalid arguments for command " + std::string(command) +
                               ": expected an object");
    Args args;
    // Every spec is required, and specs are checked in declaration order, so the error names the
    // first bad one. Keys in `given` that no spec declares are never copied into values_.
    for (const auto& spec : specs) {
        const Json* value = nullptr;
        if (given.is_object()) {
            auto it = given.find(spec.name);
            if (it != given.end()) value = &*it;
        }
        if (value == nullptr || value->is_null())
            return std::unexpected("command " + std::string(command) +
                                   " is missing the required argument " + spec.name);
        if (!matches(spec.type, *value))
            return std::unexpected("invalid argument " + spec.name + " for command " +
                                   std::string(command) + ": expected " + type_name(spec.type));
        // A duplicate spec name would simply overwrite the earlier copy.
        args.values_[spec.name] = *value;
    }
    return args;
}

const Json& Args::at(std::string_view name) const {
    auto it = values_.find(name);
    // Reaching this means the caller asked for a name its command never declared; fatal ends the
    // process through the crash hook and does not return.
    if (it == values_.end()) fatal("undeclared argument " + std::string(name));
    return *it;
}

const std::string& Args::str(std::string_view name) const {
    // The typed access cannot throw for a declared name because read already matched the type. The
    // returned reference points into values_ and lives only as long as this Args.
    return at(name).get_ref<const std::string&>();
}

bool Args::flag(std::string_view name) const {
    return at(name).get<bool>();
}

uint32_t Args::u32(std::string_view name) const {
    return at(name).get<uint32_t>();
}

// The name is copied first because `command` is moved into the map on the next line.
void CommandTable::add(Command command) {
    std::string name = command.name;
    // emplace never overwrites: a second registration leaves the first in place, and the false
    // `.second` makes it fatal.
    if (!commands_.emplace(name, std::move(command)).second)
        fatal("command " + name + " registered twice");
}

const Command* CommandTable::find(std::string_view name) const {
    auto it = commands_.find(name);
    // The pointer refers to the map's entry, which stays at the same address when other commands
    // are added.
    return it == commands_.end() ? nullptr : &it->second;
}

std::expected<PreparedCall, std::string> CommandTable::prepare(std::string_view name,
                                                               const Json& args) const {
    const Command* command = find(name);
    if (command == nullptr) return std::unexpected("command " + std::string(name) + " not found");
    auto checked = Args::read(name, command->args, args);
    if (!checked) return std::unexpected(checked.error());
    // PreparedCall keeps a pointer to the table's Command, so the table must outlive the call.
    return PreparedCall{command, std::move(*checked)};
}

std::vector<std::string> CommandTable::names() const {
    std::vector<std::string> out;
    // Comes out in sorted name order, since commands_ is an ordered map.
    for (const auto& [name, _] : commands_)
        out.push_back(name);
    return out;
}

CommandResult null_or_failure(const std::expected<void, std::string>& done) {
    if (!done) return std::unexpected(done.error());
    // A success with nothing to return is answered as JSON null.
    return Json(nullptr);
}

CommandResult text_or_failure(const std::expected<std::string, std::string>& done) {
    if (!done) return std::unexpected(done.error());
    return Json(*done);
}

Command sync_command(std::string name, std::vector<ArgSpec> args,
                     std::function<CommandResult(const Args&)> body) {
    return Command{std::move(name), Runs::Sync, std::move(args), std::move(body)};
}

Command async_command(std::string name, std::vector<ArgSpec> args,
                      std::function<CommandResult(const Args&)> body) {
    return Command{std::move(name), Runs::Async, std::move(args), std::move(body)};
}

} // namespace norvane
