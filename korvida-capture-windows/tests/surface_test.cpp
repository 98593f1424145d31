#include "native/surface.hpp"
#include "message_boxes.hpp"
#include "native/byte_order.hpp"
#include "native/dib.hpp"
#include "native/notify.hpp"
#include "native/paint.hpp"

#include "desktop/pixels.hpp"
#include "image_window.hpp"
#include "native/handles.hpp"
#include "pump.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// The image's bytes as given and the bytes the surface must then hold; name identifies the case in
// a failure.
struct OrderCase {
    const char* name;
    std::uint32_t width, height;
    std::vector<std::uint8_t> rgba, expected;
};

TEST(Surface, HoldsBlueGreenRedAlphaWithAlphaCarriedAlong) {
    const OrderCase cases[] = {
        {"pure red", 1, 1, {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"half-transparent", 1, 1, {200, 100, 50, 128}, {50, 100, 200, 128}},
        {"two pixels", 2, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
        {"trailing bytes of a malformed buffer stay", 1, 1, {9, 8, 7, 6, 5, 4}, {7, 8, 9, 6, 5, 4}},
    };
    for (const auto& c : cases) {
        const native::Surface surface(image::Image{c.width, c.height, c.rgba});
        EXPECT_EQ(surface.pixels, c.expected) << c.name;
        EXPECT_EQ(surface.width, c.width) << c.name;
        EXPECT_EQ(surface.height, c.height) << c.name;
    }
}

// The vector path handles four pixels at a time; every remainder and the in-place use must match
// the one-pixel-at-a-time reference.
TEST(ByteOrder, VectorPathMatchesTheScalarReference) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Counts around multiples of four: 3 fills no group, 16 fills four exactly, 17 leaves one
    // pixel over, and 1027 is 256 groups and three pixels.
    for (const std::size_t count : {0u, 1u, 3u, 4u, 5u, 8u, 15u, 16u, 17u, 1027u}) {
        std::vector<std::uint8_t> from(count * 4);
        for (auto& byte : from) byte = static_cast<std::uint8_t>(random());
        std::vector<std::uint8_t> fast(from.size()), slow(from.size());

        native::rgba_from_bgrx(from.data(), fast.data(), count);
        native::scalar::rgba_from_bgrx(from.data(), slow.data(), count);
        EXPECT_EQ(fast, slow) << "rgba_from_bgrx, " << count << " pixels";

        native::swap_red_blue(from.data(), fast.data(), count);
        native::scalar::swap_red_blue(from.data(), slow.data(), count);
        EXPECT_EQ(fast, slow) << "swap_red_blue, " << count << " pixels";

        // Works on a copy because from must stay unchanged; slow still holds the scalar swap of
        // the same bytes.
        std::vector<std::uint8_t> in_place = from;
        native::swap_red_blue(in_place.data(), in_place.data(), count);
        EXPECT_EQ(in_place, slow) << "swap_red_blue in place, " << count << " pixels";
    }
    // Expected bytes written out by hand also catch a mistake that both versions share. The fourth
    // byte is 0 on input and must become 255, or the pixel would count as transparent.
    const std::uint8_t screen[] = {10, 20, 30, 0};
    std::uint8_t rgba[4] = {};
    native::rgba_from_bgrx(screen, rgba, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba, rgba + 4), (std::vector<std::uint8_t>{30, 20, 10, 255}));
}

// A 32-bit top-down DIB section to paint into, filled with one colour first.
class Canvas {
public:
    Canvas(int width, int height, std::uint32_t fill)
        : width_(width), memory_(nullptr), bitmap_(make(width, height)), selected_(memory_, bitmap_) {
        auto* pixels = static_cast<std::uint32_t*>(bits_);
        std::fill(pixels, pixels + std::size_t(width) * static_cast<std::size_t>(height), fill);
    }
    HDC dc() const { return memory_; }
    // The pixel as 0x00RRGGBB (the DIB's B, G, R bytes in a little-endian word).
    std::uint32_t at(int x, int y) const {
        GdiFlush();
        return static_cast<const std::uint32_t*>(bits_)[std::size_t(y) * std::size_t(width_) + std::size_t(x)] &
               0xFFFFFF;
    }

private:
    // Runs while the members are being initialised: it needs memory_ to exist already and sets
    // bits_ as a side effect.
    HBITMAP make(int width, int height) {
        const BITMAPINFO info = native::top_down_dib(width, height);
        return CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    }
    int width_;
    // The order of these members matters. bits_ must come before bitmap_, whose initialiser fills
    // it in through make(), or the nullptr would overwrite the pointer. memory_ must come before
    // the bitmap and the selection that use it. Destruction runs the other way, so the selection
    // goes first.
    void* bits_ = nullptr;
    native::MemoryDc memory_;
    native::GdiObject<HBITMAP> bitmap_;
    native::Selection selected_;
};

std::uint32_t rgb_at(const image::Image& image, int x, int y) {
    const std::uint8_t* p =
        image.pixels.data() + image::offset(image, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    return std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

TEST(Surface, PaintingAtTwiceTheSizeDoublesEveryPixel) {
    const image::Image shown = test_support::pattern(100, 50);
    const native::Surface surface(shown);
    const std::uint32_t grey = 0x808080;
    Canvas canvas(240, 120, grey);
    surface.paint(canvas.dc(), {20, 10, 220, 110});

    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 240; ++x) {
            // The 100 x 50 image fills 200 x 100 pixels from (20, 10), so canvas pixel (23, 13)
            // must show source pixel (1, 1). Pixels outside must keep the grey, which catches
            // painting beyond the rectangle.
            const bool inside = x >= 20 && x < 220 && y >= 10 && y < 110;
            const std::uint32_t expected = inside ? rgb_at(shown, (x - 20) / 2, (y - 10) / 2) : grey;
            ASSERT_EQ(canvas.at(x, y), expected) << "at " << x << ", " << y;
        }
}

TEST(Surface, PaintingSmallerDropsRowsAndColumnsWithoutAveraging) {
    const image::Image shown = test_support::pattern(100, 50);
    const native::Surface surface(shown);
    Canvas canvas(50, 25, 0);
    surface.paint(canvas.dc(), {0, 0, 50, 25});

    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 50; ++x) {
            // At half size, canvas pixel (3, 2) stands for source columns 6 and 7 and rows 4 and
            // 5. Any of those four colours passes, since the test does not fix which row or column
            // is dropped; the check is there to catch a mixed colour.
            bool from_source = false;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    from_source = from_source || canvas.at(x, y) == rgb_at(shown, 2 * x + dx, 2 * y + dy);
            ASSERT_TRUE(from_source) << "pixel " << x << ", " << y << " is not one of its four source pixels";
        }
}

// Whatever the size it is shown at, each destination pixel shows the source pixel under its centre,
// and a window that repaints a piece of itself (a strip scrolled in, the pointer's trail) gets the
// same pixels there as a paint of the whole.
TEST(Surface, EveryPieceShowsThePixelUnderItsCentre) {
    const image::Image shown = test_support::pattern(97, 61);
    const native::Surface surface(shown);
    struct Case {
        const char* name;
        RECT place;
    };
    const Case cases[] = {
        {"smaller, at an offset", {5, 3, 45, 28}},
        {"three times and a bit", {2, 1, 300, 190}},
        {"the same size", {1, 1, 98, 62}},
        {"reaching past the canvas on every side", {-40, -30, 260, 170}},
    };
    const RECT pieces[] = {{0, 0, 210, 140}, {0, 0, 17, 140},    {17, 0, 210, 9},
                           {17, 9, 100, 70}, {100, 9, 210, 140}, {17, 70, 100, 140}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas painted(210, 140, 0x404040);
        for (const RECT& piece : pieces) surface.paint(painted.dc(), c.place, piece);
        const LONG w = c.place.right - c.place.left;
        const LONG h = c.place.bottom - c.place.top;
        for (int y = 0; y < 140; ++y)
            for (int x = 0; x < 210; ++x) {
                const bool inside = x >= c.place.left && x < c.place.right && y >= c.place.top && y < c.place.bottom;
                const auto source = [](LONG d, LONG size, std::uint32_t of) {
                    return static_cast<int>((2 * d + 1) * static_cast<LONG>(of) / (2 * size));
                };
                const std::uint32_t expected =
                    inside ? rgb_at(shown, source(x - c.place.left, w, 97), source(y - c.place.top, h, 61)) : 0x404040;
                ASSERT_EQ(painted.at(x, y), expected) << "at " << x << ", " << y;
            }
    }
}

// Only the piece asked for is drawn.
TEST(Surface, PaintsOnlyThePieceAskedFor) {
    const native::Surface surface(test_support::pattern(40, 30));
    Canvas painted(100, 80, 0x404040);
    surface.paint(painted.dc(), {0, 0, 100, 75}, {30, 20, 60, 50});
    int drawn = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool piece = x >= 30 && x < 60 && y >= 20 && y < 50;
            if (!piece) {
                ASSERT_EQ(painted.at(x, y), 0x404040u) << "at " << x << ", " << y;
            }
            drawn += piece && painted.at(x, y) != 0x404040u;
        }
    EXPECT_GT(drawn, 800);
}

// Alpha 128 must not mix with the white canvas and alpha 0 must not hide the pixel: 200, 100, 50
// stays C8, 64, 32 and 10, 20, 30 stays 0A, 14, 1E.
TEST(Surface, PaintingIsOpaqueWhateverTheAlpha) {
    const image::Image pixels{2, 1, {200, 100, 50, 128, 10, 20, 30, 0}};
    Canvas canvas(2, 1, 0xFFFFFF);
    native::Surface(pixels).paint(canvas.dc(), {0, 0, 2, 1});
    EXPECT_EQ(canvas.at(0, 0), 0xC86432u) << "half-transparent";
    EXPECT_EQ(canvas.at(1, 0), 0x0A141Eu) << "fully transparent";
}

// A buffer shorter than width x height pixels must not be read past its end.
TEST(Surface, MalformedOrEmptySurfaceDrawsNothing) {
    // A 2 x 2 image needs 16 bytes and this one has 4.
    native::Surface short_buffer(image::Image{2, 2, {1, 2, 3, 4}});
    native::Surface empty(image::Image{});
    for (const native::Surface* surface : {&short_buffer, &empty}) {
        Canvas canvas(4, 4, 0x123456);
        surface->paint(canvas.dc(), {0, 0, 4, 4});
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(canvas.at(x, y), 0x123456u);
    }
}

// A window whose WM_PAINT paints a surface at twice its size through native::paint.
struct PaintedWindow {
    native::Surface surface;
    // Written by the paint callback and read by the test; both run on the thread that owns the
    // window, so no lock is needed.
    int cycles = 0;
    bool had_dc = false;
};

LRESULT CALLBACK painted_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* state = reinterpret_cast<PaintedWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (message == WM_PAINT && state) {
        native::paint(window, [&](HDC dc) {
            ++state->cycles;
            state->had_dc = dc != nullptr;
            state->surface.paint(
                dc, {0, 0, static_cast<LONG>(state->surface.width * 2), static_cast<LONG>(state->surface.height * 2)});
        });
        return 0;
    }
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, wparam, lparam);
}

TEST(Paint, OneCycleDrawsTheStepAndValidatesTheWindow) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = painted_procedure;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KorvidaTestPainted";
    RegisterClassW(&wc);

    const image::Image shown = test_support::pattern(30, 20);
    PaintedWindow state{native::Surface(shown)};
    const RECT rect{700, 100, 760, 140};
    const HWND window = CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"painted", WS_POPUP, rect.left, rect.top,
                                        60, 40, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    ShowWindow(window, SW_SHOWNOACTIVATE);

    image::Image doubled = image::blank(60, 40);
    for (std::uint32_t y = 0; y < 40; ++y)
        for (std::uint32_t x = 0; x < 60; ++x)
            for (std::size_t byte = 0; byte < 4; ++byte)
                doubled.pixels[image::offset(doubled, x, y) + byte] =
                    shown.pixels[image::offset(shown, x / 2, y / 2) + byte];
    const bool shows = test_support::pump_until([&] {
        const auto grabbed = desktop::frame(rect);
        return grabbed && grabbed->pixels == doubled.pixels;
    });
    EXPECT_TRUE(shows) << "the screen shows the surface at twice its size";
    EXPECT_GE(state.cycles, 1);
    EXPECT_TRUE(state.had_dc);
    EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "the paint cycle validated the window";
    DestroyWindow(window);
}

TEST(Notify, ShowsAnInformationBoxCaptionedKorvidaCaptureOverAHiddenOwner) {
    // Created without WS_VISIBLE and never shown, so it stays hidden while it owns the box.
    const HWND owner = CreateWindowExW(0, L"STATIC", L"hidden owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_FALSE(IsWindowVisible(owner));

    std::optional<test_support::SeenBox> box;
    // The watcher must be started first, because notify blocks in the box's modal loop until
    // someone answers. The thread id is taken in the capture, which is evaluated here on the test
    // thread; inside the body it would be the watcher's own id.
    std::thread watcher([&, thread = GetCurrentThreadId()] { box = test_support::dismiss_next_box(thread); });
    native::notify(owner, "PNG를 저장했습니다 — saved");
    // After the join, box can be read without a lock. It also has to come before the ASSERT below,
    // whose early return would destroy a thread that is still joinable and end the process.
    watcher.join();

    ASSERT_TRUE(box) << "a message box appeared";
    const test_support::SeenBox& seen = *box;
    EXPECT_EQ(seen.caption, L"Korvida Capture");
    // The narrow text passed in must come out as the same wide text, so Korean letters and the
    // dash check the conversion beyond ASCII.
    EXPECT_EQ(seen.text, L"PNG를 저장했습니다 — saved");
    EXPECT_EQ(seen.owner, owner);
    EXPECT_TRUE(seen.information_icon);
    EXPECT_TRUE(IsWindow(owner)) << "the owner survives the box";
    DestroyWindow(owner);
}

}  // namespace
