// Reading a Minecraft 1.8.9 game log (Badlion Client, vanilla, Forge) into the players of the
// current lobby: one line at a time, from a table of the line kinds we understand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvane {

// What one log line tells about the lobby.
enum class LogEventKind {
    OwnName,      // "Setting user: NAME" (client start)
    Nick,         // "You are now nicked as NAME!": the player's own name in games from now on
    ServerChange, // a new server or lobby (sent, warped, back to a lobby, game over): empty again
    WhoList,      // "ONLINE: A, B, C": the whole lobby
    Join,         // "NAME has joined (n/m)!"
    HiddenJoin,   // a join whose name the server hides (obfuscated or not a name)
    Quit,         // "NAME has quit!"
    FinalKill,    // "NAME ... FINAL KILL!": NAME is out of the game
    ForeignJoin,  // shaped like a join, "... (n/m)!", but not in English
};

struct LogEvent {
    LogEventKind kind;
    std::vector<std::string> names; // Join, Quit, OwnName, Nick, FinalKill: one; WhoList: all
    int count = 0;                  // Join, HiddenJoin, ForeignJoin: the n of (n/m)
    int cap = 0;                    // Join, HiddenJoin, ForeignJoin: the m of (n/m)
};

// Joins into a lobby for fewer players are another game (Duels and the like), not Bed Wars.
inline constexpr int bed_wars_min_players = 8;

// The text with its formatting codes removed: "§" and the character after it, both as UTF-8
// and as the single byte a log in a Windows code page holds.
std::string strip_formatting(std::string_view text);

// The text without the " [xN]" a chat-stacking client adds to a repeated line.
std::string_view strip_stack_count(std::string_view text);

// The event of one log line (without its line break), or nullopt for any other line. Lines
// that are not UTF-8 are read as far as they go; names must keep the name rule.
std::optional<LogEvent> parse_log_line(std::string_view line);

// The players of the current lobby as the log shows them, in the order they came. Only names
// the game really shows become rows: "/who" answers and the player's own join; other joins
// in a pregame carry made-up names and only count towards the players not yet named.
class Lobby {
  public:
    // Applies one event; true when anything the overlay shows changed.
    bool apply(const LogEvent& event);
    // The named players, in the order they came.
    const std::vector<std::string>& names() const { return s_.names; }
    // The account name from "Setting user:".
    const std::optional<std::string>& own_name() const { return s_.own; }
    // The nick the player took, if any.
    const std::optional<std::string>& nick() const { return s_.nick; }
    // True when the name is the player's own, as account or as nick (case ignored).
    bool is_me(std::string_view name) const;
    // True when the name is the player's current nick.
    bool is_own_nick(std::string_view name) const;
    // More players in the lobby than names known: the page asks for "/who".
    bool hidden_names() const { return s_.count > s_.names.size(); }
    // The last lobby line read was shaped like a join but not in English.
    bool not_english() const { return s_.foreign; }
    // Counts lobbies: a new one each time the rows start again from nothing.
    uint64_t generation() const { return generation_; }

  private:
    struct State {
        std::vector<std::string> names;
        size_t count = 0;        // players in the lobby as the last join or "/who" said
        bool other_game = false; // a lobby of another game: no rows until the next lobby
        bool foreign = false;
        std::optional<std::string> own;
        std::optional<std::string> nick;
        bool operator==(const State&) const = default;
    };
    void reset();
    void join(const LogEvent& event);
    bool remove(const std::string& name);
    State s_;
    uint64_t generation_ = 0;
};

} // namespace norvane
