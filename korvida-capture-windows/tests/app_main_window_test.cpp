/*
 * Drives a real main window and its tray icon through messages, commands and hot keys, and checks
 * what the user would see. Fixture replaces the application's services so that captures go to a
 * scratch folder, and must be made before the MainWindow that uses them. Menus and message boxes
 * block the test's thread, so a second thread answers them and is joined before its findings are
 * read. Hot keys, the tray icon, the busy flag and the services outlive a single call, so tests
 * put back what they change.
 */
#include "app/layout.hpp"
#include "app/main_window.hpp"
#include "app/real_services.hpp"
#include "app/recent.hpp"
#include "app/tray.hpp"
#include "class_windows.hpp"
#include "editor_window.hpp"
#include "files.hpp"
#include "files/paths.hpp"
#include "menus.hpp"
#include "message_boxes.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "native/window.hpp"
#include "pump.hpp"
#include "rects.hpp"
#include "shell/busy.hpp"
#include "shell/main.hpp"
#include "shell/messages.hpp"
#include "shell/services.hpp"
#include "staged_services.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <cstdlib>
#include <optional>
#include <thread>

namespace {

namespace control = app::control;
namespace tray_command = app::tray_command;

using test_support::answer_menu;
using test_support::MainWindow;
using test_support::SeenMenu;
using test_support::ScratchFolder;

// Only the presence of the variable counts, so setting it to 0 selects the Korean texts too.
bool korean_expected() { return std::getenv("KORVIDA_EXPECT_KOREAN") != nullptr; }

// A main window whose capture folder is a fresh scratch folder (or the given one).
struct Fixture {
    // The initializer of services reads scratch.path(), so scratch has to stay declared first.
    // Members are destroyed in reverse, which ends the service replacement before the scratch
    // folder object goes.
    explicit Fixture(std::string_view folder = {})
        : services(test_support::services_in(folder.empty() ? scratch.path() : std::string(folder))) {}
    ScratchFolder scratch;
    test_support::ScopedServices services;
};

// Walks the direct children from the top of the Z order down, the same order in which dialog
// navigation visits them.
std::vector<HWND> children(HWND parent) {
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) found.push_back(child);
    return found;
}

// The filter looks at WM_QUIT alone and leaves other messages queued. PM_REMOVE takes the quit
// message away, so it cannot end a later message loop on this thread.
bool quit_posted() {
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

TEST(AppMainWindow, ControlsInTabOrderWithTheirClassesStylesAndTexts) {
    struct Expected {
        int id;
        const wchar_t* class_name;
        DWORD styles;
        const char* english;
        const char* korean;
    };
    const DWORD button = WS_TABSTOP;
    const DWORD list = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    const Expected expected[] = {
        {control::title, L"Static", 0, "Korvida Capture", "Korvida Capture"},
        {control::capture_area, L"Button", button, "Capture area    Ctrl+Alt+4", "영역 캡처    Ctrl+Alt+4"},
        {control::capture_window, L"Button", button, "Capture window    Ctrl+Alt+W", "창 캡처    Ctrl+Alt+W"},
        {control::capture_screen, L"Button", button, "Full screen    Ctrl+Alt+3", "전체 화면    Ctrl+Alt+3"},
        {control::capture_scrolling, L"Button", button, "Scrolling capture    Ctrl+Alt+5", "스크롤 캡처    Ctrl+Alt+5"},
        {control::recent_label, L"Static", 0, "Recent captures", "최근 캡처"},
        {control::recent_list, L"ListBox", list, "", ""},
        {control::edit, L"Button", button, "Edit", "편집"},
        {control::open_folder, L"Button", button, "Open folder", "저장 폴더 열기"},
        {control::change_folder, L"Button", button, "Change folder", "저장 위치 변경"},
        {control::status, L"Static", 0, "Captures are saved as PNG images.", "캡처한 이미지를 PNG로 저장합니다."},
    };
    Fixture fixture;
    MainWindow main;
    const std::vector<HWND> made = children(main.hwnd());
    // The loop below indexes expected by the position in made, so a different number of children
    // must stop the test here.
    ASSERT_EQ(made.size(), std::size(expected));
    for (std::size_t i = 0; i < made.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(GetDlgCtrlID(made[i]), e.id) << "creation order";
        EXPECT_EQ(test_support::class_of(made[i]), e.class_name);
        const DWORD style = static_cast<DWORD>(GetWindowLongW(made[i], GWL_STYLE));
        // A list box drops WS_VSCROLL from its style while it has nothing to scroll.
        const DWORD kept = e.styles & ~static_cast<DWORD>(WS_VSCROLL);
        // The mask holds only the bits that must be set, so extra style bits do not fail this
        // check. The tab stop is compared separately because there an unexpected bit matters as
        // well.
        EXPECT_EQ(style & (kept | WS_CHILD | WS_VISIBLE), kept | WS_CHILD | WS_VISIBLE);
        EXPECT_EQ(style & WS_TABSTOP, e.styles & WS_TABSTOP) << "only the listed controls are tab stops";
        EXPECT_EQ(native::text(made[i]), korean_expected() ? e.korean : e.english);
    }

    // Tab walks the stops in creation order and wraps around; Edit is disabled while the list is
    // empty, so Tab passes it by.
    const int stops[] = {control::capture_area,      control::capture_window, control::capture_screen,
                         control::capture_scrolling, control::recent_list,    control::open_folder,
                         control::change_folder,     control::capture_area};
    // Each step compares a neighbouring pair, so eight entries give seven steps. The last entry
    // repeats the first to show the wrap from Change folder back to Capture area.
    for (std::size_t i = 0; i + 1 < std::size(stops); ++i) {
        EXPECT_EQ(GetNextDlgTabItem(main.hwnd(), main.control(stops[i]), FALSE), main.control(stops[i + 1]))
            << "after " << stops[i];
    }
}

TEST(AppMainWindow, TitleFontIsLargerAndBoldTheRestShareTheRegularFont) {
    Fixture fixture;
    MainWindow main;
    // WM_GETFONT returns the handle itself, so equal results below mean one shared font object and
    // not just fonts that look alike.
    const auto font_of = [&](int id) {
        return reinterpret_cast<HFONT>(SendMessageW(main.control(id), WM_GETFONT, 0, 0));
    };
    const auto describe = [](HFONT font) {
        LOGFONTW logical{};
        GetObjectW(font, sizeof logical, &logical);
        return logical;
    };
    const HFONT regular = font_of(app::control::capture_area);
    // A null handle would mean that the control was never given a font and draws with the system
    // font; all the comparisons below would then pass without proving anything.
    ASSERT_NE(regular, nullptr);
    for (int id : {control::capture_area, control::capture_window, control::capture_screen, control::capture_scrolling,
                   control::recent_label, control::recent_list, control::edit, control::open_folder,
                   control::change_folder, control::status})
        EXPECT_EQ(font_of(id), regular) << id;
    const LOGFONTW title = describe(font_of(app::control::title));
    const LOGFONTW body = describe(regular);
    // A negative lfHeight gives the character height and a positive one the cell height, so the
    // sizes are compared without their sign.
    EXPECT_GT(std::abs(title.lfHeight), std::abs(body.lfHeight));
    EXPECT_EQ(title.lfWeight, 600);
    EXPECT_LT(body.lfWeight, 600);
}

// A hot key someone else holds leaves only its own button without the suffix, and the status line
// names every combination that could not be had, in the buttons' order.
TEST(AppMainWindow, HotKeysHeldElsewhereLeaveTheirButtonsBareAndAreNamed) {
    struct Case {
        const char* held;
        const char* english;
        const char* korean;
    };
    // Each letter of held is one key taken by another window. The keys are deliberately not in
    // button order: "534" must be reported as 4, 3, 5, and "3W" as W, then 3.
    const Case cases[] = {
        {"", "Captures are saved as PNG images.", "캡처한 이미지를 PNG로 저장합니다."},
        {"W", "Ctrl+Alt+W is in use by another program.", "Ctrl+Alt+W 키는 다른 프로그램이 사용 중입니다."},
        {"3W", "Ctrl+Alt+W and Ctrl+Alt+3 are in use by other programs.",
         "Ctrl+Alt+W, Ctrl+Alt+3 키는 다른 프로그램이 사용 중입니다."},
        {"534", "Ctrl+Alt+4, Ctrl+Alt+3 and Ctrl+Alt+5 are in use by other programs.",
         "Ctrl+Alt+4, Ctrl+Alt+3, Ctrl+Alt+5 키는 다른 프로그램이 사용 중입니다."},
    };
    const std::pair<int, char> buttons[] = {{control::capture_area, '4'},
                                            {control::capture_window, 'W'},
                                            {control::capture_screen, '3'},
                                            {control::capture_scrolling, '5'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        const HWND other = CreateWindowExW(0, L"STATIC", L"holder", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
        const std::string held = c.held;
        for (std::size_t i = 0; i < held.size(); ++i) {
            // The virtual-key codes of digits and capital letters equal their character codes, so
            // the character can be passed as the key. The ids only have to differ within this
            // window: "534" uses 77, 78 and 79.
            ASSERT_TRUE(RegisterHotKey(other, 77 + static_cast<int>(i), MOD_CONTROL | MOD_ALT | MOD_NOREPEAT,
                                       static_cast<UINT>(held[i])));
        }
        {
            // The main window is created after the keys are taken, so its own registration meets
            // the conflict. The inner block destroys it before the holder goes.
            Fixture fixture;
            MainWindow main;
            for (const auto& [id, key] : buttons) {
                // The suffix must be missing exactly when the key is held, so one comparison also
                // catches a free key whose button lost its suffix.
                const bool bare = held.find(key) != std::string::npos;
                EXPECT_EQ(main.text(id).find("    Ctrl+Alt+") == std::string::npos, bare) << id;
            }
            EXPECT_TRUE(main.text(11).starts_with(korean_expected() ? "창 캡처" : "Capture window"));
            EXPECT_EQ(main.text(app::control::status), korean_expected() ? c.korean : c.english);
        }
        // The case "3W" registers W again after the case "W", so the holder's keys have to be free
        // before the loop goes on.
        DestroyWindow(other);
    }
}

// Destroying the window gives its hot keys and its tray icon back.
TEST(AppMainWindow, DestroyReleasesHotKeysAndTrayIcon) {
    HWND created = nullptr;
    {
        Fixture fixture;
        MainWindow main;
        created = main.hwnd();
        EXPECT_EQ(app::main_hwnd(), created);
        // A second window is needed as a probe: a combination can have one holder in the whole
        // system, so its failed or successful registration tells whether the main window still has
        // the key.
        const HWND other = CreateWindowExW(0, L"STATIC", L"probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
        EXPECT_FALSE(RegisterHotKey(other, 78, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, '4')) << "the window holds it";
        // NIM_MODIFY fails when no icon has this window and id, so the same record serves to test
        // for the icon before the window closes and after it.
        NOTIFYICONDATAW record{};
        record.cbSize = sizeof record;
        record.hWnd = created;
        record.uID = 1;
        record.uFlags = NIF_TIP;
        EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the tray icon exists with id 1";

        EXPECT_EQ(main.send(WM_CLOSE), 0);
        EXPECT_FALSE(IsWindow(created)) << "closing destroys the window";
        EXPECT_TRUE(quit_posted()) << "and ends the message loop";
        EXPECT_EQ(app::main_hwnd(), nullptr);
        EXPECT_TRUE(RegisterHotKey(other, 78, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, '4')) << "released";
        // The probe's own success took the key, which would otherwise stay held when the next main
        // window registers its hot keys.
        UnregisterHotKey(other, 78);
        DestroyWindow(other);
        EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &record)) << "the tray icon is gone";
    }
}

TEST(AppMainWindow, LaysOutTheControlsForTheWindowsDpi) {
    Fixture fixture;
    MainWindow main;
    const int dpi = static_cast<int>(GetDpiForWindow(main.hwnd()));
    // Without the variable the test accepts whatever DPI the machine has. With it, a run meant for
    // a certain scaling fails if the window did not get that scaling.
    if (const char* expected = std::getenv("KORVIDA_EXPECT_DPI")) {
        ASSERT_EQ(dpi, std::atoi(expected));
    }
    // The places at 96 DPI are app_layout_test's golden table; the window scales each number.
    main.resize_client(MulDiv(514, dpi, 96), MulDiv(461, dpi, 96));
    for (const native::Place& p : app::layout(514, 461, 96)) {
        const RECT r = main.place(p.id);
        SCOPED_TRACE(p.id);
        // Position and size are scaled one by one, not as edges. At 144 DPI the title at 24, 16
        // with size 466 by 39 is expected at 36, 24 with size 699 by 59.
        EXPECT_EQ(r.left, MulDiv(p.x, dpi, 96));
        EXPECT_EQ(r.top, MulDiv(p.y, dpi, 96));
        EXPECT_EQ(r.right - r.left, MulDiv(p.width, dpi, 96));
        EXPECT_EQ(r.bottom - r.top, MulDiv(p.height, dpi, 96));
    }

    MINMAXINFO info{};
    // The maximum is filled in beforehand with values that the handler has no reason to produce,
    // so finding 5000 again shows that it was left alone. The minimum of 450 by 410 units is 675
    // by 615 pixels at 144 DPI.
    info.ptMaxTrackSize = POINT{5000, 4000};
    main.send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, MulDiv(450, dpi, 96));
    EXPECT_EQ(info.ptMinTrackSize.y, MulDiv(410, dpi, 96));
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000) << "nothing else is changed";
}

std::vector<std::string> list_entries(const MainWindow& main) { return main.list_items(app::control::recent_list); }

// The index counts from 0; a list without a selection answers LB_ERR.
LRESULT selected(const MainWindow& main) {
    return SendMessageW(main.control(app::control::recent_list), LB_GETCURSEL, 0, 0);
}

TEST(AppMainWindow, EmptyRecentListSelectsNothingAndDisablesEdit) {
    Fixture fixture;
    MainWindow main;
    EXPECT_TRUE(list_entries(main).empty());
    EXPECT_EQ(selected(main), LB_ERR);
    EXPECT_FALSE(IsWindowEnabled(main.control(app::control::edit)));
    // Both commands are issued although Edit is disabled, so the handlers themselves have to cope
    // with a list that has no selection.
    main.command(app::control::recent_list, LBN_DBLCLK);
    main.command(app::control::edit);
    EXPECT_TRUE(app::recent_files().empty()) << "nothing to open";
}

// Three bytes that are no PNG are enough, because the list is built from names and times in the
// directory listing and does not open the files.
void write_capture(const std::string& path, int age_minutes) {
    test_support::write_bytes(path, {1, 2, 3});
    // Changing the times needs only the right to write attributes, not access to the data.
    const native::Handle file(
        CreateFileW(native::w(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t{{now.dwLowDateTime, now.dwHighDateTime}};
    // File times count units of 100 nanoseconds, 10,000,000 to a second. The cast comes first
    // because 100 minutes are 60,000,000,000 units, too many for a 32-bit int.
    t.QuadPart -= static_cast<ULONGLONG>(age_minutes) * 60 * 10'000'000;
    const FILETIME stamp{t.LowPart, t.HighPart};
    // The null arguments leave the creation and access times as they are; only the last-write time
    // decides the order of the list.
    SetFileTime(file.get(), nullptr, nullptr, &stamp);
}

// Only the twelve newest captures show, newest first and selected; other files never do.
TEST(AppMainWindow, RecentListShowsTheTwelveNewestCaptures) {
    Fixture fixture;
    const ScratchFolder& folder = fixture.scratch;
    // The names run from second 10 to second 34 and the ages from 100 down to 76 minutes, so the
    // highest number is the newest. The list must therefore show 34 down to 23.
    for (int i = 0; i < 25; ++i) {
        write_capture(folder / ("Korvida Shot 2026-01-01 00-00-" + std::to_string(10 + i) + ".000.png"), 100 - i);
    }
    // The next three entries are newer than every real capture and would head the list if
    // accepted. The first lacks the prefix, the second has the extension in capitals, and the
    // third is a folder with a fitting name.
    write_capture(folder / "holiday.png", 0);
    write_capture(folder / "Korvida Shot newest.PNG", 0);
    CreateDirectoryW(native::w(folder / "Korvida Shot folder.png").c_str(), nullptr);

    MainWindow main;
    const std::vector<std::string> entries = list_entries(main);
    ASSERT_EQ(entries.size(), 12u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i], "Korvida Shot 2026-01-01 00-00-" + std::to_string(34 - i) + ".000.png");
    }
    EXPECT_EQ(selected(main), 0);
    EXPECT_TRUE(IsWindowEnabled(main.control(app::control::edit)));
    const std::vector<std::string> files = app::recent_files();
    ASSERT_EQ(files.size(), 12u);
    EXPECT_EQ(files[0], folder / entries[0]) << "the list keeps full paths in list order";
}

// Commands that start captures: hidden at once, dropped while one is being saved.
TEST(AppMainWindow, CaptureRequestsHideTheWindowUnlessBusy) {
    Fixture fixture;
    MainWindow main;
    // The flag is set by hand to stand for a save in progress. It must be cleared again below, or
    // the later requests would be dropped as well and prove nothing.
    app::set_busy(true);
    main.command(app::control::capture_screen);
    main.hotkey(3);
    EXPECT_TRUE(IsWindowVisible(main.hwnd())) << "requests while busy are dropped";
    app::set_busy(false);

    main.hotkey(99);
    main.command(IDCANCEL);
    EXPECT_TRUE(IsWindowVisible(main.hwnd())) << "unknown hot keys and commands do nothing";

    main.command(app::control::capture_area);
    EXPECT_FALSE(IsWindowVisible(main.hwnd())) << "a capture hides the window first";
    // The grab is a separate step after hiding, run by this timer. Delivering the timer by hand
    // spares the test from waiting for it.
    main.timer(21);
    const HWND overlay = FindWindowW(L"Korvida.Selection", nullptr);
    ASSERT_NE(overlay, nullptr) << "the grab opens the selection overlay";
    // Escape abandons the selection, so the test ends without a saved capture or an editor window.
    SendMessageW(overlay, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(IsWindowVisible(main.hwnd())) << "the window comes back when the selection ends";
}

// What the shell was asked to open; the real shell would start a file manager.
std::vector<std::string>& opened() {
    static std::vector<std::string> paths;
    return paths;
}

std::expected<void, std::string> record_open(HWND, std::string_view path) {
    opened().emplace_back(path);
    return {};
}

TEST(AppMainWindow, OpenFolderRecreatesADeletedFolderWithItsParents) {
    ScratchFolder scratch;
    const std::string folder = scratch / "Pictures\\Korvida Capture";
    Fixture fixture(folder);
    // Starts from the services that the fixture installed, so the capture folder stays in force
    // and only open is replaced. The second scope is declared after the fixture and is therefore
    // undone before it.
    app::Services services = app::services();
    services.open = record_open;
    const test_support::ScopedServices shell(services);
    opened().clear();
    MainWindow main;
    // Checked after the window exists, to show that creating the window does not create the
    // folder; otherwise the command below would have nothing to prove.
    ASSERT_FALSE(files::is_folder(folder));
    main.command(app::control::open_folder);
    EXPECT_TRUE(files::is_folder(folder));
    EXPECT_EQ(opened(), std::vector<std::string>{folder}) << "then shows it";
}

// A file where the folder should be: the system's own text tells the user.
TEST(AppMainWindow, OpenFolderThatCannotBeCreatedShowsTheSystemsText) {
    ScratchFolder scratch;
    test_support::write_bytes(scratch / "taken", {1});
    const std::string folder = scratch / "taken\\Korvida Capture";
    // The direct call fails on the same path for the same reason and supplies the text to expect,
    // so the test does not depend on the system's language.
    const auto expected = files::create_folders(folder);
    ASSERT_FALSE(expected.has_value());
    Fixture fixture(folder);
    MainWindow main;

    std::optional<test_support::SeenBox> box;
    // The command below does not return while its message box is open, so the box must be closed
    // from another thread, started first. The thread id is taken in the capture list, which is
    // evaluated here, and so names the test's thread and not the watcher's.
    std::thread watcher([&, thread = GetCurrentThreadId()] { box = test_support::dismiss_next_box(thread); });
    main.command(app::control::open_folder);
    // The join makes box safe to read. It also has to come before the ASSERT, because leaving the
    // function with a joinable thread would terminate the program.
    watcher.join();
    ASSERT_TRUE(box) << "a message box appeared";
    EXPECT_EQ(native::utf8(box->text), expected.error());
    EXPECT_EQ(box->owner, main.hwnd());
}

TEST(AppTray, MenuItemsWithAndWithoutAScrollingCapture) {
    // Only ids and their order are compared here, which holds in either language; the right-click
    // test below checks the labels.
    const auto ids = [](bool scrolling) {
        std::vector<UINT> out;
        for (const app::MenuItem& item : app::tray_menu(scrolling)) out.push_back(item.id);
        return out;
    };
    EXPECT_EQ(ids(false), (std::vector<UINT>{control::capture_area, control::capture_window, control::capture_screen,
                                             control::capture_scrolling, control::open_folder, tray_command::open,
                                             tray_command::quit}));
    EXPECT_EQ(ids(true),
              (std::vector<UINT>{tray_command::save_scrolling, tray_command::cancel_scrolling, tray_command::quit}));
}

TEST(AppTray, RightClickShowsTheCapturesOpenAndQuitAndQuitCloses) {
    Fixture fixture;
    MainWindow main;
    SeenMenu seen;
    // A freshly opened menu has nothing selected, so Up goes round to the last item, Quit, and
    // Return chooses it. The watcher runs first because sending the right click does not return
    // until the menu is answered.
    std::thread watcher([&, thread = GetCurrentThreadId()] { seen = answer_menu(thread, {VK_UP, VK_RETURN}); });
    main.send(app::WM_TRAY, 1, WM_RBUTTONUP);
    watcher.join();
    ASSERT_TRUE(seen.found) << "a popup menu appeared";
    using Items = std::vector<std::pair<UINT, std::string>>;
    const Items expected = korean_expected() ? Items{{control::capture_area, "영역 캡처"},
                                                     {control::capture_window, "창 캡처"},
                                                     {control::capture_screen, "전체 화면"},
                                                     {control::capture_scrolling, "스크롤 캡처"},
                                                     {control::open_folder, "저장 폴더 열기"},
                                                     {tray_command::open, "Korvida Capture 열기"},
                                                     {tray_command::quit, "종료"}}
                                             : Items{{control::capture_area, "Capture area"},
                                                     {control::capture_window, "Capture window"},
                                                     {control::capture_screen, "Full screen"},
                                                     {control::capture_scrolling, "Scrolling capture"},
                                                     {control::open_folder, "Open folder"},
                                                     {tray_command::open, "Open Korvida Capture"},
                                                     {tray_command::quit, "Quit"}};
    EXPECT_EQ(seen.items, expected);
    // The window need not be gone yet when the menu closes, so messages are pumped until it is.
    EXPECT_TRUE(test_support::pump_until([&] { return !IsWindow(main.hwnd()); })) << "Quit closes the program";
}

// Started from the tray, a capture is saved, copied and opened in an editor as usual, but the main
// window stays in the tray and the status shows in the icon's tip; the window brings its name back.
TEST(AppTray, ACaptureFromTheTrayMenuLeavesTheWindowInTheTray) {
    Fixture fixture;
    MainWindow main;
    ShowWindow(main.hwnd(), SW_MINIMIZE);
    ASSERT_FALSE(IsWindowVisible(main.hwnd()));
    SeenMenu seen;
    std::thread watcher([&, thread = GetCurrentThreadId()] {
        // The first Down selects the first item, so three of them reach Full screen, which unlike
        // an area capture needs no further input.
        seen = answer_menu(thread, {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    });
    main.send(app::WM_TRAY, 1, WM_RBUTTONUP);
    watcher.join();
    ASSERT_TRUE(seen.found);
    // Not being busy is also true before the capture begins, so the editor window is required as
    // well to show that it has finished.
    const auto saved = [&] { return !app::busy() && !test_support::editor_windows().empty(); };
    ASSERT_TRUE(test_support::pump_until(saved, std::chrono::seconds(15))) << "the third item, Full screen, captured";
    EXPECT_EQ(app::recent_files().size(), 1u);

    EXPECT_FALSE(IsWindowVisible(main.hwnd())) << "still in the tray";
    const std::string status = main.text(app::control::status);
    EXPECT_EQ(status, korean_expected() ? "저장하고 클립보드에 복사했습니다." : "Saved and copied to the clipboard.");
    // The tip carries the program name and the status on a second line while the window is hidden.
    // The expected text is built from the status control, so both must agree.
    EXPECT_EQ(app::tray_tip(), native::w("Korvida Capture\n" + status));
    // The editors are closed here because they would still be found by a later search for editor
    // windows.
    for (const HWND editor : test_support::editor_windows()) DestroyWindow(editor);

    main.send(app::WM_TRAY, 1, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(main.hwnd()));
    EXPECT_EQ(app::tray_tip(), L"Korvida Capture");
}

// A window can be visible and still minimised, so the return from the tray is checked with
// IsIconic as well as IsWindowVisible.
TEST(AppTray, MinimisingHidesInTheTrayAndALeftClickBringsItBack) {
    Fixture fixture;
    MainWindow main;
    ShowWindow(main.hwnd(), SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(main.hwnd())) << "minimised into the tray";
    main.send(app::WM_TRAY, 1, WM_MOUSEMOVE);
    EXPECT_FALSE(IsWindowVisible(main.hwnd())) << "other mouse messages do nothing";
    main.send(app::WM_TRAY, 1, WM_LBUTTONUP);
    EXPECT_TRUE(IsWindowVisible(main.hwnd()));
    EXPECT_FALSE(IsIconic(main.hwnd())) << "restored";
}

TEST(AppServices, TestsReplaceThemAndGetTheRealOnesBack) {
    // The fake ignores the requested rectangle and returns a single pixel. A width of 1 for a
    // request of 50 by 40 thus shows which grabber answered.
    const auto fake_grab = [](const RECT&) -> std::expected<image::Image, std::string> {
        return image::Image{1, 1, {1, 2, 3, 255}};
    };
    const auto fake_folder = []() -> std::optional<std::string> { return "Z:\\nowhere"; };
    {
        // The copy begins with the real services, so the members that are not replaced keep
        // working.
        app::Services replaced = app::real_services();
        replaced.folder = fake_folder;
        replaced.grab = fake_grab;
        test_support::ScopedServices scope(replaced);
        EXPECT_EQ(app::services().folder(), "Z:\\nowhere");
        EXPECT_EQ(app::services().grab(RECT{0, 0, 50, 40})->width, 1u);
    }
    // The replacement ended with the block above. The same rectangle now has to give its own size,
    // 50 by 40, which the fake cannot return.
    const auto real = app::services().grab(RECT{0, 0, 50, 40});
    ASSERT_TRUE(real.has_value()) << real.error();
    EXPECT_EQ(real->width, 50u) << "the real grabber reads the screen again";
    EXPECT_EQ(real->height, 40u);
}

}  // namespace
