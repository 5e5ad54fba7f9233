// The overlay over the game: never activated, every click passing through to the game.
#include "app/shell/webview2/webview2_backend.h"

namespace norvane::shell::webview2 {

void WebView2Backend::show_passive(std::string_view label, const platform::ScreenRect& at) {
    auto* w = find(label);
    if (!w || !w->hwnd) return;
    // Layered and transparent to the mouse, no activation, no taskbar button.
    const LONG_PTR ex = GetWindowLongPtrW(w->hwnd, GWL_EXSTYLE);
    const LONG_PTR wanted = ex | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_NOACTIVATE |
                            WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    if (wanted != ex) SetWindowLongPtrW(w->hwnd, GWL_EXSTYLE, wanted);
    SetWindowPos(w->hwnd, HWND_TOPMOST, at.x, at.y, at.width, at.height,
                 SWP_NOACTIVATE | SWP_FRAMECHANGED);
    w->fit_view();
    if (!IsWindowVisible(w->hwnd)) ShowWindow(w->hwnd, SW_SHOWNOACTIVATE);
}

void WebView2Backend::hide(std::string_view label) {
    auto* w = find(label);
    if (w && w->hwnd && IsWindowVisible(w->hwnd)) ShowWindow(w->hwnd, SW_HIDE);
}

} // namespace norvane::shell::webview2
