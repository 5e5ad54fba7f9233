// Restoring a settings backup: any bytes in the backup file may only ever write the six known
// files, each as valid JSON, and never fail with anything but a sentence.
// fuzz-source: setup/backups.cpp
// fuzz-source: core/json_lossless.cpp
// fuzz-source: setup/clients.cpp
// fuzz-source: setup/game_folders.cpp
// fuzz-source: setup/agent_argument.cpp
// fuzz-source: setup/folder_listing.cpp
// fuzz-source: setup/oneclient_db.cpp
// fuzz-source: setup/processes.cpp
// fuzz-source: setup/lunar.cpp
// fuzz-source: setup/agent_files.cpp
// fuzz-libs: -lsqlite3
// fuzz-sample:
// {"norvaneBackup":1,"at":5,"files":{"mod/norvane.json":{"a":[1,2.50]},"app/app.json":{"channel":"beta"}}}
// fuzz-sample:
// {"files":{"mod/../x.json":{},"app/keys.json":{"k":1},"app/appearance.json":{"accent":"RED"}}}
#include <cstdlib>

#include "core/json.h"
#include "setup/backups.h"
#include "tests/fuzz/fuzz_support.h"

using namespace norvane;
namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path root = fuzz::scratch_folder() / "env";
    std::error_code ec;
    fs::remove_all(root, ec);
    ::setenv("LOCALAPPDATA", (root / "local").c_str(), 1);
    ::setenv("APPDATA", (root / "roaming").c_str(), 1);
    const fs::path folder = root / "local" / "Norvane" / "settings-backups";
    fs::create_directories(folder);
    {
        std::ofstream out(folder / "norvane-settings-1.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto restored = backup_restore("norvane-settings-1.json");
    if (!restored) {
        FUZZ_CHECK(!restored.error().empty());
        return 0;
    }
    FUZZ_CHECK(*restored <= 6);
    // Only the known places were written, and each holds valid JSON.
    unsigned files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (!it->is_regular_file()) continue;
        const auto rel = fs::relative(it->path(), root).generic_string();
        if (rel == "local/Norvane/settings-backups/norvane-settings-1.json") continue;
        FUZZ_CHECK(rel == "local/Norvane/app.json" || rel == "local/Norvane/appearance.json" ||
                   rel.starts_with("roaming/.minecraft/config/norvane/norvane"));
        FUZZ_CHECK(read_file(it->path()).has_value());
        ++files;
    }
    FUZZ_CHECK(files <= *restored);
    return 0;
}
