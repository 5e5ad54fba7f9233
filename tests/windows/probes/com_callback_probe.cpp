// A COM callback of ours, called the way the WebView2 runtime calls one, with the crash hook
// installed: com_callback_probe answer|throw|throw-int
#include <stdexcept>
#include <string>

#include "app/shell/webview2/com_object.h"
#include "core/crash.h"

using namespace norvane;

namespace {

// A callback interface of the runtime's kind: IUnknown and one Invoke.
struct ITestCallback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Invoke(int value) = 0;
};
const IID iid_test_callback = {
    0x6d1c3a52, 0x0d1e, 0x4b7a, {0x9a, 0x33, 0x51, 0x0f, 0x2b, 0x6e, 0x7c, 0x41}};

// The caller's side as a runtime may have it: whatever comes out of the callback is swallowed,
// so only the callback itself can see a failure and report it.
[[gnu::noinline]] HRESULT call_as_the_runtime(ITestCallback* callback) {
    try {
        return callback->Invoke(1);
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace

int main(int argc, char** argv) {
    install_crash_hook("1.0.0");
    const std::string mode = argc > 1 ? argv[1] : "";
    auto callback = shell::webview2::handler<ITestCallback>(iid_test_callback, [&](int) -> HRESULT {
        if (mode == "throw") throw std::runtime_error("thrown in a callback");
        if (mode == "throw-int") throw 7;
        return S_OK;
    });
    return call_as_the_runtime(callback.get()) == S_OK ? 0 : 3;
}
