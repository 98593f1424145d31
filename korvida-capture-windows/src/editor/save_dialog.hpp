#pragma once
// The system's save-file dialog for an edited image.

#include <expected>
#include <optional>
#include <string>

namespace editor {

// What the dialog proposes: a file name, and the folder it opens in (empty: the system's choice).
struct SaveProposal {
    std::string name;
    std::string folder;
};

// Shows the modal save dialog with the system's own title and the types PNG, JPEG, TIFF, Bitmap
// and GIF in that order. It has no owner, so every other window stays usable while it is open.
// Returns the chosen path as the dialog gives it; nothing when the user cancelled; the system's
// text when the dialog could not be shown. A folder that cannot be opened leaves the dialog where
// the system puts it. Runs on a thread with apartment-threaded COM.
std::expected<std::optional<std::string>, std::string> choose_save_path(const SaveProposal& proposal);

}  // namespace editor
