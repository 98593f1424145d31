#pragma once
// The slow steps of a capture and of recognition, run on workers, and their hand-over from the
// windows that start them. BUSY keeps captures from overlapping: it is set while one is being
// grabbed from a window or saved, and capture requests that arrive meanwhile are dropped.

#include "shell/queue.hpp"
#include "shell/services.hpp"

#include "image/image.hpp"

#include <windows.h>

#include <expected>
#include <optional>
#include <string>

namespace app {

// A picked window to grab: the overlay's cut-out of it from the frozen screen when it could make
// one, the window and its rectangle (origin and size, screen pixels).
struct WindowJob {
    std::optional<image::Image> fallback;
    HWND window = nullptr;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The worker bodies. The window's own rendering, or the fallback when that fails.
Captured grab_window(WindowJob job);
// The capture saved into the services' folder under the services' clock, then copied (also when
// the save failed, so that the image is kept somewhere); the note travels with it to the status
// line.
Saved save_and_copy(image::Image image, const Services& services, std::string note = {});
// A QR code or printed text read from image, for asker.
Recognized recognition(HWND asker, const image::Image& image, bool qr);

// Whether a capture is being grabbed or saved; main thread only.
bool busy();
void set_busy(bool value);

// Starts grabbing a picked window on a worker; sets BUSY.
void background(WindowJob job);

// A finished capture: an image is saved and copied on a worker (BUSY stays set until the Saved
// event is handled); a failure clears BUSY, brings the main window back and tells the user. A note
// (a scrolling capture cut short says why) becomes the status line once the file is saved, not
// before: the save may still fail, and the usual status would overwrite it.
void captured(std::expected<image::Image, std::string> result, std::string note = {});

// Starts reading text (or, with qr, a QR code) from image for the asking window.
void recognize(HWND asker, image::Image image, bool qr);

}  // namespace app
