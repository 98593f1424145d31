// The editor's keys, pressed as a person presses them (through the system's input, into the
// program's own loop turn): they work whichever toolbar control has the focus, leave the label box
// its own editing keys, cancel a gesture before closing, do nothing in a pinned window but close
// it, and Tab walks the toolbar.
#include "clipboard.hpp"
#include "editor/layout.hpp"
#include "editor/state.hpp"
#include "editor/tool_keys.hpp"
#include "editor/toolbar.hpp"
#include "editor_window.hpp"
#include "files.hpp"
#include "image_window.hpp"
#include "keyboard.hpp"
#include "message_boxes.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "raster/read.hpp"
#include "save_dialog.hpp"
#include "storage/clipboard.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using document::Tool;
using test_support::EditorWindow;
using test_support::SeenBox;
namespace control = editor::control;

// The keys, then the loop run until they have arrived and been handled.
void keys(std::initializer_list<WORD> pressed) {
    test_support::press_keys(pressed);
    test_support::run_loop(150ms);
}

std::size_t marks(const EditorWindow& editor) { return editor.state()->items.size(); }

int focused_id() { return GetDlgCtrlID(GetFocus()); }

std::string label(const EditorWindow& editor) { return native::text(editor.control(control::label_box)); }

// Runs act while a second thread plays the user with script; returns once both are done.
void with_user(const std::function<void(DWORD)>& script, const std::function<void()>& act) {
    std::thread user([&, thread = GetCurrentThreadId()] { script(thread); });
    act();
    user.join();
}

struct FocusCase {
    const char* name;
    int control;  // 0: the editor window itself
};

// Undo, Redo (Shift is not looked at) and Delete reach the document from the window and from every
// kind of toolbar control, and the control does not see the key.
TEST(EditorKeys, UndoRedoAndDeleteWhereverTheFocusIs) {
    const FocusCase cases[] = {
        {"the window", 0},
        {"the tool box", control::tool_box},
        {"the colour box", control::colour_box},
        {"the Undo button", control::undo},
    };
    for (const FocusCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorWindow editor(test_support::pattern(200, 100, true));
        editor.drag({20, 20}, {120, 60});
        ASSERT_EQ(marks(editor), 1u);
        ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), c.control ? editor.control(c.control) : nullptr));

        keys({VK_CONTROL, 'Z'});
        EXPECT_EQ(marks(editor), 0u) << "Ctrl+Z";
        keys({VK_CONTROL, 'Y'});
        EXPECT_EQ(marks(editor), 1u) << "Ctrl+Y";
        keys({VK_CONTROL, VK_SHIFT, 'Z'});
        EXPECT_EQ(marks(editor), 0u) << "Ctrl+Shift+Z";
        keys({VK_CONTROL, 'Y'});
        keys({VK_DELETE});
        EXPECT_EQ(marks(editor), 0u) << "Delete";
        EXPECT_EQ(SendMessageW(editor.control(control::tool_box), CB_GETCURSEL, 0, 0), 1) << "still Arrow";
        EXPECT_EQ(SendMessageW(editor.control(control::colour_box), CB_GETCURSEL, 0, 0), 0) << "still Red";
    }
}

TEST(EditorKeys, CtrlCCopiesTheFlattenedImageAndCtrlSOpensSaveAs) {
    const test_support::ScratchFolder folder;
    const EditorWindow editor(test_support::pattern(200, 100, true), false, folder / "shot.png");
    editor.drag({20, 20}, {120, 60});
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), editor.control(control::pin)));
    ASSERT_TRUE(storage::copy_text("before"));

    keys({VK_CONTROL, 'C'});
    EXPECT_EQ(native::text(editor.control(control::hint)), "Image copied to clipboard.");
    EXPECT_FALSE(test_support::clipboard_text()) << "the image replaced the text";

    std::optional<test_support::SeenSaveDialog> dialog;
    std::atomic<bool> done{false};
    with_user(
        [&](DWORD thread) {
        dialog = test_support::wait_for_save_dialog(thread);
        if (dialog) test_support::cancel(*dialog);
        done = true;
        },
        [&] {
        test_support::press_keys({VK_CONTROL, 'S'});
        test_support::run_loop_until([&] { return done.load(); }, 20s);
    });
    ASSERT_TRUE(dialog) << "Ctrl+S opened the save dialog";
    EXPECT_EQ(dialog->name, L"shot-edited.png");
    EXPECT_EQ(editor.dirty(), true) << "cancelled: still edited";
}

// Every tool has its key, from the window and from the toolbar's controls; the tool box and the
// hint follow. In the label box the same letters are typed.
TEST(EditorKeys, EachToolHasItsKeyOutsideTheLabelBox) {
    const EditorWindow editor(test_support::pattern(200, 100, true));
    const HWND focus[] = {nullptr, editor.control(control::tool_box), editor.control(control::undo)};
    int turn = 0;
    for (const editor::ToolKey& row : editor::tool_keys) {
        SCOPED_TRACE(std::string(1, row.key));
        const HWND on = focus[turn++ % 3];
        ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), on));
        keys({static_cast<WORD>(row.key)});
        EXPECT_EQ(editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.tool; }), row.tool);
        EXPECT_EQ(SendMessageW(editor.control(control::tool_box), CB_GETCURSEL, 0, 0), static_cast<LRESULT>(row.tool));
        EXPECT_EQ(native::text(editor.control(control::hint)), editor::hint_text(row.tool));
    }
    EXPECT_EQ(marks(editor), 0u);

    keys({'T'});
    ASSERT_EQ(focused_id(), control::label_box) << "Text puts the focus into the label box";
    std::string typed;
    for (const editor::ToolKey& row : editor::tool_keys) {
        keys({static_cast<WORD>(row.key)});
        typed += static_cast<char>(row.key - 'A' + 'a');
    }
    EXPECT_EQ(label(editor), typed);
    EXPECT_EQ(editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.tool; }), Tool::text);
}

// In the label box Ctrl+Z, Delete, Ctrl+C and Tab edit the label, not the image.
TEST(EditorKeys, TheLabelBoxKeepsItsOwnKeys) {
    const EditorWindow editor(test_support::pattern(200, 100, true));
    editor.drag({20, 20}, {120, 60});
    editor.choose(Tool::text);
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), editor.control(control::label_box)));
    ASSERT_TRUE(storage::copy_text("before"));

    test_support::type_text(L"ab");
    test_support::run_loop(150ms);
    ASSERT_EQ(label(editor), "ab");
    keys({VK_CONTROL, 'Z'});
    EXPECT_EQ(label(editor), "") << "Ctrl+Z undid the typing";
    EXPECT_EQ(marks(editor), 1u) << "and not the mark";

    test_support::type_text(L"xy");
    test_support::run_loop(150ms);
    keys({VK_HOME});
    keys({VK_DELETE});
    EXPECT_EQ(label(editor), "y");
    EXPECT_EQ(marks(editor), 1u);

    keys({VK_CONTROL, 'C'});
    EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(L"before")) << "nothing selected to copy";
    EXPECT_EQ(native::text(editor.control(control::hint)), "Drag on the image to apply the selected tool.  Key: T");

    keys({VK_TAB});
    EXPECT_EQ(focused_id(), control::label_box);
}

// Esc while dragging drops the gesture only; the next Esc closes the window (unedited: no question).
TEST(EditorKeys, EscCancelsADragFirstAndThenCloses) {
    const EditorWindow editor(test_support::pattern(200, 100, true));
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd()));
    editor.press(20, 20);
    editor.move(100, 60);
    ASSERT_EQ(editor.gesture()->size(), 2u);
    ASSERT_EQ(GetCapture(), editor.hwnd());

    keys({VK_ESCAPE});
    ASSERT_TRUE(IsWindow(editor.hwnd()));
    EXPECT_TRUE(editor.gesture()->empty());
    EXPECT_NE(GetCapture(), editor.hwnd()) << "the mouse is let go";
    editor.release(100, 60);
    EXPECT_EQ(marks(editor), 0u) << "the release after the cancel makes nothing";

    int asked = 0;
    with_user([&](DWORD thread) { asked = test_support::cancel_boxes_for(thread, 1s); }, [] { keys({VK_ESCAPE}); });
    EXPECT_FALSE(IsWindow(editor.hwnd()));
    EXPECT_EQ(asked, 0);
}

// Esc cancels the innermost thing first: an open drop-down list closes, the label box gives the
// focus back with its text kept; each time the window stays. Then Esc closes, asking first when
// the image was edited.
TEST(EditorKeys, EscClosesAListOrLeavesTheLabelBoxBeforeTheWindow) {
    const EditorWindow editor(test_support::pattern(200, 100, true));
    editor.drag({20, 20}, {120, 60});
    for (const int box : {control::tool_box, control::colour_box}) {
        ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), editor.control(box)));
        SendMessageW(editor.control(box), CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(SendMessageW(editor.control(box), CB_GETDROPPEDSTATE, 0, 0));
        keys({VK_ESCAPE});
        EXPECT_FALSE(SendMessageW(editor.control(box), CB_GETDROPPEDSTATE, 0, 0)) << box << ": the list closed";
        ASSERT_TRUE(IsWindow(editor.hwnd())) << box;
    }
    EXPECT_EQ(SendMessageW(editor.control(control::tool_box), CB_GETCURSEL, 0, 0), 1) << "still Arrow";

    editor.choose(Tool::callout);
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd(), editor.control(control::label_box)));
    test_support::type_text(L"kept");
    test_support::run_loop(150ms);
    keys({VK_ESCAPE});
    ASSERT_TRUE(IsWindow(editor.hwnd()));
    EXPECT_EQ(GetFocus(), editor.hwnd()) << "the focus is back on the image";
    EXPECT_EQ(label(editor), "kept");
    EXPECT_TRUE(IsWindowVisible(editor.control(control::label_box))) << "still the Callout tool";

    std::optional<SeenBox> box;
    with_user(
        [&](DWORD thread) {
        box = test_support::wait_for_box(thread);
        if (box) test_support::answer(*box, IDCANCEL);
        },
        [] { keys({VK_ESCAPE}); });
    ASSERT_TRUE(box);
    EXPECT_EQ(native::utf8(box->text).substr(0, 22), "Save the edited image?");
    EXPECT_TRUE(IsWindow(editor.hwnd())) << "Cancel keeps it";
}

// A pinned window has nothing to copy, save or delete from the keyboard; Esc closes it at once.
TEST(EditorKeys, APinnedWindowAnswersOnlyEsc) {
    const EditorWindow pinned(test_support::pattern(100, 60, true), true);
    ASSERT_TRUE(test_support::give_keyboard(pinned.hwnd()));
    ASSERT_TRUE(storage::copy_text("before"));

    int asked = 0;
    with_user([&](DWORD thread) { asked = test_support::cancel_boxes_for(thread, 1500ms); },
              [] {
        keys({VK_CONTROL, 'C'});
        keys({VK_CONTROL, 'S'});
        keys({VK_DELETE});
        keys({VK_CONTROL, 'Z'});
    });
    EXPECT_EQ(asked, 0) << "no dialog opened";
    EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(L"before"));
    ASSERT_TRUE(IsWindow(pinned.hwnd()));

    with_user([&](DWORD thread) { asked = test_support::cancel_boxes_for(thread, 1s); }, [] { keys({VK_ESCAPE}); });
    EXPECT_FALSE(IsWindow(pinned.hwnd()));
    EXPECT_EQ(asked, 0);
}

// Tab from the window walks the toolbar in creation order and wraps; the label box joins in only
// while it is shown. Shift+Tab goes back.
TEST(EditorKeys, TabWalksTheToolbar) {
    const EditorWindow editor(test_support::pattern(200, 100, true));
    const auto walk = [&](int steps) {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            keys({VK_TAB});
            seen.push_back(focused_id());
        }
        return seen;
    };

    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd()));
    EXPECT_EQ(walk(9), (std::vector<int>{210, 213, 214, 201, 202, 203, 204, 205, 210}));
    keys({VK_SHIFT, VK_TAB});
    EXPECT_EQ(focused_id(), 205);

    editor.choose(Tool::text);
    ASSERT_TRUE(test_support::give_keyboard(editor.hwnd()));
    EXPECT_EQ(walk(10), (std::vector<int>{210, 213, 214, 201, 202, 203, 204, 205, 211, 211}))
        << "Tab in the label box stays there";
}

}  // namespace
