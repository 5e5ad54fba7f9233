// A window of a process of its own, as a game client's would be: copied as java.exe it stands
// for the game. Opens a window titled by its first argument, brings it to the front and pumps
// messages until the window is closed (WM_CLOSE from the test).
#include <windows.h>

#include <shellapi.h>

namespace {

LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
}

} // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) return 2;
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = window_proc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"NorvaneGameWindowProbe";
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterClassW(&window_class)) return 3;
    HWND hwnd =
        CreateWindowExW(0, window_class.lpszClassName, argv[1], WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        120, 90, 800, 600, nullptr, nullptr, window_class.hInstance, nullptr);
    if (!hwnd) return 4;
    SetForegroundWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
