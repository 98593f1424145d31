#include "app/drain.hpp"

#include "app/recent.hpp"
#include "app/setting_notice.hpp"
#include "app/texts.hpp"
#include "capture/jobs.hpp"
#include "editor/open.hpp"
#include "native/notify.hpp"
#include "shell/busy.hpp"
#include "shell/main.hpp"
#include "shell/queue.hpp"
#include "storage/clipboard.hpp"

namespace app {

namespace {

void handle(Captured event) { capture::captured(std::move(event.result)); }

// The capture stays in an editor, where Save as can put it elsewhere; the message shows over it.
// Without an image (the failure took it) there is only the message to show.
void handle_unsaved(UnsavedCapture& unsaved) {
    if (unsaved.image.pixels.empty()) {
        native::notify(main_hwnd(), unsaved.message);
        return;
    }
    status(native::tr(unsaved.on_clipboard ? texts::not_saved_copied : texts::not_saved_clipboard_busy));
    editor::open_unsaved(unsaved.name, std::move(unsaved.image), unsaved.message);
}

void handle_saved(Saved& event) {
    if (!event.result) {
        handle_unsaved(event.result.error());
        return;
    }
    SavedCapture& saved = *event.result;
    list();
    if (saved.note.empty()) {
        status(native::tr(saved.on_clipboard ? texts::saved_and_copied : texts::saved_clipboard_busy));
    } else {
        status(saved.on_clipboard ? saved.note : saved.note + " " + std::string(native::tr(texts::clipboard_busy)));
    }
    editor::open(saved.path, std::move(saved.image));
}

// Whatever the outcome, the capture is over: the window comes back and the next one may start.
// A capture folder setting that could not be used, and sent this capture to the default folder,
// is told once the capture is in its editor.
void handle(Saved event) {
    set_busy(false);
    capture_over();
    handle_saved(event);
    tell_refused_setting();
}

void handle(Opened event) {
    if (!event.result) {
        native::notify(main_hwnd(), event.result.error());
        return;
    }
    editor::open(event.path, std::move(*event.result));
}

void handle(Recognized event) {
    const HWND owner = owner_for(event.asker);
    if (!event.result) {
        native::notify(owner, event.result.error());
        return;
    }
    // A failed copy is not an error here: the recognized text is shown either way, under a
    // different first line.
    const bool copied = storage::copy_text(*event.result).has_value();
    const std::string_view outcome = native::tr(copied ? texts::copied : texts::clipboard_busy);
    native::notify(owner, std::string(outcome) + "\n\n" + *event.result);
}

}  // namespace

void drain() {
    while (std::optional<Event> event = queue().take()) {
        // An event type without a matching handle overload does not compile.
        std::visit([](auto&& taken) { handle(std::move(taken)); }, std::move(*event));
    }
}

}  // namespace app
