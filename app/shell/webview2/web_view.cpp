// The one WebView2 environment and each window's web view: built-in pages on norvane://app,
// navigation and new windows refused, the bridge script, and page messages with call ids.
#include <charconv>
#include <filesystem>

#include <shlwapi.h>

#include "app/shell/pages.h"
#include "app/shell/webview2/webview2_backend.h"
#include "core/identity.h"
#include "platform/platform.h"
#include "platform/windows/wide.windows.h"

namespace norvane::shell::webview2 {

namespace {

using CreateEnvironment =
    HRESULT(STDAPICALLTYPE*)(PCWSTR, PCWSTR, ICoreWebView2EnvironmentOptions*,
                             ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler*);

// WebView2's own menu (back, reload, inspect) is of no use to these pages; text fields keep
// their edit menu.
constexpr char text_field_menu_only[] = R"((function () {
  document.addEventListener('contextmenu', (e) => {
    const t = e.target;
    const editable = t && (t.isContentEditable ||
      (t.closest && t.closest('input, textarea, [contenteditable=""], [contenteditable="true"]')));
    if (!editable) e.preventDefault();
  }, true);
})();)";

// One page call waiting for its answer: the page matches it by its id.
class CallAnswer final : public PendingAnswer {
  public:
    // Keeps the window's label and not a pointer to it, so a window closed before the answer comes
    // is found missing instead of being used.
    CallAnswer(WebView2Backend& backend, std::string label, std::string id)
        : backend_(backend), label_(std::move(label)), id_(std::move(id)) {}
    // Called later by the shell with the answer's JSON; it is posted back to the page that asked,
    // if that window and its view still exist.
    void deliver(std::string_view envelope) override {
        NativeWindow* w = backend_.find(label_);
        if (!w || !w->view) return; // the page went with its window
        // With id "7" and envelope {"ok":true}, the page receives {"id":7,"answer":{"ok":true}}.
        // The id goes in unquoted; page_message only makes it from a parsed number.
        const std::string json = "{\"id\":" + id_ + ",\"answer\":" + std::string(envelope) + "}";
        w->view->PostWebMessageAsJson(platform::to_wide(json).c_str());
    }

  private:
    WebView2Backend& backend_;
    std::string label_;
    std::string id_;
};

// "scheme://host/path?query#part" -> "/path".
std::string path_of(std::string_view uri) {
    const size_t scheme_end = uri.find("://");
    if (scheme_end == std::string_view::npos) return "/";
    const size_t slash = uri.find('/', scheme_end + 3);
    if (slash == std::string_view::npos) return "/";
    // With no '?' or '#', find_first_of gives npos, and substr then takes everything up to the
    // end.
    const auto path = uri.substr(slash, uri.find_first_of("?#", slash) - slash);
    return std::string(path);
}

// A found page becomes 200 with its headers, each as "Name: value\r\n", and its body copied into a
// memory stream. No page becomes 404 with an empty body and no headers.
Com<ICoreWebView2WebResourceResponse> page_response(ICoreWebView2Environment* environment,
                                                    const std::optional<PageResponse>& page) {
    Com<ICoreWebView2WebResourceResponse> response;
    std::wstring headers;
    Com<IStream> body;
    if (page) {
        for (const auto& [name, value] : page->headers)
            headers += platform::to_wide(name + ": " + value + "\r\n");
        body =
            Com<IStream>::adopt(SHCreateMemStream(reinterpret_cast<const BYTE*>(page->body.data()),
                                                  static_cast<UINT>(page->body.size())));
    }
    // If the runtime cannot make the response, it stays empty; the request handler then sets none.
    environment->CreateWebResourceResponse(
        body.get(), page ? 200 : 404, page ? L"OK" : L"Not Found", headers.c_str(), response.put());
    return response;
}

} // namespace

// The last run's browser can hold the data folder for a few seconds after an update restart.
constexpr int busy_retry_count = 12;
// Twelve tries at 500 ms wait up to six seconds for the earlier browser to let go of the folder.
constexpr UINT busy_retry_pause_ms = 500;
// A browser process that keeps ending is not worth starting again and again.
constexpr int runtime_restart_limit = 3;

// Runs for the first window, for each retry after retry_after's timer, and after restart_runtime.
// The data folder is worked out on the first call only, as
// %LOCALAPPDATA%\<app_identifier>\webview. Without LOCALAPPDATA it stays empty, and null is
// passed, so the runtime picks its own folder.
void WebView2Backend::start_environment() {
    auto create = reinterpret_cast<CreateEnvironment>(reinterpret_cast<void*>(
        GetProcAddress(loader_, "CreateCoreWebView2EnvironmentWithOptions")));
    // One user data folder for both windows: they share page storage (language, accent).
    if (data_folder_.empty())
        if (auto local = platform::env("LOCALAPPDATA"))
            data_folder_ = (std::filesystem::path(platform::to_wide(*local)) /
                            platform::to_wide(app_identifier) / L"webview")
                               .wstring();
    // Options carry the registered page scheme; they must be passed to every creation, retries
    // included.
    const auto options = environment_options();
    const auto done = handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
        [this](HRESULT result, ICoreWebView2Environment* environment) {
            environment_ready(result, environment);
            return S_OK;
        });
    const HRESULT started = create(nullptr, data_folder_.empty() ? nullptr : data_folder_.c_str(),
                                   options.get(), done.get());
    // A synchronous failure takes the same path as an asynchronous one, so the waiting and failure
    // messages apply to both.
    if (FAILED(started)) environment_ready(started, nullptr);
}

// A success without an environment is treated as E_POINTER. A busy folder is retried up to
// busy_retry_count times, each after a pause. Any other failure, or the last busy one, ends the
// process through start_failed, so the lines after it run only on success.
void WebView2Backend::environment_ready(HRESULT result, ICoreWebView2Environment* environment) {
    if (FAILED(result) || !environment) {
        const HRESULT code = FAILED(result) ? result : E_POINTER;
        if (classify_start_failure(code) == StartFailure::folder_busy &&
            busy_retries_ < busy_retry_count) {
            ++busy_retries_;
            retry_after(message_window_, busy_retry_pause_ms);
            return;
        }
        start_failed(code, data_folder_);
    }
    // From here on, create_window attaches new windows at once instead of waiting.
    environment_ = Com<ICoreWebView2Environment>::share(environment);
    // Clearing this lets a later browser exit trigger another restart.
    restarting_ = false;
    // Windows that are already destroyed (hwnd null) get no view.
    for (auto& [label, window] : windows_)
        if (window->hwnd) attach_view(*window);
}

void WebView2Backend::retry_environment() {
    start_environment();
}

// Called only for the current view of a live window; the ProcessFailed handler filters out old
// views.
void WebView2Backend::process_failed(NativeWindow& window, COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    switch (kind) {
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
    case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
        // The runtime shows an error page (or a frozen one): the page's own state lives in
        // page storage, so loading it again is all it takes.
        if (window.view && window.scripts_in && window.page_wanted) window.view->Reload();
        break;
    case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
        // Every web view is closed with it; each window reports it, one restart serves all.
        restart_runtime();
        break;
    default:
        // GPU, utility and frame processes come back by themselves.
        break;
    }
}

// The guard lets several windows report the same browser exit while only one restart runs. The
// count goes up before the check: restarts 1 to 3 go ahead, and the fourth ends the process
// through browser_keeps_failing.
void WebView2Backend::restart_runtime() {
    if (restarting_) return;
    if (++runtime_restarts_ > runtime_restart_limit) browser_keeps_failing();
    restarting_ = true;
    for (auto& [label, window] : windows_) {
        if (window->controller) window->controller->Close();
        window->view = {};
        window->controller = {};
        window->composition_controller = {};
        // The new view has no bridge yet: clearing this holds the page back until its script is
        // in. page_wanted is kept, so the page loads again by itself.
        window->scripts_in = false;
        // Forgets what the old controller was told, so the new one is not assumed to be shown
        // already.
        window->view_visible = false;
    }
    environment_ = {};
    start_environment();
}

// Asks the environment for a controller for one window; the work goes on in callbacks that look
// the window up by label, since it may be closed before they run.
void WebView2Backend::attach_view(NativeWindow& window) {
    const std::string label = window.config.label;
    // Both kinds of controller end here: the view is set up the same way.
    auto adopt = [this, label](HRESULT result, Com<ICoreWebView2Controller> controller) {
        NativeWindow* w = find(label);
        if (!w) return; // closed meanwhile
        // A failed controller first gets a fresh environment, while restarts are below the limit
        // and the folder is not busy; otherwise start_failed ends the process, so the lines below
        // run only with a controller.
        if (FAILED(result) || !controller) {
            const HRESULT code = FAILED(result) ? result : E_POINTER;
            // A runtime updated meanwhile may have removed the environment's version: a
            // new environment uses the current one. Not for a folder held elsewhere.
            if (classify_start_failure(code) != StartFailure::folder_busy &&
                runtime_restarts_ < runtime_restart_limit) {
                restart_runtime();
                return;
            }
            start_failed(code, data_folder_);
        }
        w->controller = controller;
        // The view comes from the controller; prepare_view then sets it up and loads the page once
        // its scripts are in.
        controller->get_CoreWebView2(w->view.put());
        prepare_view(*w, environment_.get());
    };
    // The composed path is used only when the window has a composition and the environment
    // supports it; otherwise the window gets an ordinary windowed controller below.
    if (window.composition) {
        if (auto composing =
                environment_.query<ICoreWebView2Environment3>(IID_ICoreWebView2Environment3)) {
            const auto done =
                handler<ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler>(
                    IID_ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler,
                    [this, label, adopt](HRESULT result,
                                         ICoreWebView2CompositionController* composed) {
                        NativeWindow* w = find(label);
                        Com<ICoreWebView2Controller> controller;
                        // If the window is gone, its composition is missing, or creation failed,
                        // controller stays empty and adopt handles it: it returns for a gone
                        // window and otherwise treats it as a failure.
                        if (w && SUCCEEDED(result) && composed && w->composition) {
                            w->composition_controller =
                                Com<ICoreWebView2CompositionController>::share(composed);
                            // The web view draws into the window's visual; the commit makes that
                            // take effect.
                            composed->put_RootVisualTarget(w->composition->visual.get());
                            w->composition->device->Commit();
                            controller = w->composition_controller.query<ICoreWebView2Controller>(
                                IID_ICoreWebView2Controller);
                        }
                        adopt(result, controller);
                        return S_OK;
                    });
            composing->CreateCoreWebView2CompositionController(window.hwnd, done.get());
            return;
        }
    }
    const auto done = handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(
        IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
        [adopt](HRESULT result, ICoreWebView2Controller* controller) {
            adopt(result, Com<ICoreWebView2Controller>::share(controller));
            return S_OK;
        });
    environment_->CreateCoreWebView2Controller(window.hwnd, done.get());
}

// Empty while the window has no view or is destroyed; otherwise the runtime's current source
// address.
std::string WebView2Backend::page_address(const NativeWindow& window) const {
    if (!window.view || !window.hwnd) return {};
    LPWSTR source = nullptr;
    window.view->get_Source(&source);
    return take_string(source);
}

// Worked example: "12:{\"a\":1}" gives id 12 and the text {"a":1}. Text without a colon, or with
// anything but digits before it (":x", "a:x"), is dropped with no answer. Leading zeros vanish:
// "007:x" is answered with id 7.
void WebView2Backend::page_message(NativeWindow& window, const std::string& source,
                                   const std::string& text) {
    // "<id>:<message>": WebView2 messages have no reply, so the answer names the call.
    const size_t colon = text.find(':');
    unsigned long long id = 0;
    if (colon == std::string::npos ||
        std::from_chars(text.data(), text.data() + colon, id).ptr != text.data() + colon)
        return; // nothing to answer to
    PageMessage message;
    message.label = window.config.label;
    message.page_address = source;
    message.text = text.substr(colon + 1);
    // The host gets the window's label and page address, and answers later through CallAnswer,
    // which may outlive this call.
    host_->page_message(std::move(message), std::make_shared<CallAnswer>(*this, window.config.label,
                                                                         std::to_string(id)));
}

// Runs once per new view, after every environment start or restart. It sets it up, then registers
// every handler with the label instead of the window, so that a callback for a closed window finds
// nothing.
void prepare_view(NativeWindow& w, ICoreWebView2Environment* environment) {
    ICoreWebView2* view = w.view.get();
    WebView2Backend& backend = *w.backend;
    const std::string label = w.config.label;

    Com<ICoreWebView2Settings> settings;
    if (SUCCEEDED(view->get_Settings(settings.put())) && settings) {
        // Developer tools follow the automation option.
        settings->put_AreDevToolsEnabled(backend.devtools());
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_IsZoomControlEnabled(FALSE);
        settings->put_AreHostObjectsAllowed(FALSE);
        settings->put_IsWebMessageEnabled(TRUE);
        settings->put_AreDefaultScriptDialogsEnabled(TRUE);
    }
    // A desktop app has no reload, print, find, zoom or history: keys, pinch and swipe off.
    if (auto keys = settings.query<ICoreWebView2Settings3>(IID_ICoreWebView2Settings3))
        keys->put_AreBrowserAcceleratorKeysEnabled(FALSE);
    if (auto pinch = settings.query<ICoreWebView2Settings5>(IID_ICoreWebView2Settings5))
        pinch->put_IsPinchZoomEnabled(FALSE);
    if (auto swipe = settings.query<ICoreWebView2Settings6>(IID_ICoreWebView2Settings6))
        swipe->put_IsSwipeNavigationEnabled(FALSE);
    if (auto controller2 =
            w.controller.query<ICoreWebView2Controller2>(IID_ICoreWebView2Controller2)) {
        // The fields are alpha, red, green, blue. 0x112233 gives {255, 0x11, 0x22, 0x33}; each
        // cast keeps the lowest eight bits.
        COREWEBVIEW2_COLOR colour{0, 0, 0, 0}; // see-through: the overlay
        if (w.config.background_rgb) {
            const unsigned rgb = *w.config.background_rgb;
            colour = {255, static_cast<BYTE>(rgb >> 16), static_cast<BYTE>(rgb >> 8),
                      static_cast<BYTE>(rgb)};
        }
        controller2->put_DefaultBackgroundColor(colour);
    }

    // Each registration writes its token here; none is kept for removal.
    EventRegistrationToken token;
    // Only requests under the built-in origin reach the handler below; any other address goes to
    // the network as usual.
    const std::wstring filter = platform::to_wide(std::string(page_origin) + "/*");
    view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    // The handler keeps its own hold on the environment, since it makes responses long after this
    // function returns.
    view->add_WebResourceRequested(
        handler<ICoreWebView2WebResourceRequestedEventHandler>(
            IID_ICoreWebView2WebResourceRequestedEventHandler,
            [&backend, environment = Com<ICoreWebView2Environment>::share(environment)](
                ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                Com<ICoreWebView2WebResourceRequest> request;
                LPWSTR raw = nullptr;
                // A request whose address cannot be read gets no response from here and goes on as
                // the runtime would handle it.
                if (FAILED(args->get_Request(request.put())) || !request ||
                    FAILED(request->get_Uri(&raw)))
                    return S_OK;
                const std::string uri = take_string(raw);
                const auto page = backend.host().page_request(uri, path_of(uri));
                const auto response = page_response(environment.get(), page);
                if (response) args->put_Response(response.get());
                return S_OK;
            })
            .get(),
        &token);

    // Only our own pages load; the rest goes through open_link, never into this view.
    view->add_NavigationStarting(
        handler<ICoreWebView2NavigationStartingEventHandler>(
            IID_ICoreWebView2NavigationStartingEventHandler,
            [](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                LPWSTR raw = nullptr;
                args->get_Uri(&raw);
                // Any address that is not built in is cancelled before it loads, including ones
                // the page itself starts.
                if (!is_builtin_address(take_string(raw))) args->put_Cancel(TRUE);
                return S_OK;
            })
            .get(),
        &token);
    view->add_NavigationCompleted(
        handler<ICoreWebView2NavigationCompletedEventHandler>(
            IID_ICoreWebView2NavigationCompletedEventHandler,
            [&backend, label](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
                BOOL success = FALSE;
                if (args) args->get_IsSuccess(&success);
                // Only successful loads of a window that still exists are reported to the host.
                if (success && backend.find(label)) backend.host().page_loaded(label);
                return S_OK;
            })
            .get(),
        &token);
    // Handled without a new view: nothing opens.
    view->add_NewWindowRequested(
        handler<ICoreWebView2NewWindowRequestedEventHandler>(
            IID_ICoreWebView2NewWindowRequestedEventHandler,
            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                args->put_Handled(TRUE);
                return S_OK;
            })
            .get(),
        &token);
    view->add_WebMessageReceived(
        handler<ICoreWebView2WebMessageReceivedEventHandler>(
            IID_ICoreWebView2WebMessageReceivedEventHandler,
            [&backend, label](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
                NativeWindow* window = backend.find(label);
                if (!window) return S_OK;
                LPWSTR source = nullptr, text = nullptr;
                args->get_Source(&source);
                std::string page = take_string(source);
                // Anything but a string is not ours: answered as malformed by the shell.
                if (FAILED(args->TryGetWebMessageAsString(&text)) || !text) return S_OK;
                backend.page_message(*window, page, take_string(text));
                return S_OK;
            })
            .get(),
        &token);

    // Both scripts run before the page's own; the page loads once they are in.
    view->AddScriptToExecuteOnDocumentCreated(platform::to_wide(text_field_menu_only).c_str(),
                                              nullptr);
    // Only this script's completion lets the page load: it marks the scripts as in and navigates
    // if the page was already asked for.
    view->AddScriptToExecuteOnDocumentCreated(
        platform::to_wide(bridge_script(label)).c_str(),
        handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>(
            IID_ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler,
            [&backend, label](HRESULT, LPCWSTR) {
                if (NativeWindow* window = backend.find(label)) {
                    window->scripts_in = true;
                    window->load_when_ready();
                }
                return S_OK;
            })
            .get());

    // Only this view's own failures count: an old view may still report after a restart.
    view->add_ProcessFailed(
        handler<ICoreWebView2ProcessFailedEventHandler>(
            IID_ICoreWebView2ProcessFailedEventHandler,
            [&backend, label](ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) {
                NativeWindow* window = backend.find(label);
                COREWEBVIEW2_PROCESS_FAILED_KIND kind;
                // Events without arguments, or whose kind cannot be read, are ignored as well.
                if (!window || window->view.get() != sender || !args ||
                    FAILED(args->get_ProcessFailedKind(&kind)))
                    return S_OK;
                backend.process_failed(*window, kind);
                return S_OK;
            })
            .get(),
        &token);

    // Sizes the view to the client area now, before any resize message arrives.
    w.fit_view();
}

// Called from load_page and from the bridge script's completion, and it navigates whichever of the
// two comes last. For example, if load_page comes first it does nothing, and the completion then
// navigates. Each call that finds both flags set navigates again.
void NativeWindow::load_when_ready() {
    if (page_wanted && scripts_in && view)
        view->Navigate(platform::to_wide(page_url(config.page)).c_str());
}

} // namespace norvane::shell::webview2
