#include "platform/library.h"

#include <dlfcn.h>

namespace norvane::platform {

std::expected<void*, std::string> library_function(const std::string& file,
                                                   const std::string& function) {
    // The loader counts opens of the same file, so opening it again finds the same one.
    void* library = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = ::dlerror();
        return std::unexpected(why ? std::string(why) : "cannot open " + file);
    }
    ::dlerror();
    void* address = ::dlsym(library, function.c_str());
    if (!address) {
        const char* why = ::dlerror();
        return std::unexpected(why ? std::string(why) : function + " is not in " + file);
    }
    return address;
}

} // namespace norvane::platform
