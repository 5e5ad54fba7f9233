/*
 * Passes argv through unchanged; standard output needs no binary switch here.
 */
#include "platform/arguments.h"

namespace norvane::platform {

std::vector<std::string> arguments(int argc, char** argv) {
    return {argv, argv + argc};
}

void binary_stdout() {}

} // namespace norvane::platform
