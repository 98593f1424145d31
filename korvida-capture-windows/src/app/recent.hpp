#pragma once
// The main window's list of recent captures and opening one of them in an editor.

#include <string>
#include <vector>

namespace app {

// Refills the list with the newest captures of the capture folder, newest first and selected;
// the Edit button is enabled exactly when there is one.
void list();

// Opens the selected capture in an editor; nothing when none is selected.
void edit();

// The full paths behind the list's entries, in list order.
std::vector<std::string> recent_files();

}  // namespace app
