// The options the one environment is created with: the "norvane" scheme registered as a
// secure scheme with a host part, so pages live at norvane://app/ as on Linux.
#include <vector>

#include "app/shell/pages.h"
#include "app/shell/webview2/webview2_backend.h"
#include "platform/windows/wide.windows.h"

namespace norvane::shell::webview2 {

namespace {

// The oldest runtime whose custom schemes are stable (environment options 4).
constexpr wchar_t minimum_runtime[] = L"110.0.1587.40";

// Describes the single custom scheme the environment registers; the runtime reads it through
// GetCustomSchemeRegistrations, its getters answer fixed values and its setters accept a value
// without storing it.
class SchemeRegistration final
    : public ComObject<SchemeRegistration, ICoreWebView2CustomSchemeRegistration> {
  public:
    // Both accepted interfaces resolve to the same pointer; found stores it and adds the reference
    // the caller must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) ||
            IsEqualIID(iid, IID_ICoreWebView2CustomSchemeRegistration))
            return found(static_cast<ICoreWebView2CustomSchemeRegistration*>(this), out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The runtime owns the returned copy and frees it with CoTaskMemFree.
    HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
        *name = co_string(platform::to_wide(page_scheme));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
        *value = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL) override { return S_OK; }
    // Both the one-element array and the string in it come from CoTaskMemAlloc, so the caller
    // frees each of them.
    HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
        // Only our own pages may fetch from the scheme.
        *origins = static_cast<LPWSTR*>(CoTaskMemAlloc(sizeof(LPWSTR)));
        if (!*origins) return E_OUTOFMEMORY;
        (*origins)[0] = co_string(platform::to_wide(page_origin));
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32, LPCWSTR*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
        *value = TRUE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL) override { return S_OK; }
};

// Supplies the base environment options and version 4, which adds custom scheme registrations; the
// getters report no extra arguments, no language and no single sign-on, and the setters refuse
// with E_NOTIMPL.
class EnvironmentOptions final
    : public ComObject<EnvironmentOptions, ICoreWebView2EnvironmentOptions,
                       ICoreWebView2EnvironmentOptions4> {
  public:
    // The registration starts with one reference from new; adopt takes it over, so this object
    // holds exactly that one for its whole life.
    EnvironmentOptions() : scheme_(Com<SchemeRegistration>::adopt(new SchemeRegistration)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions))
            return found(static_cast<ICoreWebView2EnvironmentOptions*>(this), out);
        if (IsEqualIID(iid, IID_ICoreWebView2EnvironmentOptions4))
            return found(static_cast<ICoreWebView2EnvironmentOptions4*>(this), out);
        *out = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
        *value = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
        *value = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR) override { return E_NOTIMPL; }
    // Tells the runtime the oldest version this code is built against, so an older installed
    // runtime is not accepted.
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
        *value = co_string(minimum_runtime);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override {
        *allow = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL) override {
        return E_NOTIMPL;
    }
    // The AddRef gives the caller its own reference to release, while scheme_ keeps the one it
    // holds; the array itself is freed by the caller with CoTaskMemFree.
    HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
        UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
        *registrations = static_cast<ICoreWebView2CustomSchemeRegistration**>(
            CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
        if (!*registrations) return E_OUTOFMEMORY;
        scheme_->AddRef();
        (*registrations)[0] = scheme_.get();
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    SetCustomSchemeRegistrations(UINT32, ICoreWebView2CustomSchemeRegistration**) override {
        return E_NOTIMPL;
    }

  private:
    Com<SchemeRegistration> scheme_;
};

} // namespace

// The new object starts with a count of one and adopt takes that reference without adding another,
// so it is deleted once the returned pointer and every later holder have released it.
Com<ICoreWebView2EnvironmentOptions> environment_options() {
    return Com<ICoreWebView2EnvironmentOptions>::adopt(new EnvironmentOptions);
}

} // namespace norvane::shell::webview2
