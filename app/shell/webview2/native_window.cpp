// A configured window on Win32: no system frame but a DWM shadow, resize borders, minimum
// size, centring; the overlay a layered topmost tool window that never takes the focus.
#include <algorithm>

#include <dwmapi.h>
#include <shellscalingapi.h>
#include <windowsx.h>

#include "app/shell/webview2/webview2_backend.h"
#include "platform/windows/wide.windows.h"

namespace norvane::shell::webview2 {

namespace {

constexpr wchar_t frame_class[] = L"NorvaneWindow";
constexpr wchar_t posted_class[] = L"NorvanePosted";
constexpr UINT posted_message = WM_APP + 1;
constexpr UINT_PTR retry_timer = 1;

// Declared sizes are logical pixels (96 per inch); the process is per-monitor aware, so each
// window scales them by the DPI of the monitor it is on.
int scaled(int logical, UINT dpi) {
    return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

UINT window_dpi(HWND hwnd) {
    const UINT dpi = GetDpiForWindow(hwnd);
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The monitor a new window opens on (the primary one, where the shell centres it) and its DPI.
UINT monitor_dpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    if (FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &x, &y)) || x == 0)
        return USER_DEFAULT_SCREEN_DPI;
    return x;
}

NativeWindow* window_of(HWND hwnd) {
    return reinterpret_cast<NativeWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The resize border a frameless window keeps at its edges (logical pixels). The web view's
// own window takes every mouse message over its bounds, so it stays clear of this strip.
constexpr int resize_border = 6;

bool keeps_resize_border(const NativeWindow& w) {
    return w.config.resizable && !IsZoomed(w.hwnd);
}

LRESULT border_hit(HWND hwnd, LPARAM lparam) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const int x = GET_X_LPARAM(lparam), y = GET_Y_LPARAM(lparam);
    const int b = scaled(resize_border, window_dpi(hwnd));
    const bool left = x < r.left + b, right = x >= r.right - b;
    const bool top = y < r.top + b, bottom = y >= r.bottom - b;
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
    return HTCLIENT;
}

LRESULT CALLBACK frame_procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(hwnd, msg, wparam, lparam);
    }
    NativeWindow* w = window_of(hwnd);
    if (!w) return DefWindowProcW(hwnd, msg, wparam, lparam);
    switch (msg) {
    case WM_NCCALCSIZE:
        // The whole window is client area: the pages draw their own title bar. Maximised,
        // the frame would hang off the screen, so keep it inside.
        if (wparam && w->config.shadow) {
            if (IsZoomed(hwnd)) {
                auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam);
                const UINT dpi = window_dpi(hwnd);
                const int padding = GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi);
                const int fx = GetSystemMetricsForDpi(SM_CXFRAME, dpi) + padding;
                const int fy = GetSystemMetricsForDpi(SM_CYFRAME, dpi) + padding;
                params->rgrc[0].left += fx;
                params->rgrc[0].right -= fx;
                params->rgrc[0].top += fy;
                params->rgrc[0].bottom -= fy;
            }
            return 0;
        }
        break;
    case WM_NCHITTEST:
        if (keeps_resize_border(*w)) return border_hit(hwnd, lparam);
        return HTCLIENT;
    case WM_GETMINMAXINFO:
        if (w->config.min_width > 0) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            const UINT dpi = window_dpi(hwnd);
            info->ptMinTrackSize.x = scaled(w->config.min_width, dpi);
            info->ptMinTrackSize.y = scaled(w->config.min_height, dpi);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        if (!w->config.focus_when_shown) return MA_NOACTIVATE;
        break;
    case WM_ERASEBKGND:
        // Until the page paints, the declared colour (never a white flash); the overlay none.
        if (w->config.background_rgb) {
            const unsigned rgb = *w->config.background_rgb;
            HBRUSH brush = CreateSolidBrush(RGB(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff));
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(reinterpret_cast<HDC>(wparam), &r, brush);
            DeleteObject(brush);
        }
        return 1;
    case WM_DPICHANGED: {
        // Moved to a monitor of another scale: take the size and place Windows suggests, which
        // keeps the window under the pointer; the web view scales its page by itself.
        const auto* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_SIZE:
        w->fit_view();
        break;
    case WM_MOVE:
        if (w->controller) w->controller->NotifyParentWindowPositionChanged();
        break;
    case WM_SETFOCUS:
        if (w->controller) w->controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
        break;
    case WM_DESTROY:
        w->backend->window_destroyed(*w);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

LRESULT CALLBACK posted_procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    auto* backend = reinterpret_cast<WebView2Backend*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == posted_message && backend) {
        backend->run_posted();
        return 0;
    }
    if (msg == WM_TIMER && wparam == retry_timer && backend) {
        KillTimer(hwnd, retry_timer);
        backend->retry_environment();
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

void register_class(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    // Resizing uncovers or covers the resize strip: paint it all again.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    RegisterClassExW(&wc);
}

} // namespace

HWND create_frame(NativeWindow& w) {
    static const bool registered = (register_class(frame_class, frame_procedure), true);
    (void)registered;
    const WindowConfig& c = w.config;
    DWORD style = WS_CLIPCHILDREN;
    DWORD ex_style = 0;
    if (c.shadow) {
        // A captioned, sizable window keeps snapping, minimise and maximise animations; its
        // frame is taken away in WM_NCCALCSIZE.
        style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        if (c.resizable) style |= WS_THICKFRAME;
    } else {
        style |= WS_POPUP;
    }
    ex_style |= c.in_taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    if (c.always_on_top) ex_style |= WS_EX_TOPMOST;
    if (!c.focus_when_shown) ex_style |= WS_EX_NOACTIVATE;
    if (c.transparent) {
        // Layered and transparent to the mouse: clicks pass to the window below (the game).
        ex_style |= WS_EX_LAYERED | WS_EX_TRANSPARENT;
        // Composed by DirectComposition where the system has it: without a redirection
        // surface, what the page leaves transparent shows the desktop.
        w.composition = composition_device();
        if (w.composition) ex_style |= WS_EX_NOREDIRECTIONBITMAP;
    }

    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const UINT dpi = monitor_dpi(monitor);
    int width = scaled(c.width, dpi), height = scaled(c.height, dpi);
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT;
    if (c.centred) {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        GetMonitorInfoW(monitor, &info);
        const RECT& work = info.rcWork;
        // A small screen at a large scale: the window fits, its title bar never off-screen.
        width = std::min(width, static_cast<int>(work.right - work.left));
        height = std::min(height, static_cast<int>(work.bottom - work.top));
        x = work.left + (work.right - work.left - width) / 2;
        y = work.top + (work.bottom - work.top - height) / 2;
    } else if (style & WS_POPUP) {
        x = y = 0;
    }
    const std::wstring title = platform::to_wide(c.title);
    HWND hwnd = CreateWindowExW(ex_style, frame_class, title.c_str(), style, x, y, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), &w);
    if (!hwnd) return nullptr;
    if (c.transparent) {
        // The page itself is see-through (the web view's background has alpha 0).
        SetLayeredWindowAttributes(hwnd, 0, 255, LWA_ALPHA);
        if (w.composition && !compose_into(*w.composition, hwnd)) w.composition.reset();
    }
    if (c.shadow) {
        // A one-pixel glass margin is enough for DWM to draw its shadow around the frameless
        // window.
        const MARGINS margins{0, 0, 1, 0};
        DwmExtendFrameIntoClientArea(hwnd, &margins);
    }
    // The frame change takes effect now, before the window is first shown.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return hwnd;
}

HWND create_message_window(WebView2Backend& backend) {
    static const bool registered = (register_class(posted_class, posted_procedure), true);
    (void)registered;
    HWND hwnd = CreateWindowExW(0, posted_class, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&backend));
    return hwnd;
}

void post_wake(HWND message_window) {
    PostMessageW(message_window, posted_message, 0, 0);
}

void retry_after(HWND message_window, UINT milliseconds) {
    SetTimer(message_window, retry_timer, milliseconds, nullptr);
}

void NativeWindow::fit_view() {
    if (!controller || !hwnd) return;
    // Minimised, the view is hidden rather than sized to nothing: the runtime then stops
    // drawing and lowers its processes' priority, and the page keeps its layout.
    if (IsIconic(hwnd)) {
        if (view_visible) controller->put_IsVisible(FALSE);
        view_visible = false;
        return;
    }
    RECT r;
    GetClientRect(hwnd, &r);
    // The strip left around the view is painted in the page's colour (WM_ERASEBKGND).
    if (keeps_resize_border(*this)) {
        const int b = scaled(resize_border, window_dpi(hwnd));
        InflateRect(&r, -b, -b);
    }
    controller->put_Bounds(r);
    if (!view_visible) controller->put_IsVisible(TRUE);
    view_visible = true;
}

void NativeWindow::show() {
    if (!hwnd) return;
    // A window already up stays as it is: a late first-show request from the page must not
    // bring back a window the player has just minimised.
    if (IsWindowVisible(hwnd)) return;
    ShowWindow(hwnd, config.focus_when_shown ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (config.focus_when_shown) focus();
}

void NativeWindow::focus() {
    if (!hwnd) return;
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    if (controller) controller->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

} // namespace norvane::shell::webview2
