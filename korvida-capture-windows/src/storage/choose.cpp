#include "storage/choose.hpp"

#include "files/paths.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "storage/config.hpp"
#include "storage/texts.hpp"

#include <shobjidl.h>

namespace storage {

namespace {

// Starts the picker in the current capture folder; a folder that cannot be shown is no reason
// not to show the picker, so failures here are ignored.
void start_in_current_folder(IFileOpenDialog* dialog) {
    const auto current = folder();
    if (!current || !files::is_folder(*current)) return;
    native::ComPtr<IShellItem> item;
    if (SUCCEEDED(SHCreateItemFromParsingName(native::w(*current).c_str(), nullptr, IID_IShellItem, item.put_void()))) {
        dialog->SetFolder(item.get());
    }
}

}  // namespace

std::expected<std::optional<std::string>, std::string> choose(HWND owner) {
    native::ComPtr<IFileOpenDialog> dialog;
    HRESULT hr =
        CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, dialog.put_void());
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(hr)) hr = dialog->GetOptions(&options);
    if (SUCCEEDED(hr)) hr = dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (SUCCEEDED(hr)) hr = dialog->SetTitle(native::w(native::tr(texts::choose_folder_title)).c_str());
    if (FAILED(hr)) return std::unexpected(native::system_message(static_cast<DWORD>(hr)));
    start_in_current_folder(dialog.get());

    hr = dialog->Show(owner);
    if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return std::optional<std::string>{};
    native::ComPtr<IShellItem> picked;
    native::CoTaskMemory<wchar_t> path;
    if (SUCCEEDED(hr)) hr = dialog->GetResult(picked.put());
    if (SUCCEEDED(hr)) hr = picked->GetDisplayName(SIGDN_FILESYSPATH, path.put());
    if (FAILED(hr)) return std::unexpected(native::system_message(static_cast<DWORD>(hr)));

    if (auto stored = remember(path.get()); !stored) return std::unexpected(stored.error());
    return std::optional<std::string>(native::utf8(path.get()));
}

}  // namespace storage
