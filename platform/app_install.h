// Installing a downloaded, already verified app package, and starting programs that are
// waited for.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace norvane::platform {

// Runs a program (no shell, output dropped) and waits: its exit status, or the reason it
// could not be started. A program ended by a signal gives 128 + the signal number.
std::expected<int, std::string> run_and_wait(const std::string& program,
                                             const std::vector<std::string>& args);

// Installs the package over the app in `app_folder`. On Linux the package is a tar archive
// of the app folder's contents: it is unpacked beside the folder, must hold `executable`,
// and is then swapped in, so any failure leaves the old app as it was.
// (Windows: runs the installer in passive mode.)
std::expected<void, std::string> install_app_package(const std::filesystem::path& package,
                                                     const std::filesystem::path& app_folder,
                                                     const std::string& executable);

// Whether this process may swap `app_folder` for a new one: on Linux it needs to write both
// the folder and the folder holding it, which a copy installed for all users does not allow.
// (Windows: the installer asks for what it needs, so always true.)
bool can_replace_app_folder(const std::filesystem::path& app_folder);

// Whether install_app_package also starts the app again once it is done (the Windows
// installer does, after this process has exited), so the caller must only exit.
bool install_restarts_app();

} // namespace norvane::platform
