/*
 * Opens an editor window on a document, and builds and parses window titles. A normal editor and a
 * pin share one path through create: the bitmap and rectangle come first, then the window, then
 * its Editor entry in WINDOWS, and only a normal one goes on to get controls, a menu and an
 * opening zoom. Code that reaches the editor through with finds nothing until that entry exists,
 * so the order matters. OPENED remembers the windows so that the next normal editor can be
 * cascaded from the last one.
 */
#include "editor/create.hpp"

#include "desktop/geometry.hpp"
#include "editor/layout.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "editor/toolbar.hpp"
#include "editor/view.hpp"
#include "editor/window.hpp"
#include "files/paths.hpp"
#include "native/cell.hpp"
#include "native/font.hpp"
#include "native/handles.hpp"
#include "native/notify.hpp"
#include "native/program_name.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "shell/main.hpp"

#include "editor/sizes.hpp"

#include <commctrl.h>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace editor {

namespace {

constexpr std::string_view open_failed = "Unable to open image window.";
// Shared by title, unsaved_title and name_in, so what the first two append is exactly what the
// third strips. It is built during start-up, so no other file's static initialiser may call them.
const std::string title_end = "  \u00B7  " + std::string(native::program_name);
constexpr WPARAM label_limit = 500;

struct Command {
    int id;
    native::Text text;
};

// Creation order is the Tab order: the two boxes, the buttons, then the label box.
void add_controls(HWND window, HFONT font) {
    // Owns the strings that the views in tools point into, so it has to live until combo has
    // returned. The selected index is the enumerator's own value, so the entries must stay in the
    // order of document::Tool.
    std::array<std::string, texts::tools.size()> entries{};
    std::array<std::string_view, texts::tools.size()> tools{};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        entries[i] = tool_entry(document::tools[i].tool);
        tools[i] = entries[i];
    }
    combo(window, control::tool_box, tools, static_cast<int>(document::Tool::arrow), font);

    // One entry longer than colours: the last index, colours.size(), stands for the dialog choice
    // and not for a palette colour.
    std::array<std::string_view, colours.size() + 1> colour_labels{};
    for (std::size_t i = 0; i < colours.size(); ++i) colour_labels[i] = native::tr(colours[i].label);
    colour_labels.back() = native::tr(texts::other_colour);
    combo(window, control::colour_box, colour_labels, 0, font);

    std::array<std::string_view, size_labels.size()> sizes{};
    for (std::size_t i = 0; i < sizes.size(); ++i) sizes[i] = native::tr(size_labels[i]);
    combo(window, control::size_box, sizes, static_cast<int>(document::Size::medium), font);

    const Command buttons[] = {{control::save_as, texts::save_as},
                               {control::copy, texts::copy},
                               {control::pin, texts::pin},
                               {control::undo, texts::undo},
                               {control::redo, texts::redo}};
    for (const Command& b : buttons) native::child(window, "BUTTON", native::tr(b.text), b.id, WS_TABSTOP, font);

    // Has no WS_TABSTOP, so Tab goes from the buttons past it to the label box.
    native::child(window, "STATIC", "", control::hint, 0, font);
    const HWND label =
        native::child(window, "EDIT", "", control::label_box, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, font);
    // The limit holds for what the user types or pastes; text set by the program is not cut.
    SendMessageW(label, EM_LIMITTEXT, label_limit, 0);
    // wParam FALSE: the cue disappears while the box has the focus.
    const std::wstring cue = native::w(native::tr(texts::label_cue));
    SendMessageW(label, EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(cue.c_str()));
    add_zoom_controls(window, font);
}

void attach_menu(HWND window) {
    const Command items[] = {{control::save_as, texts::menu_save_as},
                             {control::copy, texts::menu_copy},
                             {control::pin, texts::menu_pin},
                             {control::recognize, texts::menu_recognize},
                             {control::read_qr, texts::menu_qr},
                             {control::delete_mark, texts::menu_delete},
                             {control::rotate, texts::menu_rotate},
                             {control::rotate_ccw, texts::menu_rotate_ccw},
                             {control::flip_horizontal, texts::menu_flip_horizontal},
                             {control::flip_vertical, texts::menu_flip_vertical}};
    native::Menu popup(CreatePopupMenu());
    for (const Command& item : items) {
        AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(item.id), native::w(native::tr(item.text)).c_str());
    }
    native::Menu bar(CreateMenu());
    // Once appended, the pop-up belongs to the bar, and once attached the bar to the window.
    if (AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()),
                    native::w(native::tr(texts::menu_image)).c_str())) {
        popup.release();
    }
    // Destroying a menu destroys its pop-ups too, so by now popup must have given up its handle;
    // the bar is given up only when the window has taken it.
    if (SetMenu(window, bar)) bar.release();
}

// The editor windows in the order they were opened; closed ones are dropped when next looked at.
thread_local native::Cell<std::vector<HWND>> OPENED;

// The last normal editor opened that is still open, where it is now; pins are left out.
std::optional<RECT> last_opened() {
    // Returns a copy, so the loop below calls with and Windows while the list is not held. A
    // window without an entry in WINDOWS is erased for good, so this must not run between the two
    // registrations in create.
    std::vector<HWND> opened = OPENED.with([](std::vector<HWND>& windows) {
        std::erase_if(windows, [](HWND w) { return !WINDOWS.contains(w); });
        return windows;
    });
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) {
        // An editor that is gone by now counts as pinned and is skipped. A minimised window is
        // skipped because its rectangle lies far off the screen.
        if (with(*it, [](const Editor& e) { return e.pinned; }).value_or(true) || IsIconic(*it)) continue;
        RECT r{};
        if (GetWindowRect(*it, &r)) return r;
    }
    return std::nullopt;
}

// Centred on the monitor, or cascaded from the last editor on that monitor, by a caption and a
// frame so that the last one's title stays in sight.
RECT place(const RECT& centred, const RECT& monitor) {
    const std::optional<RECT> last = last_opened();
    RECT common{};
    // Any overlap with the monitor counts, even of an editor mostly on another one; rectangles
    // that only touch do not overlap.
    if (!last || !IntersectRect(&common, &*last, &monitor)) return centred;
    // The floor of 96 keeps the step usable if the DPI comes back as 0. A caption of 23 and a
    // frame of 4 would give a step of 27 pixels.
    const UINT dpi = std::max<UINT>(GetDpiForSystem(), 96);
    const int step = GetSystemMetricsForDpi(SM_CYCAPTION, dpi) + GetSystemMetricsForDpi(SM_CYSIZEFRAME, dpi);
    return cascade(centred, *last, monitor, step);
}

}  // namespace

std::string title(std::string_view path) { return std::string(files::file_name(path)) + title_end; }

// The result points into the argument's storage and must not outlive it. "shot.png" plus title_end
// gives "shot.png"; a title from unsaved_title keeps its bracketed note.
std::string_view name_in(std::string_view title) {
    if (title.ends_with(title_end)) title.remove_suffix(title_end.size());
    return title;
}

std::string unsaved_title(std::string_view name) {
    return std::string(name) + " (" + std::string(native::tr(texts::not_saved)) + ")" + title_end;
}

HWND combo(HWND parent, int id, std::span<const std::string_view> labels, int selected, HFONT font) {
    const HWND box = native::child(parent, "COMBOBOX", "", id, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, font);
    for (const std::string_view label : labels) {
        // The wide string lives until the call returns, which is enough because the list stores
        // its own copy. Without CBS_SORT the entries keep the order of labels, so an index in the
        // box is an index into labels.
        SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(native::w(label).c_str()));
    }
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    return box;
}

HWND create(std::string path, document::Document document, bool pinned) {
    // CS_DBLCLKS is what makes Windows send double clicks, which editing a label depends on.
    native::register_class(editor_class, proc, IDC_ARROW, CS_DBLCLKS);
    // Still read for the opening zoom after document has been moved into the Editor, so the pixels
    // must stay at the same place across that move.
    const image::Image& image = *document.current.image;
    const RECT monitor = desktop::monitor_at_cursor();
    // Made before the window, so that memory running out leaves nothing behind.
    native::Surface view(image);
    const RECT centred = window_rect(monitor, GetDpiForSystem(), pinned, image.width, image.height);
    const RECT rect = pinned ? centred : place(centred, monitor);
    // A pin is the image alone: no frame, and layered so that it can fade.
    const HWND window =
        native::window(editor_class, title(path), pinned ? WS_POPUP : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                       pinned ? WS_EX_TOPMOST | WS_EX_LAYERED : 0, rect, nullptr);
    if (!window) {
        native::notify(app::main_hwnd(), open_failed);
        return nullptr;
    }
    OPENED.with([&](std::vector<HWND>& opened) { opened.push_back(window); });

    // Made after the window because it is made for that window. The raw handle is taken before the
    // owner moves into the Editor, which keeps the font alive while the controls use it.
    native::Font font = native::font(window, toolbar_font_size, false);
    const HFONT toolbar_font = font.get();
    const Style style = starting_style(image.height);
    Pin pin;
    pin.zoom = pin_zoom(image.width, image.height, monitor);
    // Messages sent while the window was being created found no editor. From here on path,
    // document, view and font are moved from and must not be read.
    WINDOWS.insert(window, Editor{.document = std::move(document),
                                  .view = std::move(view),
                                  .path = std::move(path),
                                  .font = std::move(font),
                                  .style = style,
                                  .pinned = pinned,
                                  .pin = pin});
    // A layered window shows nothing until its opacity is set.
    if (pinned) SetLayeredWindowAttributes(window, 0, 255, LWA_ALPHA);
    if (!pinned) {
        add_controls(window, toolbar_font);
        attach_menu(window);
        hint(window, document::Tool::arrow);
        layout(window);
        // The menu bar takes height from the client area, so the zoom is chosen only after
        // attach_menu and layout.
        const Zoom first = opening(space(window, false), image.width, image.height);
        with(window, [&](Editor& editor) { editor.zoom = first; });
        settle(window);
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    return window;
}

}  // namespace editor
