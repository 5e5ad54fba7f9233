#include "platform/arguments.h"

namespace norvane::platform {

std::vector<std::string> arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

} // namespace norvane::platform
