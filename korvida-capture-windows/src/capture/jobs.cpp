/*
 * Runs the slow half of a capture on workers and keeps count of captures whose files are
 * unfinished. A picked window is first rendered by background, whose result is a Captured event;
 * captured takes a finished image, saves and copies it, and yields a Saved event. Failures travel
 * inside those events, so the main thread does the reporting. The count is held by a Writing
 * object that lives in the save job.
 */
#include "capture/jobs.hpp"

#include "desktop/pixels.hpp"
#include "native/notify.hpp"
#include "shell/busy.hpp"
#include "shell/main.hpp"
#include "shell/worker.hpp"
#include "storage/clipboard.hpp"
#include "storage/save.hpp"

#include <atomic>
#include <utility>

namespace capture {

namespace {

// Shared with the workers, and never destroyed: a worker may finish while the process ends.
std::atomic<int>& writing_count() {
    static auto* const WRITING = new std::atomic<int>(0);
    return *WRITING;
}

}  // namespace

Writing::Writing() { ++writing_count(); }

// Takes the count over without raising it. The source is left uncounted and its destructor
// subtracts nothing, so one capture counts as 1 however often its job is moved.
Writing::Writing(Writing&& other) noexcept : counted_(std::exchange(other.counted_, false)) {}

Writing::~Writing() { done(); }

void Writing::done() {
    if (std::exchange(counted_, false)) --writing_count();
}

bool writing() { return writing_count() > 0; }

app::Captured grab_window(WindowJob job) {
    const RECT rect{job.left, job.top, job.left + job.width, job.top + job.height};
    auto grabbed = desktop::window_pixels(job.window, rect);
    // An error is passed on only when there is no cut-out to use instead.
    if (grabbed || !job.fallback) return app::Captured{std::move(grabbed)};
    return app::Captured{std::move(*job.fallback)};
}

app::Saved save_and_copy(image::Image image, const app::Services& services, std::string note, Writing* writing) {
    auto path = storage::save_in(image, services.folder(), services.clock);
    // A complete file need not wait for the clipboard; a failed one keeps counting until its
    // event, which holds the only copy of the image, is on its way.
    if (path && writing) writing->done();
    // Must precede both returns, since each moves the image into its event.
    const bool on_clipboard = storage::copy(image).has_value();
    if (!path) {
        std::string name = storage::stamp(services.clock()) + ".png";
        return app::Saved{std::unexpected(
            app::UnsavedCapture{std::move(path.error()), std::move(image), on_clipboard, std::move(name)})};
    }
    return app::Saved{app::SavedCapture{std::move(*path), std::move(image), on_clipboard, std::move(note)}};
}

void background(WindowJob job) {
    app::set_busy(true);
    app::worker(
        app::main_hwnd(), [job = std::move(job)]() mutable -> app::Event { return grab_window(std::move(job)); },
        [](std::string message) -> app::Event { return app::Captured{std::unexpected(std::move(message))}; });
}

void captured(std::expected<image::Image, std::string> result, std::string note) {
    if (!result) {
        // BUSY is cleared and the main window brought back before the user is told, so neither
        // depends on the message being answered.
        app::set_busy(false);
        app::capture_over();
        native::notify(app::main_hwnd(), result.error());
        return;
    }
    app::set_busy(true);
    // Writing is created here on the calling thread, before the worker starts, so there is no
    // moment when the capture is handed over but not counted. The services are copied into the job
    // as well.
    auto job = [image = std::move(*result), services = app::services(), note = std::move(note),
                writing = Writing()]() mutable -> app::Event {
        return save_and_copy(std::move(image), services, std::move(note), &writing);
    };
    app::worker(app::main_hwnd(), std::move(job), [](std::string message) -> app::Event {
        // The image went with the job, so this event carries the message alone.
        app::UnsavedCapture unsaved;
        unsaved.message = std::move(message);
        return app::Saved{std::unexpected(std::move(unsaved))};
    });
}

}  // namespace capture
