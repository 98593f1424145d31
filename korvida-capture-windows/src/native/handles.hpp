#pragma once
// One small owner per kind of Windows handle, each released exactly once on every path. Each
// converts to the raw handle, so it passes straight to Win32 calls. Declare them in the order of
// acquisition: destruction then releases in reverse order.

#include <windows.h>
#include <objbase.h>
#include <unknwn.h>

#include <utility>

namespace native {

// A DC from GetDC, given back with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    operator HDC() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// A DC from CreateCompatibleDC, deleted with DeleteDC.
class MemoryDc {
public:
    explicit MemoryDc(HDC like) : dc_(CreateCompatibleDC(like)) {}
    ~MemoryDc() {
        if (dc_) DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    operator HDC() const { return dc_; }

private:
    HDC dc_;
};

// The DC's state (clip region, selected objects, origins) saved, and restored on destruction.
class SavedDc {
public:
    explicit SavedDc(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~SavedDc() {
        if (saved_) RestoreDC(dc_, saved_);
    }
    SavedDc(const SavedDc&) = delete;
    SavedDc& operator=(const SavedDc&) = delete;

private:
    HDC dc_;
    int saved_;
};

// An object selected into a DC; the previous object is selected back on destruction.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~Selection() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// The owner of one handle, released by Traits::close exactly once. Traits gives the handle type,
// its "none" value, what counts as a handle (valid) and how to let it go (close).
template <typename Traits>
class Owner {
public:
    using handle_type = typename Traits::handle_type;
    Owner() = default;
    explicit Owner(handle_type handle) : handle_(handle) {}
    ~Owner() { reset(); }
    Owner(Owner&& other) noexcept : handle_(other.release()) {}
    Owner& operator=(Owner&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    operator handle_type() const { return handle_; }
    handle_type get() const { return handle_; }
    bool valid() const { return Traits::valid(handle_); }
    // For out-parameters of creating calls; releases what was held first.
    handle_type* put() {
        reset();
        return &handle_;
    }
    // Gives up ownership without closing: the caller (or Windows) is now responsible.
    handle_type release() { return std::exchange(handle_, Traits::none()); }
    void reset(handle_type handle = Traits::none()) {
        if (valid()) Traits::close(handle_);
        handle_ = handle;
    }

private:
    handle_type handle_ = Traits::none();
};

// Traits for handles whose only "none" is null.
template <typename T, auto Close>
struct NullableTraits {
    using handle_type = T;
    static constexpr T none() { return nullptr; }
    static bool valid(T handle) { return handle != nullptr; }
    static void close(T handle) { Close(handle); }
};

inline void delete_gdi_object(HGDIOBJ object) { DeleteObject(object); }
inline void destroy_window(HWND window) { DestroyWindow(window); }
inline void destroy_menu(HMENU menu) { DestroyMenu(menu); }
inline void co_task_free(void* memory) { CoTaskMemFree(memory); }

// A GDI object (bitmap, font, brush, pen) deleted with DeleteObject.
template <typename T>
using GdiObject = Owner<NullableTraits<T, delete_gdi_object>>;

// A window destroyed with DestroyWindow; release() it when the window must outlive the owner
// (it then destroys itself, as a main window does from WM_CLOSE).
using Window = Owner<NullableTraits<HWND, destroy_window>>;

// A menu destroyed with DestroyMenu; release() it once it is attached to a window, which then
// destroys it with itself.
using Menu = Owner<NullableTraits<HMENU, destroy_menu>>;

// Memory that a Windows call allocated for the caller (shell paths, for instance).
template <typename T>
using CoTaskMemory = Owner<NullableTraits<T*, co_task_free>>;

struct KernelTraits {
    using handle_type = HANDLE;
    static constexpr HANDLE none() { return nullptr; }
    // CreateFile fails with INVALID_HANDLE_VALUE, most other creators with null.
    static bool valid(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) { CloseHandle(handle); }
};

// A kernel handle closed with CloseHandle (INVALID_HANDLE_VALUE and null both mean none).
using Handle = Owner<KernelTraits>;

struct FileSearchTraits {
    using handle_type = HANDLE;
    static HANDLE none() { return INVALID_HANDLE_VALUE; }
    static bool valid(HANDLE handle) { return handle != INVALID_HANDLE_VALUE; }
    static void close(HANDLE handle) { FindClose(handle); }
};

// A directory search from FindFirstFile(Ex), ended with FindClose (not CloseHandle); a failed
// start is INVALID_HANDLE_VALUE.
using FileSearch = Owner<FileSearchTraits>;

// The mouse captured for a window while this lives. Released only if that window still holds
// it: when Windows took the capture away (WM_CAPTURECHANGED), another window may hold it now.
class MouseCapture {
public:
    explicit MouseCapture(HWND window) : window_(window) { SetCapture(window); }
    ~MouseCapture() { reset(); }
    MouseCapture(MouseCapture&& other) noexcept : window_(std::exchange(other.window_, nullptr)) {}
    MouseCapture& operator=(MouseCapture&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = std::exchange(other.window_, nullptr);
        }
        return *this;
    }
    MouseCapture(const MouseCapture&) = delete;
    MouseCapture& operator=(const MouseCapture&) = delete;
    void reset() {
        if (window_ && GetCapture() == window_) ReleaseCapture();
        window_ = nullptr;
    }

private:
    HWND window_;
};

// A WM_TIMER timer of a window, identified by its id, killed on destruction. valid() is false
// when SetTimer failed.
class Timer {
public:
    Timer(HWND window, UINT_PTR id, UINT milliseconds)
        : window_(window), id_(id), set_(SetTimer(window, id, milliseconds, nullptr) != 0) {}
    ~Timer() { reset(); }
    Timer(Timer&& other) noexcept : window_(other.window_), id_(other.id_), set_(std::exchange(other.set_, false)) {}
    Timer& operator=(Timer&& other) noexcept {
        if (this != &other) {
            reset();
            window_ = other.window_;
            id_ = other.id_;
            set_ = std::exchange(other.set_, false);
        }
        return *this;
    }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    bool valid() const { return set_; }
    void reset() {
        if (set_) KillTimer(window_, id_);
        set_ = false;
    }

private:
    HWND window_;
    UINT_PTR id_;
    bool set_;
};

// A COM interface pointer released with Release.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { reset(); }
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    T* operator->() const { return ptr_; }
    T* get() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    // For out-parameters of creating calls; releases what was held first.
    T** put() {
        reset();
        return &ptr_;
    }
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (ptr_) ptr_->Release();
        ptr_ = nullptr;
    }

private:
    T* ptr_ = nullptr;
};

// COM initialised for this thread; uninitialised only when the initialisation succeeded.
class ComScope {
public:
    explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : result_(CoInitializeEx(nullptr, model)) {}
    ~ComScope() {
        if (SUCCEEDED(result_)) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

}  // namespace native
