// The backend on Win32 and WebView2: the windows, the main thread's queue, the event loop.
#include "app/shell/webview2/webview2_backend.h"

#include <cstdio>

#include <shobjidl.h>

#include "core/identity.h"
#include "platform/windows/wide.windows.h"

namespace norvane::shell {

std::unique_ptr<Backend> make_backend(int&, char**&, const ShellOptions& options) {
    // The same Application User Model ID as the Start-menu shortcut the installer makes, before
    // any window exists: a pinned shortcut and the running windows share one taskbar button.
    SetCurrentProcessExplicitAppUserModelID(platform::to_wide(app_identifier).c_str());
    // The runtime calls back on this thread: it must be a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE loader = webview2::load_runtime_loader();
    return std::make_unique<webview2::WebView2Backend>(options, loader);
}

namespace webview2 {

WebView2Backend::WebView2Backend(const ShellOptions& options, HMODULE loader)
    : options_(options), loader_(loader) {
    message_window_ = create_message_window(*this);
}

void WebView2Backend::attach(ShellHost& host) {
    host_ = &host;
}

void WebView2Backend::create_window(const WindowConfig& config) {
    auto w = std::make_unique<NativeWindow>();
    w->config = config;
    w->backend = this;
    NativeWindow& window = *w;
    windows_.insert_or_assign(config.label, std::move(w));
    window.hwnd = create_frame(window);
    // Both windows share one environment, made once the first window exists.
    if (environment_)
        attach_view(window);
    else if (windows_.size() == 1)
        start_environment();
}

void WebView2Backend::load_page(std::string_view label) {
    if (NativeWindow* window = find(label)) {
        window->page_wanted = true;
        window->load_when_ready();
    }
}

NativeWindow* WebView2Backend::find(std::string_view label) const {
    auto it = windows_.find(label);
    if (it == windows_.end() || !it->second->hwnd) return nullptr;
    return it->second.get();
}

void WebView2Backend::window_destroyed(NativeWindow& window) {
    window.hwnd = nullptr;
    window.icons.reset(nullptr, nullptr);
    if (window.controller) window.controller->Close();
    window.view = {};
    window.controller = {};
    host_->window_closed(window.config.label);
}

bool WebView2Backend::has_window(std::string_view label) const {
    return find(label) != nullptr;
}

void WebView2Backend::show(std::string_view label) {
    if (auto* w = find(label)) w->show();
}

void WebView2Backend::bring_back(std::string_view label) {
    auto* w = find(label);
    if (!w) return;
    if (IsIconic(w->hwnd)) ShowWindow(w->hwnd, SW_RESTORE);
    ShowWindow(w->hwnd, SW_SHOW);
    w->focus();
}

void WebView2Backend::minimize(std::string_view label) {
    if (auto* w = find(label)) ShowWindow(w->hwnd, SW_MINIMIZE);
}

void WebView2Backend::toggle_maximize(std::string_view label) {
    if (auto* w = find(label)) ShowWindow(w->hwnd, IsZoomed(w->hwnd) ? SW_RESTORE : SW_MAXIMIZE);
}

void WebView2Backend::close(std::string_view label) {
    // Asynchronous like a click on a close button: the page's answer goes out first.
    if (auto* w = find(label)) PostMessageW(w->hwnd, WM_CLOSE, 0, 0);
}

void WebView2Backend::start_dragging(std::string_view label) {
    auto* w = find(label);
    // Only while the button that pressed on the drag area is still down: the primary one,
    // which is the physical right button for left-handed players.
    const int primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (!w || !(GetAsyncKeyState(primary) & 0x8000)) return;
    POINT p;
    GetCursorPos(&p);
    ReleaseCapture();
    PostMessageW(w->hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(p.x, p.y));
}

std::expected<void, std::string> WebView2Backend::set_icon(std::string_view label,
                                                           std::string_view png) {
    auto* w = find(label);
    if (!w) return {};
    static constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
    if (!png.starts_with(signature)) return std::unexpected("not a PNG image");
    auto* bytes = reinterpret_cast<PBYTE>(const_cast<char*>(png.data()));
    const auto size = static_cast<DWORD>(png.size());
    HICON big = CreateIconFromResourceEx(bytes, size, TRUE, 0x00030000, 0, 0, LR_DEFAULTCOLOR);
    if (!big) return std::unexpected("not a PNG image");
    const UINT dpi = GetDpiForWindow(w->hwnd);
    HICON small = CreateIconFromResourceEx(
        bytes, size, TRUE, 0x00030000, GetSystemMetricsForDpi(SM_CXSMICON, dpi),
        GetSystemMetricsForDpi(SM_CYSMICON, dpi), LR_DEFAULTCOLOR);
    SendMessageW(w->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(w->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small ? small : big));
    // The ones we made before are no longer shown: free them (the class icon is not ours).
    w->icons.reset(big, small);
    return {};
}

void WebView2Backend::run_script(std::string_view label, std::string_view script) {
    auto* w = find(label);
    if (!w || !w->view) return;
    const std::wstring text = platform::to_wide(script);
    w->view->ExecuteScript(text.c_str(), nullptr);
}

void WebView2Backend::post_to_main(std::function<void()> fn) {
    {
        std::lock_guard lock(posted_mutex_);
        posted_.push_back(std::move(fn));
    }
    post_wake(message_window_);
}

void WebView2Backend::run_posted() {
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(posted_mutex_);
            if (posted_.empty()) return;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        fn();
    }
}

void WebView2Backend::run() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void WebView2Backend::quit(int status) {
    // The one way out: the web views are closed first, so their browser and renderer
    // processes end with us instead of holding the data folder for the next start.
    for (auto& [label, window] : windows_) {
        if (window->controller) window->controller->Close();
        window->view = {};
        window->controller = {};
    }
    environment_ = {};
    std::fflush(stdout);
    std::fflush(stderr);
    // Running tasks are not waited for: the player closed the app.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
}

} // namespace webview2
} // namespace norvane::shell
