/*
 * Fills the main window's list box from the capture folder and opens the chosen entry in an
 * editor. The box shows bare file names while FILES keeps the full paths, so a position in the box
 * has meaning only as an index into FILES. Refilling therefore replaces both together, and opening
 * looks the selection up in FILES.
 */
#include "app/recent.hpp"

#include "files/paths.hpp"

#include "editor/open.hpp"
#include "native/cell.hpp"
#include "native/text.hpp"
#include "shell/controls.hpp"
#include "shell/main.hpp"
#include "shell/services.hpp"
#include "storage/recent.hpp"

#include <windows.h>

namespace app {

namespace {

thread_local native::Cell<std::vector<std::string>> FILES;

// Without a capture folder the result is an empty list, not an error.
std::vector<std::string> newest_captures() {
    const std::optional<std::string> folder = services().folder();
    return folder ? storage::recent_in(*folder) : std::vector<std::string>{};
}

}  // namespace

void list() {
    const HWND main = main_hwnd();
    const HWND box = GetDlgItem(main, control::recent_list);
    std::vector<std::string> paths = newest_captures();
    SendMessageW(box, LB_RESETCONTENT, 0, 0);
    for (const std::string& path : paths) {
        SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(native::w(files::file_name(path)).c_str()));
    }
    // Has to be read before paths is moved into FILES.
    const bool any = !paths.empty();
    FILES.set(std::move(paths));
    if (any) SendMessageW(box, LB_SETCURSEL, 0, 0);
    EnableWindow(GetDlgItem(main, control::edit), any);
}

void edit() {
    const LRESULT selected = SendMessageW(GetDlgItem(main_hwnd(), control::recent_list), LB_GETCURSEL, 0, 0);
    const std::optional<std::string> path = FILES.with([&](const std::vector<std::string>& files) {
        // LB_GETCURSEL gives LB_ERR, which is -1, when nothing is selected; the sign is tested
        // first because the cast would turn it into a huge index.
        if (selected < 0 || static_cast<std::size_t>(selected) >= files.size()) return std::optional<std::string>{};
        return std::optional<std::string>{files[static_cast<std::size_t>(selected)]};
    });
    if (path) editor::open(*path, std::nullopt);
}

std::vector<std::string> recent_files() { return FILES.get(); }

}  // namespace app
