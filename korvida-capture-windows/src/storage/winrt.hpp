#pragma once
// The Windows Runtime as this program calls it: initialisation of the calling thread, runtime
// strings and the activation factories of runtime classes. The interfaces themselves are declared
// by their users.

#include "native/handles.hpp"

#include <hstring.h>
#include <roapi.h>
#include <winstring.h>

#include <expected>
#include <string_view>

namespace storage::winrt {

// The runtime initialised for this thread as multithreaded; uninitialised on destruction only when
// the initialisation succeeded, so a thread that was already in a single-threaded apartment keeps
// its own balance.
class Scope {
public:
    Scope() : result_(RoInitialize(RO_INIT_MULTITHREADED)) {}
    ~Scope() {
        if (SUCCEEDED(result_)) RoUninitialize();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    HRESULT result() const { return result_; }

private:
    HRESULT result_;
};

inline void delete_string(HSTRING text) { WindowsDeleteString(text); }

// A runtime string, deleted with WindowsDeleteString (a null HSTRING is the empty string).
using String = native::Owner<native::NullableTraits<HSTRING, delete_string>>;

// A new runtime string holding text.
std::expected<String, HRESULT> string(std::wstring_view text);

// The characters of a runtime string, valid while it lives.
std::wstring_view view(HSTRING text);

// Asks the runtime for the activation factory of a runtime class as the interface iid.
HRESULT activation_factory(std::wstring_view class_name, const IID& iid, void** factory);

// The same, owned: T is the interface that iid names.
template <typename T>
std::expected<native::ComPtr<T>, HRESULT> factory(std::wstring_view class_name, const IID& iid) {
    native::ComPtr<T> typed;
    const HRESULT result = activation_factory(class_name, iid, typed.put_void());
    if (FAILED(result)) return std::unexpected(result);
    return typed;
}

}  // namespace storage::winrt
