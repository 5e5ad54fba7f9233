/*
 * Turns single game log lines into lobby events and folds those events into a Lobby.
 * parse_log_line cuts off the time and thread prefix, then tries the chat readers on text after
 * "[CHAT] " or the client readers on other lines, and the first reader that matches gives the
 * event. Chat readers get both the raw text and the text with formatting codes removed, so a
 * hidden name can be told from a plain one. Lobby::apply keeps the names in arrival order, the own
 * name and a flag for players whose names were not seen, and reports whether any of them changed.
 */
#include "data/game_log.h"

#include <algorithm>
#include <charconv>

#include "core/text_case.h"
#include "data/name_rule.h"

namespace norvane {

namespace {

// Both sides go through lower_ascii first; Lobby uses this for duplicate joins and quits, while
// OwnName and the WhoList change test compare exactly.
bool same_name(std::string_view a, std::string_view b) {
    return lower_ascii(a) == lower_ascii(b);
}

constexpr std::string_view section_utf8 = "\xC2\xA7";
constexpr char section_byte = '\xA7'; // "§" in the Windows code pages

// The length of the formatting code at `i`, or 0.
size_t code_at(std::string_view text, size_t i) {
    // The length includes the character after the sign: "§aBob" in UTF-8 gives 3 at index 0, so
    // strip_formatting keeps "Bob"; a sign at the very end has nothing after it and gives 2.
    if (text.substr(i, 2) == section_utf8) return i + 2 < text.size() ? 3 : 2;
    // A lone A7 byte: not the second byte of a UTF-8 "§" (handled above).
    if (text[i] == section_byte) return i + 1 < text.size() ? 2 : 1;
    return 0;
}

// "[MVP+] Name" -> "Name"; ranks are one bracketed word in front of the name.
std::string_view without_rank(std::string_view text) {
    // Only a rank without a space inside is removed: in "[A B] Name" the first space comes before
    // "] ", so the text stays as it is.
    if (text.starts_with('[')) {
        const auto close = text.find("] ");
        if (close != std::string_view::npos && text.find(' ') > close)
            text.remove_prefix(close + 2);
    }
    return text;
}

// True when any code in the raw line is k or K, tested on the code's last byte with the case bit
// set; the whole line is scanned, so "§kBob has joined (2/8)!" counts as hidden.
bool has_obfuscation(std::string_view raw) {
    for (size_t i = 0; i < raw.size(); ++i)
        if (const size_t n = code_at(raw, i); n >= 2 && (raw[i + n - 1] | 0x20) == 'k') return true;
    return false;
}

// A name that breaks the name rule yields no event at all, so such quit and own-name lines are
// dropped rather than reported as hidden.
std::optional<LogEvent> one_name(LogEventKind kind, std::string_view name) {
    if (!is_minecraft_name(name)) return std::nullopt;
    return LogEvent{kind, {std::string(name)}, 0};
}

// Chat: "NAME has joined (n/m)!"; a hidden name still counts towards n.
std::optional<LogEvent> join_line(std::string_view raw, std::string_view text) {
    // Traced on "[VIP] Bob has joined (3/8)!": counts becomes "3/8", n is 3 and m is 8, and the
    // name after without_rank is "Bob"; rfind takes the last marker, so everything before it is
    // the name.
    constexpr std::string_view marker = " has joined (";
    const auto at = text.rfind(marker);
    if (at == std::string_view::npos || !text.ends_with(")!")) return std::nullopt;
    std::string_view counts = text.substr(at + marker.size());
    counts.remove_suffix(2);
    const auto slash = counts.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // Both numbers must fill their part exactly, so "3/8x" or "/8" gives no event.
    int n = 0, m = 0;
    const auto nr = std::from_chars(counts.data(), counts.data() + slash, n);
    const auto mr = std::from_chars(counts.data() + slash + 1, counts.data() + counts.size(), m);
    if (nr.ec != std::errc() || nr.ptr != counts.data() + slash || mr.ec != std::errc() ||
        mr.ptr != counts.data() + counts.size())
        return std::nullopt;
    const std::string_view name = without_rank(text.substr(0, at));
    // Someone's chat message ("Bob: X has joined (1/8)!") has a colon or a space before it.
    if (name.empty() || name.find_first_of(": ") != std::string_view::npos) return std::nullopt;
    if (is_minecraft_name(name) && !has_obfuscation(raw))
        return LogEvent{LogEventKind::Join, {std::string(name)}, n};
    return LogEvent{LogEventKind::HiddenJoin, {}, n};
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
    LogEvent event{LogEventKind::WhoList, {}, 0};
    // A line starting "ONLINE: " always gives a WhoList, even when no item keeps the name rule,
    // and Lobby then clears its rows; invalid items are left out silently.
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        while (item.starts_with(' '))
            item.remove_prefix(1);
        while (item.ends_with(' '))
            item.remove_suffix(1);
        item = without_rank(item);
        if (is_minecraft_name(item)) event.names.emplace_back(item);
    }
    return event;
}

std::optional<LogEvent> sending_line(std::string_view, std::string_view text) {
    if (!text.starts_with("Sending you to ")) return std::nullopt;
    return LogEvent{LogEventKind::ServerChange, {}, 0};
}

std::optional<LogEvent> user_line(std::string_view, std::string_view text) {
    constexpr std::string_view prefix = "Setting user: ";
    if (!text.starts_with(prefix)) return std::nullopt;
    return one_name(LogEventKind::OwnName, text.substr(prefix.size()));
}

std::optional<LogEvent> connect_line(std::string_view, std::string_view text) {
    // "Connecting to mc.hypixel.net, 25565": a new server, nobody seen yet.
    if (!text.starts_with("Connecting to ")) return std::nullopt;
    return LogEvent{LogEventKind::ServerChange, {}, 0};
}

using Reader = std::optional<LogEvent> (*)(std::string_view raw, std::string_view text);

// The lines we understand. Chat lines come after "[CHAT] ", formatting codes removed.
constexpr Reader client_lines[] = {user_line, connect_line};
// Order matters: the first reader that returns an event wins and later ones are not tried.
constexpr Reader chat_lines[] = {sending_line, who_line, join_line, quit_line};

} // namespace

std::string strip_formatting(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Each code is skipped whole, as long as code_at measures it, and a lone sign at the end is
    // dropped too.
    for (size_t i = 0; i < text.size();) {
        if (const size_t n = code_at(text, i)) {
            i += n;
            continue;
        }
        out += text[i++];
    }
    return out;
}

std::optional<LogEvent> parse_log_line(std::string_view line) {
    // "[12:34:56] [Client thread/INFO]: text"
    if (!line.starts_with('[')) return std::nullopt;
    // The thread part starts at the first "] [" and the body after the next "]: "; a line without
    // both gives nullopt.
    const auto thread = line.find("] [");
    if (thread == std::string_view::npos) return std::nullopt;
    const auto body_at = line.find("]: ", thread + 3);
    if (body_at == std::string_view::npos) return std::nullopt;
    std::string_view body = line.substr(body_at + 3);
    // Carriage returns from CRLF logs are cut before matching, since join_line needs the text to
    // end in ")!".
    while (body.ends_with('\r'))
        body.remove_suffix(1);
    constexpr std::string_view chat = "[CHAT] ";
    if (body.starts_with(chat)) {
        body.remove_prefix(chat.size());
        const std::string text = strip_formatting(body);
        for (Reader read : chat_lines)
            if (auto event = read(body, text)) return event;
        // Chat lines stop here even without a match, so a chat message reading "Setting user: X"
        // or "Connecting to ..." never reaches the client readers.
        return std::nullopt;
    }
    // Client lines are not stripped, so the body serves as both raw and text.
    for (Reader read : client_lines)
        if (auto event = read(body, body)) return event;
    return std::nullopt;
}

// Keeps the first spelling of a name; a later one differing only in case is refused and returns
// false.
bool Lobby::add(const std::string& name) {
    const auto same = [&](const std::string& n) { return same_name(n, name); };
    if (std::ranges::any_of(names_, same)) return false;
    names_.push_back(name);
    return true;
}

// Expects names to hold at least one entry for OwnName, Join and Quit, as the readers above
// produce them.
bool Lobby::apply(const LogEvent& event) {
    switch (event.kind) {
    case LogEventKind::OwnName:
        // The own name compares exactly, so a change of case alone counts as a change.
        if (own_ == event.names.front()) return false;
        own_ = event.names.front();
        return true;
    case LogEventKind::ServerChange: {
        const bool changed = !names_.empty() || hidden_;
        names_.clear();
        hidden_ = false;
        return changed;
    }
    case LogEventKind::WhoList: {
        // The change test compares the event's list as given, order and case included; the rebuilt
        // rows then drop case-insensitive duplicates through add.
        const bool changed = names_ != event.names || hidden_;
        names_.clear();
        for (const auto& name : event.names)
            add(name);
        hidden_ = false;
        return changed;
    }
    case LogEventKind::Join: {
        bool changed = add(event.names.front());
        // More players in the game than names seen: some joins did not give theirs.
        if (!hidden_ && event.count > static_cast<int>(names_.size())) hidden_ = changed = true;
        return changed;
    }
    case LogEventKind::HiddenJoin:
        // The count of a hidden join is not needed; it only sets the flag.
        if (hidden_) return false;
        hidden_ = true;
        return true;
    case LogEventKind::Quit: {
        const auto it = std::ranges::find_if(
            names_, [&](const std::string& n) { return same_name(n, event.names.front()); });
        // Removes the first row that matches without regard to case; a name not in the lobby
        // changes nothing.
        if (it == names_.end()) return false;
        names_.erase(it);
        return true;
    }
    }
    // Reached only for a kind value outside the cases above.
    return false;
}

} // namespace norvane
