// The update-mode flag: set once at start when the app was started with "--update".
#pragma once

namespace norvane {

// True while the app runs in update mode; safe to read from any thread.
bool update_mode();

// Called once by the start sequence.
void set_update_mode(bool on);

} // namespace norvane
