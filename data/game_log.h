// Reading a Minecraft 1.8.9 game log (Badlion Client, vanilla, Forge) into the players of the
// current lobby: one line at a time, from a table of the line kinds we understand.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

// What one log line tells about the lobby.
enum class LogEventKind {
    OwnName,      // "Setting user: NAME" (client start)
    ServerChange, // "Sending you to ..." or a new connection: the lobby is empty again
    WhoList,      // "ONLINE: A, B, C": the whole lobby
    Join,         // "NAME has joined (n/m)!"
    HiddenJoin,   // a join whose name the server hides (obfuscated or not a name)
    Quit,         // "NAME has quit!"
};

struct LogEvent {
    LogEventKind kind;
    std::vector<std::string> names; // Join, Quit, OwnName: one; WhoList: every valid name
    int count = 0;                  // Join, HiddenJoin: the n of (n/m)
};

// The text with its formatting codes removed: "§" and the character after it, both as UTF-8
// and as the single byte a log in a Windows code page holds.
std::string strip_formatting(std::string_view text);

// The event of one log line (without its line break), or nullopt for any other line. Lines
// that are not UTF-8 are read as far as they go; names must keep the name rule.
std::optional<LogEvent> parse_log_line(std::string_view line);

// The players of the current lobby as the log shows them, in the order they came.
class Lobby {
  public:
    // Applies one event; true when the rows, the own name or hiddenNames changed.
    bool apply(const LogEvent& event);
    const std::vector<std::string>& names() const { return names_; }
    const std::optional<std::string>& own_name() const { return own_; }
    bool hidden_names() const { return hidden_; }

  private:
    bool add(const std::string& name);
    std::vector<std::string> names_;
    std::optional<std::string> own_;
    bool hidden_ = false;
};

} // namespace norvane
