/*
 * Runs the shell's folder dialog and turns its outcome into a path, an empty optional or an error
 * text. One HRESULT is carried through the setup, so the first failing step skips the rest. A
 * picked folder goes through remember first, so a path is returned only once it has been stored.
 */
#include "storage/choose.hpp"

#include "files/paths.hpp"
#include "native/file_dialog.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "storage/config.hpp"
#include "storage/texts.hpp"

#include <shobjidl.h>

namespace storage {

std::expected<std::optional<std::string>, std::string> choose(HWND owner) {
    native::ComPtr<IFileOpenDialog> dialog;
    HRESULT hr =
        CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog, dialog.put_void());
    FILEOPENDIALOGOPTIONS options = 0;
    if (SUCCEEDED(hr)) hr = dialog->GetOptions(&options);
    // SetOptions replaces the whole set, so the flags are added to those the dialog already has.
    if (SUCCEEDED(hr)) hr = dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    if (SUCCEEDED(hr)) hr = dialog->SetTitle(native::w(native::tr(texts::choose_folder_title)).c_str());
    if (FAILED(hr)) return std::unexpected(native::system_message(static_cast<DWORD>(hr)));
    if (const auto current = folder(); current && files::is_folder(*current)) native::open_in(*dialog.get(), *current);

    const auto picked = native::show(*dialog.get(), owner);
    if (!picked) return std::unexpected(picked.error());
    if (!*picked) return std::optional<std::string>{};
    if (auto stored = remember(**picked); !stored) return std::unexpected(stored.error());
    return std::optional<std::string>(native::utf8(**picked));
}

}  // namespace storage
