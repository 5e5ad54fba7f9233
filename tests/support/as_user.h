// Runs a check as an ordinary user would see it.
#pragma once

#include <functional>
#include <string>

namespace norvane::test {

// The answer of `body` as user 65534: root may read and write anything, so as root it runs in
// a child process that first gives up root; otherwise it runs here.
std::string answer_as_ordinary_user(const std::function<std::string()>& body);

} // namespace norvane::test
