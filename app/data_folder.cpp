/*
 * Places the app's data under LOCALAPPDATA/Norvane. Both functions answer nullopt when that
 * variable is unset.
 */
#include "app/data_folder.h"

#include "platform/platform.h"

namespace norvane {

std::optional<std::filesystem::path> data_folder() {
    auto base = platform::env("LOCALAPPDATA");
    if (!base) return std::nullopt;
    return std::filesystem::path(*base) / "Norvane";
}

std::optional<std::filesystem::path> data_file(const std::filesystem::path& name) {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    // By path's operator/, an absolute name would replace the folder instead of joining under it.
    return *folder / name;
}

} // namespace norvane
