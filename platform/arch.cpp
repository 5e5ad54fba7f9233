// The processor architecture the program was built for, the same test on every system.
#include "platform/platform.h"

namespace norvane::platform {

const char* arch_name() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#else
    return "unknown";
#endif
}

} // namespace norvane::platform
