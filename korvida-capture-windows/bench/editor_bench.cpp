// Times what a user waits for in the editor on a 3840x2160 capture carrying 20 marks, each beside
// its floor measured in the same run:
//   - a pointer release that adds a mark, until the window has repainted (render, view
//     conversion, paint), beside one Document::render of the same document;
//   - a paint during a drag (the view as stretched for the window, the outline and the preview),
//     beside one bare StretchDIBits of the same view into the same place.
// Both at the editor's opening size and with the window filling the screen.

#include "editor/create.hpp"
#include "editor/label.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "native/dib.hpp"
#include "native/handles.hpp"
#include "timing.hpp"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using document::Point;
using document::Tool;

constexpr std::uint32_t width = 3840;
constexpr std::uint32_t height = 2160;
constexpr int runs = 15;
constexpr int paint_runs = 101;

bench::Timing summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

image::Image capture_like() {
    image::Image out = image::blank(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            std::uint8_t* p = out.pixels.data() + image::offset(out, x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y);
            p[1] = static_cast<std::uint8_t>(60 + y * 80 / height);
            p[2] = static_cast<std::uint8_t>((x / 40 + y / 40) % 2 ? 200 : 90);
            p[3] = 255;
        }
    }
    return out;
}

// Twenty marks of every kind spread over the image, as a busy annotation session leaves them.
void add_marks(HWND window) {
    editor::with(window, [](editor::Editor& e) {
        const editor::Style s = e.style;
        const auto item = [&](std::vector<Point> points, document::Content content) {
            e.document.add(
                {std::move(points), std::move(content), s.colour, s.width, s.text_size, s.blur, s.pixelate, s.fill});
        };
        for (int i = 0; i < 3; ++i) {
            const float x = 200.0f + 1100.0f * static_cast<float>(i);
            item({{x, 200}, {x + 700, 600}}, document::Shape{Tool::rect});
            item({{x, 700}, {x + 700, 1100}}, document::Shape{Tool::ellipse});
            item({{x, 1200}, {x + 600, 1500}}, document::Shape{Tool::arrow});
            item({{x, 1600}, {x + 600, 1700}}, document::Shape{Tool::line});
            std::vector<Point> stroke;
            for (int k = 0; k < 60; ++k)
                stroke.push_back(
                    {x + 10.0f * static_cast<float>(k), 1900.0f + 40.0f * std::sin(static_cast<float>(k) / 5)});
            item(std::move(stroke), document::Shape{Tool::pen});
        }
        item({{3400, 200}, {3800, 500}}, document::Shape{Tool::blur});
        for (int i = 0; i < 4; ++i) {
            auto bitmap = editor::label_bitmap("Label number " + std::to_string(i), s.text_size, s.colour);
            const Point at{3300, 700.0f + 300.0f * static_cast<float>(i)};
            const Point corner{at.x + static_cast<float>(bitmap->width), at.y + static_cast<float>(bitmap->height)};
            std::optional<Point> tail;
            if (i % 2) tail = Point{3000, at.y};
            item({at, corner}, document::Text{"Label", std::make_shared<const image::Image>(std::move(*bitmap)), tail});
        }
        editor::render(e);
    });
}

LPARAM at(POINT client) { return MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)); }

RECT shown(HWND window) {
    return *editor::with(window, [&](const editor::Editor& e) { return editor::shown(window, e); });
}

POINT client_of(HWND window, Point p) {
    const RECT r = shown(window);
    return {r.left + static_cast<LONG>(p.x * static_cast<float>(r.right - r.left) / width),
            r.top + static_cast<LONG>(p.y * static_cast<float>(r.bottom - r.top) / height)};
}

void paint_now(HWND window) {
    UpdateWindow(window);
    GdiFlush();
}

void report(const char* what, const bench::Timing& t, const bench::Timing& floor, const char* floor_name) {
    std::printf(
        "  %-28s median %7.2f ms (fastest %7.2f)   %-17s median %7.2f ms (fastest %7.2f)   ratio %.2f "
        "(fastest %.2f)\n",
        what, t.median_ms, t.min_ms, floor_name, floor.median_ms, floor.min_ms, t.median_ms / floor.median_ms,
        t.min_ms / floor.min_ms);
}

void run(HWND window, const char* size_name) {
    const RECT client = [&] {
        RECT r{};
        GetClientRect(window, &r);
        return r;
    }();
    std::printf(
        "%s: client %ldx%ld, image shown %ldx%ld, %zu marks\n", size_name, client.right, client.bottom,
        shown(window).right - shown(window).left, shown(window).bottom - shown(window).top,
        editor::with(window, [](const editor::Editor& e) { return e.document.current.items.size(); }).value_or(0));

    const bench::Timing render_floor =
        bench::measure(runs, [&] { editor::with(window, [](const editor::Editor& e) { (void)e.document.render(); }); });
    const POINT from = client_of(window, {1000, 400});
    const POINT to = client_of(window, {1500, 900});
    const auto release = [&] {
        SendMessageW(window, WM_LBUTTONUP, 0, at(to));
        paint_now(window);
    };
    // Each release adds a 21st mark; undoing it outside the timing keeps the document at 20.
    const auto one_release = [&] {
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at(to));
        paint_now(window);
        const bench::Timing t = bench::measure(1, release);
        editor::with(window, [](editor::Editor& e) {
            e.document.undo();
            editor::render(e);
        });
        return t.median_ms;
    };
    std::vector<double> releases;
    for (int i = 0; i < runs; ++i) releases.push_back(one_release());
    report("release to repainted window", summary(releases), render_floor, "Document::render");

    // In blocks, not alternating: Wine copies a window's pixels to X after the fact, so a bare
    // paint between two drag paints would hand its copy to the next drag paint.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    int step = 0;
    const bench::Timing drag_paint = bench::measure(paint_runs, [&] {
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at(POINT{to.x + (++step % 2), to.y}));
        paint_now(window);
    });
    SendMessageW(window, WM_CAPTURECHANGED, 0, 0);
    const native::WindowDc dc(window);
    const RECT place = shown(window);
    // The view's own paint keeps its stretched pixels between paints, so the floor calls
    // StretchDIBits itself, as an editor that stretched on every paint would.
    const bench::Timing stretch_floor = bench::measure(paint_runs, [&] {
        editor::with(window, [&](const editor::Editor& e) {
            const BITMAPINFO header =
                native::top_down_dib(static_cast<LONG>(e.view.width), static_cast<LONG>(e.view.height));
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0, 0,
                          static_cast<int>(e.view.width), static_cast<int>(e.view.height), e.view.pixels.data(),
                          &header, DIB_RGB_COLORS, SRCCOPY);
        });
        GdiFlush();
    });
    report("paint during a drag", drag_paint, stretch_floor, "bare StretchDIBits");
}

}  // namespace

int main() {
    const HWND window = editor::create("C:\\bench\\capture.png", document::Document(capture_like()), false);
    if (!window) return 1;
    editor::with(window, [](editor::Editor& e) { e.tool = Tool::rect; });
    add_marks(window);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    paint_now(window);
    run(window, "opening size");

    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    SetWindowPos(window, nullptr, screen.left, screen.top, screen.right - screen.left, screen.bottom - screen.top,
                 SWP_NOZORDER);
    paint_now(window);
    run(window, "filling the screen");
    DestroyWindow(window);
    return 0;
}
