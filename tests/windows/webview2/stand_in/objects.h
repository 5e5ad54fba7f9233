// The stand-in's runtime objects, as far as the shell uses them.
#pragma once

#include <map>

#include "stand_in.h"

namespace standin {

class Settings final : public ComObject<Settings, NotImplemented_ICoreWebView2Settings6> {
  public:
    explicit Settings(int index) : index_(index) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    // Each setter passes a fixed short name and the new value to set and returns whatever set
    // returns; all twelve names differ, so one property's call can be told from another's.
    HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL v) override { return set("script", v); }
    HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL v) override {
        return set("web-message", v);
    }
    HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(BOOL v) override {
        return set("dialogs", v);
    }
    HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL v) override {
        return set("status-bar", v);
    }
    HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL v) override { return set("devtools", v); }
    HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL v) override {
        return set("context-menus", v);
    }
    HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL v) override {
        return set("host-objects", v);
    }
    HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL v) override { return set("zoom", v); }
    HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL v) override {
        return set("error-page", v);
    }
    HRESULT STDMETHODCALLTYPE put_AreBrowserAcceleratorKeysEnabled(BOOL v) override {
        return set("browser-keys", v);
    }
    HRESULT STDMETHODCALLTYPE put_IsPinchZoomEnabled(BOOL v) override {
        return set("pinch-zoom", v);
    }
    HRESULT STDMETHODCALLTYPE put_IsSwipeNavigationEnabled(BOOL v) override {
        return set("swipe", v);
    }

  private:
    // The one shared routine behind all twelve setters above.
    HRESULT set(const char* name, BOOL value);
    // Set only by the constructor; no shown member changes it afterwards.
    int index_;
};

// A page's web view and its controller in one object.
class View final : public ComObject<View, NotImplemented_ICoreWebView2,
                                    NotImplemented_ICoreWebView2Controller2> {
  public:
    // One object serves as both the web view and its controller, so get_CoreWebView2 and
    // QueryInterface can hand out this same object under either interface.
    View(int index, HWND parent, Com<ICoreWebView2Environment> environment);
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

    // The controller.
    HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL visible) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** view) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON) override;
    // Does nothing and reports success, so the shell's call after the parent window moves never
    // fails.
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR colour) override;

    // The web view.
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* h,
                                                     EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
        ICoreWebView2NavigationCompletedEventHandler* h, EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* h,
                                                     EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* h,
                                                     EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
        ICoreWebView2WebResourceRequestedEventHandler* h, EventRegistrationToken* token) override;
    // Each call adds one URI and context pair to filters_, kept in call order.
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT context) override;
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR script,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* h) override;
    HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR script,
                                            ICoreWebView2ExecuteScriptCompletedHandler* h) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR json) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR text) override;
    HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* h,
                                                EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE Reload() override;

    // The page's side, played by a test.
    void page_message(const std::string& source, const std::string& text);
    // Plays the page's side: a test calls these directly, and the shell only sees the effect
    // through the handlers it registered.
    void page_request(const std::string& uri);
    // True when the shell let the navigation go ahead.
    bool page_navigates(const std::string& uri);
    void page_opens_window(const std::string& uri);
    // A process of the runtime failed: the view's handlers hear it.
    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    // The browser process is gone: the view is closed with it.
    void lose_browser();
    // The window the view was created in, as given to the constructor.
    HWND parent() const { return parent_; }
    int index() const { return index_; }

  private:
    // Builds a label from what for this view.
    std::string tag(const char* what) const;
    // Loads the page as a navigation that went ahead: the shell hears it completed.
    void complete(const std::wstring& target);

    // The view's own window over its bounds, as the runtime's: it takes the mouse there.
    void place_child(const RECT& bounds);

    int index_;
    HWND parent_;
    // Null until place_child makes the view's own window.
    HWND child_ = nullptr;
    bool visible_ = false;
    Com<ICoreWebView2Environment> environment_;
    std::wstring source_;
    // False from creation.
    bool closed_ = false;
    std::vector<std::pair<std::wstring, COREWEBVIEW2_WEB_RESOURCE_CONTEXT>> filters_;
    // Handler lists, one per event, each in the order the shell added them.
    std::vector<Com<ICoreWebView2NavigationStartingEventHandler>> navigation_;
    std::vector<Com<ICoreWebView2NavigationCompletedEventHandler>> completed_;
    std::vector<Com<ICoreWebView2NewWindowRequestedEventHandler>> new_window_;
    std::vector<Com<ICoreWebView2WebMessageReceivedEventHandler>> messages_;
    std::vector<Com<ICoreWebView2WebResourceRequestedEventHandler>> resources_;
    std::vector<Com<ICoreWebView2ProcessFailedEventHandler>> failed_;
};

} // namespace standin
