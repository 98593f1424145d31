/*
 * Runs the QR or the text reader on an image and pairs its result, text or message, with the
 * window that asked. The job owns the image, moved into it, so the caller need not keep one alive;
 * a failure message reported by the worker becomes the same kind of event.
 */
#include "storage/recognition.hpp"

#include "shell/main.hpp"
#include "shell/worker.hpp"
#include "storage/ocr.hpp"
#include "storage/qr.hpp"

namespace storage {

app::Recognized recognition(HWND asker, const image::Image& image, bool qr) {
    return app::Recognized{qr ? storage::qr(image) : storage::ocr(image), asker};
}

void start_recognition(HWND asker, image::Image image, bool qr) {
    app::worker(
        app::main_hwnd(),
        [asker, image = std::move(image), qr]() -> app::Event { return recognition(asker, image, qr); },
        [asker](std::string message) -> app::Event {
            return app::Recognized{std::unexpected(std::move(message)), asker};
        });
}

}  // namespace storage
