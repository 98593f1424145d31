#pragma once
// The slow or outside pieces the shell works with, behind one seam: the clock that names captures,
// the capture folder, the screen grabber, the shell that shows a folder and the start of worker
// threads. The program installs the real ones (app::real_services) before its main window exists;
// tests replace them to repeat a time, aim at a folder of their own, hand over a known screen, see
// which folder would open or refuse a thread. The shell copies the services into every job it
// starts, so a worker uses the same pieces as the main thread that started it without reaching
// into main-thread state.

#include "image/image.hpp"

#include <windows.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace app {

struct Services {
    SYSTEMTIME (*clock)();
    std::optional<std::string> (*folder)();
    std::expected<image::Image, std::string> (*grab)(const RECT& rect);
    std::expected<void, std::string> (*open)(HWND owner, std::string_view path);
    // Starts routine(argument) on a new detached thread; false when no thread could be started.
    bool (*start)(LPTHREAD_START_ROUTINE routine, void* argument);
};

// The services in use on the main thread: none (null pointers) until the program or a test
// installs them with replace_services.
Services services();

// Replaces the services in use and returns the ones they replace. Main thread only.
Services replace_services(const Services& replacement);

}  // namespace app
