// Windows has LOCALAPPDATA, APPDATA and USERNAME already: nothing to fill in.
#include "app/shell/backend.h"

namespace norvane::shell {

void prepare_desktop_environment() {}

} // namespace norvane::shell
