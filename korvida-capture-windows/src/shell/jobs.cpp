/*
 * Packs the slow steps into jobs for worker, each paired with a handler that turns an error
 * message into the same kind of event the job sends. A window capture needs two jobs: background
 * grabs the pixels, and captured takes an image on to saving and copying. The flag is
 * thread-local, so it is set before worker is called and not inside the job.
 */
#include "shell/jobs.hpp"

#include "shell/main.hpp"
#include "shell/worker.hpp"
#include "desktop/pixels.hpp"
#include "native/cell.hpp"
#include "native/notify.hpp"
#include "storage/clipboard.hpp"
#include "storage/ocr.hpp"
#include "storage/qr.hpp"
#include "storage/save.hpp"

namespace app {

namespace {

thread_local native::Cell<bool> BUSY{false};

}  // namespace

Captured grab_window(WindowJob job) {
    // RECT holds edges, not a size: left 100 and width 800 give right 900.
    const RECT rect{job.left, job.top, job.left + job.width, job.top + job.height};
    auto grabbed = desktop::window_pixels(job.window, rect);
    // Without a fallback the grab's own error is passed on.
    if (grabbed || !job.fallback) return Captured{std::move(grabbed)};
    return Captured{std::move(*job.fallback)};
}

Saved save_and_copy(image::Image image, const Services& services, std::string note) {
    auto path = storage::save_in(image, services.folder(), services.clock);
    const bool on_clipboard = storage::copy(image).has_value();
    if (!path) {
        std::string name = storage::stamp(services.clock()) + ".png";
        // The image is moved only now, after both the save and the copy have read it.
        return Saved{std::unexpected(UnsavedCapture{std::move(path.error()), std::move(image), on_clipboard, std::move(name)})};
    }
    return Saved{SavedCapture{std::move(*path), std::move(image), on_clipboard, std::move(note)}};
}

Recognized recognition(HWND asker, const image::Image& image, bool qr) {
    return Recognized{qr ? storage::qr(image) : storage::ocr(image), asker};
}

bool busy() {
    return BUSY.get();
}

void set_busy(bool value) {
    BUSY.set(value);
}

void background(WindowJob job) {
    set_busy(true);
    worker(
        main_hwnd(), [job = std::move(job)]() mutable -> Event { return grab_window(std::move(job)); },
        [](std::string message) -> Event { return Captured{std::unexpected(std::move(message))}; });
}

void captured(std::expected<image::Image, std::string> result, std::string note) {
    if (!result) {
        set_busy(false);
        capture_over();
        native::notify(main_hwnd(), result.error());
        return;
    }
    set_busy(true);
    // services() is called here, on the starting thread, and its result is captured; a worker's
    // own thread-local services would be null pointers.
    auto job = [image = std::move(*result), services = services(), note = std::move(note)]() mutable -> Event {
        return save_and_copy(std::move(image), services, std::move(note));
    };
    worker(main_hwnd(), std::move(job), [](std::string message) -> Event {
        // Only the message is filled in; the image was moved into the job, so the event's image
        // and name stay at their defaults.
        UnsavedCapture unsaved;
        unsaved.message = std::move(message);
        return Saved{std::unexpected(std::move(unsaved))};
    });
}

void recognize(HWND asker, image::Image image, bool qr) {
    worker(
        main_hwnd(), [asker, image = std::move(image), qr]() -> Event { return recognition(asker, image, qr); },
        [asker](std::string message) -> Event { return Recognized{std::unexpected(std::move(message)), asker}; });
}

}  // namespace app
