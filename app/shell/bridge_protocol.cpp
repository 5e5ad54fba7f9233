/*
 * Turns each bridge message from a page into one answer envelope. handle first rejects pages
 * outside the built-in addresses and text that does not parse to an object with a string kind. It
 * then dispatches on kind. invoke prepares the command through the table and hands it to run_call,
 * which delivers the result back through the backend's main-thread queue. Window operations act
 * through the backend on the label of the window that sent the message, and version answers at
 * once.
 */
#include "app/shell/bridge_protocol.h"

#include "app/shell/pages.h"
#include "core/identity.h"
#include "core/run_call.h"
#include "core/update_mode.h"

namespace norvane::shell {

std::string ok_envelope(const Json& value) {
    // Built around the value's text: an answer may be large, and is not copied again.
    return R"({"ok":true,"value":)" + dump_compact(value) + "}";
}

// Wrapping the sentence in Json makes dump_compact escape quotes and control characters as a JSON
// string.
std::string error_envelope(std::string_view sentence) {
    return R"({"ok":false,"error":)" + dump_compact(Json(std::string(sentence))) + "}";
}

std::string answer_envelope(const CommandResult& result) {
    return result ? ok_envelope(*result) : error_envelope(result.error());
}

std::expected<std::string, std::string> icon_bytes(const Json& bytes) {
    // 4 << 20 is 4,194,304 elements, one per byte. The size check runs before any element is read.
    constexpr size_t max_icon_bytes = 4 << 20;
    if (!bytes.is_array() || bytes.empty() || bytes.size() > max_icon_bytes)
        return std::unexpected("not PNG bytes");
    std::string png;
    png.reserve(bytes.size());
    for (const auto& b : bytes) {
        // Each element must be an integer from 0 to 255. For example, [1, 255] gives two bytes,
        // while any 256, -1, 1.5 or "a" rejects the whole array. Whether the bytes form a PNG is
        // left to the backend's set_icon.
        if (!b.is_number_integer() || b.get<int64_t>() < 0 || b.get<int64_t>() > 255)
            return std::unexpected("not PNG bytes");
        // The range check above makes get<int> exact; the cast keeps the byte's bit pattern even
        // where char is signed.
        png.push_back(static_cast<char>(b.get<int>()));
    }
    return png;
}

Bridge::Bridge(const CommandTable& table, TaskPool& pool, Backend& backend)
    : table_(table), pool_(pool), backend_(backend) {}

void Bridge::handle(const PageMessage& message, Answer answer) {
    // Only our own pages may reach the app.
    if (message.page_address.empty() || !is_builtin_address(message.page_address))
        return answer->deliver(error_envelope("this page may not use the app"));
    if (!message.text) return answer->deliver(error_envelope("malformed message"));
    // The non-throwing parse turns invalid text into a value that is not an object, so it ends as
    // malformed message.
    const Json parsed = Json::parse(*message.text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("kind") || !parsed["kind"].is_string())
        return answer->deliver(error_envelope("malformed message"));
    const std::string& kind = parsed["kind"].get_ref<const std::string&>();
    // Only invoke takes ownership of the answer, because an async command delivers it later; every
    // other branch answers before handle returns.
    if (kind == "invoke")
        invoke(parsed, std::move(answer));
    else if (kind == "window")
        window_operation(message.label, parsed, *answer);
    else if (kind == "version")
        answer->deliver(ok_envelope(app_version));
    else
        answer->deliver(error_envelope("malformed message"));
}

void Bridge::invoke(const Json& message, Answer answer) {
    const auto name = message.find("command");
    if (name == message.end() || !name->is_string())
        return answer->deliver(error_envelope("command name missing"));
    const auto args_member = message.find("args");
    // Missing args count as an empty object; prepare decides whether the given args fit the
    // command.
    const Json args = args_member == message.end() ? Json::object() : *args_member;
    auto call = table_.prepare(name->get<std::string>(), args);
    // prepare's failure sentence is sent back as the answer.
    if (!call) return answer->deliver(error_envelope(call.error()));
    // run_call returns to the main thread through this posting function. It captures the Bridge,
    // so the Bridge must outlive every call still in flight.
    run_call(
        std::move(*call), pool_,
        [this](std::function<void()> fn) { backend_.post_to_main(std::move(fn)); },
        [answer = std::move(answer)](CommandResult result) mutable {
            answer->deliver(answer_envelope(result));
            answer.reset(); // released here, on the main thread
        });
}

void Bridge::window_operation(std::string_view label, const Json& message, PendingAnswer& answer) {
    const auto op_member = message.find("op");
    // A missing or non-string op becomes empty and ends as unknown window operation.
    const std::string op =
        op_member != message.end() && op_member->is_string() ? op_member->get<std::string>() : "";
    if (op == "show") {
        // An update run works unseen; only a second start brings the window up then.
        if (!update_mode()) backend_.show(label);
    } else if (op == "minimize") {
        backend_.minimize(label);
    } else if (op == "toggleMaximize") {
        backend_.toggle_maximize(label);
    } else if (op == "close") {
        // Answer first: the page goes away with its window.
        answer.deliver(ok_envelope(nullptr));
        backend_.close(label);
        return;
    } else if (op == "startDragging") {
        backend_.start_dragging(label);
    } else if (op == "setIcon") {
        const auto bytes = message.find("bytes");
        // A missing bytes member becomes a null Json, which icon_bytes rejects because it is not
        // an array.
        auto png = icon_bytes(bytes == message.end() ? Json() : *bytes);
        if (!png) return answer.deliver(error_envelope(png.error()));
        if (auto done = backend_.set_icon(label, *png); !done)
            return answer.deliver(error_envelope(done.error()));
    } else {
        return answer.deliver(error_envelope("unknown window operation"));
    }
    // Each operation that has not answered above gets the ok null envelope here, including a show
    // skipped in update mode.
    answer.deliver(ok_envelope(nullptr));
}

} // namespace norvane::shell
