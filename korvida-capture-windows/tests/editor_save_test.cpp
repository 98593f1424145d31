// Save as: what it proposes, where the file goes and in which format, what the editor remembers
// afterwards, and the failures the user is told about. Wine's save dialog adds the selected type's
// extension to whatever is typed, so the extension rules are driven through a chooser standing in
// for the dialog; the dialog itself is driven for what it shows and for typed names.
// Run with KORVIDA_KEEP_DIR naming a folder, every written file is kept there with the image it must
// hold, for e2e/editor_save_files.sh to decode with Pillow; KORVIDA_READONLY_DIR names a read-only
// volume for the case that needs one.
#include "editor/save.hpp"

#include "editor/state.hpp"
#include "editor_window.hpp"
#include "files.hpp"
#include "files/paths.hpp"
#include "kept_files.hpp"
#include "message_boxes.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "raster/export.hpp"
#include "raster/format.hpp"
#include "raster/read.hpp"
#include "save_dialog.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using document::Tool;
using test_support::EditorWindow;
using test_support::ScratchFolder;
using test_support::SeenBox;
using Chosen = std::expected<std::optional<std::string>, std::string>;

struct ProposalCase {
    const char* name;
    const char* path;
    const char* file_name;
    const char* folder;
};

TEST(EditorSaveProposal, TheStemWithEditedInTheSameFolder) {
    const ProposalCase cases[] = {
        {"a capture keeps the dot of its timestamp", "C:\\shots\\Korvida Shot 2026-03-07 14-05-09.042.png",
         "Korvida Shot 2026-03-07 14-05-09.042-edited.png", "C:\\shots\\"},
        {"only the last extension goes", "D:\\a\\photo.final.jpeg", "photo.final-edited.png", "D:\\a\\"},
        {"a name without an extension", "D:\\a\\notes", "notes-edited.png", "D:\\a\\"},
        {"a name that only starts with a dot", "D:\\a\\.png", ".png-edited.png", "D:\\a\\"},
        {"a dot in the folder, none in the name", "D:\\v1.2\\notes", "notes-edited.png", "D:\\v1.2\\"},
        {"no folder", "shot.bmp", "shot-edited.png", ""},
        {"no file name", "C:\\shots\\", "-edited.png", "C:\\shots\\"},
        {"forward slashes", "C:/x/y.png", "y-edited.png", "C:/x/"},
    };
    for (const ProposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const editor::SaveProposal proposal = editor::proposal_for(c.path);
        EXPECT_EQ(proposal.name, c.file_name);
        EXPECT_EQ(proposal.folder, c.folder);
    }
}

// The first bytes of each format, whatever the file is called.
std::string format_of(const std::vector<std::uint8_t>& bytes) {
    const auto starts = [&](std::initializer_list<std::uint8_t> head) {
        return bytes.size() >= head.size() && std::equal(head.begin(), head.end(), bytes.begin());
    };
    if (starts({0x89, 'P', 'N', 'G'})) return "PNG";
    if (starts({0xFF, 0xD8, 0xFF})) return "JPEG";
    if (starts({'G', 'I', 'F', '8'})) return "GIF";
    if (starts({'I', 'I', 42, 0}) || starts({'M', 'M', 0, 42})) return "TIFF";
    if (starts({'B', 'M'})) return "BMP";
    return "unknown";
}

// A box that may appear while act runs is answered with OK and returned; none within the wait
// gives nothing.
std::optional<SeenBox> box_during(const std::function<void()>& act, std::chrono::milliseconds wait = 3s) {
    std::optional<SeenBox> box;
    std::thread user([&, thread = GetCurrentThreadId()] {
        box = test_support::wait_for_box(thread, L"", wait);
        if (box) test_support::dismiss(*box);
    });
    act();
    user.join();
    return box;
}

// An editor on a capture in a folder of its own, with an arrow, a rectangle and a label drawn; the
// image is large beside them, so that JPEG keeps it close (sharp edges are what it loses).
class EditorSave : public testing::Test {
protected:
    EditorSave() : editor_(test_support::smooth(480, 320, true), false, folder_ / "Korvida Shot 1.png") {
        editor_.drag({20, 30}, {200, 120});
        editor_.choose(Tool::rect);
        editor_.drag({120, 20}, {220, 70});
        editor_.choose(Tool::text);
        editor_.type_label("Save me");
        editor_.press(30, 110);
        editor_.release(30, 110);
        flattened_ = *editor_.flattened();
    }

    bool save_as(const std::string& chosen) {
        return editor::save(editor_.hwnd(), [&](const editor::SaveProposal&) { return Chosen(chosen); });
    }
    std::string title() const { return native::text(editor_.hwnd()); }

    ScratchFolder folder_;
    EditorWindow editor_;
    image::Image flattened_;
};

struct WrittenCase {
    const char* name;
    const char* chosen;
    const char* written;
    const char* format;
    const char* kept_as;  // for the Pillow check: the format's usual extension
    const char* check;
};

// The extension alone decides the format; a name without one becomes a PNG file with ".png".
// Each file holds the image with its marks drawn in, the window counts as saved and is titled
// after the new file.
TEST_F(EditorSave, TheExtensionDecidesTheFormat) {
    const WrittenCase cases[] = {
        {"no extension", "edited", "edited.png", "PNG", "no-extension.png", "exact-rgba"},
        {"a dotted folder, no extension", "v1.2\\edited", "v1.2\\edited.png", "PNG", "dotted-folder.png", "exact-rgba"},
        {"png", "plain.png", "plain.png", "PNG", "png.png", "exact-rgba"},
        {"jpeg", "edited.jpeg", "edited.jpeg", "JPEG", "jpeg.jpg", "jpeg"},
        {"JPG in capitals", "EDITED.JPG", "EDITED.JPG", "JPEG", "capital-jpg.jpg", "jpeg"},
        {"tif", "edited.tif", "edited.tif", "TIFF", "tif.tif", "exact-rgba"},
        {"tiff", "edited.tiff", "edited.tiff", "TIFF", "tiff.tif", "exact-rgba"},
        {"bmp", "edited.bmp", "edited.bmp", "BMP", "bmp.bmp", "opaque-exact-rgb"},
        {"gif", "edited.gif", "edited.gif", "GIF", "gif.gif", "palette"},
    };
    ASSERT_TRUE(CreateDirectoryW(native::w(folder_ / "v1.2").c_str(), nullptr));
    for (const WrittenCase& c : cases) {
        SCOPED_TRACE(c.name);
        editor::with(editor_.hwnd(), [](editor::Editor& e) { e.dirty = true; });
        ASSERT_TRUE(save_as(folder_ / c.chosen));

        const std::string written = folder_ / c.written;
        ASSERT_TRUE(test_support::exists(written));
        EXPECT_EQ(format_of(test_support::read_bytes(written)), c.format);
        const auto decoded = raster::read(written);
        ASSERT_TRUE(decoded) << decoded.error();
        ASSERT_EQ(decoded->width, flattened_.width);
        ASSERT_EQ(decoded->height, flattened_.height);
        if (std::string(c.format) == "JPEG") {
            EXPECT_LT(test_support::mean_rgb_error(*decoded, flattened_), 3.0);
        } else if (std::string(c.format) == "GIF") {
            EXPECT_LT(test_support::mean_rgb_error(*decoded, flattened_), 16.0);
        } else {
            EXPECT_EQ(test_support::differing_pixels(*decoded, flattened_), 0u);
        }
        test_support::keep_for_decoding(written, c.kept_as, flattened_, c.check);

        EXPECT_EQ(editor_.dirty(), false);
        EXPECT_EQ(title(), std::string(files::file_name(c.written)) + "  \u00B7  Korvida Capture");
    }
    std::vector<std::string> expected{"v1.2"};
    for (const WrittenCase& c : cases) {
        if (std::string(c.written).find('\\') == std::string::npos) expected.push_back(c.written);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(test_support::names_in(folder_.path()), expected) << "nothing left over";
    EXPECT_EQ(test_support::names_in(folder_ / "v1.2"), std::vector<std::string>{"edited.png"});
}

TEST_F(EditorSave, AnExistingFileIsReplaced) {
    const std::string target = folder_ / "edited.png";
    test_support::write_bytes(target, {'o', 'l', 'd'});
    ASSERT_TRUE(save_as(target));
    const auto decoded = raster::read(target);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->pixels, flattened_.pixels);
    test_support::keep_for_decoding(target, "replaced.png", flattened_, "exact-rgba");
}

struct RefusedCase {
    const char* name;
    std::function<std::string(const ScratchFolder&)> target;
};

// What cannot be written is explained over the editor, in the writer's own words, and nothing is
// written: the window stays edited and keeps its title.
TEST_F(EditorSave, RefusalsAreExplainedAndWriteNothing) {
    const char* read_only = std::getenv("KORVIDA_READONLY_DIR");
    std::vector<RefusedCase> cases = {
        {"another image format", [](const ScratchFolder& f) { return f / "edited.webp"; }},
        {"an unknown extension", [](const ScratchFolder& f) { return f / "edited.xyz"; }},
        {"a missing folder", [](const ScratchFolder& f) { return f / "missing\\edited.png"; }},
    };
    if (read_only) {
        cases.push_back(
            {"a read-only volume", [&](const ScratchFolder&) { return std::string(read_only) + "\\edited.png"; }});
    }
    const std::string title_before = title();
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.target(folder_);
        const auto expected = raster::export_image(flattened_, target);
        ASSERT_FALSE(expected) << "the writer itself refuses " << target;
        const auto folder_before = test_support::names_in(folder_.path());

        bool saved = true;
        const auto box = box_during([&] { saved = save_as(target); });
        EXPECT_FALSE(saved);
        ASSERT_TRUE(box) << "the user was told";
        EXPECT_EQ(native::utf8(box->text), expected.error());
        EXPECT_EQ(box->owner, editor_.hwnd());
        EXPECT_FALSE(test_support::exists(target));
        EXPECT_EQ(test_support::names_in(folder_.path()), folder_before);
        EXPECT_EQ(editor_.dirty(), true);
        EXPECT_EQ(title(), title_before);
    }
    EXPECT_EQ(raster::format_for("x.webp").error(), "Unsupported image format");
}

TEST_F(EditorSave, CancellingOrAFailingDialogChangesNothing) {
    const auto cancelled = box_during(
        [&] {
        EXPECT_FALSE(editor::save(editor_.hwnd(), [](const editor::SaveProposal&) { return Chosen(std::nullopt); }));
        },
        1s);
    EXPECT_FALSE(cancelled) << "cancelling says nothing";

    const auto failed = box_during([&] {
        EXPECT_FALSE(editor::save(editor_.hwnd(), [](const editor::SaveProposal&) {
            return Chosen(std::unexpected(std::string("The dialog could not be shown.")));
        }));
    });
    ASSERT_TRUE(failed);
    EXPECT_EQ(native::utf8(failed->text), "The dialog could not be shown.");
    EXPECT_EQ(editor_.dirty(), true);
    EXPECT_EQ(title(), "Korvida Shot 1.png  \u00B7  Korvida Capture");
    EXPECT_EQ(test_support::names_in(folder_.path()), std::vector<std::string>{});
}

// The dialog has no owner, so the editor can be closed while it is open. A failure found after
// that is told over the main window: a box over the closed editor would never show.
TEST_F(EditorSave, AFailureAfterTheEditorClosedIsToldOverTheMainWindow) {
    const test_support::MainWindow main;
    struct Case {
        const char* name;
        Chosen chosen;
        std::string told;
    };
    const std::string missing = folder_ / "missing\\edited.png";
    const Case cases[] = {
        {"the file cannot be written", Chosen(missing), raster::export_image(flattened_, missing).error()},
        {"the dialog failed", Chosen(std::unexpected(std::string("The dialog could not be shown."))),
         "The dialog could not be shown."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EditorWindow editor(test_support::pattern(120, 80, true));
        editor.drag({20, 20}, {100, 60});
        bool saved = true;
        const auto box = box_during([&] {
            saved = editor::save(editor.hwnd(), [&](const editor::SaveProposal&) {
                DestroyWindow(editor.hwnd());
                return c.chosen;
            });
        });
        EXPECT_FALSE(saved);
        ASSERT_TRUE(box) << "the user was told";
        EXPECT_EQ(native::utf8(box->text), c.told);
        EXPECT_EQ(box->owner, main.hwnd());
    }
    EXPECT_FALSE(test_support::exists(missing));
}

// The editor keeps its own file: the next Save as proposes the old name in the old folder again,
// and closing after the save asks nothing.
TEST_F(EditorSave, AfterASaveTheOldNameIsProposedAndClosingAsksNothing) {
    std::vector<editor::SaveProposal> proposals;
    const auto choose = [&](const std::string& path) {
        return [&, path](const editor::SaveProposal& proposal) {
            proposals.push_back(proposal);
            return Chosen(path);
        };
    };
    ASSERT_TRUE(editor::save(editor_.hwnd(), choose(folder_ / "first.png")));
    ASSERT_TRUE(editor::save(editor_.hwnd(), choose(folder_ / "second.png")));
    ASSERT_EQ(proposals.size(), 2u);
    for (const editor::SaveProposal& proposal : proposals) {
        EXPECT_EQ(proposal.name, "Korvida Shot 1-edited.png");
        EXPECT_EQ(proposal.folder, folder_.path() + "\\");
    }
    EXPECT_EQ(title(), "second.png  \u00B7  Korvida Capture");

    const auto asked = box_during([&] { SendMessageW(editor_.hwnd(), WM_CLOSE, 0, 0); }, 1s);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(IsWindow(editor_.hwnd()));
}

// The file holds the image as it was when Save as began. A mark made while the dialog was open is
// not in it, so the window must still count as edited, and closing must still ask.
TEST_F(EditorSave, AMarkMadeWhileTheDialogIsOpenKeepsTheWindowEdited) {
    const std::string target = folder_ / "during.png";
    editor_.choose(Tool::ellipse);
    ASSERT_TRUE(editor::save(editor_.hwnd(), [&](const editor::SaveProposal&) {
        editor_.drag({60, 60}, {140, 150});
        return Chosen(target);
    }));
    const auto decoded = raster::read(target);
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_EQ(decoded->pixels, flattened_.pixels) << "the image from before the dialog";
    EXPECT_NE(editor_.flattened()->pixels, flattened_.pixels);
    test_support::keep_for_decoding(target, "during-dialog.png", flattened_, "exact-rgba");
    EXPECT_EQ(editor_.dirty(), true);
    EXPECT_EQ(title(), "during.png  \u00B7  Korvida Capture");

    std::optional<SeenBox> asked;
    std::thread user([&, thread = GetCurrentThreadId()] {
        asked = test_support::wait_for_box(thread);
        if (asked) test_support::answer(*asked, IDCANCEL);
    });
    SendMessageW(editor_.hwnd(), WM_CLOSE, 0, 0);
    user.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(native::utf8(asked->text), "Save the edited image?\n\nduring.png");
    EXPECT_TRUE(IsWindow(editor_.hwnd()));
}

// The system's dialog, as the user meets it: the proposed name, the five types in order, no owner,
// opened in the capture's folder (a bare name typed there lands beside the capture), and a full
// path typed elsewhere. Cancel (Esc) writes nothing.
class EditorSaveDialog : public EditorSave {
protected:
    // Runs Save as with the real dialog, answered by answer on a second thread.
    bool save_with(const std::function<void(const test_support::SeenSaveDialog&)>& answer) {
        std::thread user([&, thread = GetCurrentThreadId()] {
            seen_ = test_support::wait_for_save_dialog(thread);
            if (seen_) answer(*seen_);
        });
        const bool saved = editor::save(editor_.hwnd());
        user.join();
        return saved;
    }
    std::optional<test_support::SeenSaveDialog> seen_;
};

TEST_F(EditorSaveDialog, ShowsTheProposalAndTheFiveTypesAndCancelWritesNothing) {
    bool closed = false;
    EXPECT_FALSE(save_with([&](const test_support::SeenSaveDialog& dialog) { closed = test_support::cancel(dialog); }));
    ASSERT_TRUE(seen_) << "the save dialog appeared";
    EXPECT_TRUE(closed) << "Esc closed it";
    EXPECT_EQ(seen_->name, L"Korvida Shot 1-edited.png");
    EXPECT_EQ(seen_->types, (std::vector<std::wstring>{L"PNG", L"JPEG", L"TIFF", L"Bitmap", L"GIF"}));
    EXPECT_EQ(seen_->owner, nullptr) << "the other windows stay usable";
    EXPECT_EQ(editor_.dirty(), true);
    EXPECT_EQ(test_support::names_in(folder_.path()), std::vector<std::string>{});
}

TEST_F(EditorSaveDialog, TypedNamesAreWritten) {
    EXPECT_TRUE(
        save_with([](const test_support::SeenSaveDialog& dialog) { test_support::enter_name(dialog, L"typed"); }));
    const std::string beside = folder_ / "typed.png";
    const auto typed = raster::read(beside);
    ASSERT_TRUE(typed) << "a bare name goes into the capture's folder";
    EXPECT_EQ(typed->pixels, flattened_.pixels);
    test_support::keep_for_decoding(beside, "typed.png", flattened_, "exact-rgba");
    EXPECT_EQ(editor_.dirty(), false);
    EXPECT_EQ(title(), "typed.png  \u00B7  Korvida Capture");

    const ScratchFolder elsewhere;
    const std::string full = elsewhere / "full path.png";
    EXPECT_TRUE(save_with(
        [&](const test_support::SeenSaveDialog& dialog) { test_support::enter_name(dialog, native::w(full)); }));
    EXPECT_EQ(seen_->name, L"Korvida Shot 1-edited.png") << "the old name proposed again";
    const auto elsewhere_written = raster::read(full);
    ASSERT_TRUE(elsewhere_written) << "written where the path says";
    EXPECT_EQ(elsewhere_written->pixels, flattened_.pixels);
}

}  // namespace
