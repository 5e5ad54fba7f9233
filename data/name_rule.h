// The Minecraft name rule: 3 to 16 ASCII letters, digits or underscores.
#pragma once

#include <string_view>

namespace norvane {

// True when the text is a Minecraft name as it stands (no trimming).
bool is_minecraft_name(std::string_view text);

} // namespace norvane
