// The program itself, with every screen grab it makes also kept, so that what a scrolling capture
// of a real application saw can be replayed through the stitcher:
//
//   scroll_recorder FOLDER
//
// runs korvida-capture as a user starts it and writes each grab to FOLDER as grab-NNNNN.png, with
// one line "NNNNN MS LEFT TOP RIGHT BOTTOM" per grab in FOLDER/grabs.txt (MS: milliseconds since
// the start, when the grab returned). Each PNG is written after its grab returned, so the grab's
// own timing is the program's.

#include "app/real_services.hpp"
#include "app/run.hpp"
#include "desktop/pixels.hpp"
#include "shell/services.hpp"

#include "png/png_encode.hpp"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

struct Recording {
    std::string folder;
    std::FILE* log = nullptr;
    int count = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

Recording& recording() {
    static Recording kept;
    return kept;
}

std::expected<image::Image, std::string> recorded_grab(const RECT& rect) {
    auto grabbed = desktop::frame(rect);
    Recording& r = recording();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - r.start);
    if (!grabbed) return grabbed;
    char name[32];
    std::snprintf(name, sizeof name, "grab-%05d.png", r.count);
    if (auto bytes = png::encode(*grabbed)) {
        std::ofstream(r.folder + "\\" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
    std::fprintf(r.log, "%05d %lld %ld %ld %ld %ld\n", r.count, static_cast<long long>(ms.count()), rect.left, rect.top,
                 rect.right, rect.bottom);
    std::fflush(r.log);
    ++r.count;
    return grabbed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: scroll_recorder FOLDER\n", stderr);
        return 2;
    }
    Recording& r = recording();
    r.folder = argv[1];
    r.log = std::fopen((r.folder + "\\grabs.txt").c_str(), "w");
    if (!r.log) return 3;
    app::Services services = app::real_services();
    services.grab = recorded_grab;
    app::replace_services(services);
    app::run();
    std::fclose(r.log);
    return 0;
}
