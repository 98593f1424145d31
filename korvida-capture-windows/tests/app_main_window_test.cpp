#include "app/layout.hpp"
#include "app/main_window.hpp"
#include "app/shell/main.hpp"
#include "app/shell/services.hpp"
#include "native/window.hpp"
#include "pump.hpp"
#include "window_driver.hpp"

#include <gtest/gtest.h>

namespace {

using test_support::MainWindow;

bool quit_posted() {
    MSG quit;
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

TEST(AppMainWindow, RecordsItselfOnCreationAndForgetsItselfOnDestruction) {
    HWND created = nullptr;
    {
        MainWindow main;
        created = main.hwnd();
        ASSERT_NE(created, nullptr);
        EXPECT_EQ(app::main_hwnd(), created);
        wchar_t title[64]{};
        GetWindowTextW(created, title, 64);
        EXPECT_STREQ(title, L"Korvida Capture");

        EXPECT_EQ(main.send(WM_CLOSE), 0);
        EXPECT_FALSE(IsWindow(created)) << "closing destroys the window";
        EXPECT_TRUE(quit_posted()) << "and ends the message loop";
    }
    EXPECT_EQ(app::main_hwnd(), nullptr);
}

// The controls are created elsewhere; WM_SIZE places whatever of them exists by the layout table,
// scaled for the window's DPI.
TEST(AppMainWindow, SizeLaysOutTheControlsByTheTable) {
    MainWindow main;
    for (const native::Place& p : app::layout(514, 461, 96)) {
        native::child(main.hwnd(), "STATIC", "", p.id, 0, nullptr);
    }
    main.resize_client(514, 461);
    const UINT dpi = GetDpiForWindow(main.hwnd());
    ASSERT_GE(dpi, 96u);
    const RECT client = native::client(main.hwnd());
    ASSERT_EQ(client.right, 514);
    for (const native::Place& p : app::layout(client.right, client.bottom, dpi)) {
        const RECT r = main.place(p.id);
        EXPECT_EQ(r.left, MulDiv(p.x, static_cast<int>(dpi), 96)) << "control " << p.id;
        EXPECT_EQ(r.top, MulDiv(p.y, static_cast<int>(dpi), 96)) << "control " << p.id;
        EXPECT_EQ(r.right - r.left, MulDiv(std::max(p.width, 1), static_cast<int>(dpi), 96)) << "control " << p.id;
        EXPECT_EQ(r.bottom - r.top, MulDiv(std::max(p.height, 1), static_cast<int>(dpi), 96)) << "control " << p.id;
    }
    EXPECT_EQ(main.place(app::control::recent_list).bottom, 197 + 170) << "the list fills the space left";
    EXPECT_EQ(main.place(app::control::status).top, 427) << "the status line is anchored to the bottom";
}

TEST(AppMainWindow, MinimumSizeAndDpiChange) {
    MainWindow main;
    MINMAXINFO info{};
    info.ptMaxTrackSize = POINT{5000, 4000};
    main.send(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 450);
    EXPECT_EQ(info.ptMinTrackSize.y, 410);
    EXPECT_EQ(info.ptMaxTrackSize.x, 5000) << "nothing else is changed";

    RECT suggested{200, 150, 995, 900};
    main.send(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    RECT now{};
    GetWindowRect(main.hwnd(), &now);
    EXPECT_EQ(now.left, 200);
    EXPECT_EQ(now.top, 150);
    EXPECT_EQ(now.right - now.left, 795);
    EXPECT_EQ(now.bottom - now.top, 750);
}

TEST(AppServices, TestsReplaceThemAndGetTheRealOnesBack) {
    const auto fake_grab = [](const RECT&) -> std::expected<image::Image, std::string> {
        return image::Image{1, 1, {1, 2, 3, 255}};
    };
    const auto fake_folder = []() -> std::optional<std::string> { return "Z:\\nowhere"; };
    {
        test_support::ScopedServices scope({app::real_services().clock, fake_folder, fake_grab, app::real_services().start});
        EXPECT_EQ(app::services().folder(), "Z:\\nowhere");
        EXPECT_EQ(app::services().grab(RECT{0, 0, 50, 40})->width, 1u);
    }
    const auto real = app::services().grab(RECT{0, 0, 50, 40});
    ASSERT_TRUE(real.has_value()) << real.error();
    EXPECT_EQ(real->width, 50u) << "the real grabber reads the screen again";
    EXPECT_EQ(real->height, 40u);
}

}  // namespace
