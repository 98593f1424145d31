#pragma once
// Pixels that Windows shows, turned into owned RGBA images whose alpha is always 255. Every failure
// comes back as a ready message for the user (localised where a Korean text exists); nothing is
// shown from here. Rectangles are in virtual-screen pixels, right and bottom exclusive.

#include "image/image.hpp"

#include <windows.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace desktop {

// The most pixels one grab may hold, so that a single grab stays below 400 MB.
inline constexpr std::int64_t max_grab_pixels = 100'000'000;

// Whether a grab of width x height is allowed: both positive and at most max_grab_pixels in all.
bool grab_size_allowed(std::int64_t width, std::int64_t height);

// Fills the capture bitmap selected into memory; screen is the screen DC the bitmap was made for.
// Returns whether drawing succeeded.
using Draw = std::function<bool(HDC memory, HDC screen)>;

// What a draw step that changed no pixel at all means: nothing for a screen grab, where black is
// black, but a failure for a window asked to render itself, which may report success and draw
// nothing (another process's window under Wine, some GPU-composed windows on Windows).
enum class Untouched { accepted, refused };

// The shared step of every grab: a width x height DIB section filled by draw, copied out once and
// converted to RGBA. A size that grab_size_allowed refuses is refused before any DC is taken and
// draw is not called. With Untouched::refused the bitmap is first filled with a marker that GDI
// drawing cannot leave behind, and a bitmap still wholly marked afterwards is a failure.
std::expected<image::Image, std::string> capture_pixels(std::int64_t width, std::int64_t height, const Draw& draw,
                                                        Untouched untouched = Untouched::accepted);

// The desktop pixels of rect (all monitors; layered windows included). Grabs are made one at a
// time, into a bitmap kept for the next grab of the same size.
std::expected<image::Image, std::string> frame(const RECT& rect);

// The window as it renders itself (so a covered window shows its own content), cut to rect, the
// window's visible frame; a rect partly off the window's current rectangle gives the overlap only.
// A window that draws nothing into the bitmap is a failure, not a black image. Safe on a worker
// thread.
std::expected<image::Image, std::string> window_pixels(HWND window, const RECT& rect);

// The part of image inside rect, where image covers the screen rectangle bounds pixel for pixel
// (a valid image); nothing when rect and bounds do not overlap. A rect larger than bounds gives
// the whole image.
std::optional<image::Image> crop(const image::Image& image, const RECT& rect, const RECT& bounds);

}  // namespace desktop
