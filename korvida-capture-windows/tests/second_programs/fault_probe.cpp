// What the fault journeys (e2e/fault_*.sh) need of the running program beyond the X side, read
// from another Windows process the way any program could: what its message boxes tell the user,
// the system's own text for an error code, where its configuration file lives, and where on the
// screen a control of the main window lies, so that the script can click it as a user does.
//
//   fault_probe boxes            one line per open message box of the program:
//                                OWNER TEXT, OWNER being "main", "editor" or "other", line breaks
//                                in TEXT written as \n
//   fault_probe ok               presses OK in the program's first open message box
//   fault_probe no               presses No in the program's first open message box
//   fault_probe message CODE     the system's text for the Windows error code CODE
//   fault_probe config           the full path of the program's folder.txt
//   fault_probe point ID [ITEM]  the screen point at the centre of the main window's control ID, or
//                                of item ITEM of that list box
// Exit code 1 when the program, the box or the control is not there.

#include "message_boxes.hpp"
#include "script_lines.hpp"

#include "app/main_window.hpp"
#include "class_windows.hpp"
#include "editor/create.hpp"
#include "native/text.hpp"
#include "storage/config.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using test_support::say;

HWND main_window() { return FindWindowW(native::w(app::main_class).c_str(), nullptr); }

std::string owner_name(HWND owner, HWND main) {
    if (owner && owner == main) return "main";
    if (owner && native::utf8(test_support::class_of(owner)) == editor::editor_class) return "editor";
    return "other";
}

std::string one_line(const std::wstring& text) {
    std::string out;
    for (const char c : native::utf8(text))
        out += c == '\n' ? std::string("\\n") : c == '\r' ? std::string() : std::string(1, c);
    return out;
}

std::vector<test_support::SeenBox> boxes_of(HWND main) {
    return test_support::open_boxes(GetWindowThreadProcessId(main, nullptr));
}

int boxes() {
    const HWND main = main_window();
    if (!main) return 1;
    for (const test_support::SeenBox& box : boxes_of(main)) say(owner_name(box.owner, main) + " " + one_line(box.text));
    return 0;
}

int press(int button) {
    const HWND main = main_window();
    if (!main) return 1;
    const std::vector<test_support::SeenBox> open = boxes_of(main);
    if (open.empty()) return 1;
    test_support::answer(open.front(), button);
    return 0;
}

int message(const char* code) {
    say(native::system_message(static_cast<DWORD>(std::strtoul(code, nullptr, 10))));
    return 0;
}

int config() {
    const auto path = storage::config();
    if (!path) return 1;
    say(*path);
    return 0;
}

int point(int id, const char* item) {
    const HWND main = main_window();
    const HWND control = main ? GetDlgItem(main, id) : nullptr;
    if (!control) return 1;
    RECT rect{};
    if (item) {
        // LB_GETITEMRECT fills a RECT in the caller's memory, which Windows marshals between
        // processes for the list box's own messages.
        if (SendMessageW(control, LB_GETITEMRECT, std::strtoul(item, nullptr, 10), reinterpret_cast<LPARAM>(&rect)) ==
            LB_ERR)
            return 1;
    } else if (!GetClientRect(control, &rect)) {
        return 1;
    }
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ClientToScreen(control, &centre);
    say(std::to_string(centre.x) + " " + std::to_string(centre.y));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    test_support::plain_line_feeds();
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "boxes" && argc == 2) return boxes();
    if (command == "ok" && argc == 2) return press(IDOK);
    if (command == "no" && argc == 2) return press(IDNO);
    if (command == "message" && argc == 3) return message(argv[2]);
    if (command == "config" && argc == 2) return config();
    if (command == "point" && (argc == 3 || argc == 4)) return point(std::atoi(argv[2]), argc == 4 ? argv[3] : nullptr);
    std::fputs("usage: fault_probe boxes | ok | no | message CODE | config | point ID [ITEM]\n", stderr);
    return 2;
}
