// Shared libraries opened while running, for code that only some runs reach: what is linked
// is loaded (and set up) at every start, before the first window.
#pragma once

#include <expected>
#include <string>

namespace norvane::platform {

// The address of `function` in the library `file` (a name the system's loader searches for,
// such as "libcurl.so.4"), opening the library on the first call; it stays open. Fails with
// the loader's description.
std::expected<void*, std::string> library_function(const std::string& file,
                                                   const std::string& function);

} // namespace norvane::platform
