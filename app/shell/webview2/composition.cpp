// DirectComposition for the overlay: a visually hosted web view over a window without a
// redirection surface, so the page's transparent pixels show the game, not a black box.
#include "app/shell/webview2/webview2_backend.h"

namespace norvane::shell::webview2 {

std::unique_ptr<Composition> composition_device() {
    // From the system folder only: never a dcomp.dll placed beside the app.
    HMODULE dcomp = LoadLibraryExW(L"dcomp.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dcomp) return nullptr;
    using Create = HRESULT(WINAPI*)(IUnknown*, REFIID, void**);
    const auto create = reinterpret_cast<Create>(
        reinterpret_cast<void*>(GetProcAddress(dcomp, "DCompositionCreateDevice2")));
    if (!create) return nullptr;
    auto composition = std::make_unique<Composition>();
    // No rendering device of our own: the web view brings its own.
    if (FAILED(create(nullptr, __uuidof(IDCompositionDevice),
                      reinterpret_cast<void**>(composition->device.put()))) ||
        !composition->device)
        return nullptr;
    return composition;
}

bool compose_into(Composition& composition, HWND hwnd) {
    IDCompositionDevice* device = composition.device.get();
    return SUCCEEDED(device->CreateTargetForHwnd(hwnd, TRUE, composition.target.put())) &&
           SUCCEEDED(device->CreateVisual(composition.visual.put())) &&
           SUCCEEDED(composition.target->SetRoot(composition.visual.get())) &&
           SUCCEEDED(device->Commit());
}

} // namespace norvane::shell::webview2
