// The stand-in's WebView2Loader.dll entry point, its environment, and the test's commands.
#include <cstdio>
#include <sstream>

#include "objects.h"

namespace standin {

Com<ICoreWebView2WebResourceResponse> make_response(IStream* body, int status, LPCWSTR reason,
                                                    LPCWSTR headers);

std::vector<View*>& views() {
    static std::vector<View*> all;
    return all;
}

namespace {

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
        const int index = static_cast<int>(views().size());
        auto view =
            Com<View>::adopt(new View(index, parent, Com<ICoreWebView2Environment>::share(this)));
        views().push_back(view.get());
        view->AddRef(); // the list keeps its own
        record("controller " + std::to_string(index) + " " + window_facts(parent));
        auto done = Com<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler);
        later([done, view] {
            done->Invoke(S_OK, static_cast<ICoreWebView2Controller2*>(view.get()));
        });
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    CreateWebResourceResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers,
                              ICoreWebView2WebResourceResponse** out) override {
        const auto response = make_response(content, status, reason, headers);
        response->AddRef();
        *out = response.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* version) override {
        *version = norvane::shell::webview2::co_string(L"0.0.0.0 stand-in");
        return S_OK;
    }
};

std::string options_facts(ICoreWebView2EnvironmentOptions* options) {
    if (!options) return "options=none";
    std::string facts;
    LPWSTR target = nullptr;
    if (SUCCEEDED(options->get_TargetCompatibleBrowserVersion(&target)) && target) {
        facts += "target=" + utf8(target);
        CoTaskMemFree(target);
    }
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

View* view_at(const std::string& index) {
    const size_t i = static_cast<size_t>(std::atoi(index.c_str()));
    return i < views().size() ? views()[i] : nullptr;
}

} // namespace

void run_command(const std::string& line) {
    std::istringstream in(line);
    std::string verb, index, uri;
    in >> verb;
    if (verb == "mark") {
        // Lets a test read only what came after this point.
        return record(line);
    }
    if (verb == "windows") {
        for (View* v : views())
            record("window " + std::to_string(v->index()) + " " + window_facts(v->parent()));
        return;
    }
    in >> index;
    View* view = view_at(index);
    if (!view) return record("no-view " + line);
    if (verb == "close") {
        PostMessageW(view->parent(), WM_CLOSE, 0, 0);
    } else if (verb == "reveal") {
        // Only for a picture of both frames: nothing in the app shows the overlay.
        ShowWindow(view->parent(), SW_SHOWNOACTIVATE);
    } else if (verb == "minimize") {
        ShowWindow(view->parent(), SW_MINIMIZE);
    } else {
        in >> uri;
        std::string rest;
        std::getline(in, rest);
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
    start_commands(run_command);
    auto environment = Com<ICoreWebView2Environment>::adopt(new Environment);
    auto done = Com<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
    later([done, environment] { done->Invoke(S_OK, environment.get()); });
    return S_OK;
}
