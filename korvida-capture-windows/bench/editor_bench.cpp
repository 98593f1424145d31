// Times what a user waits for in the editor, each beside its floor measured in the same run:
//   - on a 3840x2160 capture carrying 20 marks, a pointer release that adds a mark, until the
//     window has repainted (render, view conversion, paint), beside one Document::render;
//   - on the same capture at 100 % and at 400 %, a move during a drag until the window shows it,
//     and at 100 % a wheel notch of scrolling until the window has repainted, each beside one
//     bare StretchDIBits of the visible part;
//   - on a 1000x20000 capture as it opens (as wide as the view), one wheel notch of scrolling
//     until the window has repainted, beside one bare StretchDIBits of the visible part.
// At the editor's opening size and with the window filling the screen. Each pair is timed in
// alternating blocks, so that a busy moment of the machine falls on both; the last line sums the
// figures up for docs/measurements.md. With the argument "scrolling" only the tall capture runs.

#include "editor/create.hpp"
#include "editor/label.hpp"
#include "editor/layout.hpp"
#include "editor/scrolling.hpp"
#include "editor/state.hpp"
#include "editor/view.hpp"
#include "native/dib.hpp"
#include "native/handles.hpp"
#include "native/window.hpp"
#include "timing.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using document::Point;
using document::Tool;

constexpr int runs = 15;
// Paints are timed in rounds of one block of each kind.
constexpr int rounds = 5;
constexpr int block = 21;

// The figures of the run, for its result line.
std::string figures;

bench::Timing summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front()};
}

image::Image capture_like(std::uint32_t width, std::uint32_t height) {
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

editor::Frame frame_of(HWND window) {
    return *editor::with(window, [&](const editor::Editor& e) { return editor::frame(window, e); });
}

RECT shown(HWND window) { return frame_of(window).image; }

POINT client_of(HWND window, Point p) {
    const RECT r = shown(window);
    const auto size = *editor::with(window, [](const editor::Editor& e) {
        return std::pair{e.document.current.image->width, e.document.current.image->height};
    });
    return {r.left + static_cast<LONG>(p.x * static_cast<float>(r.right - r.left) / static_cast<float>(size.first)),
            r.top + static_cast<LONG>(p.y * static_cast<float>(r.bottom - r.top) / static_cast<float>(size.second))};
}

void paint_now(HWND window) {
    UpdateWindow(window);
    GdiFlush();
}

double ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Whether the window or one of its controls has something left for WM_PAINT.
bool waits_for_paint(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return true;
    bool waiting = false;
    EnumChildWindows(
        window,
        [](HWND child, LPARAM found) {
        if (!GetUpdateRect(child, nullptr, FALSE)) return TRUE;
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
        },
        reinterpret_cast<LPARAM>(&waiting));
    return waiting;
}

// What a message costs until the window shows its answer: the handling, and the paint it left
// for WM_PAINT if it left one (looked for outside the timing: a look costs a round trip to the
// window system, which a message loop pays anyway).
double answered(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const auto start = std::chrono::steady_clock::now();
    SendMessageW(window, message, wparam, lparam);
    GdiFlush();
    double ms = ms_since(start);
    if (waits_for_paint(window)) {
        const auto painting = std::chrono::steady_clock::now();
        paint_now(window);
        ms += ms_since(painting);
    }
    return ms;
}

struct Pair {
    bench::Timing measured, floor;
};

// Blocks of the measured work and of the floor in turn, rather than one after the other: a slow
// moment of the machine falls on both. Not one of each in turn: Wine copies a window's pixels to
// X after the fact, so a floor's copy would be handed to the next measured step.
Pair alternated(const std::function<double()>& measured, const std::function<void()>& floor) {
    std::vector<double> times, floors;
    for (int r = 0; r < rounds; ++r) {
        for (int i = 0; i < block; ++i) times.push_back(measured());
        for (int i = 0; i < block; ++i) {
            const auto start = std::chrono::steady_clock::now();
            floor();
            floors.push_back(ms_since(start));
        }
    }
    return {summary(std::move(times)), summary(std::move(floors))};
}

void report(const char* what, const bench::Timing& t, const bench::Timing& floor, const char* floor_name) {
    std::printf(
        "  %-28s median %7.2f ms (fastest %7.2f)   %-26s median %7.2f ms (fastest %7.2f)   ratio %.2f "
        "(fastest %.2f)\n",
        what, t.median_ms, t.min_ms, floor_name, floor.median_ms, floor.min_ms, t.median_ms / floor.median_ms,
        t.min_ms / floor.min_ms);
}

RECT visible_part(HWND window) {
    const editor::Frame f = frame_of(window);
    RECT visible{};
    IntersectRect(&visible, &f.image, &f.area);
    return visible;
}

std::string size_of(const RECT& r) { return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top); }

// One bare StretchDIBits of the part of the view that shows, into the place it shows in, as an
// editor that stretched what it shows on every paint would do, through a DC held meanwhile.
class BareStretch {
public:
    explicit BareStretch(HWND window) : window_(window), dc_(window) {}
    void operator()() const {
        const editor::Frame f = frame_of(window_);
        const RECT visible = visible_part(window_);
        editor::with(window_, [&](const editor::Editor& e) {
            const double across = static_cast<double>(e.view.width) / (f.image.right - f.image.left);
            const double down = static_cast<double>(e.view.height) / (f.image.bottom - f.image.top);
            const int x0 = static_cast<int>((visible.left - f.image.left) * across);
            const int y0 = static_cast<int>((visible.top - f.image.top) * down);
            const int x1 = static_cast<int>(std::ceil((visible.right - f.image.left) * across));
            const int y1 = static_cast<int>(std::ceil((visible.bottom - f.image.top) * down));
            const BITMAPINFO header = native::top_down_dib(static_cast<LONG>(e.view.width), y1 - y0);
            SetStretchBltMode(dc_, COLORONCOLOR);
            StretchDIBits(dc_, visible.left, visible.top, visible.right - visible.left, visible.bottom - visible.top,
                          x0, 0, x1 - x0, y1 - y0,
                          e.view.pixels.data() + std::size_t{e.view.width} * 4 * static_cast<std::size_t>(y0), &header,
                          DIB_RGB_COLORS, SRCCOPY);
        });
        GdiFlush();
    }

private:
    HWND window_;
    native::WindowDc dc_;
};

void report_pair(const char* what, const Pair& p) { report(what, p.measured, p.floor, "bare StretchDIBits, visible"); }

// "0.11 ms beside 0.14 ms (0.79 x)"
std::string beside(const Pair& p) {
    char text[96];
    std::snprintf(text, sizeof text, "%.2f ms beside %.2f ms (%.2f x)", p.measured.median_ms, p.floor.median_ms,
                  p.measured.median_ms / p.floor.median_ms);
    return text;
}

void describe(HWND window, const char* name) {
    const RECT client = [&] {
        RECT r{};
        GetClientRect(window, &r);
        return r;
    }();
    const editor::Frame f = frame_of(window);
    const auto size = *editor::with(window, [](const editor::Editor& e) {
        return std::pair{e.document.current.image->width, e.document.current.image->height};
    });
    std::printf("%s: client %ldx%ld, %ux%u image shown %ldx%ld (%.0f %%), %zu marks\n", name, client.right,
                client.bottom, size.first, size.second, f.image.right - f.image.left, f.image.bottom - f.image.top,
                100.0 * (f.image.right - f.image.left) / size.first, editor::with(window, [](const editor::Editor& e) {
                                                                         return e.document.current.items.size();
                                                                     }).value_or(0));
}

void release_to_repaint(HWND window) {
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
}

// A rectangle dragged across the middle of what shows, its corner a pixel back and forth.
Pair drag_paint(HWND window, const char* what) {
    const RECT visible = visible_part(window);
    const POINT from{visible.left + (visible.right - visible.left) / 4,
                     visible.top + (visible.bottom - visible.top) / 4};
    const POINT to{visible.left + (visible.right - visible.left) * 3 / 4,
                   visible.top + (visible.bottom - visible.top) * 3 / 4};
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    paint_now(window);
    int step = 0;
    const BareStretch bare(window);
    const Pair p = alternated(
        [&] {
        return answered(window, WM_MOUSEMOVE, MK_LBUTTON, at(POINT{to.x + (++step % 2), to.y}));
        },
        std::cref(bare));
    SendMessageW(window, WM_CAPTURECHANGED, 0, 0);
    paint_now(window);
    report_pair(what, p);
    return p;
}

// One wheel notch down, then one up, each until the window has repainted.
Pair wheel_scroll(HWND window) {
    const editor::Frame f = frame_of(window);
    POINT over{(f.area.left + f.area.right) / 2, (f.area.top + f.area.bottom) / 2};
    ClientToScreen(window, &over);
    // From the middle of the capture, so that neither end stops the scroll.
    editor::with(window, [&](editor::Editor& e) { e.zoom.y = (f.image.bottom - f.image.top) / 2; });
    editor::settle(window);
    paint_now(window);
    int turn = 0;
    const BareStretch bare(window);
    const Pair p = alternated(
        [&] {
        const short delta = (++turn % 2) ? -WHEEL_DELTA : WHEEL_DELTA;
        return answered(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), at(over));
        },
        std::cref(bare));
    report_pair("one wheel notch, repainted", p);
    // The scroll bar's thumb moves with every notch; its redraw is the system's own.
    const HWND bar = GetDlgItem(window, editor::control::scroll_down);
    const int at_now = GetScrollPos(bar, SB_CTL);
    const Pair thumb = alternated(
        [&] {
        const auto start = std::chrono::steady_clock::now();
        SetScrollPos(bar, SB_CTL, at_now + (++turn % 2), TRUE);
        GdiFlush();
        return ms_since(start);
        },
        std::cref(bare));
    SetScrollPos(bar, SB_CTL, at_now, TRUE);
    report_pair("  (the scroll bar's redraw)", thumb);
    return p;
}

void fill_screen(HWND window) {
    RECT screen{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    native::move_to(window, screen);
    paint_now(window);
}

void settle_messages() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

void marked_capture() {
    const HWND window = editor::create("C:\\bench\\capture.png", document::Document(capture_like(3840, 2160)), false);
    if (!window) return;
    editor::with(window, [](editor::Editor& e) { e.tool = Tool::rect; });
    add_marks(window);
    settle_messages();
    editor::fit_to_window(window);
    paint_now(window);
    for (const char* size : {"opening size", "filling the screen"}) {
        if (size[0] == 'f') {
            fill_screen(window);
            editor::fit_to_window(window);
        }
        describe(window, size);
        release_to_repaint(window);
        editor::actual_size(window);
        paint_now(window);
        const std::string actual = size_of(visible_part(window));
        const Pair at_100 = drag_paint(window, "paint during a drag, 100 %");
        const Pair notch = wheel_scroll(window);
        editor::zoom_step(window, 3);
        paint_now(window);
        const std::string zoomed = size_of(visible_part(window));
        const Pair at_400 = drag_paint(window, "paint during a drag, 400 %");
        editor::fit_to_window(window);
        paint_now(window);
        figures += std::string(figures.empty() ? "a move during a drag on a 3840x2160 capture with 20 marks, " : "; ") +
                   size + " (" + actual + " shown at 100 %, " + zoomed + " at 400 %): " + beside(at_100) + " and " +
                   beside(at_400) + ", a wheel notch at 100 % (both scroll bars shown) " + beside(notch);
    }
    DestroyWindow(window);
}

void tall_capture() {
    const HWND window = editor::create("C:\\bench\\tall.png", document::Document(capture_like(1000, 20000)), false);
    if (!window) return;
    settle_messages();
    paint_now(window);
    figures += std::string(figures.empty() ? "" : "; ") + "one wheel notch on a 1000x20000 capture";
    for (const char* size : {"opening size", "filling the screen"}) {
        if (size[0] == 'f') fill_screen(window);
        describe(window, (std::string("tall capture, ") + size).c_str());
        const std::string shown = size_of(visible_part(window));
        figures +=
            std::string(size[0] == 'f' ? ", " : " ") + size + " (" + shown + " shown): " + beside(wheel_scroll(window));
    }
    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) != "scrolling") marked_capture();
    tall_capture();
    std::printf("result: %s\n", figures.c_str());
    return 0;
}
