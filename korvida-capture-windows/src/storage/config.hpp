#pragma once
// The one persistent setting, the capture folder, kept as UTF-8 text in folder.txt. Nothing is
// cached: every call reads the file afresh, so a newly chosen folder counts at once.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

// The full path of folder.txt ("Korvida Capture" under the local application-data folder), or
// nothing when Windows cannot say where that folder is. The file need not exist.
std::optional<std::string> config();

// The capture folder: folder.txt's whole content, exactly as stored (a trailing line break is
// part of the path); "Korvida Capture" under Pictures when the file is missing, unreadable, empty,
// not valid UTF-8 or not a usable folder (files::folder_problem); nothing when Pictures cannot be
// resolved either. The folder need not exist.
std::optional<std::string> folder();

// folder.txt's setting when it holds one that cannot be used (folder() then gives the default),
// with a message for the user in the interface language naming the setting, why it cannot be
// used (not a full path, a NUL, a name ending in a space or a dot, a device, a file in the way, a
// missing drive, too long) and the folder used instead; nothing when the setting is fine or absent.
struct RefusedSetting {
    std::string setting;
    std::string message;
};
std::optional<RefusedSetting> refused_setting();

// Stores picked as the capture folder: its UTF-8 text (an unpaired surrogate becomes U+FFFD),
// written to a temporary file that replaces folder.txt, creating the configuration folder first.
// Fails with "Windows profile unavailable" or the system's text; folder.txt is then unchanged.
std::expected<void, std::string> remember(std::wstring_view picked);

}  // namespace storage
