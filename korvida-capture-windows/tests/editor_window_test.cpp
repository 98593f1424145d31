// The editor window as the user meets it: opened on a capture or a file, its toolbar, menu,
// boxes and hint line, its size and where the image shows, and what is left after it closes.
#include "editor_window.hpp"
#include "app/drain.hpp"
#include "class_windows.hpp"
#include "desktop/geometry.hpp"
#include "editor/create.hpp"
#include "editor/layout.hpp"
#include "editor/open.hpp"
#include "editor/state.hpp"
#include "editor/texts.hpp"
#include "editor/toolbar.hpp"
#include "editor/view.hpp"
#include "files.hpp"
#include "image_window.hpp"
#include "message_boxes.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "pump.hpp"
#include "raster/export.hpp"
#include "rects.hpp"
#include "shell/main.hpp"
#include "shell/worker.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using document::Tool;
using test_support::EditorWindow;
using test_support::class_of;
using test_support::editor_windows;
namespace control = editor::control;

std::string window_text(HWND window) { return native::text(window); }

// The controls are found by walking the window's children rather than by id, so the test catches a
// control that exists but sits in the wrong place. Sibling order is what dialog navigation follows
// for Tab, so moving a row of the table means moving a stop for the keyboard user.
TEST(EditorWindow, ControlsInTabOrderWithTheirTextsAndStyles) {
    const EditorWindow editor(test_support::solid(200, 100, 200, 200, 200), false, "C:\\shots\\Korvida Shot 1.png");
    EXPECT_EQ(window_text(editor.hwnd()), "Korvida Shot 1.png  \u00B7  Korvida Capture");

    struct Expected {
        int id;
        const wchar_t* class_name;
        std::string text;
    };
    const Expected expected[] = {
        {control::tool_box, L"ComboBox", ""},
        {control::colour_box, L"ComboBox", ""},
        {control::size_box, L"ComboBox", ""},
        {control::save_as, L"Button", "Save as…"},
        {control::copy, L"Button", "Copy"},
        {control::pin, L"Button", "Pin"},
        {control::undo, L"Button", "Undo"},
        {control::redo, L"Button", "Redo"},
        {control::hint, L"Static", "Drag on the image to apply the selected tool.  Key: A"},
        {control::label_box, L"Edit", ""},
    };
    HWND child = GetWindow(editor.hwnd(), GW_CHILD);
    for (const Expected& e : expected) {
        // The assertion ends the test at the first missing child, since the calls below and the
        // step to the next sibling need a real handle.
        ASSERT_NE(child, nullptr) << "missing control " << e.id;
        EXPECT_EQ(GetDlgCtrlID(child), e.id) << "creation (Tab) order";
        EXPECT_EQ(class_of(child), e.class_name) << e.id;
        // The three combo boxes have a blank text in the table that is not compared. Their content
        // is checked further down, row by row.
        if (e.id != control::tool_box && e.id != control::colour_box && e.id != control::size_box) {
            EXPECT_EQ(window_text(child), e.text) << e.id;
        }
        child = GetWindow(child, GW_HWNDNEXT);
    }

    const HWND tools = editor.control(control::tool_box);
    // The design's ten tools first, in their order; the new ones after them.
    // Each with its key when it has one.
    const char* tool_names[] = {"Select (V)",      "Arrow (A)",       "Rectangle (R)", "Ellipse (E)", "Line (L)",
                                "Pen (P)",         "Text (T)",        "Callout (C)",   "Blur (B)",    "Crop (X)",
                                "Step number (N)", "Highlighter (H)", "Pixelate (M)"};
    // This has to be an assertion: the loop below indexes thirteen names and asks the box for
    // thirteen rows, so a different count must stop the test here.
    ASSERT_EQ(SendMessageW(tools, CB_GETCOUNT, 0, 0), 13);
    EXPECT_EQ(SendMessageW(tools, CB_GETCURSEL, 0, 0), 1) << "Arrow";
    for (int i = 0; i < 13; ++i) {
        // CB_GETLBTEXT is given no buffer length, so the array must hold the longest row and its
        // terminator. The longest names here, such as "Step number (N)", have 15 characters; raise
        // the size before adding a row of 32 or more.
        wchar_t text[32]{};
        SendMessageW(tools, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(native::utf8(text), tool_names[i]);
    }
    // Reads the rows of any combo box in order, so one comparison covers both their number and
    // their texts. If the handle is not a combo box, CB_GETCOUNT does not give a positive count,
    // the loop does not run and the result is empty.
    const auto rows = [](HWND box) {
        std::vector<std::string> out;
        for (LRESULT i = 0; i < SendMessageW(box, CB_GETCOUNT, 0, 0); ++i) {
            wchar_t text[32]{};
            SendMessageW(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(native::utf8(text));
        }
        return out;
    };
    const HWND colours = editor.control(control::colour_box);
    EXPECT_EQ(rows(colours),
              (std::vector<std::string>{"Red", "Teal", "Black", "White", "Yellow", "Green", "Blue", "Grey", "Other…"}))
        << "the design's four first";
    EXPECT_EQ(SendMessageW(colours, CB_GETCURSEL, 0, 0), 0) << "Red";
    const HWND sizes = editor.control(control::size_box);
    EXPECT_EQ(rows(sizes), (std::vector<std::string>{"Small", "Medium", "Large"}));
    EXPECT_EQ(SendMessageW(sizes, CB_GETCURSEL, 0, 0), 1) << "Medium";
    EXPECT_TRUE(GetWindowLongW(tools, GWL_STYLE) & CBS_DROPDOWNLIST);

    const HWND label = editor.control(control::label_box);
    EXPECT_EQ(SendMessageW(label, EM_GETLIMITTEXT, 0, 0), 500);
    EXPECT_FALSE(IsWindowVisible(label)) << "Arrow shows the hint line, not the label box";
    EXPECT_TRUE(IsWindowVisible(editor.control(control::hint)));
    EXPECT_EQ(editor.style()->colour, (document::Colour{233, 57, 60, 255}));
}

// The ids are written as plain numbers so that renumbering a command shows up here, even if the
// menu and its handler were changed together. Ids and names are two parallel arrays: a new command
// needs an entry at the same index in both, and the count of 10 raised.
TEST(EditorWindow, ImageMenuHoldsTheCommandsInOrder) {
    const EditorWindow editor(test_support::solid(200, 100, 200, 200, 200));
    const HMENU bar = GetMenu(editor.hwnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(GetMenuItemCount(bar), 1);
    wchar_t text[64]{};
    // MF_BYPOSITION makes the second argument an index. Without it, 0 would be taken as a command
    // id. The ampersand in the expected text marks the letter used with Alt.
    GetMenuStringW(bar, 0, text, 64, MF_BYPOSITION);
    EXPECT_EQ(native::utf8(text), "&Image");
    const HMENU image = GetSubMenu(bar, 0);
    const UINT ids[] = {201, 202, 203, 206, 207, 208, 209, 215, 216, 217};
    const char* names[] = {"Save as…",          "Copy image",           "Pin on top",       "Recognize and copy text",
                           "Read QR code",      "Delete selected mark", "Rotate clockwise", "Rotate counter-clockwise",
                           "Flip horizontally", "Flip vertically"};
    ASSERT_EQ(GetMenuItemCount(image), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(GetMenuItemID(image, i), ids[i]);
        GetMenuStringW(image, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
        EXPECT_EQ(native::utf8(text), names[i]);
    }
}

// The cases run in one window and build on each other: label box, hint, label box, hint, hint.
// Each swap is therefore tested in both directions, and the last case leaves Blur chosen for the
// check after the loop.
TEST(EditorWindow, ToolBoxSwitchesBetweenTheLabelBoxAndTheHintLine) {
    const EditorWindow editor(test_support::solid(200, 100, 200, 200, 200));
    struct Case {
        Tool tool;
        bool label_box;
        const char* hint;
    };
    const Case cases[] = {
        {Tool::text, true, "Drag on the image to apply the selected tool.  Key: T"},
        {Tool::select, false, "Click a mark to select it or drag to move it.  Key: V"},
        {Tool::callout, true, "Drag on the image to apply the selected tool.  Key: C"},
        {Tool::crop, false, "Drag around the area you want to keep.  Key: X"},
        {Tool::blur, false, "Drag on the image to apply the selected tool.  Key: B"},
    };
    for (const Case& c : cases) {
        editor.choose(c.tool);
        const auto name = document::row(c.tool).english;
        EXPECT_EQ(IsWindowVisible(editor.control(control::label_box)) != FALSE, c.label_box) << name;
        EXPECT_EQ(IsWindowVisible(editor.control(control::hint)) != FALSE, !c.label_box) << name;
        // The hint's text is compared for Text and Callout too, where the line is hidden: it has
        // to follow the tool even while the label box covers for it.
        EXPECT_EQ(window_text(editor.control(control::hint)), c.hint) << name;
        // GetFocus only knows windows of the calling thread, so this works because the editor
        // lives on the test's own thread. The label box takes the focus when it is shown;
        // otherwise the focus must be on the editor window and not stay in a hidden box.
        EXPECT_EQ(GetFocus(), c.label_box ? editor.control(control::label_box) : editor.hwnd()) << name;
        EXPECT_EQ(editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.tool; }), c.tool) << name;
    }
    // An index of -1 clears the selection. CB_SETCURSEL does not notify the parent, so the editor
    // hears of the change only through the call that follows.
    SendMessageW(editor.control(control::tool_box), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    editor.choose(control::tool_box, -1);
    EXPECT_EQ(editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.tool; }), Tool::blur)
        << "no selection keeps the tool";
}

// The box shows Red from the start, yet the colour becomes Red's only when Red is picked. A mark
// that is not selected keeps its colour (a selected one changes: the marks' own tests).
TEST(EditorWindow, ColourBoxSetsTheColourOfNewMarksNotOfUnselectedOnes) {
    const EditorWindow editor(test_support::solid(200, 100, 200, 200, 200));
    editor.choose(Tool::rect);
    editor.drag({20, 20}, {60, 50});
    editor.choose(Tool::select);
    // This click lands outside the rectangle drawn from 20, 20 to 60, 50, so it clears the
    // selection. Without it the colour picked below could go to the first mark, and the check that
    // it keeps its colour would test something else.
    editor.press(150, 90);
    editor.release(150, 90);
    ASSERT_FALSE(editor.state()->selected);
    editor.choose(Tool::rect);
    // Row 0 is already the one showing, and choosing it still has to take effect: the colour goes
    // from 233, 57, 60 to 218, 51, 57.
    editor.choose(control::colour_box, 0);
    EXPECT_EQ(editor.style()->colour, (document::Colour{218, 51, 57, 255}));
    editor.choose(control::colour_box, 1);
    EXPECT_EQ(editor.style()->colour, (document::Colour{0, 125, 126, 255}));
    editor.choose(control::colour_box, -1);
    EXPECT_EQ(editor.style()->colour, (document::Colour{0, 125, 126, 255})) << "no selection changes nothing";
    editor.drag({100, 20}, {160, 50});

    const auto state = editor.state();
    ASSERT_EQ(state->items.size(), 2u);
    EXPECT_EQ(state->items[0].colour, (document::Colour{233, 57, 60, 255})) << "an earlier mark keeps its colour";
    EXPECT_EQ(state->items[1].colour, (document::Colour{0, 125, 126, 255}));
    // Both samples lie on the left edge of a rectangle, at x 100 and x 20, halfway between the top
    // at 20 and the bottom at 50. They show that the colours reached the drawn view and not just
    // the list of marks.
    EXPECT_EQ(editor.view_pixel(100, 35), (std::array<std::uint8_t, 3>{0, 125, 126}));
    EXPECT_EQ(editor.view_pixel(20, 35), (std::array<std::uint8_t, 3>{233, 57, 60}));
}

TEST(EditorWindow, SizesAndPlacesNormalAndPinnedWindows) {
    struct Case {
        const char* name;
        std::uint32_t width, height;
        bool pinned;
        LONG window_width, window_height;
    };
    const Case cases[] = {
        {"normal", 50, 40, false, 900, 680},
        {"pinned small image at 100 %", 50, 40, true, 50, 40},
        {"pinned large image shrunk to the monitor", 4000, 3000, true, 0, 0},
    };
    // The expected positions all come from this one reading, so the pointer has to stay on the
    // same monitor while the windows are made.
    const RECT monitor = desktop::monitor_at_cursor();
    // Each case is copied because a window width of 0 means that the size depends on the monitor
    // and is filled in below.
    for (Case c : cases) {
        if (c.window_width == 0) {
            const double zoom = std::min(static_cast<double>(monitor.right - monitor.left) / c.width,
                                         static_cast<double>(monitor.bottom - monitor.top) / c.height);
            // A monitor that could show the whole image would leave nothing to shrink, so the case
            // fails here with its reason. On a 1920 x 1080 area the zoom is the smaller of 0.48
            // and 0.36, which gives a window of 1440 x 1080.
            ASSERT_LT(zoom, 1) << "a monitor smaller than the image";
            c.window_width = static_cast<LONG>(std::lround(c.width * zoom));
            c.window_height = static_cast<LONG>(std::lround(c.height * zoom));
        }
        const HWND window =
            editor::create("C:\\a.png", document::Document(test_support::solid(c.width, c.height, 1, 2, 3)), c.pinned);
        ASSERT_NE(window, nullptr) << c.name;
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.right - r.left, c.window_width) << c.name;
        EXPECT_EQ(r.bottom - r.top, c.window_height) << c.name;
        // The halves are whole numbers: a 50 pixel wide window on a monitor 1920 wide starts 935
        // pixels from its left edge.
        EXPECT_EQ(r.left, monitor.left + (monitor.right - monitor.left - c.window_width) / 2) << c.name;
        EXPECT_EQ(r.top, monitor.top + (monitor.bottom - monitor.top - c.window_height) / 2) << c.name;
        EXPECT_EQ((GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.pinned) << c.name;
        EXPECT_EQ(GetMenu(window) != nullptr, !c.pinned) << c.name;
        EXPECT_EQ(GetWindow(window, GW_CHILD) != nullptr, !c.pinned) << c.name << ": controls";
        // Closed before the next case opens, because a new editor may be placed relative to one
        // that is still open and would then miss the centre.
        DestroyWindow(window);
    }
}

// A small image is enlarged until it touches the space; pinned, that space is the whole client.
TEST(EditorWindow, FitsASmallImageIntoTheWindow) {
    const EditorWindow normal(test_support::solid(100, 50, 9, 9, 9));
    const auto on_normal =
        editor::with(normal.hwnd(), [&](const editor::Editor& e) { return editor::shown(normal.hwnd(), e); });
    // The image grows six times, from 100 x 50 to 600 x 300, in a client area 620 pixels wide with
    // a margin of 10 at each side. The top of 98 leaves room for the toolbar above it.
    EXPECT_TRUE(test_support::same(*on_normal, RECT{10, 98, 610, 398})) << test_support::show(*on_normal);

    const EditorWindow pinned(test_support::solid(100, 50, 9, 9, 9), true);
    const RECT client = native::client(pinned.hwnd());
    const auto on_pinned =
        editor::with(pinned.hwnd(), [&](const editor::Editor& e) { return editor::shown(pinned.hwnd(), e); });
    const RECT r = *on_pinned;
    // Which pair of edges is touched depends on the shape of the pinned window's client area, so
    // either will do. One pair must match exactly, with no margin and no toolbar strip.
    const bool fills_width = r.left == 0 && r.right == client.right;
    const bool fills_height = r.top == 0 && r.bottom == client.bottom;
    EXPECT_TRUE(fills_width || fills_height) << test_support::show(r) << " in " << test_support::show(client);
    // One pixel in from the corner is inside the image whichever way it was fitted, so the screen
    // must show the image's own colour there.
    EXPECT_EQ(pinned.screen_pixel(POINT{r.left + 1, r.top + 1}), (std::array<std::uint8_t, 3>{9, 9, 9}));
}

TEST(EditorWindow, MinimumSizeOnlyForNormalWindows) {
    const EditorWindow normal(test_support::solid(100, 50, 9, 9, 9));
    const EditorWindow pinned(test_support::solid(100, 50, 9, 9, 9), true);
    MINMAXINFO info{};
    SendMessageW(normal.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 600);
    EXPECT_EQ(info.ptMinTrackSize.y, 310);
    MINMAXINFO untouched{};
    // The 7 is a marker: if it is still there after the message, the pinned window left the field
    // alone. A zero could not be told from a minimum of zero written by the window.
    untouched.ptMinTrackSize = POINT{7, 7};
    SendMessageW(pinned.hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&untouched));
    EXPECT_EQ(untouched.ptMinTrackSize.x, 7);

    // In a client area of 1 x 1 the 100 x 50 image has a scale of 0.01, which leaves half a pixel
    // of height. The shown rectangle must still be at least one pixel each way.
    SetWindowPos(pinned.hwnd(), nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER);
    const auto shown =
        editor::with(pinned.hwnd(), [&](const editor::Editor& e) { return editor::shown(pinned.hwnd(), e); });
    EXPECT_GE(shown->right - shown->left, 1);
    EXPECT_GE(shown->bottom - shown->top, 1);
}

TEST(EditorWindow, ResizingLaysTheToolbarOutAgain) {
    const EditorWindow editor(test_support::solid(100, 50, 9, 9, 9));
    RECT label{};
    GetWindowRect(editor.control(control::hint), &label);
    EXPECT_EQ(label.right - label.left, 538) << "620 pixels less the margins and the zoom level";
    RECT outer{};
    GetWindowRect(editor.hwnd(), &outer);
    // The two flags make Windows ignore the position 0, 0 and the null window, so only the width
    // changes. The frame stays the same, so all 100 pixels go to the client area, and the hint
    // line must take them: 538 becomes 638.
    SetWindowPos(editor.hwnd(), nullptr, 0, 0, outer.right - outer.left + 100, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    GetWindowRect(editor.control(control::hint), &label);
    EXPECT_EQ(label.right - label.left, 638);
}

// Editors opened one after another step down and to the right from the last one still open,
// each keeping its size, instead of covering it exactly.
TEST(EditorWindow, NewEditorsCascade) {
    const auto rect_of = [](HWND w) {
        RECT r{};
        GetWindowRect(w, &r);
        return r;
    };
    std::vector<HWND> opened;
    for (int i = 0; i < 3; ++i) {
        opened.push_back(editor::create("C:\\shots\\c" + std::to_string(i) + ".png",
                                        document::Document(test_support::pattern(300, 200)), false));
        ASSERT_NE(opened.back(), nullptr);
        test_support::pump(std::chrono::milliseconds(30));
    }
    // The step is one title bar plus one sizing frame, measured at 96 DPI, so the windows are
    // expected to be at that DPI as well. With a caption of 23 and a frame of 4 each editor moves
    // 27 pixels, and the third is 54 from the first.
    const int step = GetSystemMetricsForDpi(SM_CYCAPTION, 96) + GetSystemMetricsForDpi(SM_CYSIZEFRAME, 96);
    for (std::size_t i = 1; i < opened.size(); ++i) {
        const RECT before = rect_of(opened[i - 1]);
        const RECT now = rect_of(opened[i]);
        EXPECT_EQ(now.left - before.left, step) << i;
        EXPECT_EQ(now.top - before.top, step) << i;
        EXPECT_EQ(now.right - now.left, before.right - before.left);
        EXPECT_EQ(now.bottom - now.top, before.bottom - before.top);
    }
    // Closing the last one: the next steps from the one before it, which is still open.
    const RECT second = rect_of(opened[1]);
    DestroyWindow(opened[2]);
    // The new handle replaces the closed one, so the loop at the end destroys three live windows.
    // If placement still counted the closed editor, the distance from the second would be two
    // steps instead of one.
    opened[2] = editor::create("C:\\shots\\c3.png", document::Document(test_support::pattern(300, 200)), false);
    EXPECT_EQ(rect_of(opened[2]).left - second.left, step);
    for (const HWND w : opened) DestroyWindow(w);
}

TEST(EditorWindow, DestroyingDropsTheStateAndLateMessagesDoNothing) {
    const HWND window = editor::create("C:\\a.png", document::Document(test_support::solid(10, 10, 1, 2, 3)), false);
    ASSERT_TRUE(editor::WINDOWS.contains(window));
    DestroyWindow(window);
    EXPECT_FALSE(editor::WINDOWS.contains(window));
    // For a window whose state is gone, the call must report false and not run the function. Code
    // that handles a message after the window closed relies on this instead of checking first.
    EXPECT_FALSE(editor::with(window, [](editor::Editor& e) { e.tool = Tool::crop; }));
}

TEST(EditorWindow, CloseAllClosesEveryEditor) {
    editor::create("C:\\a.png", document::Document(test_support::solid(10, 10, 1, 2, 3)), false);
    editor::create("C:\\b.png", document::Document(test_support::solid(10, 10, 1, 2, 3)), true);
    // The count covers every editor in the process, so it holds only if the tests before this one
    // closed theirs.
    EXPECT_EQ(editor_windows().size(), 2u);
    EXPECT_TRUE(editor::close_all());
    EXPECT_TRUE(editor_windows().empty());
    EXPECT_TRUE(editor::close_all()) << "nothing to close";
}

// Opening by path needs a main window: messages are owned by it. This fixture puts a hidden
// stand-alone window in that role for each test and clears away any editors the test left open.
class EditorOpen : public testing::Test {
protected:
    void SetUp() override {
        main_ = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        app::set_main_hwnd(main_);
    }
    void TearDown() override {
        for (const HWND window : editor_windows()) DestroyWindow(window);
        // The handle is withdrawn before the window is destroyed, so the program does not keep a
        // main window that no longer exists.
        app::set_main_hwnd(nullptr);
        DestroyWindow(main_);
    }
    HWND main_ = nullptr;
    test_support::ScratchFolder folder_;
};

// Edit on a file: the file is read on a worker, so the call returns before any window exists; the
// window (or the message) comes with the worker's event, handled here as the main window would.
void open_file(const std::string& path) {
    // A wait of zero only asks whether any worker is still busy. One left from earlier would blur
    // what the longer wait below is waiting for.
    ASSERT_TRUE(app::wait_for_workers(0ms));
    editor::open(path, std::nullopt);
    EXPECT_TRUE(editor_windows().empty()) << "nothing opens before the file is read";
    // A failed assertion in a helper returns from the helper alone. The calling test goes on and
    // fails at its own checks.
    ASSERT_TRUE(app::wait_for_workers(10s));
    // The worker's result is handled on this thread, so a message box raised here blocks the call
    // until something closes it. Tests that expect a box must have their watcher running before
    // they call this helper.
    app::drain();
}

// The header alone refuses an image larger than the editor takes: this one's pixel data would be
// 3.6 GB of RGBA, and is not even there.
TEST_F(EditorOpen, AnImageLargerThanTheLimitIsRefusedFromItsHeader) {
    const std::string huge = folder_ / "huge.png";
    // 30000 x 30000 is 900,000,000 pixels, almost nine times the limit of 100,663,296.
    test_support::write_bytes(huge, test_support::png_header(30000, 30000));
    std::optional<test_support::SeenBox> seen;
    // The thread id is read in the capture, so it is the test's own, the thread the box will
    // appear on. Read inside the body it would be the watcher's.
    std::thread watcher([&, thread = GetCurrentThreadId()] { seen = test_support::dismiss_next_box(thread); });
    open_file(huge);
    // The watcher writes the result, so it must be joined before the result is read.
    watcher.join();
    ASSERT_TRUE(seen);
    EXPECT_EQ(native::utf8(seen->text),
              "This image is too large to edit: at most 100,663,296 pixels open. (30000 \u00D7 30000)");
    EXPECT_EQ(seen->owner, main_);
    EXPECT_TRUE(editor_windows().empty());
}

TEST_F(EditorOpen, PngContentUnderAJpegNameOpens) {
    const image::Image image = test_support::pattern(30, 20);
    const std::string png = folder_ / "shot.png";
    ASSERT_TRUE(raster::export_image(image, png));
    const std::string jpg = folder_ / "shot.jpg";
    // Renaming leaves PNG data under the .jpg name, so opening works only if the content decides
    // the format. PNG is lossless, which is why the pixels can be compared exactly below.
    std::filesystem::rename(native::w(png), native::w(jpg));

    open_file(jpg);
    const auto windows = editor_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(window_text(windows[0]), "shot.jpg  \u00B7  Korvida Capture");
    const auto pixels =
        editor::with(windows[0], [](const editor::Editor& e) { return e.document.current.image->pixels; });
    EXPECT_TRUE(*pixels == image.pixels);
}

TEST_F(EditorOpen, AGivenImageIsUsedWithoutReadingTheFile) {
    const image::Image image = test_support::pattern(12, 7);
    // There is no wait and no drain here: with the image at hand, the window must exist as soon as
    // the call returns. The path names a file that was not written, so reading it could not have
    // supplied the pixels.
    editor::open(folder_ / "not there.png", image);
    const auto windows = editor_windows();
    ASSERT_EQ(windows.size(), 1u);
    const auto pixels = editor::with(windows[0], [](const editor::Editor& e) { return e.view.pixels; });
    ASSERT_EQ(pixels->size(), image.pixels.size());
    EXPECT_EQ((*pixels)[0], image.pixels[2]) << "the view holds blue first";
    EXPECT_EQ((*pixels)[2], image.pixels[0]);
}

TEST_F(EditorOpen, AnUnreadableFileIsReportedOverTheMainWindowAndOpensNothing) {
    const std::string missing = folder_ / "missing.png";
    const std::string damaged = folder_ / "damaged.png";
    // The bytes start with a genuine PNG signature and go wrong after it, so the file is
    // recognized and then fails to decode. The other path fails earlier, because there is no file.
    const std::string header = "\x89PNG\r\n\x1a\n not really";
    test_support::write_bytes(damaged, std::vector<std::uint8_t>(header.begin(), header.end()));
    for (const std::string& path : {missing, damaged}) {
        std::optional<test_support::SeenBox> seen;
        const DWORD thread = GetCurrentThreadId();
        std::thread watcher([&] { seen = test_support::dismiss_next_box(thread); });
        open_file(path);
        watcher.join();
        ASSERT_TRUE(seen) << path;
        EXPECT_EQ(seen->owner, main_) << path;
        // Only the presence of a text is checked, as the wording may differ with the cause of the
        // failure.
        EXPECT_FALSE(seen->text.empty()) << path;
        EXPECT_TRUE(editor_windows().empty()) << path;
    }
}

}  // namespace
