/*
 * Derives the data folder from LOCALAPPDATA on every call. data_file joins a name onto it or gives
 * nullopt, and required_data_file turns that nullopt into the data_folder_missing sentence.
 */
#include "core/data_folder.h"

#include "platform/files.h"
#include "platform/platform.h"

namespace norvane {

std::optional<std::filesystem::path> data_folder() {
    auto base = platform::env("LOCALAPPDATA");
    if (!base) return std::nullopt;
    return platform::path_from_utf8(*base) / "Norvane";
}

std::optional<std::filesystem::path> data_file(const std::filesystem::path& name) {
    auto folder = data_folder();
    if (!folder) return std::nullopt;
    return *folder / name;
}

std::expected<std::filesystem::path, std::string>
required_data_file(const std::filesystem::path& name) {
    auto file = data_file(name);
    if (!file) return std::unexpected(data_folder_missing);
    return *file;
}

} // namespace norvane
