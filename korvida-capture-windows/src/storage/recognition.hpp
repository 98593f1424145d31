#pragma once
// Recognition on a worker: a QR code or printed text read from an image, handed to the window
// that asked.

#include "shell/queue.hpp"

#include "image/image.hpp"

#include <windows.h>

namespace storage {

// The worker body: a QR code (with qr) or printed text read from image, for asker.
app::Recognized recognition(HWND asker, const image::Image& image, bool qr);

// Starts reading text (or, with qr, a QR code) from image for the asking window.
void start_recognition(HWND asker, image::Image image, bool qr);

}  // namespace storage
