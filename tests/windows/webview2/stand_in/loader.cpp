// The stand-in's WebView2Loader.dll entry point, its environment, and the test's commands.
#include <cstdio>
#include <cwchar>
#include <map>
#include <sstream>

#include "objects.h"

namespace standin {

// Defined in objects.cpp, where Response lives; Environment only needs this factory.
Com<ICoreWebView2WebResourceResponse> make_response(IStream* body, int status, LPCWSTR reason,
                                                    LPCWSTR headers);

// Every view made so far, in creation order; a view's position here is the index test commands
// use. Nothing in the shown code removes an entry, so closed views keep their place.
std::vector<View*>& views() {
    static std::vector<View*> all;
    return all;
}

namespace {

// Always eight upper-case hex digits after 0x, e.g. 1 becomes "0x00000001".
std::string hex(HRESULT code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
    return text;
}

// A failure the test asks for: "CODE" always, "CODE:N" for the first N calls only, as the
// runtime answers while the last run's browser still holds the data folder.
HRESULT failure_asked(const wchar_t* variable) {
    // Call counts per variable, kept for the whole process.
    static std::map<std::wstring, int> calls;
    wchar_t value[64];
    const DWORD n = GetEnvironmentVariableW(variable, value, 64);
    // An unset variable, or a value of 64 characters or more (GetEnvironmentVariableW then returns
    // the size it needs), asks for no failure.
    if (n == 0 || n >= 64) return S_OK;
    // The count rises on every call while the variable is set, including calls that end up
    // answering S_OK.
    const int call = ++calls[variable];
    wchar_t* rest = nullptr;
    // The code is read as hex, and rest points just past the digits. For example, "80004005:2"
    // fails calls 1 and 2 and answers S_OK from call 3 on; with no ':' every call fails.
    const auto code = static_cast<HRESULT>(std::wcstoul(value, &rest, 16));
    if (rest && *rest == L':' && call > std::wcstol(rest + 1, nullptr, 10)) return S_OK;
    return code;
}

// Describes a top-level window on one record line: title, visibility, minimized and maximized
// state, whether it is the foreground window, style bits and screen rectangle.
std::string window_facts(HWND hwnd) {
    wchar_t title[256] = L"";
    GetWindowTextW(hwnd, title, 256);
    RECT r{};
    GetWindowRect(hwnd, &r);
    char text[512];
    std::snprintf(text, sizeof text,
                  "title=%s visible=%d iconic=%d zoomed=%d foreground=%d style=%08lx "
                  "exstyle=%08lx at=%ld,%ld size=%ldx%ld",
                  utf8(title).c_str(), IsWindowVisible(hwnd) ? 1 : 0, IsIconic(hwnd) ? 1 : 0,
                  IsZoomed(hwnd) ? 1 : 0, GetForegroundWindow() == hwnd ? 1 : 0,
                  static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_STYLE)),
                  static_cast<unsigned long>(GetWindowLongW(hwnd, GWL_EXSTYLE)), r.left, r.top,
                  r.right - r.left, r.bottom - r.top);
    return text;
}

// The environment given to the app's completion handler. It makes views and response objects;
// every other member comes from the not-implemented base.
class Environment final : public ComObject<Environment, NotImplemented_ICoreWebView2Environment> {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2Environment)) {
            *out = static_cast<ICoreWebView2Environment*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override {
        auto done = Com<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
        // An asked-for failure reaches the app through its handler, while the call itself still
        // returns S_OK.
        if (const HRESULT fail = failure_asked(L"NORVANE_STANDIN_CONTROLLER_FAILS"); FAILED(fail)) {
            record("controller-failed " + hex(fail));
            later([done, fail] { done->Invoke(fail, nullptr); });
            return S_OK;
        }
        // The new view's index is its position in views(), so the first view is 0.
        const int index = static_cast<int>(views().size());
        auto view =
            Com<View>::adopt(new View(index, parent, Com<ICoreWebView2Environment>::share(this)));
        views().push_back(view.get());
        view->AddRef(); // the list keeps its own
        record("controller " + std::to_string(index) + " " + window_facts(parent));
        // The handler is passed to later rather than invoked inside the app's own
        // CreateCoreWebView2Controller call.
        later([done, view] {
            // The same object is both controller and web view, so it is handed over as its
            // Controller2 interface.
            done->Invoke(S_OK, static_cast<ICoreWebView2Controller2*>(view.get()));
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                              ICoreWebView2WebResourceResponse** out) override {
        const auto response = make_response(content, status, reason, headers);
        // An out parameter carries a reference for the caller, so one is added before the raw
        // pointer leaves.
        response->AddRef();
        *out = response.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
        *version = norvane::shell::webview2::co_string(L"0.0.0.0 stand-in");
        return S_OK;
    }
};

// Builds text such as "target=X scheme=Y secure=1 authority=0 origin=Z" from the options. Every
// string and array it gets from them is freed with CoTaskMemFree, and each registration is
// released.
std::string options_facts(ICoreWebView2EnvironmentOptions* options) {
    if (!options) return "options=none";
    std::string facts;
    LPWSTR target = nullptr;
    if (SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&target)) && target) {
        facts += "target=" + utf8(target);
        CoTaskMemFree(target);
    }
    // Custom scheme registrations are only reachable through Options4; without it the text ends
    // with " schemes=none".
    Com<ICoreWebView2EnvironmentOptions4> four;
    options->QueryInterface(IID_ICoreWebView2EnvironmentOptions4,
                            reinterpret_cast<void**>(four.put()));
    if (!four) return facts + " schemes=none";
    UINT32 count = 0;
    ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
    if (FAILED(four->GetCustomSchemeRegistrations(&count, &schemes)))
        return facts + " schemes=failed";
    for (UINT32 i = 0; i < count; ++i) {
        LPWSTR name = nullptr;
        BOOL secure = FALSE, authority = FALSE;
        schemes[i]->get_SchemeName(&name);
        schemes[i]->get_TreatAsSecure(&secure);
        schemes[i]->get_HasAuthorityComponent(&authority);
        facts += " scheme=" + utf8(name ? name : L"") + " secure=" + (secure ? "1" : "0") +
                 " authority=" + (authority ? "1" : "0");
        CoTaskMemFree(name);
        UINT32 n = 0;
        LPWSTR* origins = nullptr;
        if (SUCCEEDED(schemes[i]->GetAllowedOrigins(&n, &origins))) {
            for (UINT32 k = 0; k < n; ++k) {
                facts += " origin=" + utf8(origins[k]);
                CoTaskMemFree(origins[k]);
            }
            CoTaskMemFree(origins);
        }
        schemes[i]->Release();
    }
    CoTaskMemFree(schemes);
    return facts;
}

// atoi gives 0 for text that is not a number, so a bad index names view 0; a negative one becomes
// a huge size_t and finds no view.
View* view_at(const std::string& index) {
    const size_t i = static_cast<size_t>(std::atoi(index.c_str()));
    return i < views().size() ? views()[i] : nullptr;
}

} // namespace

// Runs one test command line. mark, browser-exited and windows take no index; every other verb
// reads a view index next. message, request, navigate and newwindow also read a URI, and message
// takes the rest of the line as its text.
void run_command(const std::string& line) {
    std::istringstream in(line);
    std::string verb, index, uri;
    in >> verb;
    if (verb == "mark") {
        // Lets a test read only what came after this point.
        return record(line);
    }
    if (verb == "browser-exited") {
        // As when the browser process dies: every view is closed, then each one hears it.
        record("browser-exited");
        // A copy, because a handler that creates a new view grows views() while the loop runs.
        const std::vector<View*> open = views();
        // Every view is closed before any handler hears of it, so the first handler already finds
        // them all gone.
        for (View* v : open)
            v->lose_browser();
        for (View* v : open)
            v->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED);
        return;
    }
    if (verb == "windows") {
        for (View* v : views())
            record("window " + std::to_string(v->index()) + " " + window_facts(v->parent()));
        return;
    }
    in >> index;
    View* view = view_at(index);
    // An unknown index is recorded, so a test sees the bad command instead of silence.
    if (!view) return record("no-view " + line);
    if (verb == "close") {
        // Posted rather than sent, so the frame closes through the app's own message loop as a
        // user's close would.
        PostMessageW(view->parent(), WM_CLOSE, 0, 0);
    } else if (verb == "reveal") {
        // Only for a picture of both frames: nothing in the app shows the overlay.
        ShowWindow(view->parent(), SW_SHOWNOACTIVATE);
    } else if (verb == "minimize") {
        ShowWindow(view->parent(), SW_MINIMIZE);
    } else if (verb == "restore") {
        ShowWindow(view->parent(), SW_RESTORE);
    } else if (verb == "render-exited") {
        view->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED);
    } else if (verb == "render-unresponsive") {
        view->process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    } else {
        in >> uri;
        std::string rest;
        std::getline(in, rest);
        // getline keeps the blank after the URI; only that one blank is dropped, so message text
        // keeps any further leading spaces.
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        if (verb == "message")
            view->page_message(uri, rest);
        else if (verb == "request")
            view->page_request(uri);
        else if (verb == "navigate")
            view->page_navigates(uri);
        else if (verb == "newwindow")
            view->page_opens_window(uri);
        else
            record("unknown-command " + line);
    }
}

} // namespace standin

// Exported under the loader's entry-point name, so the app that loads this DLL calls it to get an
// environment. The user-data folder and options are recorded on every call, before any failure.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR, PCWSTR user_data, ICoreWebView2EnvironmentOptions* options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    using namespace standin;
    record("environment user-data=" + (user_data ? utf8(user_data) : std::string("none")) + " " +
           options_facts(options));
    wchar_t fail[8];
    // As the real loader does when no runtime is installed.
    if (GetEnvironmentVariableW(L"NORVANE_STANDIN_NO_RUNTIME", fail, 8) > 0)
        return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // Test commands are taken through run_command from the first environment request on; the
    // no-runtime case returns before reaching this.
    start_commands(run_command);
    auto done = Com<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
    // The runtime reports the other failures through the handler.
    if (const HRESULT code = failure_asked(L"NORVANE_STANDIN_ENVIRONMENT_FAILS"); FAILED(code)) {
        record("environment-failed " + hex(code));
        // Other failures, like success, reach the app through its handler by way of later, while
        // the call returns S_OK.
        later([done, code] { done->Invoke(code, nullptr); });
        return S_OK;
    }
    auto environment = Com<ICoreWebView2Environment>::adopt(new Environment);
    later([done, environment] { done->Invoke(S_OK, environment.get()); });
    return S_OK;
}
