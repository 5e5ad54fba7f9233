/*
 * Reads and rewrites JSON while keeping each number's exact text. The Builder receives SAX events
 * from the library and assembles the tree itself. It stores every number the library reports as a
 * float, raw text included, as a string tagged with this process's marker. dump_pretty_lossless
 * then prints normally and strips the marker and quotes from those strings, so the digits reappear
 * unquoted in the output.
 */
#include "core/json_lossless.h"

#include <random>
#include <vector>

namespace norvane {

namespace {

// Raw number text rides in a string value behind this per-process marker; the marker starts
// with a control character, so writing escapes it and text from a file cannot collide with it.
const std::string& marker() {
    static const std::string m = [] {
        std::random_device rd;
        std::string s = "\x01norvane-number-";
        for (int i = 0; i < 4; ++i)
            s += std::to_string(rd());
        return s + ":";
    }();
    return m;
}

class Builder : public nlohmann::json_sax<Json> {
  public:
    Json root;
    std::string error;

    bool null() override { return put(Json(nullptr)); }
    bool boolean(bool v) override { return put(Json(v)); }
    bool number_integer(number_integer_t v) override { return put(Json(v)); }
    bool number_unsigned(number_unsigned_t v) override { return put(Json(v)); }
    // The library hands over the number's source text as raw, and that text is kept instead of the
    // double, so 1.50 stays "1.50".
    bool number_float(number_float_t, const string_t& raw) override {
        return put(Json(marker() + raw));
    }
    bool string(string_t& v) override { return put(Json(v)); }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& k) override {
        key_ = k;
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }

  private:
    // Attaches a value at the current spot: the root when nothing is open, appended in an array,
    // or under the last key in an object. Assigning through parent[key_] means a repeated member
    // overwrites the first one in its original place.
    Json* place(Json v) {
        if (stack_.empty()) {
            root = std::move(v);
            return &root;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(v);
        return &slot;
    }
    bool put(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json v) {
        // The pointer stays valid while the container is open, because later values are added to
        // it and not to its parent.
        stack_.push_back(place(std::move(v)));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }
    std::vector<Json*> stack_;
    std::string key_;
};

} // namespace

LosslessParse parse_json_lossless(std::string_view text) {
    Builder b;
    const bool ok = Json::sax_parse(text.begin(), text.end(), &b);
    if (!ok) return {std::nullopt, b.error.empty() ? "invalid JSON" : b.error};
    return {std::move(b.root), ""};
}

std::string dump_pretty_lossless(const Json& value) {
    std::string text = dump_pretty(value);
    // Each marked string is written as "\u0001norvane-number-...:<raw>"; put the raw text back.
    std::string escaped = Json(marker()).dump();
    // Drops the quotes that dump adds around the marker, leaving only its escaped form.
    escaped = escaped.substr(1, escaped.size() - 2);
    const std::string open = "\"" + escaped;
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find(open, pos);
        if (at == std::string::npos) break;
        // Raw number text never holds a quote, so the next quote closes the marked string.
        const size_t end = text.find('"', at + open.size());
        out.append(text, pos, at - pos);
        out.append(text, at + open.size(), end - at - open.size());
        pos = end + 1;
    }
    out.append(text, pos);
    return out;
}

} // namespace norvane
