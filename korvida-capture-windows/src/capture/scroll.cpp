#include "capture/scroll.hpp"

#include "capture/jobs.hpp"
#include "capture/scroll_frame.hpp"
#include "capture/texts.hpp"
#include "native/cell.hpp"
#include "native/text.hpp"
#include "shell/main.hpp"
#include "shell/services.hpp"

#include "capture/backward.hpp"

#include <dwmapi.h>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

namespace capture {

namespace {

// Present exactly while a scrolling capture runs.
thread_local native::Cell<std::optional<Scrolling>> SCROLL;

constexpr UINT end_modifiers = MOD_CONTROL | MOD_ALT | MOD_NOREPEAT;

// A frame that shows rows above the last appended one brings nothing new: the user scrolled back
// up over rows already collected, and stitching it would append it whole.
std::expected<bool, std::string> stitch_frame(stitch::Stitcher& stitcher, image::Image frame) {
    if (stitcher.previous && frame.width == stitcher.width && frame.height == stitcher.previous->rows.size() &&
        stitch::moved_back(stitch::Rows::build(frame), *stitcher.previous)) {
        return false;
    }
    return stitcher.push(std::move(frame));
}

// Two grabs settle_ms apart; the second when both agree or when the area has not held still for
// unsettled_ticks_limit ticks, nothing (a frame still moving) otherwise.
std::expected<std::optional<image::Image>, std::string> settled_frame(Scrolling& capture) {
    auto first = app::services().grab(capture.area);
    if (!first) return std::unexpected(std::move(first.error()));
    Sleep(settle_ms);
    auto second = app::services().grab(capture.area);
    if (!second) return std::unexpected(std::move(second.error()));
    if (first->pixels != second->pixels && ++capture.unsettled < unsettled_ticks_limit) return std::nullopt;
    capture.unsettled = 0;
    return std::move(*second);
}

// The grab and the stitch of one frame of the capture; a message when either fails.
std::optional<std::string> grab_and_stitch(Scrolling& capture) {
    auto frame = settled_frame(capture);
    if (!frame) return std::move(frame.error());
    if (!*frame) return std::nullopt;
    auto pushed = stitch_frame(capture.stitcher, std::move(**frame));
    if (!pushed) return std::move(pushed.error());
    return std::nullopt;
}

// At save time an area still moving gets as many tries as it would get ticks; a failure is left
// alone, as the frames collected are worth saving anyway.
void stitch_last_frame(Scrolling& capture) {
    for (int attempt = 0; attempt < unsettled_ticks_limit; ++attempt) {
        if (grab_and_stitch(capture) || capture.unsettled == 0) return;
    }
}

// What the status line adds when some frames could not be lined up: the user must know that rows
// may be missing.
std::string with_unplaced(std::string note, std::uint32_t unplaced) {
    if (unplaced == 0) return note;
    if (note.empty()) note = native::tr(texts::saved);
    return note + " " + std::string(native::tr(texts::unplaced_frames)) + " " + std::to_string(unplaced);
}

void release_main_window_keys() {
    const HWND main = app::main_hwnd();
    KillTimer(main, sample_timer);
    UnregisterHotKey(main, save_hotkey);
    UnregisterHotKey(main, cancel_hotkey);
}

// Saves what was collected; note, when given, replaces the usual status once the file is saved.
void end(bool save, std::string note) {
    std::optional<Scrolling> capture = SCROLL.take();
    if (!capture) return;
    release_main_window_keys();
    hide_scroll_frame();
    if (!save) {
        app::capture_over();
        return;
    }
    // The last frame is what the user saw when asking to save; it gets the ticks an unsettled
    // area needs. If it cannot be had, what was collected is still worth saving.
    DwmFlush();
    stitch_last_frame(*capture);
    const std::uint32_t unplaced = capture->stitcher.unplaced;
    std::optional<image::Image> image = std::move(capture->stitcher).compose();
    if (!image) {
        app::capture_over();
        return;
    }
    captured(std::move(*image), with_unplaced(std::move(note), unplaced));
}

}  // namespace

bool scrolling() {
    return SCROLL.with([](const std::optional<Scrolling>& capture) { return capture.has_value(); });
}

void start_scroll(const RECT& area, image::Image first) {
    Scrolling capture{stitch::Stitcher{}, area};
    if (auto pushed = capture.stitcher.push(std::move(first)); !pushed) {
        captured(std::unexpected(std::move(pushed.error())));
        return;
    }
    const HWND main = app::main_hwnd();
    if (!RegisterHotKey(main, save_hotkey, end_modifiers, VK_RETURN)) {
        captured(std::unexpected(std::string(native::tr(texts::save_key_in_use))));
        return;
    }
    RegisterHotKey(main, cancel_hotkey, end_modifiers, VK_ESCAPE);
    const std::uint32_t rows = capture.stitcher.height;
    SCROLL.set(std::move(capture));
    SetTimer(main, sample_timer, sample_interval_ms, nullptr);
    show_scroll_frame(area, rows);
}

void sample() {
    bool running = false, moving = false;
    std::uint32_t rows = 0;
    const std::optional<std::string> error = SCROLL.with([&](std::optional<Scrolling>& capture) {
        if (!capture) return std::optional<std::string>{};
        running = true;
        auto failed = grab_and_stitch(*capture);
        rows = capture->stitcher.height;
        moving = capture->unsettled > 0;
        return failed;
    });
    if (!running) return;
    if (!error) {
        SetTimer(app::main_hwnd(), sample_timer, moving ? settle_retry_ms : sample_interval_ms, nullptr);
        set_scroll_rows(rows);
        return;
    }
    end(true, std::string(native::tr(texts::saved_so_far)) + " " + *error);
}

void finish(bool save) { end(save, {}); }

}  // namespace capture
