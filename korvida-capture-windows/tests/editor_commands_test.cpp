// The editor's commands as its buttons and Image menu send them: which of them count as an edit,
// what Copy, Pin, Recognize and Read QR are given, and the question asked when an edited image
// closes, one window at a time or all of them when the program quits.
#include "app/texts.hpp"
#include "class_windows.hpp"
#include "clipboard.hpp"
#include "editor/layout.hpp"
#include "editor/open.hpp"
#include "editor/save.hpp"
#include "editor/state.hpp"
#include "editor_window.hpp"
#include "files.hpp"
#include "image_window.hpp"
#include "images.hpp"
#include "message_boxes.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "pump.hpp"
#include "raster/read.hpp"
#include "save_dialog.hpp"
#include "shell/main.hpp"
#include "shell/services.hpp"
#include "staged_services.hpp"
#include "storage/clipboard.hpp"
#include "storage/ocr.hpp"
#include "storage/qr.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using document::Tool;
using test_support::EditorWindow;
using test_support::editor_windows;
using test_support::Program;
using test_support::ScratchFolder;
using test_support::SeenBox;
namespace control = editor::control;

// A button clicked (it sends its own notification), or a menu item chosen.
void click(const EditorWindow& editor, int id) { SendMessageW(editor.control(id), BM_CLICK, 0, 0); }
void choose_menu(const EditorWindow& editor, int id) { SendMessageW(editor.hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

// Sends a message that may open message boxes or the save dialog, while a second thread plays
// the user with script (given this thread's id); returns once both are done.
void with_user(const std::function<void(DWORD)>& script, const std::function<void()>& act) {
    std::thread user([&, thread = GetCurrentThreadId()] { script(thread); });
    act();
    user.join();
}

// Answers the thread's next message box with button and returns it as seen.
std::optional<SeenBox> answer_next(DWORD thread, int button) {
    std::optional<SeenBox> box = test_support::wait_for_box(thread);
    if (box) {
        test_support::answer(*box, button);
        for (int i = 0; i < 200 && IsWindow(box->window); ++i) std::this_thread::sleep_for(10ms);
    }
    return box;
}

std::vector<document::Point> diagonal() { return {{30, 20}, {150, 80}}; }

// The "PNG" stream on the clipboard, decoded through a file by the program's own reader.
std::optional<image::Image> clipboard_png(const ScratchFolder& folder) {
    std::optional<std::vector<std::uint8_t>> bytes;
    {
        const test_support::ClipboardReader reader;
        if (!reader.open()) return std::nullopt;
        bytes = reader.bytes(RegisterClipboardFormatW(L"PNG"));
    }
    if (!bytes) return std::nullopt;
    test_support::write_bytes(folder / "clipboard.png", *bytes);
    auto read = raster::read(folder / "clipboard.png");
    return read ? std::optional<image::Image>(std::move(*read)) : std::nullopt;
}

bool enabled(const EditorWindow& editor, int id) {
    if (const HWND button = editor.control(id)) return IsWindowEnabled(button);
    const UINT state = GetMenuState(GetMenu(editor.hwnd()), static_cast<UINT>(id), MF_BYCOMMAND);
    return state != static_cast<UINT>(-1) && !(state & (MF_GRAYED | MF_DISABLED));
}

struct IdleCase {
    const char* name;
    int id;
    std::function<void(const EditorWindow&)> prepare;
};

// Commands that find nothing to do are no edit: the document, the view and the saved state stay as
// they were, and the command stays available.
TEST(EditorCommands, UndoRedoAndDeleteWithNothingToDoChangeNothing) {
    const auto add_unselected = [](const EditorWindow& editor) {
        editor.add(test_support::shape(Tool::rect, diagonal()));
        editor::with(editor.hwnd(), [](editor::Editor& e) { e.document.current.selected.reset(); });
    };
    const IdleCase cases[] =
        {
            {"Undo with no history", control::undo, [](const EditorWindow&) {}},
            {"Redo with nothing undone", control::redo,
             [](const EditorWindow& editor) { editor.add(test_support::shape(Tool::rect, diagonal())); }},
            {"Delete with no mark", control::delete_mark, [](const EditorWindow&) {}},
            {"Delete with no mark selected", control::delete_mark, add_unselected},
            {"Delete with a stale selection", control::delete_mark,
             [](const EditorWindow& editor) {
        editor.add(test_support::shape(Tool::rect, diagonal()));
        editor::with(editor.hwnd(), [](editor::Editor& e) { e.document.current.selected = 7; });
             }},
    };
    for (const IdleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorWindow editor(test_support::pattern(200, 100, true));
        c.prepare(editor);
        const document::State before = *editor.state();
        const auto view_before = editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.view.pixels; });
        if (editor.control(c.id)) {
            click(editor, c.id);
        } else {
            choose_menu(editor, c.id);
        }
        const document::State after = *editor.state();
        EXPECT_EQ(after.items.size(), before.items.size());
        EXPECT_EQ(after.selected, before.selected);
        EXPECT_EQ(after.image, before.image);
        EXPECT_EQ(editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.view.pixels; }), view_before);
        EXPECT_EQ(editor.dirty(), false);
        EXPECT_TRUE(enabled(editor, c.id)) << "no command is ever disabled";
    }
}

// After a save the window counts as unchanged; each command that changes the document shows the
// change and makes the window count as edited again.
TEST(EditorCommands, EachChangeIsShownAndCountsAsAnEdit) {
    const ScratchFolder folder;
    const image::Image base = test_support::solid(200, 100, 200, 200, 200);
    const EditorWindow editor(base, false, folder / "shot.png");
    editor.drag({20, 20}, {120, 60});
    const auto mark_pixel = [&] { return editor.view_pixel(70, 40); };
    const std::array<std::uint8_t, 3> grey{200, 200, 200};
    ASSERT_NE(mark_pixel(), grey) << "the arrow shows in the view";

    struct Step {
        const char* name;
        int id;
        std::size_t marks;
        bool mark_shown;
    };
    const Step steps[] = {
        {"Undo", control::undo, 0, false},
        {"Redo", control::redo, 1, true},
        {"Delete the selected mark", control::delete_mark, 0, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(editor::save(editor.hwnd(), [&](const editor::SaveProposal&) {
            return std::expected<std::optional<std::string>, std::string>(folder / "saved.png");
        }));
        ASSERT_EQ(editor.dirty(), false);
        if (editor.control(s.id)) {
            click(editor, s.id);
        } else {
            choose_menu(editor, s.id);
        }
        EXPECT_EQ(editor.state()->items.size(), s.marks);
        EXPECT_EQ(mark_pixel() != grey, s.mark_shown);
        EXPECT_EQ(editor.dirty(), true);
    }

    choose_menu(editor, control::rotate);
    EXPECT_EQ(editor.dirty(), true);
    const image::Image& turned = *editor.state()->image;
    EXPECT_EQ(turned.width, 100u);
    EXPECT_EQ(turned.height, 200u);
    EXPECT_EQ(editor::with(editor.hwnd(), [](const editor::Editor& e) { return e.view.width; }), 100u)
        << "the view follows";
}

TEST(EditorCommands, RotatingAnUntouchedImageCountsAsAnEdit) {
    const EditorWindow editor(test_support::pattern(30, 20, true));
    choose_menu(editor, control::rotate);
    EXPECT_EQ(editor.dirty(), true);
    EXPECT_EQ(editor.state()->image->width, 20u);
}

// Copy gives the clipboard the image with its marks drawn in, at the image's resolution, and says
// so in the hint line until the tool changes. A mark the view does not show yet is in it too:
// the copy is rendered from the document, not taken from the screen.
TEST(EditorCommands, CopyPutsTheFlattenedImageOnTheClipboardAndSaysSo) {
    const ScratchFolder folder;
    const EditorWindow editor(test_support::pattern(200, 100, true));
    editor.drag({20, 20}, {120, 60});
    editor.add(test_support::shape(Tool::ellipse, diagonal()));
    const image::Image flattened = *editor.flattened();
    ASSERT_NE(flattened.pixels, test_support::pattern(200, 100, true).pixels);

    click(editor, control::copy);
    const auto copied = clipboard_png(folder);
    ASSERT_TRUE(copied) << "a PNG stream is on the clipboard";
    EXPECT_EQ(copied->width, 200u);
    EXPECT_EQ(copied->pixels, flattened.pixels);
    EXPECT_EQ(native::text(editor.control(control::hint)), "Image copied to clipboard.");

    editor.choose(Tool::select);
    EXPECT_EQ(native::text(editor.control(control::hint)), "Click a mark to select it or drag to move it.  Key: V");
}

TEST(EditorCommands, ABusyClipboardIsReportedOverTheEditor) {
    const EditorWindow editor(test_support::pattern(60, 40, true));
    ASSERT_TRUE(storage::copy_text("before"));
    test_support::HeldClipboard held;
    ASSERT_TRUE(held.holding());
    const auto refused = storage::copy(*editor.flattened());
    ASSERT_FALSE(refused) << "the clipboard is held";

    std::optional<SeenBox> box;
    with_user([&](DWORD thread) { box = answer_next(thread, IDOK); }, [&] { choose_menu(editor, control::copy); });
    held.let_go();
    ASSERT_TRUE(box) << "a message box appeared";
    EXPECT_EQ(native::utf8(box->text), refused.error());
    EXPECT_EQ(box->owner, editor.hwnd());
    EXPECT_EQ(native::text(editor.control(control::hint)), "Drag on the image to apply the selected tool.  Key: A");
    EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(L"before"));
}

std::vector<HWND> pinned_windows() {
    std::vector<HWND> pinned;
    for (const HWND window : editor_windows()) {
        if (editor::with(window, [](const editor::Editor& e) { return e.pinned; }).value_or(false))
            pinned.push_back(window);
    }
    return pinned;
}

// Pin opens a window of its own on a flattened copy: on top of everything, titled after the file
// the editor was opened on (even after a save under another name), with nothing to edit, and
// untouched by later edits in the editor. It closes without a question.
TEST(EditorCommands, PinOpensIndependentCopiesTitledWithTheOriginalFile) {
    const ScratchFolder folder;
    const EditorWindow editor(test_support::pattern(200, 100, true), false, folder / "Korvida Shot 1.png");
    editor.drag({20, 20}, {120, 60});
    const image::Image flattened = *editor.flattened();

    click(editor, control::pin);
    ASSERT_TRUE(editor::save(editor.hwnd(), [&](const editor::SaveProposal&) {
        return std::expected<std::optional<std::string>, std::string>(folder / "other name.png");
    }));
    choose_menu(editor, control::pin);
    choose_menu(editor, control::rotate);

    const std::vector<HWND> pinned = pinned_windows();
    ASSERT_EQ(pinned.size(), 2u);
    for (const HWND window : pinned) {
        EXPECT_EQ(native::text(window), "Korvida Shot 1.png  \u00B7  Korvida Capture");
        EXPECT_TRUE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(GetMenu(window), nullptr);
        EXPECT_EQ(GetWindow(window, GW_CHILD), nullptr) << "no toolbar";
        const auto document = editor::with(window, [](const editor::Editor& e) { return e.document; });
        EXPECT_EQ(document->current.image->pixels, flattened.pixels) << "the copy as it was, not rotated";
        EXPECT_TRUE(document->current.items.empty());
        EXPECT_TRUE(document->undo_list.empty());
        EXPECT_EQ(editor::with(window, [](const editor::Editor& e) { return e.dirty; }), false);
    }
    EXPECT_NE(pinned[0], pinned[1]);

    int asked = 0;
    with_user([&](DWORD thread) { asked = test_support::cancel_boxes_for(thread, 1s); },
              [&] {
        for (const HWND window : pinned) SendMessageW(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(asked, 0) << "a pinned window closes without a question";
    EXPECT_TRUE(pinned_windows().empty());
    EXPECT_TRUE(IsWindow(editor.hwnd()));
}

// White 21 x 21 modules of "editor QR" (version 1-M), '#' dark.
const char* const qr_rows[] = {
    "#######.###...#######", "#.....#.#..##.#.....#", "#.###.#...###.#.###.#", "#.###.#.#####.#.###.#",
    "#.###.#....#..#.###.#", "#.....#....##.#.....#", "#######.#.#.#.#######", "........#..##........",
    "#.##.###.####.#..#.##", "##..##..#..##....##.#", "#.#.####...#.###.#.##", ".##.##.##..#....##...",
    "#..####..#..##.#...#.", "........####..#.###..", "#######.#..####.##...", "#.....#.#......#####.",
    "#.###.#.....#.#...#..", "#.###.#.#.##..##.#.#.", "#.###.#.#...#.#...#..", "#.....#..##..#.##...#",
    "#######.#.#..#.#..#..",
};

// The code at 4 pixels a module with a 4-module white margin.
image::Image qr_code() {
    constexpr std::uint32_t module = 4;
    constexpr std::uint32_t side = (21 + 8) * module;
    return test_support::generate(side, side, [](std::uint32_t x, std::uint32_t y) -> std::array<std::uint8_t, 4> {
        const std::uint32_t mx = x / module, my = y / module;
        const bool dark = mx >= 4 && my >= 4 && mx < 25 && my < 25 && qr_rows[my - 4][mx - 4] == '#';
        return dark ? std::array<std::uint8_t, 4>{0, 0, 0, 255} : std::array<std::uint8_t, 4>{255, 255, 255, 255};
    });
}

// What job gives on a thread set up like the program's workers (recognition needs a multithreaded
// apartment, which this thread is not).
template <typename Job>
auto on_a_worker(Job job) {
    std::optional<decltype(job())> result;
    std::thread([&] {
        const native::ComScope com(COINIT_MULTITHREADED);
        result.emplace(job());
    }).join();
    return std::move(*result);
}

// Recognize and Read QR read the image with its marks drawn in: the code exists only as a mark on
// a blank page. The answer comes back through the program's queue to a box over the editor.
TEST(EditorCommands, RecognizeAndReadQrWorkOnTheFlattenedImage) {
    const Program program;
    const EditorWindow editor(test_support::solid(160, 160, 255, 255, 255));
    const image::Image code = qr_code();
    const float side = static_cast<float>(code.width);
    editor.add(document::Item{{{20, 20}, {20 + side, 20 + side}},
                              document::Image{std::make_shared<const image::Image>(code)},
                              {0, 0, 0, 255},
                              4,
                              40,
                              15,
                              false,
                              false});
    const image::Image flattened = *editor.flattened();
    ASSERT_FALSE(storage::qr(*editor.state()->image)) << "the page alone has no code";
    const auto readable = storage::qr(flattened);
    ASSERT_TRUE(readable) << readable.error();
    ASSERT_EQ(*readable, "editor QR");

    struct Case {
        const char* name;
        int id;
        std::expected<std::string, std::string> result;
    };
    const Case cases[] = {
        {"Read QR code", control::read_qr, storage::qr(flattened)},
        {"Recognize and copy text", control::recognize, on_a_worker([&] { return storage::ocr(flattened); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SeenBox> box;
        std::atomic<bool> answered{false};
        with_user(
            [&](DWORD thread) {
            box = answer_next(thread, IDOK);
            answered = true;
            },
            [&] {
            choose_menu(editor, c.id);
            test_support::pump_until([&] { return answered.load(); }, 15s);
        });
        ASSERT_TRUE(box) << "the outcome was shown";
        EXPECT_EQ(box->owner, editor.hwnd());
        const std::string expected =
            c.result ? std::string(native::tr(app::texts::copied)) + "\n\n" + *c.result : c.result.error();
        EXPECT_EQ(native::utf8(box->text), expected);
    }
    EXPECT_EQ(editor.dirty(), false) << "reading is no edit";
}

struct CloseCase {
    const char* name;
    int answer;
    // What the user does in the save dialog after Yes: a name to type, or nothing to cancel it.
    std::optional<std::wstring> typed;
    bool closed;
};

// Closing an edited window asks first; the answer decides. An unedited one closes at once.
TEST(EditorClose, TheQuestionOverAnEditedWindowAndItsAnswers) {
    const CloseCase cases[] = {
        {"Cancel keeps it", IDCANCEL, std::nullopt, false},
        {"No closes it", IDNO, std::nullopt, true},
        {"Yes, then cancelling the save dialog, keeps it", IDYES, std::nullopt, false},
        {"Yes, then saving, closes it", IDYES, L"kept", true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        const EditorWindow editor(test_support::pattern(120, 80, true), false, folder / "shot.png");
        editor.drag({20, 20}, {100, 60});
        const image::Image flattened = *editor.flattened();

        std::optional<SeenBox> box;
        bool dialog_answered = false;
        with_user(
            [&](DWORD thread) {
            box = answer_next(thread, c.answer);
            if (c.answer != IDYES) return;
            const auto dialog = test_support::wait_for_save_dialog(thread);
            if (!dialog) return;
            dialog_answered = c.typed ? test_support::enter_name(*dialog, *c.typed) : test_support::cancel(*dialog);
            },
            [&] { SendMessageW(editor.hwnd(), WM_CLOSE, 0, 0); });

        ASSERT_TRUE(box) << "a question was asked";
        EXPECT_EQ(native::utf8(box->text), "Save the edited image?\n\nshot.png") << "it names its image";
        EXPECT_EQ(box->caption, L"Korvida Capture");
        EXPECT_EQ(box->owner, editor.hwnd());
        EXPECT_TRUE(box->question_icon);
        EXPECT_EQ(box->buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
        if (c.answer == IDYES) {
            EXPECT_TRUE(dialog_answered) << "the save dialog came up and was answered";
        }
        EXPECT_EQ(!IsWindow(editor.hwnd()), c.closed);
        if (!c.closed) {
            EXPECT_EQ(editor.dirty(), true) << "the edits are still there";
        }
        if (c.typed) {
            const auto written = raster::read(folder / "kept.png");
            ASSERT_TRUE(written) << "saved into the capture's folder";
            EXPECT_EQ(written->pixels, flattened.pixels);
        }
    }

    const EditorWindow unedited(test_support::pattern(120, 80, true));
    int asked = 0;
    with_user([&](DWORD thread) { asked = test_support::cancel_boxes_for(thread, 1s); },
              [&] { SendMessageW(unedited.hwnd(), WM_CLOSE, 0, 0); });
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(IsWindow(unedited.hwnd()));
}

// The editor window highest in the stacking order.
HWND front_editor() {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (IsWindowVisible(w) && test_support::class_of(w) == L"KorvidaCaptureEditor") return w;
    }
    return nullptr;
}

// What the user saw when a question came up: the box, and whether its editor was restored and in
// front of the other editors.
struct Asked {
    SeenBox box;
    bool restored = false;
    bool in_front = false;
};

std::optional<Asked> answer_seen(DWORD thread, int button) {
    std::optional<SeenBox> box = test_support::wait_for_box(thread);
    if (!box) return std::nullopt;
    Asked asked{*box, !IsIconic(box->owner), front_editor() == box->owner};
    test_support::answer(*box, button);
    for (int i = 0; i < 200 && IsWindow(box->window); ++i) std::this_thread::sleep_for(10ms);
    return asked;
}

// Quitting closes the editors one by one through the same question; Cancel on one keeps it, the
// ones not asked yet and the program. Answering No to every question closes all and the program.
// Each question names its image, and its editor, minimised or behind the others, comes to the
// front first.
TEST(EditorClose, QuittingWithThreeEditedWindows) {
    Program program;
    std::vector<std::unique_ptr<EditorWindow>> editors;
    for (const char* name : {"C:\\shots\\one.png", "C:\\shots\\two.png", "C:\\shots\\three.png"}) {
        editors.push_back(std::make_unique<EditorWindow>(test_support::pattern(60, 40, true), false, name));
        editors.back()->drag({5, 5}, {50, 30});
    }
    ShowWindow(editors[0]->hwnd(), SW_MINIMIZE);
    ShowWindow(editors[2]->hwnd(), SW_MINIMIZE);
    const auto name_of = [&](HWND owner) {
        const wchar_t* names[] = {L"one.png", L"two.png", L"three.png"};
        for (std::size_t i = 0; i < editors.size(); ++i) {
            if (editors[i]->hwnd() == owner) return std::wstring(names[i]);
        }
        return std::wstring();
    };
    const auto check = [&](const Asked& a) {
        EXPECT_EQ(a.box.text, L"Save the edited image?\n\n" + name_of(a.box.owner));
        EXPECT_TRUE(a.restored) << native::utf8(a.box.text);
        EXPECT_TRUE(a.in_front) << native::utf8(a.box.text);
    };

    std::vector<Asked> asked;
    with_user(
        [&](DWORD thread) {
        for (const int answer : {IDNO, IDCANCEL}) {
            if (auto a = answer_seen(thread, answer)) asked.push_back(*a);
        }
        },
        [&] { program.main.send(WM_CLOSE); });
    ASSERT_EQ(asked.size(), 2u);
    for (const Asked& a : asked) check(a);
    EXPECT_TRUE(IsWindow(program.main.hwnd())) << "the program stays";
    EXPECT_FALSE(IsWindow(asked[0].box.owner)) << "No closed the first";
    EXPECT_TRUE(IsWindow(asked[1].box.owner)) << "Cancel kept the second";
    EXPECT_EQ(editor_windows().size(), 2u) << "and the third was not asked";

    asked.clear();
    with_user(
        [&](DWORD thread) {
        for (int i = 0; i < 2; ++i) {
            if (auto a = answer_seen(thread, IDNO)) asked.push_back(*a);
        }
        },
        [&] { program.main.send(WM_CLOSE); });
    EXPECT_EQ(asked.size(), 2u);
    for (const Asked& a : asked) check(a);
    EXPECT_TRUE(editor_windows().empty());
    EXPECT_FALSE(IsWindow(program.main.hwnd())) << "the program ends";
}

}  // namespace
