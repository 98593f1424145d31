/*
 * Wraps two steps around a file dialog: setting its start folder before it is shown, and turning
 * its result into a path, a cancellation or an error text.
 */
#include "native/file_dialog.hpp"

#include "native/handles.hpp"
#include "native/text.hpp"

namespace native {

void open_in(IFileDialog& dialog, std::string_view folder) {
    if (folder.empty()) return;
    ComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(w(folder).c_str(), nullptr, IID_IShellItem, item.put_void()))) {
        dialog.SetFolder(item.get());
    }
}

std::expected<std::optional<std::wstring>, std::string> show(IFileDialog& dialog, HWND owner) {
    HRESULT hr = dialog.Show(owner);
    // Cancelling arrives as a failure code, so it must be singled out before the general error
    // check.
    if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::wstring>{};
    ComPtr<IShellItem> chosen;
    CoTaskMemory<wchar_t> path;
    // Each step runs only if the previous one succeeded, so hr keeps the first failure.
    if (SUCCEEDED(hr)) hr = dialog.GetResult(chosen.put());
    if (SUCCEEDED(hr)) hr = chosen->GetDisplayName(SIGDN_FILESYSPATH, path.put());
    if (FAILED(hr)) return std::unexpected(system_message(static_cast<DWORD>(hr)));
    return std::optional<std::wstring>(path.get());
}

}  // namespace native
