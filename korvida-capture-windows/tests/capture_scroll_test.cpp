// The scrolling capture driven the way the program drives it: the real main window gets the
// sampling timer, the end hot keys and the tray menu, the screen grabber hands over a scripted
// sequence of frames, and the capture is checked where it lands (the PNG in the capture folder,
// the status line) and by what it leaves behind (hot keys, timer).

#include "app/tray.hpp"
#include "capture/begin.hpp"
#include "capture/scroll.hpp"
#include "files.hpp"
#include "menus.hpp"
#include "message_boxes.hpp"
#include "native/text.hpp"
#include "pump.hpp"
#include "raster/read.hpp"
#include "shell/busy.hpp"
#include "shell/controls.hpp"
#include "shell/messages.hpp"
#include "staged_services.hpp"
#include "support/scroll_page.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using test_support::answer_menu;
using test_support::SeenMenu;

using namespace std::chrono_literals;
using Frame = test_support::Grabbed;
using test_support::fixed_name;

constexpr RECT area{100, 80, 400, 480};

// What the grabber hands over. A tick grabs twice, to see the picture hold still: both grabs of
// sample i (from 0) get frame(i), unless each grab has a frame of its own (by_grab, from 0).
struct Script {
    std::function<Frame(int)> frame;
    int grabs = 0;  // samples, each of two grabs
    std::vector<RECT> rects;
    std::function<Frame(int)> by_grab = nullptr;
};

Script& script() {
    static Script current;
    return current;
}

Frame scripted(const RECT& rect) {
    Script& now = script();
    now.rects.push_back(rect);
    const int sample = now.grabs;
    if (now.rects.size() % 2 == 0) ++now.grabs;
    return now.by_grab ? now.by_grab(static_cast<int>(now.rects.size()) - 1) : now.frame(sample);
}

// A window of this thread that holds a hot key, as another program would.
struct HotKeyHolder {
    HotKeyHolder()
        : window(CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr)) {}
    ~HotKeyHolder() {
        UnregisterHotKey(window, 1);
        DestroyWindow(window);
    }
    bool take(UINT key) {
        UnregisterHotKey(window, 1);
        return RegisterHotKey(window, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, key) != 0;
    }
    HWND window;
};

struct Fixture {
    explicit Fixture(std::function<Frame(int)> frames)
        : services(test_support::staged_services(scratch.path(), scripted)) {
        script() = Script{std::move(frames), 0, {}};
    }
    ~Fixture() {
        capture::finish(false);
        test_support::pump_until([] { return !app::busy(); }, 60s);
    }
    test_support::ScratchFolder scratch;
    test_support::ScopedServices services;
    test_support::MainWindow main;

    // The overlay's hand-over: the main window is hidden, the first frame is the selection's.
    void start(image::Image first) {
        ShowWindow(main.hwnd(), SW_HIDE);
        capture::start_scroll(area, std::move(first));
    }
    void ticks(int count) {
        for (int i = 0; i < count; ++i) main.timer(capture::sample_timer);
    }
    bool main_visible() const { return IsWindowVisible(main.hwnd()) != 0; }
    std::vector<std::string> saved() const { return test_support::names_in(scratch.path()); }

    // Waits for the save; the one file must hold exactly expected, the status line says status.
    void expect_saved(const image::Image& expected, const std::string& status) {
        ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 60s)) << "the capture was saved";
        EXPECT_TRUE(main_visible());
        EXPECT_EQ(main.text(app::control::status), status);
        ASSERT_EQ(saved(), std::vector<std::string>{fixed_name});
        const auto file = raster::read(scratch / fixed_name);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(scroll_page::difference(*file, expected), "");
    }
};

const scroll_page::Page& page() {
    static const scroll_page::Page made = scroll_page::make({.width = 300, .body = 1600, .header = 40, .footer = 30});
    return made;
}
constexpr std::uint32_t view = 400;

// The page scrolled by scrolls[i] at grab i, and by the last one ever after.
std::function<Frame(int)> scrolling_page(std::vector<std::uint32_t> scrolls) {
    return [scrolls](int i) -> Frame {
        const std::size_t at = std::min(static_cast<std::size_t>(i), scrolls.size() - 1);
        return scroll_page::frame(page(), view, scrolls[at]);
    };
}

struct ScrollCase {
    const char* name;
    std::vector<std::uint32_t> scrolls;  // the first frame's, then one per tick
};

// Whatever the user does between ticks, the saved image is the page from the top down to the
// lowest view: header once, body without gaps or repeats, footer once. The save grabs once more,
// so a scroll made after the last tick is in it too.
TEST(CaptureScroll, SavedImageIsThePageDownToTheLowestView) {
    const ScrollCase cases[] = {
        {"steady steps", {0, 120, 240, 360, 480, 600, 720, 840, 960, 1080, 1200}},
        {"uneven steps with a pause", {0, 13, 53, 300, 300, 300, 317, 560, 600, 900}},
        {"a little back up, then on", {0, 150, 300, 270, 250, 290, 420, 700}},
        {"to the end of the page", {0, 300, 600, 900, 1200, 1270}},
        {"saved right after the selection", {0}},
        {"content that never moves", {0, 0, 0, 0, 0}},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(scrolling_page(c.scrolls));
        f.start(scroll_page::frame(page(), view, c.scrolls.front()));
        EXPECT_TRUE(capture::scrolling());
        EXPECT_FALSE(f.main_visible()) << "the main window stays out of the way";
        script().grabs = 1;
        f.ticks(static_cast<int>(c.scrolls.size()) - 1);
        f.main.hotkey(capture::save_hotkey);
        EXPECT_FALSE(capture::scrolling());
        EXPECT_EQ(script().grabs, static_cast<int>(c.scrolls.size()) + 1) << "one sample per tick and one to save";
        EXPECT_EQ(script().rects.size(), 2 * c.scrolls.size()) << "two grabs a sample";
        for (const RECT& rect : script().rects) EXPECT_TRUE(EqualRect(&rect, &area));
        const std::uint32_t lowest = *std::max_element(c.scrolls.begin(), c.scrolls.end());
        f.expect_saved(scroll_page::stitched(page(), view, lowest), "Saved and copied to the clipboard.");
    }
}

// The view the grabs of a tick see while the page moves between them: the top of the view at
// `to` over the bottom of the view at `from`, as a picture painted part by part.
image::Image torn(std::uint32_t from, std::uint32_t to) {
    return scroll_page::stack({scroll_page::rows(scroll_page::frame(page(), view, to), 0, view / 2),
                               scroll_page::rows(scroll_page::frame(page(), view, from), view / 2, view / 2)});
}

struct SettleCase {
    const char* name;
    std::function<Frame(int)> by_grab;  // grab 0 is the first of the first tick
    std::uint32_t lowest;
    bool exact;  // the saved image is the page; otherwise only as tall as it
};

// Only a picture that held still between the two grabs of a tick is stitched: one the page was
// still painting would put rows of two views into the image. A picture that never holds still
// (here a clock in the status bar) is stitched every sixth try, so the capture still follows it.
TEST(CaptureScroll, OnlyAPictureThatHeldStillIsStitched) {
    const SettleCase cases[] = {
        {"the page moved between the grabs of every other tick",
         [](int grab) -> Frame {
             const auto tick = static_cast<std::uint32_t>(grab / 2);
             if (tick % 2 == 1 && grab % 2 == 1) return torn(100 * tick, 100 * tick + 100);
             return scroll_page::frame(page(), view, 100 * tick);
         },
         1000, true},
        {"the page never holds still",
         [](int grab) -> Frame {
             image::Image frame = scroll_page::frame(page(), view, 25 * static_cast<std::uint32_t>(grab / 2));
             scroll_page::paste(frame, scroll_page::plain(300, 1, static_cast<std::uint8_t>(grab), 0, 0), view - 1);
             return frame;
         },
         275, false},
    };
    for (const SettleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(scrolling_page({0}));
        script().by_grab = c.by_grab;
        f.start(scroll_page::frame(page(), view, 0));
        f.ticks(9);
        f.main.hotkey(capture::save_hotkey);
        ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 60s));
        EXPECT_EQ(f.main.text(app::control::status), "Saved and copied to the clipboard.");
        ASSERT_EQ(f.saved(), std::vector<std::string>{fixed_name});
        const auto file = raster::read(f.scratch / fixed_name);
        ASSERT_TRUE(file) << file.error();
        EXPECT_EQ(file->height, scroll_page::stitched(page(), view, c.lowest).height);
        if (c.exact) {
            EXPECT_EQ(scroll_page::difference(*file, scroll_page::stitched(page(), view, c.lowest)), "");
        }
    }
}

// A scroll further than a frame between two ticks leaves rows out of the image: the status line
// says how many frames could not be lined up.
TEST(CaptureScroll, FramesThatCouldNotBeLinedUpAreCountedInTheStatusLine) {
    Fixture f(scrolling_page({0, 120, 900, 1000}));
    f.start(scroll_page::frame(page(), view, 0));
    script().grabs = 1;
    f.ticks(3);
    f.main.hotkey(capture::save_hotkey);
    ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 60s));
    EXPECT_EQ(f.main.text(app::control::status), "Saved. Frames that could not be lined up: 1");
}

TEST(CaptureScroll, CancelSavesNothingAndBringsTheMainWindowBack) {
    Fixture f(scrolling_page({0, 200, 400}));
    f.start(scroll_page::frame(page(), view, 0));
    f.ticks(2);
    f.main.hotkey(capture::cancel_hotkey);
    EXPECT_FALSE(capture::scrolling());
    EXPECT_TRUE(f.main_visible());
    EXPECT_EQ(script().grabs, 2) << "no last grab";
    test_support::pump(300ms);
    EXPECT_FALSE(app::busy());
    EXPECT_TRUE(f.saved().empty());
}

struct EndCase {
    const char* name;
    std::function<void(Fixture&)> end;
    bool saves;
};

void from_tray(Fixture& f, UINT click, std::vector<WPARAM> keys) {
    SeenMenu seen;
    std::thread watcher([&, thread = GetCurrentThreadId()] { seen = answer_menu(thread, keys); });
    f.main.send(app::WM_TRAY, 1, click);
    watcher.join();
    ASSERT_TRUE(seen.found) << "a popup menu appeared";
    using Items = std::vector<std::pair<UINT, std::string>>;
    EXPECT_EQ(seen.items, (Items{{app::tray_command::save_scrolling, "Save scrolling capture"},
                                 {app::tray_command::cancel_scrolling, "Cancel capture"},
                                 {app::tray_command::quit, "Quit"}}));
}

// Every way to end gives Ctrl+Alt+Enter and Ctrl+Alt+Esc back and stops the sampling timer; the
// timer runs for real here, so a tick that still came would show as a grab.
TEST(CaptureScroll, EveryEndFreesTheHotKeysAndStopsTheTimer) {
    const EndCase cases[] =
        {
            {"Ctrl+Alt+Enter", [](Fixture& f) { f.main.hotkey(capture::save_hotkey); }, true},
            {"Ctrl+Alt+Esc", [](Fixture& f) { f.main.hotkey(capture::cancel_hotkey); }, false},
            {"tray: Save scrolling capture (left click)",
             [](Fixture& f) {
        from_tray(f, WM_LBUTTONUP, {VK_DOWN, VK_RETURN});
             },
             true},
            {"tray: Cancel capture (right click)",
             [](Fixture& f) {
        from_tray(f, WM_RBUTTONUP, {VK_DOWN, VK_DOWN, VK_RETURN});
             },
             false},
                  };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(scrolling_page({0, 120, 240, 360, 480, 600, 720}));
        f.start(scroll_page::frame(page(), view, 0));
        HotKeyHolder other;
        EXPECT_FALSE(other.take(VK_RETURN)) << "the capture holds Ctrl+Alt+Enter";
        EXPECT_FALSE(other.take(VK_ESCAPE)) << "and Ctrl+Alt+Esc";
        ASSERT_TRUE(test_support::pump_until([] { return script().grabs > 0; }, 3s)) << "the timer samples";

        c.end(f);
        EXPECT_FALSE(capture::scrolling());
        if (c.saves) {
            ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 20s));
            EXPECT_EQ(f.saved().size(), 1u);
        } else {
            EXPECT_TRUE(f.saved().empty());
        }
        EXPECT_TRUE(f.main_visible());
        const int grabs = script().grabs;
        test_support::pump(1200ms);
        EXPECT_EQ(script().grabs, grabs) << "no tick after the end";
        EXPECT_TRUE(other.take(VK_RETURN)) << "Ctrl+Alt+Enter is free";
        EXPECT_TRUE(other.take(VK_ESCAPE)) << "Ctrl+Alt+Esc is free";
        EXPECT_EQ(f.main.hotkey(capture::save_hotkey), 0) << "a late save does nothing";
        EXPECT_EQ(f.saved().size(), c.saves ? 1u : 0u);
    }
}

TEST(CaptureScroll, SaveKeyHeldElsewhereStartsNothingAndSaysSo) {
    Fixture f(scrolling_page({0, 120}));
    HotKeyHolder other;
    ASSERT_TRUE(other.take(VK_RETURN));
    std::optional<test_support::SeenBox> box;
    std::thread watcher([&, thread = GetCurrentThreadId()] { box = test_support::dismiss_next_box(thread); });
    f.start(scroll_page::frame(page(), view, 0));
    watcher.join();
    ASSERT_TRUE(box) << "a message box appeared";
    EXPECT_EQ(native::utf8(box->text), "Ctrl+Alt+Enter is in use. Release that shortcut and try again.");
    EXPECT_EQ(box->owner, f.main.hwnd());
    EXPECT_FALSE(capture::scrolling());
    EXPECT_TRUE(f.main_visible());
    EXPECT_FALSE(app::busy());
    HotKeyHolder probe;
    EXPECT_TRUE(probe.take(VK_ESCAPE)) << "Ctrl+Alt+Esc was not taken either";
    test_support::pump(1200ms);
    EXPECT_EQ(script().grabs, 0) << "no sampling";
    EXPECT_TRUE(f.saved().empty());
}

// While a scrolling capture runs, the capture buttons and hot keys start nothing: no grab, and no
// overlay when the grab timer would have fired.
TEST(CaptureScroll, CaptureRequestsDoNothingWhileItRuns) {
    Fixture f(scrolling_page({0}));
    f.start(scroll_page::frame(page(), view, 0));
    f.main.command(app::control::capture_area);
    f.main.hotkey(1);
    f.main.hotkey(3);
    f.main.timer(capture::grab_timer);
    EXPECT_EQ(FindWindowW(L"Korvida.Selection", nullptr), nullptr);
    EXPECT_EQ(script().grabs, 0);
    EXPECT_TRUE(capture::scrolling());
    EXPECT_FALSE(f.main_visible());
}

struct FailureCase {
    const char* name;
    Frame failing;
    std::string reason;
};

// A tick that cannot grab or stitch ends the capture and saves what was collected; the status
// line says so once the file is there, and says why.
TEST(CaptureScroll, FailedTickSavesWhatWasCollectedAndSaysWhy) {
    const FailureCase cases[] = {
        {"the grab fails", std::unexpected(std::string("The screen could not be read.")),
         "The screen could not be read."},
        {"the frame size changes", scroll_page::frame(page(), view - 1, 400), "Capture dimensions changed."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f([&c](int i) -> Frame {
            if (i >= 2) return c.failing;
            return scroll_page::frame(page(), view, 200u * static_cast<std::uint32_t>(i));
        });
        f.start(scroll_page::frame(page(), view, 0));
        script().grabs = 1;
        f.ticks(2);
        EXPECT_FALSE(capture::scrolling()) << "the failed tick ended it";
        f.expect_saved(scroll_page::stitched(page(), view, 200), "Saved the frames captured so far. " + c.reason);
    }
}

// Wide frames of alternating colours share nothing, so each tick appends a whole frame until the
// stitched image would pass 384 MiB; the frames that fit are saved.
TEST(CaptureScroll, SizeLimitSavesWhatWasCollectedAndSaysSo) {
    constexpr std::uint32_t width = 4096, height = 1024;
    const auto frame = [](int i) {
        return i % 2 ? scroll_page::plain(width, height, 20, 40, 200) : scroll_page::plain(width, height, 230, 210, 30);
    };
    const auto fitting = static_cast<int>(stitch::max_image_bytes / image::byte_size(width, height));
    ASSERT_EQ(fitting, 24);
    Fixture f([frame](int i) -> Frame { return frame(i); });
    f.start(frame(0));
    script().grabs = 1;
    f.ticks(fitting - 1);
    EXPECT_TRUE(capture::scrolling()) << "exactly at the limit is allowed";
    f.ticks(1);
    EXPECT_FALSE(capture::scrolling());
    ASSERT_TRUE(test_support::pump_until([] { return !app::busy(); }, 120s)) << "the capture was saved";
    EXPECT_EQ(f.main.text(app::control::status),
              "Saved the frames captured so far. The scrolling capture reached its image size limit. "
              "Frames that could not be lined up: " +
                  std::to_string(fitting - 1));
    ASSERT_EQ(f.saved(), std::vector<std::string>{fixed_name});
    const auto file = raster::read(f.scratch / fixed_name);
    ASSERT_TRUE(file) << file.error();
    ASSERT_EQ(file->width, width);
    ASSERT_EQ(file->height, height * static_cast<std::uint32_t>(fitting));
    for (int i = 0; i < fitting; ++i) {
        const image::Image piece = scroll_page::rows(*file, height * static_cast<std::uint32_t>(i), height);
        EXPECT_EQ(scroll_page::difference(piece, frame(i)), "") << "frame " << i;
    }
}

}  // namespace
