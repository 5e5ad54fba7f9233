#include "tests/support/as_user.h"

namespace norvane::test {

// Windows users have no root that reads past file permissions: the test's user is ordinary.
std::string answer_as_ordinary_user(const std::function<std::string()>& body) {
    return body();
}

} // namespace norvane::test
