// The event queue, the workers and the hand-over of captures and recognised text, driven through
// the real main window with real messages, files, message boxes and clipboard.

#include "capture/begin.hpp"
#include "capture/jobs.hpp"
#include "clipboard.hpp"
#include "config_backup.hpp"
#include "editor/state.hpp"
#include "editor_window.hpp"
#include "files.hpp"
#include "image_window.hpp"
#include "message_boxes.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "pump.hpp"
#include "raster/read.hpp"
#include "shell/busy.hpp"
#include "shell/controls.hpp"
#include "shell/main.hpp"
#include "shell/messages.hpp"
#include "shell/queue.hpp"
#include "shell/services.hpp"
#include "shell/worker.hpp"
#include "staged_services.hpp"
#include "storage/clipboard.hpp"
#include "storage/config.hpp"
#include "storage/recognition.hpp"
#include "storage/save.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using test_support::MainWindow;
using test_support::ScratchFolder;
using test_support::fixed_name;
using test_support::fixed_time;
using test_support::SeenBox;
using test_support::stage;
using test_support::Staged;

image::Image screen_image() { return test_support::pattern(48, 32); }

test_support::Grabbed screen(const RECT&) { return screen_image(); }

// A second thread that waits for this thread's next message box and presses OK, as the user would.
class BoxAnswerer {
public:
    BoxAnswerer()
        : watcher_([this, thread = GetCurrentThreadId()] {
              box_ = test_support::dismiss_next_box(thread);
              answered_ = true;
          }) {}
    ~BoxAnswerer() {
        if (watcher_.joinable()) watcher_.join();
    }
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    // Dispatches this thread's messages until the box was answered; the box's modal loop runs
    // inside, so whatever follows the box in its handler has run too when this returns.
    void pump() {
        test_support::pump_until([this] { return answered_.load(); }, 15s);
    }
    // The box as it was seen; nothing when none appeared.
    std::optional<SeenBox> box() {
        if (watcher_.joinable()) watcher_.join();
        return box_;
    }

private:
    std::optional<SeenBox> box_;
    std::atomic<bool> answered_{false};
    std::thread watcher_;  // last: it starts once the members it writes exist
};

// An event in a few words, so that sequences of them compare and print.
std::string describe(const app::Event& event) {
    if (const auto* captured = std::get_if<app::Captured>(&event)) {
        const auto& result = captured->result;
        return result ? "captured " + std::to_string(result->width) + "x" + std::to_string(result->height)
                      : "captured: " + result.error();
    }
    if (const auto* saved = std::get_if<app::Saved>(&event)) {
        return saved->result ? "saved " + saved->result->path : "saved: " + saved->result.error().message;
    }
    const auto& recognized = std::get<app::Recognized>(event);
    return recognized.result ? "recognized " + *recognized.result : "recognized: " + recognized.result.error();
}

// A save's failure as the worker reports it, without an image to keep.
app::Saved failed_save(std::string message) {
    app::UnsavedCapture unsaved;
    unsaved.message = std::move(message);
    return app::Saved{std::unexpected(std::move(unsaved))};
}

bool visible(const MainWindow& main) { return IsWindowVisible(main.hwnd()) != 0; }

struct RecentList {
    std::vector<std::string> entries;
    LRESULT selected = LB_ERR;
};

RecentList recent_list(const MainWindow& main) {
    return RecentList{main.list_items(app::control::recent_list),
                      SendMessageW(main.control(app::control::recent_list), LB_GETCURSEL, 0, 0)};
}

bool clipboard_offers_png() {
    const test_support::ClipboardReader reader;
    return reader.open() && reader.bytes(RegisterClipboardFormatW(L"PNG")).has_value();
}

// The saved capture decoded, compared with what was captured.
void expect_saved(const ScratchFolder& folder, const image::Image& expected) {
    EXPECT_EQ(test_support::names_in(folder.path()), std::vector<std::string>{fixed_name})
        << "one capture under the clock's name and no temporary file";
    const auto saved = raster::read(folder / fixed_name);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(saved->width, expected.width);
    EXPECT_EQ(saved->height, expected.height);
    EXPECT_TRUE(saved->pixels == expected.pixels) << "the file holds exactly the captured pixels";
}

TEST(AppQueue, TakesEventsInTheOrderSentAndNothingWhenEmpty) {
    app::Queue queue;
    EXPECT_FALSE(queue.take()) << "a new queue is empty";
    queue.send(app::Captured{test_support::pattern(2, 1)});
    queue.send(failed_save("disk full"));
    queue.send(app::Recognized{std::string("hello"), nullptr});
    queue.send(app::Captured{std::unexpected(std::string("gone"))});
    std::vector<std::string> taken;
    while (const std::optional<app::Event> event = queue.take()) taken.push_back(describe(*event));
    EXPECT_EQ(taken,
              (std::vector<std::string>{"captured 2x1", "saved: disk full", "recognized hello", "captured: gone"}));
    EXPECT_FALSE(queue.take()) << "empty again once everything was taken";
}

constexpr int senders = 4;
constexpr int sent_each = 250;

// The process-wide queue, sent to from several threads while this thread takes: every event
// arrives once, each sender's in its order.
TEST(AppQueue, EverySendFromSeveralThreadsArrivesInItsSendersOrder) {
    ASSERT_FALSE(app::queue().take()) << "no event left over from another test";
    std::vector<std::thread> threads;
    for (int sender = 0; sender < senders; ++sender) {
        threads.emplace_back([sender] {
            for (int i = 0; i < sent_each; ++i) {
                app::queue().send(app::Recognized{std::to_string(sender) + ":" + std::to_string(i), nullptr});
            }
        });
    }
    std::vector<int> next(senders, 0);
    bool in_order = true;
    int taken = 0;
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (taken < senders * sent_each && std::chrono::steady_clock::now() < end) {
        const std::optional<app::Event> event = app::queue().take();
        if (!event) {
            std::this_thread::yield();
            continue;
        }
        const std::string text = *std::get<app::Recognized>(*event).result;
        const auto sender = static_cast<std::size_t>(std::stoi(text.substr(0, text.find(':'))));
        in_order = in_order && std::stoi(text.substr(text.find(':') + 1)) == next[sender];
        ++next[sender];
        ++taken;
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(in_order);
    EXPECT_EQ(next, std::vector<int>(senders, sent_each));
    EXPECT_FALSE(app::queue().take()) << "nothing arrived twice";
}

// Jobs that each wait until the test lets them go. Without a window their wake-ups go to their own
// threads' queues, so the test takes their events out of the queue itself. However the test ends,
// the jobs are let go and their events taken, so that no later test meets them.
class WaitingJobs {
public:
    WaitingJobs() = default;
    ~WaitingJobs() {
        for (const native::Handle& go : go_) SetEvent(go);
        app::wait_for_workers(10s);
        while (app::queue().take()) {}
    }
    WaitingJobs(const WaitingJobs&) = delete;
    WaitingJobs& operator=(const WaitingJobs&) = delete;

    // Starts a job that returns Recognized{text} once it is let go.
    void start(std::string text) {
        go_.emplace_back(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        app::worker(
            nullptr,
            [go = go_.back().get(), text = std::move(text)]() -> app::Event {
                WaitForSingleObject(go, INFINITE);
                return app::Recognized{text, nullptr};
            },
            [](std::string message) -> app::Event {
                return app::Recognized{std::unexpected(message), nullptr};
            });
    }
    void let_go(std::size_t job) const { SetEvent(go_[job]); }

private:
    std::vector<native::Handle> go_;
};

TEST(AppWorkers, WaitingForWorkersEndsOnlyWhenTheLastJobHasQueuedItsEvent) {
    ASSERT_TRUE(app::wait_for_workers(0ms)) << "no job left over from another test";
    WaitingJobs jobs;
    jobs.start("first");
    jobs.start("second");
    EXPECT_FALSE(app::wait_for_workers(200ms)) << "both jobs still wait";
    EXPECT_FALSE(app::queue().take()) << "and have queued nothing";

    jobs.let_go(0);
    std::optional<app::Event> event;
    ASSERT_TRUE(test_support::pump_until([&] { return (event = app::queue().take()).has_value(); }, 10s))
        << "the first job's event arrives";
    EXPECT_EQ(describe(*event), "recognized first");
    EXPECT_FALSE(app::wait_for_workers(200ms)) << "the second job still waits";

    jobs.let_go(1);
    EXPECT_TRUE(app::wait_for_workers(10s));
    event = app::queue().take();
    ASSERT_TRUE(event) << "the last event is queued by the time waiting ends";
    EXPECT_EQ(describe(*event), "recognized second");
    EXPECT_FALSE(app::queue().take());
}

// A job that dies of exhausted memory (or any exception) still sends its event, made from the
// system's text, so that whatever waits for it (BUSY, the end of the process) is not left hanging.
TEST(AppWorkers, AJobThatThrowsStillSendsItsEvent) {
    ASSERT_TRUE(app::wait_for_workers(0ms)) << "no job left over from another test";
    const struct {
        const char* name;
        void (*fault)();
        std::string message;
    } cases[] = {
        {"memory ran out", [] { throw std::bad_alloc(); }, native::system_message(ERROR_NOT_ENOUGH_MEMORY)},
        {"another exception", [] { throw std::runtime_error("broken"); }, "broken"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        app::worker(
            nullptr,
            [fault = c.fault]() -> app::Event {
                fault();
                return app::Recognized{std::string("unreachable"), nullptr};
            },
            [](std::string message) -> app::Event {
                return app::Recognized{std::unexpected(message), nullptr};
            });
        EXPECT_TRUE(app::wait_for_workers(10s));
        const std::optional<app::Event> event = app::queue().take();
        ASSERT_TRUE(event);
        EXPECT_EQ(describe(*event), "recognized: " + c.message);
    }
}

struct CaptureCase {
    const char* name;
    bool refuse_threads;
    bool clipboard_held;
    const char* status;
};

// The whole way of a full-screen capture: the request hides the window, the grab timer hands the
// image over, a worker (or this thread, when no worker starts) saves and copies it, and its event
// brings the window back with the capture listed.
TEST(AppCapture, AFullScreenCaptureIsSavedCopiedListedAndTheWindowComesBack) {
    const CaptureCase cases[] = {
        {"saved on a worker", false, false, "Saved and copied to the clipboard."},
        {"clipboard held by another program", false, true, "PNG saved. The clipboard was busy."},
        {"no worker thread starts", true, false, "Saved and copied to the clipboard."},
    };
    const Staged staged(screen);
    MainWindow main;
    for (const CaptureCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        test_support::restage(folder.path());
        stage().refuse_threads = c.refuse_threads;
        ASSERT_TRUE(storage::copy_text("before"));
        std::optional<test_support::HeldClipboard> held;
        if (c.clipboard_held) {
            ASSERT_TRUE(held.emplace().holding());
        }
        app::status("");

        main.command(app::control::capture_screen);
        EXPECT_FALSE(visible(main)) << "the request hides the window first";
        main.timer(capture::grab_timer);
        EXPECT_EQ(stage().grabs, 1);
        EXPECT_TRUE(app::busy()) << "busy until the saved capture is handled";
        if (c.refuse_threads) {
            EXPECT_TRUE(test_support::exists(folder / fixed_name)) << "saved on this thread during the hand-over";
        }
        ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 15s));
        held.reset();

        EXPECT_EQ(main.text(app::control::status), c.status);
        EXPECT_TRUE(visible(main));
        expect_saved(folder, screen_image());
        const RecentList list = recent_list(main);
        EXPECT_EQ(list.entries, std::vector<std::string>{fixed_name});
        EXPECT_EQ(list.selected, 0);
        if (c.clipboard_held) {
            EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(L"before")) << "clipboard untouched";
        } else {
            EXPECT_TRUE(clipboard_offers_png());
            EXPECT_FALSE(test_support::clipboard_text()) << "the copy replaced the text";
        }
    }
}

// What an editor window of this thread shows: its title, its image and whether closing it asks.
struct OpenEditor {
    HWND window = nullptr;
    std::string title;
    image::Image image;
    bool dirty = false;
};

std::optional<OpenEditor> only_editor() {
    const std::vector<HWND> windows = test_support::editor_windows();
    if (windows.size() != 1) return std::nullopt;
    wchar_t title[512] = {};
    GetWindowTextW(windows[0], title, 512);
    OpenEditor seen{windows[0], native::utf8(title), {}, false};
    editor::with(windows[0], [&](const editor::Editor& e) {
        seen.image = *e.document.current.image;
        seen.dirty = e.dirty;
    });
    return seen;
}

// A save that fails keeps the capture: an editor opens on it, titled as not saved and asking to be
// saved on close, with the failure told over it; the image is on the clipboard all the same, the
// folder holds nothing new, and the program is ready for the next capture, whose grab fails in turn.
TEST(AppCapture, AFailedSaveOpensTheCaptureUnsavedAndTheNextRequestIsAccepted) {
    enum class Fault { file_in_the_way, names_taken, deep_path };
    const struct {
        const char* name;
        Fault fault;
    } cases[] = {
        {"a folder that cannot be made", Fault::file_in_the_way},
        {"the 1,000th capture of one millisecond", Fault::names_taken},
        {"30,000 levels of folders", Fault::deep_path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder scratch;
        std::string folder = scratch.path();
        switch (c.fault) {
        case Fault::file_in_the_way:
            test_support::write_bytes(scratch / "taken", {1});
            folder = scratch / "taken\\captures";
            break;
        case Fault::names_taken:
            test_support::write_bytes(scratch / fixed_name, {1});
            for (int n = 1; n <= 999; ++n) {
                test_support::write_bytes(
                    scratch / ("Korvida Shot 2026-03-07 14-05-09.042-" + std::to_string(n) + ".png"), {1});
            }
            break;
        case Fault::deep_path:
            for (int level = 0; level < 30000; ++level) folder += "\\a";
            break;
        }
        const std::vector<std::string> present = test_support::names_in(scratch.path());
        const auto expected = storage::save_in(screen_image(), folder, [] { return fixed_time; });
        ASSERT_FALSE(expected) << "the capture cannot be saved there";
        const Staged staged(screen, folder);
        MainWindow main;
        for (const HWND left_over : test_support::editor_windows()) DestroyWindow(left_over);
        ASSERT_TRUE(storage::copy_text("before"));

        main.command(app::control::capture_screen);
        ASSERT_FALSE(visible(main));
        std::optional<SeenBox> box;
        {
            BoxAnswerer user;
            main.timer(capture::grab_timer);
            EXPECT_TRUE(app::busy());
            user.pump();
            box = user.box();
        }
        const std::optional<OpenEditor> opened = only_editor();
        ASSERT_TRUE(opened) << "one editor opened on the capture";
        EXPECT_EQ(opened->title, fixed_name + " (not saved)  \u00B7  Korvida Capture");
        EXPECT_TRUE(opened->image.pixels == screen_image().pixels) << "the editor holds the captured pixels";
        EXPECT_TRUE(opened->dirty) << "closing it asks to save it";
        ASSERT_TRUE(box) << "a message box appeared";
        EXPECT_EQ(native::utf8(box->text), expected.error());
        EXPECT_EQ(box->owner, opened->window) << "the message shows over the unsaved capture";
        EXPECT_TRUE(visible(main));
        EXPECT_FALSE(app::busy());
        EXPECT_EQ(main.text(app::control::status), "Not saved. Copied to the clipboard.");
        EXPECT_TRUE(clipboard_offers_png());
        EXPECT_EQ(test_support::names_in(scratch.path()), present) << "nothing left behind";
        DestroyWindow(opened->window);

        stage().grab_failure = "The screen could not be read.";
        main.command(app::control::capture_screen);
        EXPECT_FALSE(visible(main)) << "the next request is accepted";
        {
            BoxAnswerer user;
            main.timer(capture::grab_timer);
            box = user.box();
        }
        ASSERT_TRUE(box) << "a message box appeared";
        EXPECT_EQ(native::utf8(box->text), "The screen could not be read.");
        EXPECT_EQ(box->owner, main.hwnd());
        EXPECT_TRUE(visible(main));
        EXPECT_FALSE(app::busy());
    }
}

// Open folder on a folder deeper than Windows allows: told at once on the main thread, nothing made.
TEST(AppOpenFolder, AFolderPathTooLongIsRefusedWithAMessage) {
    const ScratchFolder scratch;
    std::string folder = scratch.path();
    for (int level = 0; level < 30000; ++level) folder += "\\a";
    const Staged staged(screen, folder);
    MainWindow main;
    std::optional<SeenBox> box;
    {
        BoxAnswerer user;
        main.command(app::control::open_folder);
        box = user.box();
    }
    ASSERT_TRUE(box) << "a message box appeared";
    EXPECT_EQ(native::utf8(box->text), "The folder's path is longer than Windows allows (" +
                                           std::to_string(native::w(folder).size()) + " characters, at most 32,766).");
    EXPECT_EQ(box->owner, main.hwnd());
    EXPECT_TRUE(test_support::names_in(scratch.path()).empty());
}

// Quitting while a capture is being written (its save held after the encode, before the rename):
// a box over the main window says so, and the program ends once the file is complete, with the
// file kept; Cancel ends it at once instead, before the file is there.
TEST(AppClosing, QuittingWaitsForACaptureBeingWrittenUnlessCancelled) {
    const std::wstring waiting =
        L"Korvida Capture closes as soon as it is saved. Cancel closes it now, and the capture is lost.";
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "waited for");
        const Staged staged(screen);
        const native::Handle hold(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        stage().hold = hold.get();
        std::optional<MainWindow> main;
        main.emplace();
        const HWND window = main->hwnd();
        main->command(app::control::capture_screen);
        main->timer(capture::grab_timer);
        ASSERT_TRUE(capture::writing());

        std::optional<SeenBox> box;
        std::thread user([&, thread = GetCurrentThreadId()] {
            box = test_support::wait_for_box(thread, waiting);
            if (box && cancel) test_support::answer(*box, IDCANCEL);
            else SetEvent(hold.get());
        });
        SendMessageW(window, WM_CLOSE, 0, 0);
        user.join();
        ASSERT_TRUE(box) << "a box said that a capture is being saved";
        EXPECT_EQ(box->owner, window);
        EXPECT_EQ(box->buttons, std::vector<int>{IDCANCEL});
        EXPECT_FALSE(IsWindow(window)) << "the program ends";
        if (cancel) {
            EXPECT_TRUE(capture::writing()) << "at once, not after the capture";
            EXPECT_TRUE(test_support::names_in(staged.scratch.path()).size() == 1) << "only the temporary file";
            SetEvent(hold.get());
        } else {
            EXPECT_EQ(test_support::names_in(staged.scratch.path()), std::vector<std::string>{fixed_name})
                << "the capture was complete when the program ended";
        }
        EXPECT_TRUE(app::wait_for_workers(10s));
        while (app::queue().take()) {}
        main.reset();
        app::set_busy(false);
        stage().hold = nullptr;
    }
}

// folder.txt holding a folder that cannot be used: after the capture (saved in the default folder)
// the user is told which setting and why, once; the next capture tells nothing more.
TEST(AppSetting, AnUnusableFolderSettingIsToldOnceAfterACapture) {
    test_support::ConfigBackup backup;
    backup.store("Shots");
    const Staged staged(screen);
    MainWindow main;
    std::vector<std::optional<SeenBox>> boxes;
    for (int capture = 0; capture < 2; ++capture) {
        app::SavedCapture saved;
        saved.path = staged.scratch / fixed_name;
        saved.image = screen_image();
        saved.on_clipboard = true;
        app::queue().send(app::Saved{std::move(saved)});
        BoxAnswerer user;
        main.queue();
        if (capture == 1) {
            // No box comes: let the watcher's wait end on a box of our own.
            MessageBoxW(nullptr, L"end", L"test", MB_OK);
        }
        boxes.push_back(user.box());
    }
    for (const HWND left_over : test_support::editor_windows()) DestroyWindow(left_over);
    ASSERT_TRUE(boxes[0]) << "a message box appeared";
    EXPECT_EQ(native::utf8(boxes[0]->text), storage::refused_setting()->message);
    EXPECT_NE(native::utf8(boxes[0]->text).find("\"Shots\""), std::string::npos);
    EXPECT_EQ(boxes[0]->owner, main.hwnd());
    ASSERT_TRUE(boxes[1]);
    EXPECT_EQ(boxes[1]->text, L"end") << "the same setting is not told twice";
}

// Dropped, not kept for later: no request hides the window, and the grab timer finds none pending.
TEST(AppCapture, RequestsWhileBusyAreDropped) {
    const Staged staged(screen);
    MainWindow main;
    app::set_busy(true);
    for (int button : {app::control::capture_area, app::control::capture_window, app::control::capture_screen,
                       app::control::capture_scrolling}) {
        main.command(button);
        EXPECT_TRUE(visible(main)) << "button " << button;
    }
    for (int hotkey : {1, 2, 3, 4}) {
        main.hotkey(hotkey);
        EXPECT_TRUE(visible(main)) << "hot key " << hotkey;
    }
    app::set_busy(false);
    main.timer(capture::grab_timer);
    EXPECT_EQ(stage().grabs, 0);
    EXPECT_TRUE(visible(main));
}

// Workers post one wake-up per event, but a wake-up finds every event queued before it: the first
// handles both saves, in order, and the second finds nothing to do.
TEST(AppDrain, AWakeUpHandlesEveryQueuedEventAndALaterOneFindsNothing) {
    const Staged staged(screen);
    MainWindow main;
    app::set_busy(true);
    for (const bool on_clipboard : {true, false}) {
        app::SavedCapture saved;
        saved.path = staged.scratch / fixed_name;
        saved.image = screen_image();
        saved.on_clipboard = on_clipboard;
        app::queue().send(app::Saved{std::move(saved)});
    }
    EXPECT_EQ(main.queue(), 0);
    EXPECT_EQ(main.text(app::control::status), "PNG saved. The clipboard was busy.") << "the later save last";
    EXPECT_FALSE(app::busy());
    EXPECT_FALSE(app::queue().take());

    app::set_busy(true);
    app::status("still saving");
    EXPECT_EQ(main.queue(), 0);
    EXPECT_EQ(main.text(app::control::status), "still saving");
    EXPECT_TRUE(app::busy()) << "no event was handled a second time";
    app::set_busy(false);
}

std::vector<std::wstring> open_box_texts(DWORD thread) {
    std::vector<std::wstring> texts;
    for (const SeenBox& box : test_support::open_boxes(thread)) texts.push_back(box.text);
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Waits at most 10 s until fewer than count boxes of the thread are open; with answer, presses OK
// on every open box meanwhile.
void wait_for_fewer_boxes(DWORD thread, std::size_t count, bool answer) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    for (std::vector<SeenBox> open;
         (open = test_support::open_boxes(thread)).size() >= count && std::chrono::steady_clock::now() < end;) {
        if (answer) {
            for (const SeenBox& box : open) test_support::dismiss(box);
        }
        Sleep(20);
    }
}

// The user's side while two failed saves are queued: sees the first box, lets the wake-up of the
// second event arrive (as a worker finishing later would post it), answers the later box, then
// the earlier one. Returns the texts of the open boxes at each step. Boxes that a wrong order
// would leave open are answered too, so that the test ends either way.
std::vector<std::vector<std::wstring>> answer_nested_boxes(DWORD thread, HWND main) {
    std::vector<std::vector<std::wstring>> seen;
    const std::optional<SeenBox> first = test_support::wait_for_box(thread);
    seen.push_back(open_box_texts(thread));
    PostMessageW(main, app::WM_QUEUE, 0, 0);
    const std::optional<SeenBox> second = test_support::wait_for_box(thread, L"two");
    seen.push_back(open_box_texts(thread));
    if (second) test_support::dismiss(*second);
    wait_for_fewer_boxes(thread, 2, false);
    seen.push_back(open_box_texts(thread));
    if (first) test_support::dismiss(*first);
    wait_for_fewer_boxes(thread, 1, true);
    return seen;
}

// The first box's modal loop handles the second wake-up, so both boxes are open at once, the later
// event's on top of the earlier one's.
TEST(AppDrain, EventsAreHandledInQueueOrderWhileAnEarlierBoxIsOpen) {
    const Staged staged(screen);
    MainWindow main;
    app::queue().send(failed_save("one"));
    app::queue().send(failed_save("two"));
    std::vector<std::vector<std::wstring>> seen;
    std::thread user(
        [&seen, thread = GetCurrentThreadId(), window = main.hwnd()] { seen = answer_nested_boxes(thread, window); });
    main.queue();
    user.join();
    const std::vector<std::vector<std::wstring>> expected{{L"one"}, {L"one", L"two"}, {L"one"}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(app::queue().take());
    EXPECT_FALSE(app::busy());
    EXPECT_TRUE(open_box_texts(GetCurrentThreadId()).empty());
}

struct RecognizedCase {
    const char* name;
    bool asker_open;
    std::expected<std::string, std::string> result;
    bool clipboard_held;
    const char* box;
    const wchar_t* clipboard;
};

// A hidden top-level window of this thread: an editor asking for recognition, or (destroyed at
// once) a picked window that closed before its grab.
native::Window plain_window() {
    return native::Window(CreateWindowExW(0, L"STATIC", L"asker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), nullptr));
}

// The editor that asked may have closed meanwhile; the main window answers then.
TEST(AppRecognized, TextIsCopiedAndShownToTheAskingWindowOrTheMainWindow) {
    const RecognizedCase cases[] = {
        {"text, editor open", true, "hello", false, "Copied to clipboard.\n\nhello", L"hello"},
        {"text, editor closed", false, "hello", false, "Copied to clipboard.\n\nhello", L"hello"},
        {"text, clipboard held by another program", true, "hello", true, "The clipboard is busy.\n\nhello", L"before"},
        {"failure", true, std::unexpected(std::string("No QR code found in the image.")), false,
         "No QR code found in the image.", L"before"},
    };
    const Staged staged(screen);
    MainWindow main;
    const native::Window open = plain_window();
    const HWND closed = plain_window().get();
    ASSERT_TRUE(open.valid());
    ASSERT_FALSE(IsWindow(closed));
    for (const RecognizedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(storage::copy_text("before"));
        std::optional<test_support::HeldClipboard> held;
        if (c.clipboard_held) {
            ASSERT_TRUE(held.emplace().holding());
        }
        const HWND asker = c.asker_open ? open.get() : closed;
        app::queue().send(app::Recognized{c.result, asker});
        std::optional<SeenBox> box;
        {
            BoxAnswerer user;
            main.queue();
            box = user.box();
        }
        held.reset();
        ASSERT_TRUE(box) << "a message box appeared";
        EXPECT_EQ(native::utf8(box->text), c.box);
        EXPECT_EQ(box->owner, c.asker_open ? asker : main.hwnd());
        EXPECT_EQ(test_support::clipboard_text(), std::optional<std::wstring>(c.clipboard));
    }
}

// Reading a page without a code, from the asking window to its message box through a worker.
TEST(AppRecognized, RecognitionRunsOnAWorkerAndAnswersTheAskingWindow) {
    const Staged staged(screen);
    MainWindow main;
    const native::Window asker = plain_window();
    const image::Image page = test_support::solid(64, 64, 255, 255, 255);
    for (const auto& [qr, message] :
         {std::pair{true, "No QR code found in the image."}, std::pair{false, "Windows OCR is unavailable."}}) {
        SCOPED_TRACE(qr ? "QR code" : "text");
        std::optional<SeenBox> box;
        {
            BoxAnswerer user;
            storage::start_recognition(asker.get(), page, qr);
            user.pump();
            box = user.box();
        }
        ASSERT_TRUE(box) << "a message box appeared";
        EXPECT_EQ(native::utf8(box->text).substr(0, std::string(message).size()), message);
        EXPECT_EQ(box->owner, asker.get());
    }
}

// A picked window is grabbed on a worker; its own rendering wins over the overlay's cut-out, which
// stands in once the window has closed. With neither, the user is told and the window returns.
TEST(AppWindowCapture, APickedWindowIsGrabbedOnAWorkerThenSaved) {
    const Staged staged(screen);
    MainWindow main;
    const RECT rect{300, 300, 340, 330};
    const image::Image shown = test_support::pattern(40, 30);
    const image::Image cut_out = test_support::solid(40, 30, 0, 128, 255);
    const test_support::ImageWindow live(rect, shown);
    const HWND closed = plain_window().get();
    const auto job = [&](HWND window, std::optional<image::Image> fallback) {
        return capture::WindowJob{std::move(fallback),   window, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top};
    };

    struct Case {
        const char* name;
        HWND window;
        const image::Image& expected;
    };
    const Case cases[] = {
        {"open window: its own rendering", live.handle(), shown},
        {"closed window: the cut-out", closed, cut_out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        stage().folder = folder.path();
        capture::background(job(c.window, cut_out));
        EXPECT_TRUE(app::busy());
        ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 15s));
        expect_saved(folder, c.expected);
    }

    ShowWindow(main.hwnd(), SW_HIDE);  // where the selection overlay leaves it
    std::optional<SeenBox> box;
    {
        BoxAnswerer user;
        capture::background(job(closed, std::nullopt));
        user.pump();
        box = user.box();
    }
    ASSERT_TRUE(box) << "a message box appeared";
    EXPECT_EQ(native::utf8(box->text), "The selected window closed.");
    EXPECT_EQ(box->owner, main.hwnd());
    EXPECT_TRUE(visible(main));
    EXPECT_FALSE(app::busy());
}

}  // namespace
