#pragma once
// The program's services as tests stage them: a fixed clock, a capture folder of the test's, a
// grabber that hands over a known picture or fails, and thread starts that can be refused. The
// services are plain function pointers, so the stage they read is one per process: the test
// thread sets it before a capture starts, workers only read it.

#include "files.hpp"
#include "image/image.hpp"
#include "shell/services.hpp"
#include "window_driver.hpp"

#include <windows.h>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace test_support {

using Grabbed = std::expected<image::Image, std::string>;

// The staged clock's time, and so the name of the file a staged capture is saved as.
inline constexpr SYSTEMTIME fixed_time{2026, 3, 6, 7, 14, 5, 9, 42};
inline const std::string fixed_name = "Korvida Shot 2026-03-07 14-05-09.042.png";

struct Stage {
    std::string folder;
    Grabbed (*picture)(const RECT& rect) = nullptr;  // what a grab of rect hands over
    std::optional<std::string> grab_failure;         // when set, every grab fails with it
    int grabs = 0;
    bool refuse_threads = false;
    HANDLE hold = nullptr;  // when set, the clock waits for it: a save waits after its encode
};

Stage& stage();

// A fresh stage for captures into folder that hands over the same picture as before.
void restage(std::string folder);

// Sets a fresh stage for captures of picture into folder and gives the services that read it.
app::Services staged_services(std::string folder, Grabbed (*picture)(const RECT& rect));

// The staged services for one test, capturing into a scratch folder unless another is given.
struct Staged {
    explicit Staged(Grabbed (*picture)(const RECT& rect), std::string_view folder = {})
        : services(staged_services(folder.empty() ? scratch.path() : std::string(folder), picture)) {}
    ScratchFolder scratch;
    ScopedServices services;
};

// The real services but for the capture folder, which is folder: a main window over a folder of
// the test's own.
app::Services services_in(std::string folder);

// The main window for the duration of a test, over an empty capture folder of its own.
struct Program {
    Program() : services(services_in(scratch.path())) {}
    ScratchFolder scratch;
    ScopedServices services;
    MainWindow main;
};

}  // namespace test_support
