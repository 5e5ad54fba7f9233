// The bridge's protocol: a page message becomes a command call, a window operation or the
// version, and every message gets one answer envelope, {"ok":true,"value":...} or
// {"ok":false,"error":"sentence"}.
#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "app/shell/backend.h"
#include "core/command_table.h"
#include "core/json.h"

namespace norvane {
class TaskPool;
}

namespace norvane::shell {

// The envelope around a value; invalid UTF-8 in it is replaced, never a failure.
std::string ok_envelope(const Json& value);
// The envelope around a failure sentence.
std::string error_envelope(std::string_view sentence);
std::string answer_envelope(const CommandResult& result);

// The PNG bytes of a setIcon message's array of byte values.
std::expected<std::string, std::string> icon_bytes(const Json& bytes);

class Bridge {
  public:
    Bridge(const CommandTable& table, TaskPool& pool, Backend& backend);

    // Answers one page message: sync commands and window operations at once, async commands
    // from the pool, later, on the main thread.
    void handle(const PageMessage& message, Answer answer);

  private:
    void invoke(const Json& message, Answer answer);
    void window_operation(std::string_view label, const Json& message, PendingAnswer& answer);

    const CommandTable& table_;
    TaskPool& pool_;
    Backend& backend_;
};

} // namespace norvane::shell
