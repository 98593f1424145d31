#pragma once
// The events workers hand to the main thread, and the one queue they travel through.

#include "image/image.hpp"

#include <windows.h>

#include <deque>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace app {

// A capture written to disk: its file, the image itself (for the editor), whether the image also
// reached the clipboard, and what the capture has to say in the status line instead of the usual
// text (a scrolling capture cut short says why; empty otherwise).
struct SavedCapture {
    std::string path;
    image::Image image;
    bool on_clipboard = false;
    std::string note;
};

// The grabbed pixels of a window capture, or a message for the user.
struct Captured {
    std::expected<image::Image, std::string> result;
};

// A capture that could not be written: why, and the image itself, which opens in an editor under
// the name it would have had, so that Save as can still put it elsewhere. Whether the image
// reached the clipboard all the same.
struct UnsavedCapture {
    std::string message;
    image::Image image;
    bool on_clipboard = false;
    std::string name;
};

// The outcome of saving and copying a capture.
struct Saved {
    std::expected<SavedCapture, UnsavedCapture> result;
};

// Recognised text, or a message, for the window that asked.
struct Recognized {
    std::expected<std::string, std::string> result;
    HWND asker = nullptr;
};

// An image file read for an editor, or a message for the user.
struct Opened {
    std::string path;
    std::expected<image::Image, std::string> result;
};

using Event = std::variant<Captured, Saved, Recognized, Opened>;

// First in, first out, unbounded. Any thread sends; only the main thread takes, holding the lock
// just long enough to take one event out, so a handler may run a nested message loop that drains
// the following events.
class Queue {
public:
    // Never blocks and never fails: the queue lives as long as the process.
    void send(Event event);
    // The oldest event, or nothing when the queue is empty; never waits.
    std::optional<Event> take();

private:
    std::mutex mutex_;
    std::deque<Event> events_;
};

// The process-wide queue, created once by whichever thread asks first.
Queue& queue();

}  // namespace app
