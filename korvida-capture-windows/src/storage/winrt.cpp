/*
 * Wraps the runtime's string and factory calls, passing text with an explicit length and failures
 * as HRESULT values.
 */
#include "storage/winrt.hpp"

namespace storage::winrt {

std::expected<String, HRESULT> string(std::wstring_view text) {
    String created;
    const HRESULT result = WindowsCreateString(text.data(), static_cast<UINT32>(text.size()), created.put());
    if (FAILED(result)) return std::unexpected(result);
    return created;
}

std::wstring_view view(HSTRING text) {
    UINT32 length = 0;
    const wchar_t* characters = WindowsGetStringRawBuffer(text, &length);
    return characters ? std::wstring_view(characters, length) : std::wstring_view();
}

HRESULT activation_factory(std::wstring_view class_name, const IID& iid, void** factory) {
    // name owns the runtime string through the call below and deletes it on return, whether or not
    // a factory was found.
    auto name = string(class_name);
    if (!name) return name.error();
    return RoGetActivationFactory(name->get(), iid, factory);
}

}  // namespace storage::winrt
