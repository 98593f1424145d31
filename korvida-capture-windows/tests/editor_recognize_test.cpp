// "Read QR code" and "Recognize and copy text" from an editor's Image menu, end to end inside the
// program: the flattened image goes to a worker, the outcome comes back through the queue to the
// clipboard and to a message box over the editor, or over the main window once the editor is gone.
#include "clipboard.hpp"
#include "editor/layout.hpp"
#include "editor_window.hpp"
#include "files.hpp"
#include "message_boxes.hpp"
#include "native/text.hpp"
#include "pump.hpp"
#include "qr_symbols.hpp"
#include "staged_services.hpp"
#include "storage/clipboard.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::EditorWindow;
using test_support::Program;
using test_support::SeenBox;
namespace control = editor::control;

// Runs act on this thread, then dispatches messages until the box that reports the outcome has
// appeared and been answered with OK by a second thread, as the user would.
std::optional<SeenBox> outcome(const std::function<void()>& act) {
    std::optional<SeenBox> box;
    std::atomic<bool> answered{false};
    std::thread user([&, thread = GetCurrentThreadId()] {
        box = test_support::wait_for_box(thread, L"", 15s);
        if (box) test_support::dismiss(*box);
        answered = true;
    });
    act();
    test_support::pump_until([&] { return answered.load(); }, 20s);
    user.join();
    test_support::pump(50ms);
    return box;
}

void choose_menu(const EditorWindow& editor, int id) { SendMessageW(editor.hwnd(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

struct QrCase {
    const char* name;
    std::vector<test_support::QrRows> codes;
    bool blurred;            // a blur mark drawn over the codes first
    std::string box;         // the box's text
    std::wstring clipboard;  // afterwards
};

TEST(EditorReadQr, ShowsAndCopiesTheTextOfTheFirstReadableCode) {
    const QrCase cases[] = {
        {"a code",
         {test_support::qr_text_rows()},
         false,
         std::string("Copied to clipboard.\n\n") + test_support::qr_text,
         L"Korvida QR \uD55C\uAE00"},
        {"the first code unreadable",
         {test_support::qr_damaged(test_support::qr_text_rows()), test_support::qr_text_rows()},
         false,
         std::string("Copied to clipboard.\n\n") + test_support::qr_text,
         L"Korvida QR \uD55C\uAE00"},
        {"a code covered by a blur mark",
         {test_support::qr_text_rows()},
         true,
         "No QR code found in the image.",
         L"before"},
        {"the first code not UTF-8",
         {test_support::qr_binary_rows(), test_support::qr_text_rows()},
         false,
         "This QR code does not contain UTF-8 text.",
         L"before"},
    };
    const Program program;
    for (const QrCase& c : cases) {
        SCOPED_TRACE(c.name);
        const image::Image page = test_support::qr_page(c.codes);
        const EditorWindow editor(page);
        if (c.blurred) {
            editor.choose(document::Tool::blur);
            editor.drag({2, 2}, {static_cast<float>(page.width) - 2, static_cast<float>(page.height) - 2});
            ASSERT_EQ(editor.state()->items.size(), 1u) << "the blur mark was drawn";
        }
        ASSERT_TRUE(storage::copy_text("before"));
        const std::optional<SeenBox> box = outcome([&] { choose_menu(editor, control::read_qr); });
        ASSERT_TRUE(box) << "the outcome was shown";
        EXPECT_EQ(native::utf8(box->text), c.box);
        EXPECT_EQ(box->owner, editor.hwnd());
        EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(c.clipboard));
    }
}

// Wine registers no OCR engine; the runtime's own "class not registered" is the code shown.
const std::string ocr_unavailable =
    "Windows OCR is unavailable. Check the OCR component in Windows language settings. (0x80040154)";

TEST(EditorRecognize, WithoutAnEngineTheEditorShowsTheUnavailableMessage) {
    const Program program;
    const EditorWindow editor(test_support::qr_page({test_support::qr_text_rows()}));
    ASSERT_TRUE(storage::copy_text("before"));
    const std::optional<SeenBox> box = outcome([&] { choose_menu(editor, control::recognize); });
    ASSERT_TRUE(box) << "the outcome was shown";
    EXPECT_EQ(native::utf8(box->text), ocr_unavailable);
    EXPECT_EQ(box->owner, editor.hwnd());
    EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(L"before"));
}

// The result is handled only when the main thread drains the queue, so closing the editor right
// after the command always comes first.
TEST(EditorRecognize, AnEditorClosedBeforeTheResultLeavesItToTheMainWindow) {
    const Program program;
    const EditorWindow editor(test_support::qr_page({test_support::qr_text_rows()}));
    const std::optional<SeenBox> box = outcome([&] {
        choose_menu(editor, control::recognize);
        SendMessageW(editor.hwnd(), WM_CLOSE, 0, 0);
        ASSERT_FALSE(IsWindow(editor.hwnd())) << "an unedited editor closes without a question";
    });
    ASSERT_TRUE(box) << "the outcome was shown";
    EXPECT_EQ(native::utf8(box->text), ocr_unavailable);
    EXPECT_EQ(box->owner, program.main.hwnd());
}

}  // namespace
