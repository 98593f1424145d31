/*
 * Runs the system's save dialog and turns its outcome into a path, a cancellation or an error
 * text. The dialog is created, given its options, types and name, pointed at the folder and then
 * shown.
 */
#include "editor/save_dialog.hpp"

#include "native/file_dialog.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"

#include <shobjidl.h>

#include <array>
#include <iterator>

namespace editor {

namespace {

struct FileType {
    const wchar_t* label;
    const wchar_t* pattern;
};
constexpr FileType save_types[] = {
    {L"PNG", L"*.png"},    {L"JPEG", L"*.jpg;*.jpeg"}, {L"TIFF", L"*.tif;*.tiff"},
    {L"Bitmap", L"*.bmp"}, {L"GIF", L"*.gif"},
};

// No default extension is set: the format follows the name the user typed, never the type picked
// in the list, and the editor adds ".png" itself to a name without one.
HRESULT prepare(IFileSaveDialog* dialog, const SaveProposal& proposal) {
    // Sized from save_types, so a type added there appears in the list without a change here.
    std::array<COMDLG_FILTERSPEC, std::size(save_types)> specs{};
    for (std::size_t i = 0; i < specs.size(); ++i) specs[i] = {save_types[i].label, save_types[i].pattern};
    FILEOPENDIALOGOPTIONS options = 0;
    // The existing options are read first so that the new flag adds to the defaults instead of
    // replacing them. FOS_FORCEFILESYSTEM limits the choice to items that have a file system path.
    // After the first failure the remaining steps are skipped and its code is returned.
    HRESULT hr = dialog->GetOptions(&options);
    if (SUCCEEDED(hr)) hr = dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
    if (SUCCEEDED(hr)) hr = dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
    if (SUCCEEDED(hr)) hr = dialog->SetFileName(native::w(proposal.name).c_str());
    return hr;
}

}  // namespace

std::expected<std::optional<std::string>, std::string> choose_save_path(const SaveProposal& proposal) {
    native::ComPtr<IFileSaveDialog> dialog;
    HRESULT hr =
        CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog, dialog.put_void());
    if (SUCCEEDED(hr)) hr = prepare(dialog.get(), proposal);
    if (FAILED(hr)) return std::unexpected(native::system_message(static_cast<DWORD>(hr)));
    native::open_in(*dialog.get(), proposal.folder);
    const auto chosen = native::show(*dialog.get(), nullptr);
    if (!chosen) return std::unexpected(chosen.error());
    // A cancelled dialog is a success holding an empty optional, which lets callers tell it from a
    // failure.
    if (!*chosen) return std::optional<std::string>{};
    return std::optional<std::string>(native::utf8(**chosen));
}

}  // namespace editor
