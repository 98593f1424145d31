#pragma once
// The newest captures in the capture folder, for the main window's list.

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace storage {

// Full paths of at most 12 captures in the capture folder, newest last-write time first; for
// equal times the name that sorts later (byte-wise) comes first. Everything comes from the
// directory listing; no file is opened. Empty when there is no folder or it cannot be listed.
std::vector<std::string> recent();

// recent for the given folder.
std::vector<std::string> recent_in(std::string_view folder);

// Whether a listing entry counts as a capture: a regular file (no folder, no symbolic link or
// other name-surrogate reparse point) whose UTF-8 name starts with "Korvida Shot " and ends with
// ".png", both case-sensitive.
bool is_capture(const WIN32_FIND_DATAW& entry);

}  // namespace storage
