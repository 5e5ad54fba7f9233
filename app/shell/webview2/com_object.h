// Our own COM objects without WRL (mingw has none): an owning pointer, callback objects whose
// Invoke calls a function, and reference counting. Needs only the system's COM headers.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <utility>

#include <windows.h>

#include <unknwn.h>

namespace norvane::shell::webview2 {

// Holds one reference.
template <class T> class Com {
  public:
    Com() = default;
    Com(const Com& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    Com(Com&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    Com& operator=(Com other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~Com() {
        if (p_) p_->Release();
    }
    // Takes a reference the caller already owns.
    static Com adopt(T* p) {
        Com c;
        c.p_ = p;
        return c;
    }
    // Adds a reference of our own.
    static Com share(T* p) {
        if (p) p->AddRef();
        return adopt(p);
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For out-parameters: releases what is held first.
    T** put() {
        *this = Com();
        return &p_;
    }
    // Another interface of the same object; empty when it has none.
    template <class U> Com<U> query(REFIID iid) const {
        Com<U> out;
        if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
        return out;
    }

  private:
    T* p_ = nullptr;
};

// A handler object whose Invoke calls a function; reference counted like any COM object.
template <class I, class Method> class HandlerOf;

template <class I, class... Args>
class HandlerOf<I, HRESULT (STDMETHODCALLTYPE I::*)(Args...)> final : public I {
  public:
    HandlerOf(REFIID iid, std::function<HRESULT(Args...)> fn) : iid_(iid), fn_(std::move(fn)) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
            *out = static_cast<I*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    // An exception must not leave here: the runtime's own frames lie beyond, and one passing
    // through them may end the process unreported or be swallowed. It is reported as any
    // exception no code catches (the crash hook's terminate handler sees it as current).
    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        try {
            return fn_(args...);
        } catch (...) {
            std::terminate();
        }
    }

  private:
    IID iid_;
    std::function<HRESULT(Args...)> fn_;
    std::atomic<ULONG> refs_{1};
};

// A new handler for interface I (its IID given), owned by the returned pointer.
template <class I, class Fn> Com<I> handler(REFIID iid, Fn fn) {
    using Handler = HandlerOf<I, decltype(&I::Invoke)>;
    return Com<I>::adopt(new Handler(iid, std::move(fn)));
}

// Reference counting and interface lookup for our own COM objects.
template <class Self, class... Interfaces> class ComObject : public Interfaces... {
  public:
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete static_cast<Self*>(this);
        return left;
    }

  protected:
    virtual ~ComObject() = default;
    HRESULT found(void* itself, void** out) {
        *out = itself;
        AddRef();
        return S_OK;
    }

  private:
    std::atomic<ULONG> refs_{1};
};

} // namespace norvane::shell::webview2
