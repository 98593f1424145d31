#pragma once
// The steps the system's file dialogs (IFileDialog: the save dialog, the folder picker) share:
// where they open, and reading back what the user chose. Both run on a thread with
// apartment-threaded COM.

#include <windows.h>

#include <shobjidl.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace native {

// Opens the dialog in folder. A folder that cannot be shown is no reason not to show the dialog,
// so an empty or unusable one leaves it where the system puts it.
void open_in(IFileDialog& dialog, std::string_view folder);

// Shows the modal dialog owned by owner (none: every other window stays usable) and returns the
// file-system path chosen, as the dialog gives it; nothing when the user cancelled; the system's
// text when the dialog could not be shown or gave no such path.
std::expected<std::optional<std::wstring>, std::string> show(IFileDialog& dialog, HWND owner);

}  // namespace native
