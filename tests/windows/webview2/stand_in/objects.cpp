/*
 * Implements the WebView2 objects the loader hands to the app: View, which is at once the
 * controller and the core web view, its Settings, and the argument objects passed to event
 * handlers. Nothing renders; each call the app makes becomes one line through record, tagged with
 * the view's index, and a grey child window marks where web content would sit. Test commands reach
 * a View through page_message, page_request, page_navigates, page_opens_window and process_failed.
 * Each builds one argument object, calls every subscribed handler in order and records what they
 * decided. Navigate and Reload pass through page_navigates and, unless it is cancelled, through
 * complete, which fires NavigationCompleted.
 */
#include "objects.h"

#include <cstdio>

namespace standin {

namespace {

// The shared QueryInterface body. IUnknown and the one named interface both get the same pointer
// cast to I, with a reference added; anything else gets null and E_NOINTERFACE.
template <class I, class Self> HRESULT answer(Self* self, REFIID wanted, REFIID iid, void** out) {
    if (IsEqualIID(wanted, IID_IUnknown) || IsEqualIID(wanted, iid)) {
        *out = static_cast<I*>(self);
        self->AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Every string handed out through an out parameter here is made by co_string.
LPWSTR copy(const std::wstring& text) {
    return norvane::shell::webview2::co_string(text);
}

// Carriage returns and line feeds become '|' so text fits on one record line, e.g. "A: 1\r\nB: 2"
// becomes "A: 1||B: 2".
std::string one_line(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n') c = '|';
    return text;
}

// What a WebResourceRequested handler reads: the URI the test gave, and always the method GET.
class Request final : public ComObject<Request, NotImplemented_ICoreWebView2WebResourceRequest> {
  public:
    explicit Request(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2WebResourceRequest>(this, iid,
                                                       IID_ICoreWebView2WebResourceRequest, out);
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = copy(uri_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Method(LPWSTR* method) override {
        *method = copy(L"GET");
        return S_OK;
    }

  private:
    std::wstring uri_;
};

// Keeps what the app passed to CreateWebResourceResponse so a test can see it; the body stream is
// held but not read until describe.
class Response final : public ComObject<Response, NotImplemented_ICoreWebView2WebResourceResponse> {
  public:
    Response(IStream* body, int status, std::wstring reason, std::wstring headers)
        : body_(Com<IStream>::share(body)), status_(status), reason_(std::move(reason)),
          headers_(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2WebResourceResponse>(this, iid,
                                                        IID_ICoreWebView2WebResourceResponse, out);
    }
    HRESULT STDMETHODCALLTYPE get_StatusCode(int* status) override {
        *status = status_;
        return S_OK;
    }
    // What a page would receive, on one line.
    std::string describe() {
        size_t length = 0;
        if (body_) {
            LARGE_INTEGER zero{};
            // Rewinds first, so the whole body is counted even if the app or an earlier describe
            // has already read it.
            body_->Seek(zero, STREAM_SEEK_SET, nullptr);
            char buffer[4096];
            ULONG n = 0;
            // Reads 4096 bytes at a time until Read fails or returns nothing, keeping only the
            // length; a 10000-byte body takes reads of 4096, 4096 and 1808, giving body=10000.
            while (SUCCEEDED(body_->Read(buffer, sizeof buffer, &n)) && n > 0)
                length += n;
        }
        // For example, "200 OK body=5 headers=Content-Type: text/html".
        return std::to_string(status_) + " " + utf8(reason_) + " body=" + std::to_string(length) +
               " headers=" + one_line(utf8(headers_));
    }

  private:
    Com<IStream> body_;
    int status_;
    std::wstring reason_;
    std::wstring headers_;
};

// One argument object is shared by every handler in a WebResourceRequested round, so a later
// put_Response replaces an earlier one.
class ResourceArgs final
    : public ComObject<ResourceArgs, NotImplemented_ICoreWebView2WebResourceRequestedEventArgs> {
  public:
    explicit ResourceArgs(std::wstring uri)
        : request_(Com<Request>::adopt(new Request(std::move(uri)))) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2WebResourceRequestedEventArgs>(
            this, iid, IID_ICoreWebView2WebResourceRequestedEventArgs, out);
    }
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
        request_->AddRef();
        *request = request_.get();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
        response_ = Com<ICoreWebView2WebResourceResponse>::share(response);
        return S_OK;
    }
    // Every request is reported as a document load.
    HRESULT STDMETHODCALLTYPE get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* c) override {
        *c = COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT;
        return S_OK;
    }
    std::string describe() const {
        // Only our own response objects come back from CreateWebResourceResponse.
        return response_ ? static_cast<Response*>(response_.get())->describe() : "none";
    }

  private:
    Com<Request> request_;
    Com<ICoreWebView2WebResourceResponse> response_;
};

// Every navigation that goes ahead completes at once: nothing renders here.
class NavigationDone final
    : public ComObject<NavigationDone, NotImplemented_ICoreWebView2NavigationCompletedEventArgs> {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2NavigationCompletedEventArgs>(
            this, iid, IID_ICoreWebView2NavigationCompletedEventArgs, out);
    }
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* success) override {
        *success = TRUE;
        return S_OK;
    }
};

// A handler cancels with put_Cancel(TRUE). All handlers share one object, so the last handler to
// set it decides, and get_Cancel shows a handler what earlier ones chose.
class NavigationArgs final
    : public ComObject<NavigationArgs, NotImplemented_ICoreWebView2NavigationStartingEventArgs> {
  public:
    explicit NavigationArgs(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2NavigationStartingEventArgs>(
            this, iid, IID_ICoreWebView2NavigationStartingEventArgs, out);
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = copy(uri_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
        cancel_ = cancel;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Cancel(BOOL* cancel) override {
        *cancel = cancel_;
        return S_OK;
    }
    bool cancelled() const { return cancel_; }

  private:
    std::wstring uri_;
    BOOL cancel_ = FALSE;
};

class NewWindowArgs final
    : public ComObject<NewWindowArgs, NotImplemented_ICoreWebView2NewWindowRequestedEventArgs> {
  public:
    explicit NewWindowArgs(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2NewWindowRequestedEventArgs>(
            this, iid, IID_ICoreWebView2NewWindowRequestedEventArgs, out);
    }
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override {
        *uri = copy(uri_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
        handled_ = handled;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* view) override {
        // A non-null view counts as opening a window; a later null clears that again.
        opened_ = view != nullptr;
        return S_OK;
    }
    // Without a handler's "handled", the runtime would open a browser window.
    bool opens() const { return opened_ || !handled_; }

  private:
    std::wstring uri_;
    BOOL handled_ = FALSE;
    bool opened_ = false;
};

class MessageArgs final
    : public ComObject<MessageArgs, NotImplemented_ICoreWebView2WebMessageReceivedEventArgs> {
  public:
    MessageArgs(std::wstring source, std::wstring text)
        : source_(std::move(source)), text_(std::move(text)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2WebMessageReceivedEventArgs>(
            this, iid, IID_ICoreWebView2WebMessageReceivedEventArgs, out);
    }
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override {
        *source = copy(source_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override {
        *text = copy(text_);
        return S_OK;
    }

  private:
    std::wstring source_;
    std::wstring text_;
};

class ProcessFailedArgs final
    : public ComObject<ProcessFailedArgs, NotImplemented_ICoreWebView2ProcessFailedEventArgs> {
  public:
    explicit ProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        return answer<ICoreWebView2ProcessFailedEventArgs>(
            this, iid, IID_ICoreWebView2ProcessFailedEventArgs, out);
    }
    HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
        *kind = kind_;
        return S_OK;
    }

  private:
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// The runtime's own filter match: '*' stands for any run of characters.
bool matches(std::wstring_view pattern, std::wstring_view uri) {
    if (pattern.empty()) return uri.empty();
    if (pattern[0] == L'*') {
        for (size_t i = 0; i <= uri.size(); ++i)
            if (matches(pattern.substr(1), uri.substr(i))) return true;
        return false;
    }
    // Any other character must equal the next URI character exactly, case included.
    return !uri.empty() && pattern[0] == uri[0] && matches(pattern.substr(1), uri.substr(1));
}

// Keeps the handler for as long as the view lives; the token is its place in the list.
template <class Handler>
HRESULT subscribe(std::vector<Com<Handler>>& list, Handler* h, EventRegistrationToken* token) {
    // Handlers are kept in subscription order and never removed here; the token is the list's new
    // size, so the first handler gets 1.
    list.push_back(Com<Handler>::share(h));
    token->value = static_cast<int64_t>(list.size());
    return S_OK;
}

} // namespace

// Asked for versions 2 to 6, it answers with the IID requested, pointing at the Settings6
// interface. Any other IID falls to the check for IUnknown and the base ICoreWebView2Settings.
HRESULT STDMETHODCALLTYPE Settings::QueryInterface(REFIID iid, void** out) {
    // Every version up to 6 is the same object, as in the runtime.
    for (const IID* known :
         {&IID_ICoreWebView2Settings2, &IID_ICoreWebView2Settings3, &IID_ICoreWebView2Settings4,
          &IID_ICoreWebView2Settings5, &IID_ICoreWebView2Settings6})
        if (IsEqualIID(iid, *known)) return answer<ICoreWebView2Settings6>(this, iid, iid, out);
    return answer<ICoreWebView2Settings6>(this, iid, IID_ICoreWebView2Settings, out);
}

// Each setting the app puts is recorded as "setting INDEX name=1" or "=0" and accepted; no value
// is stored.
HRESULT Settings::set(const char* name, BOOL value) {
    record("setting " + std::to_string(index_) + " " + name + "=" + (value ? "1" : "0"));
    return S_OK;
}

View::View(int index, HWND parent, Com<ICoreWebView2Environment> environment)
    : index_(index), parent_(parent), environment_(std::move(environment)) {}

// For example, tag("bounds") on view 2 gives "bounds 2".
std::string View::tag(const char* what) const {
    return std::string(what) + " " + std::to_string(index_);
}

// Both controller versions and the core web view are this one object, so a pointer from either
// side reaches the same state and the same reference count.
HRESULT STDMETHODCALLTYPE View::QueryInterface(REFIID iid, void** out) {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2)) {
        *out = static_cast<ICoreWebView2*>(this);
    } else if (IsEqualIID(iid, IID_ICoreWebView2Controller) ||
               IsEqualIID(iid, IID_ICoreWebView2Controller2)) {
        *out = static_cast<ICoreWebView2Controller2*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

// visible_ is kept even before the child window exists, so place_child can show the window the
// moment it creates it.
HRESULT STDMETHODCALLTYPE View::put_IsVisible(BOOL visible) {
    record(tag("view-visible") + " " + (visible ? "1" : "0"));
    visible_ = visible;
    // SW_SHOWNA shows the window without activating it, so focus stays with the frame.
    if (child_) ShowWindow(child_, visible ? SW_SHOWNA : SW_HIDE);
    return S_OK;
}

// RECT{10,20,810,620} is recorded as "bounds N 800x600 at=10,20".
HRESULT STDMETHODCALLTYPE View::put_Bounds(RECT r) {
    record(tag("bounds") + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top) + " at=" + std::to_string(r.left) + "," +
           std::to_string(r.top));
    place_child(r);
    return S_OK;
}

namespace {

// Grey, so a picture shows where the view lies inside its frame.
LRESULT CALLBACK child_procedure(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
    // Fills the client area grey with a centred label; the brush is made and deleted on every
    // paint.
    if (msg == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH brush = CreateSolidBrush(RGB(0x3a, 0x3a, 0x44));
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xe4, 0xe4, 0xe7));
        DrawTextW(dc, L"web view (stand-in)", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &paint);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wparam, lparam);
}

} // namespace

// The first bounds create the child window in that place, and later bounds move and resize it.
// After Close or lose_browser no window is made again.
void View::place_child(const RECT& r) {
    if (closed_) return;
    if (!child_) {
        // The class is registered once per process, by the first view that gets bounds; if
        // registration fails, CreateWindowExW simply returns null.
        static const bool registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = child_procedure;
            wc.lpszClassName = L"NorvaneStandInView";
            wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            return RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        // Created without WS_VISIBLE, so it stays hidden until put_IsVisible(TRUE) has been seen.
        child_ = CreateWindowExW(0, L"NorvaneStandInView", L"", WS_CHILD | WS_CLIPSIBLINGS, r.left,
                                 r.top, r.right - r.left, r.bottom - r.top, parent_, nullptr,
                                 nullptr, nullptr);
        if (child_ && visible_) ShowWindow(child_, SW_SHOWNA);
        return;
    }
    SetWindowPos(child_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// The controller's web view is this same object, with a reference added for the caller.
HRESULT STDMETHODCALLTYPE View::get_CoreWebView2(ICoreWebView2** view) {
    *view = static_cast<ICoreWebView2*>(this);
    AddRef();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) {
    record(tag("focus"));
    return S_OK;
}

// After Close, place_child makes no window, complete records no load, and Reload fails with
// ERROR_INVALID_STATE.
HRESULT STDMETHODCALLTYPE View::Close() {
    closed_ = true;
    if (child_ && IsWindow(child_)) DestroyWindow(child_);
    child_ = nullptr;
    record(tag("closed"));
    return S_OK;
}

// Transparent white, for example, is recorded as " alpha=0 rgb=ffffff".
HRESULT STDMETHODCALLTYPE View::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR c) {
    char text[64];
    std::snprintf(text, sizeof text, " alpha=%u rgb=%02x%02x%02x", c.A, c.R, c.G, c.B);
    record(tag("background") + text);
    return S_OK;
}

// A new Settings object on every call, carrying this view's index for its record lines.
HRESULT STDMETHODCALLTYPE View::get_Settings(ICoreWebView2Settings** settings) {
    *settings = new Settings(index_);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::get_Source(LPWSTR* uri) {
    *uri = copy(source_);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::Navigate(LPCWSTR uri) {
    // The URI is copied because the caller's string need not outlive this call, and self keeps the
    // view alive until the deferred step runs.
    const std::wstring target = uri;
    record(tag("navigate") + " " + utf8(target));
    Com<View> self = Com<View>::share(this);
    // A navigation the app starts goes through NavigationStarting like any other.
    later([self, target] {
        // The navigation completes only if no NavigationStarting handler cancelled it.
        if (self->page_navigates(utf8(target))) self->complete(target);
    });
    return S_OK;
}

// Sets the source and fires NavigationCompleted, always reported as a success; a closed view does
// neither.
void View::complete(const std::wstring& target) {
    if (closed_) return;
    source_ = target;
    record(tag("loaded") + " " + utf8(target));
    Com<NavigationDone> done = Com<NavigationDone>::adopt(new NavigationDone());
    for (auto& h : completed_)
        h->Invoke(this, done.get());
}

HRESULT STDMETHODCALLTYPE View::Reload() {
    if (closed_) return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    record(tag("reload") + " " + utf8(source_));
    Com<View> self = Com<View>::share(this);
    // A reload is a navigation to the same page.
    later([self] {
        // source_ is read when the deferred step runs, not when Reload was called.
        if (self->page_navigates(utf8(self->source_))) self->complete(self->source_);
    });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                                  EventRegistrationToken* token) {
    return subscribe(failed_, h, token);
}

// Records the failure, then calls each ProcessFailed handler with the same argument object; this
// happens even on a closed view.
void View::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    record(tag("process-failed") + " kind=" + std::to_string(kind));
    Com<ProcessFailedArgs> args = Com<ProcessFailedArgs>::adopt(new ProcessFailedArgs(kind));
    // A copy: a handler may close this view and drop its handlers.
    const auto handlers = failed_;
    for (auto& h : handlers)
        h->Invoke(this, args.get());
}

// Unlike Close, this records nothing: the browser-exited command writes one line for all views.
void View::lose_browser() {
    closed_ = true;
    // The runtime's window goes with its browser process.
    if (child_ && IsWindow(child_)) DestroyWindow(child_);
    child_ = nullptr;
}

HRESULT STDMETHODCALLTYPE View::add_NavigationStarting(
    ICoreWebView2NavigationStartingEventHandler* h, EventRegistrationToken* token) {
    return subscribe(navigation_, h, token);
}

HRESULT STDMETHODCALLTYPE View::add_NavigationCompleted(
    ICoreWebView2NavigationCompletedEventHandler* h, EventRegistrationToken* token) {
    return subscribe(completed_, h, token);
}

HRESULT STDMETHODCALLTYPE View::add_NewWindowRequested(
    ICoreWebView2NewWindowRequestedEventHandler* h, EventRegistrationToken* token) {
    return subscribe(new_window_, h, token);
}

HRESULT STDMETHODCALLTYPE View::add_WebMessageReceived(
    ICoreWebView2WebMessageReceivedEventHandler* h, EventRegistrationToken* token) {
    return subscribe(messages_, h, token);
}

HRESULT STDMETHODCALLTYPE View::add_WebResourceRequested(
    ICoreWebView2WebResourceRequestedEventHandler* h, EventRegistrationToken* token) {
    return subscribe(resources_, h, token);
}

HRESULT STDMETHODCALLTYPE View::AddWebResourceRequestedFilter(
    const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) {
    // Filters are kept in order with their context, but page_request matches only the pattern, so
    // the context is recorded and never checked.
    filters_.emplace_back(uri, context);
    record(tag("filter") + " " + utf8(uri) + " context=" + std::to_string(context));
    return S_OK;
}

// Records what a test checks about an injected script: its length, whether it mentions
// window.bridge and chrome.webview, and the label from "const label = '...'".
HRESULT STDMETHODCALLTYPE View::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) {
    const std::string text = utf8(script);
    std::string label = "-";
    // 15 is the length of "const label = '", so the label runs from just after that quote to the
    // next one; "const label = 'main'" gives main. With no closing quote, find returns npos and
    // substr takes the rest of the script.
    if (size_t at = text.find("const label = '"); at != std::string::npos)
        label = text.substr(at + 15, text.find('\'', at + 15) - at - 15);
    record(tag("script") + " chars=" + std::to_string(text.size()) + " bridge=" +
           (text.find("window.bridge") != std::string::npos ? "1" : "0") + " label=" + label +
           " ids=" + (text.find("chrome.webview") != std::string::npos ? "1" : "0"));
    if (h) {
        Com<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler> done =
            Com<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(h);
        // The script id handed back is the view index as text, e.g. L"2" for view 2; it is
        // captured by value so it outlives this call.
        const std::wstring id = std::to_wstring(index_);
        later([done, id] { done->Invoke(S_OK, id.c_str()); });
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::ExecuteScript(LPCWSTR script,
                                              ICoreWebView2ExecuteScriptCompletedHandler*) {
    // Scripts are recorded on one line and never run, and the completion handler is never called.
    record(tag("execute") + " " + one_line(utf8(script)));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::PostWebMessageAsJson(LPCWSTR json) {
    record(tag("post-json") + " " + utf8(json));
    return S_OK;
}

HRESULT STDMETHODCALLTYPE View::PostWebMessageAsString(LPCWSTR text) {
    record(tag("post-string") + " " + utf8(text));
    return S_OK;
}

void View::page_message(const std::string& source, const std::string& text) {
    // Every WebMessageReceived handler gets the test's source and text through one argument
    // object.
    Com<MessageArgs> args = Com<MessageArgs>::adopt(new MessageArgs(wide(source), wide(text)));
    for (auto& h : messages_)
        h->Invoke(this, args.get());
}

void View::page_request(const std::string& uri) {
    const std::wstring address = wide(uri);
    bool filtered = false;
    // A request reaches handlers only if some filter pattern matches it; with no filters at all it
    // is recorded as unfiltered.
    for (const auto& [pattern, context] : filters_)
        filtered = filtered || matches(pattern, address);
    if (!filtered) {
        record(tag("response") + " unfiltered " + uri);
        return;
    }
    Com<ResourceArgs> args = Com<ResourceArgs>::adopt(new ResourceArgs(address));
    for (auto& h : resources_)
        h->Invoke(this, args.get());
    // Recorded after every handler has run, so the line shows the last response put, or "none".
    record(tag("response") + " " + uri + " " + args->describe());
}

// True when the navigation may go ahead. Handlers run in subscription order, and all of them run
// even after one has cancelled.
bool View::page_navigates(const std::string& uri) {
    Com<NavigationArgs> args = Com<NavigationArgs>::adopt(new NavigationArgs(wide(uri)));
    for (auto& h : navigation_)
        h->Invoke(this, args.get());
    if (args->cancelled()) record(tag("refused") + " " + uri);
    return !args->cancelled();
}

void View::page_opens_window(const std::string& uri) {
    Com<NewWindowArgs> args = Com<NewWindowArgs>::adopt(new NewWindowArgs(wide(uri)));
    for (auto& h : new_window_)
        h->Invoke(this, args.get());
    // A window counts as opened when a handler supplied a new view, or when no handler marked the
    // request handled.
    record(tag("new-window") + " " + uri + " " + (args->opens() ? "opened" : "refused"));
}

// Exposed to the environment for CreateWebResourceResponse.
Com<ICoreWebView2WebResourceResponse> make_response(IStream* body, int status, LPCWSTR reason,
                                                    LPCWSTR headers) {
    // A null reason or null headers become empty strings.
    return Com<ICoreWebView2WebResourceResponse>::adopt(
        new Response(body, status, reason ? reason : L"", headers ? headers : L""));
}

} // namespace standin
