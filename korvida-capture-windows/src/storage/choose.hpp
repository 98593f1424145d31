#pragma once
// The folder picker that changes the capture folder.

#include <windows.h>

#include <expected>
#include <optional>
#include <string>

namespace storage {

// Shows the system's modal folder picker owned by owner, titled "캡처 저장 폴더 선택" / "Choose
// capture folder" and opened on the current capture folder when that exists. Returns the picked
// folder, now stored in folder.txt; nothing when the user cancelled (nothing is written); or a
// message. Runs on the main thread, which must have initialised apartment-threaded COM.
std::expected<std::optional<std::string>, std::string> choose(HWND owner);

}  // namespace storage
