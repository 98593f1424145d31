#pragma once
// The slow steps of a capture, run on workers: grabbing a picked window, and saving and copying
// the captured image. They start while BUSY is set and hand their outcome to the main window as
// events.

#include "shell/queue.hpp"
#include "shell/services.hpp"

#include "image/image.hpp"

#include <windows.h>

#include <expected>
#include <optional>
#include <string>

namespace capture {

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

// Counts a capture from its hand-over until its file is complete (or, when it could not be
// written, until its job has sent the event that opens it unsaved); any thread. The process waits
// for this, not for the clipboard copy that follows, before it ends.
class Writing {
public:
    Writing();
    ~Writing();
    Writing(Writing&& other) noexcept;
    Writing& operator=(Writing&&) = delete;
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
    // The file is complete: the count drops now rather than when the job ends.
    void done();

private:
    bool counted_ = true;
};

// Whether some capture is still being written.
bool writing();

// The worker bodies. The window's own rendering, or the fallback when that fails.
app::Captured grab_window(WindowJob job);
// The capture saved into the services' folder under the services' clock, then copied (also when
// the save failed, so that the image is kept somewhere); the note travels with it to the status
// line.
app::Saved save_and_copy(image::Image image, const app::Services& services, std::string note = {},
                         Writing* writing = nullptr);

// Starts grabbing a picked window on a worker; sets BUSY.
void background(WindowJob job);

// A finished capture: an image is saved and copied on a worker (BUSY stays set until the Saved
// event is handled); a failure clears BUSY, brings the main window back and tells the user. A note
// (a scrolling capture cut short says why) becomes the status line once the file is saved, not
// before: the save may still fail, and the usual status would overwrite it.
void captured(std::expected<image::Image, std::string> result, std::string note = {});

}  // namespace capture
