#include "desktop/pixels.hpp"

#include "image_window.hpp"
#include "pump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <expected>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using test_support::ImageWindow;

const std::string unsupported = "Unsupported capture dimensions.";

// The part of a valid image at (x, y) of width x height, copied pixel by pixel.
image::Image part(const image::Image& whole, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                  std::uint32_t height) {
    if (std::uint64_t{x} + width > whole.width || std::uint64_t{y} + height > whole.height)
        throw std::out_of_range("part outside the image");
    image::Image result = image::blank(width, height);
    for (std::uint32_t row = 0; row < height; ++row)
        for (std::uint32_t column = 0; column < width; ++column)
            for (std::size_t byte = 0; byte < 4; ++byte)
                result.pixels[image::offset(result, column, row) + byte] =
                    whole.pixels[image::offset(whole, x + column, y + row) + byte];
    return result;
}

bool same(const image::Image& a, const image::Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The screen needs a moment after a window is shown before X has its pixels.
bool screen_shows(const RECT& rect, const image::Image& expected) {
    return test_support::pump_until([&] {
        const auto grabbed = desktop::frame(rect);
        return grabbed && same(*grabbed, expected);
    });
}

TEST(DesktopPixels, FrameGrabsThePaintedPixelsInRgbaWithOpaqueAlpha) {
    const RECT rect{120, 90, 184, 138};
    const image::Image shown = test_support::pattern(64, 48);
    const ImageWindow window(rect, shown);

    ASSERT_TRUE(screen_shows(rect, shown));
    const auto grabbed = desktop::frame(rect);
    ASSERT_TRUE(grabbed);
    EXPECT_EQ(grabbed->width, 64u);
    EXPECT_EQ(grabbed->height, 48u);
    const std::uint8_t red[] = {255, 0, 0, 255};
    EXPECT_TRUE(std::equal(red, red + 4, grabbed->pixels.begin())) << "pixel (0, 0) is pure red";
    for (std::size_t i = 3; i < grabbed->pixels.size(); i += 4) ASSERT_EQ(grabbed->pixels[i], 255) << "byte " << i;

    // A rectangle across the window's edge gets the window's pixels exactly where it covers them.
    const auto across = desktop::frame({150, 110, 250, 200});
    ASSERT_TRUE(across);
    EXPECT_TRUE(same(part(*across, 0, 0, 34, 28), part(shown, 30, 20, 34, 28)));
}

// Under Wine a screen grab is read in bands of a few dozen rows into a bitmap kept from the last
// grab of the same size; every band must land on its own rows, and changing sizes must not leave
// a previous grab's pixels behind.
TEST(DesktopPixels, FrameOfAnySizeMatchesTheScreenRowForRow) {
    const RECT window_rect{40, 30, 1040, 430};
    const image::Image shown = test_support::pattern(1000, 400);
    const ImageWindow window(window_rect, shown);
    ASSERT_TRUE(screen_shows(window_rect, shown));

    struct Case {
        const char* name;
        std::uint32_t x, y, width, height;
    };
    const Case cases[] = {
        {"whole window, several bands", 0, 0, 1000, 400},
        {"one row", 0, 5, 1000, 1},
        {"one column", 3, 0, 1, 400},
        {"bands ending mid-way", 7, 11, 993, 389},
        {"whole window again", 0, 0, 1000, 400},
        {"narrow, one band", 500, 100, 64, 48},
    };
    for (const Case& c : cases) {
        const LONG left = window_rect.left + static_cast<LONG>(c.x), top = window_rect.top + static_cast<LONG>(c.y);
        const auto grabbed =
            desktop::frame({left, top, left + static_cast<LONG>(c.width), top + static_cast<LONG>(c.height)});
        ASSERT_TRUE(grabbed) << c.name;
        EXPECT_TRUE(same(*grabbed, part(shown, c.x, c.y, c.width, c.height))) << c.name;
    }
}

struct RefusedRect {
    const char* name;
    RECT rect;
};

TEST(DesktopPixels, FrameRefusesEmptyAndOversizedRectangles) {
    const RefusedRect cases[] = {
        {"zero width", {10, 10, 10, 20}},
        {"right left of left", {10, 10, 5, 20}},
        {"zero height", {10, 10, 20, 10}},
        {"bottom above top", {10, 10, 20, 4}},
        {"10,001 x 10,000", {0, 0, 10'001, 10'000}},
        {"span wider than 32 bits", {INT_MIN, 0, INT_MAX, 1}},
    };
    for (const auto& c : cases) {
        const auto grabbed = desktop::frame(c.rect);
        ASSERT_FALSE(grabbed) << c.name;
        EXPECT_EQ(grabbed.error(), unsupported) << c.name;
    }
}

struct SizeCase {
    const char* name;
    std::int64_t width, height;
    bool allowed;
};

TEST(DesktopPixels, SizeLimitIsOneHundredMillionPixels) {
    const SizeCase cases[] = {
        {"10,000 x 10,000", 10'000, 10'000, true},
        {"10,001 x 10,000", 10'001, 10'000, false},
        {"10,000 x 10,001", 10'000, 10'001, false},
        {"one row of the whole limit", 100'000'000, 1, true},
        {"one column past the limit", 1, 100'000'001, false},
        {"one pixel", 1, 1, true},
        {"zero width", 0, 5, false},
        {"negative height", 5, -1, false},
        {"both negative", -10'000, -10'000, false},
        {"product past 64 bits", std::int64_t{1} << 40, std::int64_t{1} << 40, false},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop::grab_size_allowed(c.width, c.height), c.allowed) << c.name;
}

TEST(DesktopPixels, RefusedSizeNeverReachesTheDrawStep) {
    const std::int64_t sizes[][2] = {{0, 10}, {10, -3}, {10'001, 10'000}};
    for (const auto& size : sizes) {
        bool drawn = false;
        const auto grabbed = desktop::capture_pixels(size[0], size[1], [&](HDC, HDC) { return drawn = true; });
        ASSERT_FALSE(grabbed);
        EXPECT_EQ(grabbed.error(), unsupported);
        EXPECT_FALSE(drawn) << size[0] << " x " << size[1];
    }
}

// The draw step paints the capture bitmap itself: the conversion is checked without the screen,
// and the fourth byte (which GDI leaves zero) must still come out as alpha 255.
TEST(DesktopPixels, CapturePixelsConvertsWhatTheDrawStepPainted) {
    const auto grabbed = desktop::capture_pixels(3, 2, [](HDC memory, HDC) {
        const COLORREF colours[2][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                                        {RGB(1, 2, 3), RGB(250, 128, 7), RGB(0, 0, 0)}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) SetPixelV(memory, x, y, colours[y][x]);
        return true;
    });
    ASSERT_TRUE(grabbed);
    const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0,   255, 0, 255, 0, 0, 255, 255,
                                                1,   2, 3, 255, 250, 128, 7, 255, 0, 0, 0,   255};
    EXPECT_EQ(grabbed->pixels, expected);
}

// The DIB section and the memory DC must be gone when the grab returns, whether drawing
// succeeded or not; a bitmap still selected into the DC could not have been deleted.
TEST(DesktopPixels, CaptureBitmapAndMemoryDcAreReleasedOnEveryPath) {
    for (const bool succeeds : {true, false}) {
        HGDIOBJ bitmap = nullptr;
        HDC memory_dc = nullptr;
        const auto grabbed = desktop::capture_pixels(8, 8, [&](HDC memory, HDC screen) {
            bitmap = GetCurrentObject(memory, OBJ_BITMAP);
            memory_dc = memory;
            EXPECT_EQ(GetObjectType(screen), static_cast<DWORD>(OBJ_DC));
            return succeeds;
        });
        EXPECT_EQ(grabbed.has_value(), succeeds);
        if (!succeeds) {
            EXPECT_EQ(grabbed.error(), "Windows could not read this surface.");
        }
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(GetObjectType(bitmap), 0u) << "bitmap deleted, drawing " << (succeeds ? "succeeded" : "failed");
        EXPECT_EQ(GetObjectType(memory_dc), 0u) << "memory DC deleted, drawing " << (succeeds ? "succeeded" : "failed");
    }
}

TEST(DesktopPixels, WindowPixelsOfAClosedWindowSaysItClosed) {
    ImageWindow window({200, 200, 240, 240}, test_support::pattern(40, 40));
    const HWND handle = window.handle();
    window.close();
    for (const HWND gone : {handle, HWND{}}) {
        const auto grabbed = desktop::window_pixels(gone, {200, 200, 240, 240});
        ASSERT_FALSE(grabbed);
        EXPECT_EQ(grabbed.error(), "The selected window closed.");
    }
}

struct FrameCase {
    const char* name;
    RECT requested;
    // Expected part of the window's image; width 0 means "The window changed size."
    std::uint32_t x, y, width, height;
};

// The window sits at (300, 300)-(364, 348).
TEST(DesktopPixels, WindowPixelsCutsTheRenderingToTheRequestedFrame) {
    const image::Image shown = test_support::pattern(64, 48);
    const ImageWindow window({300, 300, 364, 348}, shown);
    const FrameCase cases[] = {
        {"exactly the window", {300, 300, 364, 348}, 0, 0, 64, 48},
        {"inner frame", {304, 302, 360, 340}, 4, 2, 56, 38},
        {"sticking out right and below", {332, 324, 400, 400}, 32, 24, 32, 24},
        {"sticking out left and above", {280, 290, 310, 310}, 0, 0, 10, 10},
        {"larger on every side", {0, 0, 1000, 1000}, 0, 0, 64, 48},
        {"wholly to the right", {400, 300, 464, 348}, 0, 0, 0, 0},
        {"touching the bottom edge only", {300, 348, 364, 400}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        std::expected<image::Image, std::string> grabbed;
        test_support::on_worker([&] { grabbed = desktop::window_pixels(window.handle(), c.requested); });
        if (c.width == 0) {
            ASSERT_FALSE(grabbed) << c.name;
            EXPECT_EQ(grabbed.error(), "The window changed size.") << c.name;
            continue;
        }
        ASSERT_TRUE(grabbed) << c.name << ": " << grabbed.error();
        EXPECT_TRUE(same(*grabbed, part(shown, c.x, c.y, c.width, c.height))) << c.name;
    }
}

// The window's own rendering, not the screen: what lies on top of it must not appear.
TEST(DesktopPixels, WindowPixelsOfACoveredWindowShowsItsOwnContent) {
    const RECT rect{500, 200, 580, 260};
    const image::Image shown = test_support::pattern(80, 60);
    const ImageWindow covered(rect, shown);
    const image::Image cover = test_support::solid(120, 100, 255, 0, 255);
    const ImageWindow above({480, 180, 600, 280}, cover, WS_POPUP, WS_EX_TOPMOST);
    ASSERT_TRUE(screen_shows(rect, test_support::solid(80, 60, 255, 0, 255))) << "the cover hides the window";

    std::expected<image::Image, std::string> grabbed;
    test_support::on_worker([&] { grabbed = desktop::window_pixels(covered.handle(), rect); });
    ASSERT_TRUE(grabbed) << grabbed.error();
    EXPECT_TRUE(same(*grabbed, shown));
}

// A popup with no background brush whose painting does nothing: asked to print itself, it leaves
// the bitmap exactly as it was, as another process's window does under Wine.
class SilentWindow {
public:
    explicit SilentWindow(const RECT& rect) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam) -> LRESULT {
            switch (message) {
            case WM_ERASEBKGND:
            case WM_PRINTCLIENT:
                return 1;
            case WM_PAINT:
                ValidateRect(window, nullptr);
                return 0;
            default:
                return DefWindowProcW(window, message, wparam, lparam);
            }
        };
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KorvidaTestSilentWindow";
        RegisterClassW(&wc);
        window_ =
            CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"silent", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                            rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~SilentWindow() { DestroyWindow(window_); }
    SilentWindow(const SilentWindow&) = delete;
    SilentWindow& operator=(const SilentWindow&) = delete;
    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

// A window that reports success but draws nothing is a failure the caller can replace with its
// cut-out; a window that truly is black is captured as black.
TEST(DesktopPixels, WindowPixelsTellsADrawingOfNothingFromABlackWindow) {
    const RECT rect{640, 300, 700, 340};
    const SilentWindow silent(rect);
    ASSERT_NE(silent.handle(), nullptr);
    std::expected<image::Image, std::string> nothing;
    test_support::on_worker([&] { nothing = desktop::window_pixels(silent.handle(), rect); });
    ASSERT_FALSE(nothing) << "an untouched bitmap is not a capture";
    EXPECT_EQ(nothing.error(), "The window did not draw itself.");

    const RECT black_rect{640, 360, 700, 400};
    const image::Image black = test_support::solid(60, 40, 0, 0, 0);
    const ImageWindow truly_black(black_rect, black);
    std::expected<image::Image, std::string> grabbed;
    test_support::on_worker([&] { grabbed = desktop::window_pixels(truly_black.handle(), black_rect); });
    ASSERT_TRUE(grabbed) << grabbed.error();
    EXPECT_TRUE(same(*grabbed, black));

    const auto screen = desktop::capture_pixels(4, 4, [](HDC, HDC) { return true; });
    ASSERT_TRUE(screen) << "a screen grab that changes nothing is still a grab";
    EXPECT_EQ(screen->pixels.size(), 64u);
}

// A framed window renders its caption and borders too; asking for the client area leaves them out.
TEST(DesktopPixels, WindowPixelsOfAFramedWindowKeepsOnlyTheRequestedClientArea) {
    const image::Image shown = test_support::pattern(400, 300);  // larger than the client area
    const ImageWindow framed({100, 400, 420, 640}, shown, WS_OVERLAPPEDWINDOW);
    const RECT client = framed.client_on_screen();
    ASSERT_GE(client.right - client.left, 64);
    ASSERT_GE(client.bottom - client.top, 48);

    std::expected<image::Image, std::string> grabbed;
    test_support::on_worker([&] { grabbed = desktop::window_pixels(framed.handle(), client); });
    ASSERT_TRUE(grabbed) << grabbed.error();
    const auto width = static_cast<std::uint32_t>(client.right - client.left);
    const auto height = static_cast<std::uint32_t>(client.bottom - client.top);
    EXPECT_TRUE(same(*grabbed, part(shown, 0, 0, width, height)));
}

// Run once in the default locale and once with LANG=ko_KR.UTF-8 (KORVIDA_EXPECT_KOREAN=1): the
// messages that have a Korean text follow the display language, the technical ones stay English.
TEST(DesktopPixels, MessagesFollowTheDisplayLanguage) {
    const char* expect = std::getenv("KORVIDA_EXPECT_KOREAN");
    const bool korean = expect && std::string(expect) == "1";

    const auto empty = desktop::frame({0, 0, 0, 10});
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error(), korean ? "화면 크기를 처리할 수 없습니다." : unsupported);

    const auto unreadable = desktop::capture_pixels(4, 4, [](HDC, HDC) { return false; });
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error(), korean ? "화면을 읽을 수 없습니다." : "Windows could not read this surface.");

    const auto closed = desktop::window_pixels(nullptr, {0, 0, 10, 10});
    ASSERT_FALSE(closed);
    EXPECT_EQ(closed.error(), korean ? "윈도우가 닫혔습니다." : "The selected window closed.");

    const ImageWindow window({40, 40, 60, 60}, test_support::pattern(20, 20));
    std::expected<image::Image, std::string> moved;
    test_support::on_worker([&] { moved = desktop::window_pixels(window.handle(), {100, 100, 120, 120}); });
    ASSERT_FALSE(moved);
    EXPECT_EQ(moved.error(), "The window changed size.");
}

struct CropCase {
    const char* name;
    RECT rect;
    bool some;
    std::uint32_t x, y, width, height;
};

// A 6 x 4 image covering the screen rectangle (-2, 10)-(4, 14), which crosses the origin.
TEST(DesktopPixels, CropCutsTheOverlapOrGivesNothing) {
    const image::Image shown = test_support::pattern(6, 4);
    const RECT bounds{-2, 10, 4, 14};
    const CropCase cases[] = {
        {"inside", {-1, 11, 2, 13}, true, 1, 1, 3, 2},
        {"one pixel", {3, 13, 4, 14}, true, 5, 3, 1, 1},
        {"larger than the bounds", {-100, -100, 100, 100}, true, 0, 0, 6, 4},
        {"exactly the bounds", bounds, true, 0, 0, 6, 4},
        {"over the left edge", {-10, 12, 0, 20}, true, 0, 2, 2, 2},
        {"entirely outside", {10, 10, 20, 14}, false, 0, 0, 0, 0},
        {"touching the right edge", {4, 10, 8, 14}, false, 0, 0, 0, 0},
        {"empty inside", {0, 11, 0, 13}, false, 0, 0, 0, 0},
        {"reversed", {2, 13, -1, 11}, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const auto cut = desktop::crop(shown, c.rect, bounds);
        ASSERT_EQ(cut.has_value(), c.some) << c.name;
        if (c.some) {
            EXPECT_TRUE(same(*cut, part(shown, c.x, c.y, c.width, c.height))) << c.name;
        }
    }
}

// Bounds larger than the image (a caller's mistake) are clamped to the image, never read past it.
TEST(DesktopPixels, CropClampsToTheImageWhenBoundsAreLarger) {
    const image::Image shown = test_support::pattern(4, 3);
    const auto cut = desktop::crop(shown, {2, 1, 50, 50}, {0, 0, 100, 100});
    ASSERT_TRUE(cut);
    EXPECT_TRUE(same(*cut, part(shown, 2, 1, 2, 2)));
}

}  // namespace
