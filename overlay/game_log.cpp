#include "overlay/game_log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "core/text_case.h"
#include "data/name_rule.h"

namespace norvane {

namespace {

bool same_name(std::string_view a, std::string_view b) {
    return lower_ascii(a) == lower_ascii(b);
}

constexpr std::string_view section_utf8 = "\xC2\xA7";
constexpr char section_byte = '\xA7'; // "§" in the Windows code pages

// The length of the formatting code at `i`, or 0.
size_t code_at(std::string_view text, size_t i) {
    if (text.substr(i, 2) == section_utf8) return i + 2 < text.size() ? 3 : 2;
    // A lone A7 byte: not the second byte of a UTF-8 "§" (handled above).
    if (text[i] == section_byte) return i + 1 < text.size() ? 2 : 1;
    return 0;
}

// "[MVP+] Name" -> "Name"; ranks are one bracketed word in front of the name.
std::string_view without_rank(std::string_view text) {
    if (text.starts_with('[')) {
        const auto close = text.find("] ");
        if (close != std::string_view::npos && text.find(' ') > close)
            text.remove_prefix(close + 2);
    }
    return text;
}

bool has_obfuscation(std::string_view raw) {
    for (size_t i = 0; i < raw.size(); ++i)
        if (const size_t n = code_at(raw, i); n >= 2 && (raw[i + n - 1] | 0x20) == 'k') return true;
    return false;
}

std::optional<LogEvent> one_name(LogEventKind kind, std::string_view name) {
    if (!is_minecraft_name(name)) return std::nullopt;
    return LogEvent{kind, {std::string(name)}};
}

std::string_view trimmed(std::string_view text) {
    while (text.starts_with(' '))
        text.remove_prefix(1);
    while (text.ends_with(' '))
        text.remove_suffix(1);
    return text;
}

// "n/m" as two counts, or nullopt.
std::optional<std::pair<int, int>> counts_of(std::string_view counts) {
    const auto slash = counts.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    int n = 0, m = 0;
    const auto nr = std::from_chars(counts.data(), counts.data() + slash, n);
    const auto mr = std::from_chars(counts.data() + slash + 1, counts.data() + counts.size(), m);
    if (nr.ec != std::errc() || nr.ptr != counts.data() + slash || mr.ec != std::errc() ||
        mr.ptr != counts.data() + counts.size() || n < 0 || m < 0)
        return std::nullopt;
    return std::pair{n, m};
}

// Chat: "NAME has joined (n/m)!"; a hidden name still counts towards n.
std::optional<LogEvent> join_line(std::string_view raw, std::string_view text) {
    constexpr std::string_view marker = " has joined (";
    const auto at = text.rfind(marker);
    if (at == std::string_view::npos || !text.ends_with(")!")) return std::nullopt;
    std::string_view counts = text.substr(at + marker.size());
    counts.remove_suffix(2);
    const auto nm = counts_of(counts);
    if (!nm) return std::nullopt;
    const std::string_view name = without_rank(text.substr(0, at));
    // Someone's chat message ("Bob: X has joined (1/8)!") has a colon or a space before it.
    if (name.empty() || name.find_first_of(": ") != std::string_view::npos) return std::nullopt;
    if (is_minecraft_name(name) && !has_obfuscation(raw))
        return LogEvent{LogEventKind::Join, {std::string(name)}, nm->first, nm->second};
    return LogEvent{LogEventKind::HiddenJoin, {}, nm->first, nm->second};
}

// A join in another language: a name first, "(n/m)!" last (also "(n/m) !" and the full-width
// "！"), and no colon, which every player's chat message has after the name.
std::optional<LogEvent> foreign_join_line(std::string_view, std::string_view text) {
    for (const std::string_view end : {"!", " !", "\xEF\xBC\x81"}) {
        if (!text.ends_with(end)) continue;
        std::string_view head = text.substr(0, text.size() - end.size());
        if (!head.ends_with(')')) continue;
        const auto open = head.rfind('(');
        if (open == std::string_view::npos) continue;
        const auto nm = counts_of(head.substr(open + 1, head.size() - open - 2));
        if (!nm || nm->second < 2 || nm->first > nm->second) continue;
        const std::string_view who = without_rank(head.substr(0, open));
        if (who.find(':') != std::string_view::npos) return std::nullopt;
        size_t name_end = 0;
        while (name_end < who.size() &&
               (std::isalnum(static_cast<unsigned char>(who[name_end])) || who[name_end] == '_'))
            ++name_end;
        if (name_end < 3 || name_end > 16 || name_end == who.size()) return std::nullopt;
        return LogEvent{LogEventKind::ForeignJoin, {}, nm->first, nm->second};
    }
    return std::nullopt;
}

std::optional<LogEvent> quit_line(std::string_view, std::string_view text) {
    constexpr std::string_view suffix = " has quit!";
    if (!text.ends_with(suffix)) return std::nullopt;
    return one_name(LogEventKind::Quit, without_rank(text.substr(0, text.size() - suffix.size())));
}

std::optional<LogEvent> who_line(std::string_view, std::string_view text) {
    constexpr std::string_view prefix = "ONLINE: ";
    if (!text.starts_with(prefix)) return std::nullopt;
    text.remove_prefix(prefix.size());
    LogEvent event{LogEventKind::WhoList, {}};
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        item = without_rank(trimmed(item));
        if (is_minecraft_name(item)) event.names.emplace_back(item);
    }
    return event;
}

std::optional<LogEvent> nick_line(std::string_view, std::string_view text) {
    constexpr std::string_view prefix = "You are now nicked as ";
    if (!text.starts_with(prefix) || !text.ends_with('!')) return std::nullopt;
    return one_name(LogEventKind::Nick,
                    text.substr(prefix.size(), text.size() - prefix.size() - 1));
}

// "Name was killed by Other. FINAL KILL!": the first word is the player who is out.
std::optional<LogEvent> final_kill_line(std::string_view, std::string_view text) {
    if (!text.ends_with(" FINAL KILL!") || text.find(':') != std::string_view::npos)
        return std::nullopt;
    return one_name(LogEventKind::FinalKill, text.substr(0, text.find(' ')));
}

// Lines after which the player is somewhere else: another server, a lobby, or a game that ended.
std::optional<LogEvent> lobby_change_line(std::string_view, std::string_view text) {
    const LogEvent change{LogEventKind::ServerChange, {}};
    if (text.starts_with("Sending you to ") || text.starts_with("Returning you to the lobby") ||
        text.starts_with("You were sent to a lobby because"))
        return change;
    // A party warp: "Party Leader, [MVP+] Name, summoned you to their server."
    if (text.find("summoned you to their server") != std::string_view::npos &&
        text.find(": ") == std::string_view::npos)
        return change;
    // The game's summary: the game is over.
    if (trimmed(text).starts_with("1st Killer - ")) return change;
    // ">>> [MVP++] Name joined the lobby! <<<" is only ever said in a main lobby.
    std::string_view lobby = trimmed(text);
    if (lobby.starts_with(">>> ")) lobby.remove_prefix(4);
    if (lobby.ends_with(" <<<")) lobby.remove_suffix(4);
    constexpr std::string_view joined = " joined the lobby!";
    if (lobby.ends_with(joined) &&
        is_minecraft_name(without_rank(lobby.substr(0, lobby.size() - joined.size()))))
        return change;
    return std::nullopt;
}

std::optional<LogEvent> user_line(std::string_view, std::string_view text) {
    constexpr std::string_view prefix = "Setting user: ";
    if (!text.starts_with(prefix)) return std::nullopt;
    return one_name(LogEventKind::OwnName, text.substr(prefix.size()));
}

std::optional<LogEvent> connect_line(std::string_view, std::string_view text) {
    // "Connecting to mc.hypixel.net, 25565": a new server, nobody seen yet.
    if (!text.starts_with("Connecting to ")) return std::nullopt;
    return LogEvent{LogEventKind::ServerChange, {}};
}

using Reader = std::optional<LogEvent> (*)(std::string_view raw, std::string_view text);

// The lines we understand. Chat lines come after "[CHAT] ", formatting codes and a stacking
// count removed; the foreign join comes last, for join-shaped lines nothing else read.
constexpr Reader client_lines[] = {user_line, connect_line};
constexpr Reader chat_lines[] = {lobby_change_line, who_line,        join_line,        quit_line,
                                 nick_line,         final_kill_line, foreign_join_line};

} // namespace

std::string strip_formatting(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = code_at(text, i)) {
            i += n;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::string_view strip_stack_count(std::string_view text) {
    if (!text.ends_with(']')) return text;
    const auto open = text.rfind(" [x");
    if (open == std::string_view::npos) return text;
    const std::string_view digits = text.substr(open + 3, text.size() - open - 4);
    if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return text;
    return text.substr(0, open);
}

std::optional<LogEvent> parse_log_line(std::string_view line) {
    // "[12:34:56] [Client thread/INFO]: text"
    if (!line.starts_with('[')) return std::nullopt;
    const auto thread = line.find("] [");
    if (thread == std::string_view::npos) return std::nullopt;
    const auto body_at = line.find("]: ", thread + 3);
    if (body_at == std::string_view::npos) return std::nullopt;
    std::string_view body = line.substr(body_at + 3);
    while (body.ends_with('\r'))
        body.remove_suffix(1);
    constexpr std::string_view chat = "[CHAT] ";
    if (body.starts_with(chat)) {
        body.remove_prefix(chat.size());
        const std::string plain = strip_formatting(body);
        const std::string_view text = strip_stack_count(plain);
        for (Reader read : chat_lines)
            if (auto event = read(body, text)) return event;
        return std::nullopt;
    }
    for (Reader read : client_lines)
        if (auto event = read(body, body)) return event;
    return std::nullopt;
}

bool Lobby::is_me(std::string_view name) const {
    return (s_.own && same_name(*s_.own, name)) || is_own_nick(name);
}

bool Lobby::is_own_nick(std::string_view name) const {
    return s_.nick && same_name(*s_.nick, name);
}

void Lobby::reset() {
    if (!s_.names.empty() || s_.count || s_.other_game) ++generation_;
    s_.names.clear();
    s_.count = 0;
    s_.other_game = false;
}

bool Lobby::remove(const std::string& name) {
    const auto it =
        std::ranges::find_if(s_.names, [&](const std::string& n) { return same_name(n, name); });
    if (it == s_.names.end()) return false;
    s_.names.erase(it);
    return true;
}

void Lobby::join(const LogEvent& event) {
    if (event.cap < bed_wars_min_players) {
        // Not Bed Wars: nobody to show or look up until the next lobby.
        if (!s_.other_game) reset(), s_.other_game = true;
        return;
    }
    // Only the player's own join shows a real name; everyone else's is made up in pregame.
    const bool mine = event.kind == LogEventKind::Join && is_me(event.names.front());
    // The player arriving, or fewer players than the rows held: another lobby.
    if (mine || s_.other_game || static_cast<size_t>(event.count) < s_.names.size()) reset();
    if (mine) s_.names.push_back(event.names.front());
    s_.count = static_cast<size_t>(event.count);
}

bool Lobby::apply(const LogEvent& event) {
    const State before = s_;
    // Any line read in English says the game speaks English.
    s_.foreign = false;
    switch (event.kind) {
    case LogEventKind::OwnName:
        s_.foreign = before.foreign; // the client's own line, in English whatever the server says
        s_.own = event.names.front();
        break;
    case LogEventKind::Nick:
        s_.nick = event.names.front();
        break;
    case LogEventKind::ServerChange:
        reset();
        break;
    case LogEventKind::WhoList:
        if (s_.other_game) break;
        s_.names.clear();
        for (const auto& name : event.names)
            if (std::ranges::none_of(s_.names, [&](const auto& n) { return same_name(n, name); }))
                s_.names.push_back(name);
        s_.count = s_.names.size();
        break;
    case LogEventKind::Join:
    case LogEventKind::HiddenJoin:
        join(event);
        break;
    case LogEventKind::Quit:
    case LogEventKind::FinalKill:
        // A quit's name may be made up: it still leaves one player fewer.
        if ((remove(event.names.front()) || s_.count > s_.names.size()) && s_.count) --s_.count;
        break;
    case LogEventKind::ForeignJoin:
        // Nothing of this lobby can be read: an empty table and the hint beat stale rows.
        reset();
        s_.foreign = true;
        break;
    }
    return !(before == s_);
}

} // namespace norvane
