// The reference an end-to-end script checks a saved edit against: the capture with the given
// marks drawn by the document's renderer, in the editor's style for new marks, compared with the
// file the program saved.
//
//   marks_check CAPTURE SAVED KIND X0 Y0 X1 Y1 [KIND X0 Y0 X1 Y1 ...]
//
// KIND is a tool name of the document's table ("arrow", "rect", "line"...). Prints "same", or how
// many pixels differ and the first of them, and exits non-zero unless the files agree exactly.

#include "editor/document.hpp"
#include "editor/state.hpp"
#include "raster/read.hpp"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

std::optional<document::Tool> tool_named(std::string_view name) {
    for (const document::ToolRow& row : document::tools) {
        if (row.id == name) return row.tool;
    }
    return std::nullopt;
}

float number(const char* text) { return static_cast<float>(std::strtod(text, nullptr)); }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 8 || (argc - 3) % 5 != 0) {
        std::fputs("usage: marks_check CAPTURE SAVED KIND X0 Y0 X1 Y1 [KIND X0 Y0 X1 Y1 ...]\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto capture = raster::read(argv[1]);
    auto saved = raster::read(argv[2]);
    if (!capture || !saved) {
        std::printf("unreadable: %s\n", (!capture ? capture.error() : saved.error()).c_str());
        return 1;
    }
    document::Document expected(std::move(*capture));
    const editor::Style s;
    for (int i = 3; i < argc; i += 5) {
        const auto kind = tool_named(argv[i]);
        if (!kind) {
            std::printf("no tool %s\n", argv[i]);
            return 2;
        }
        expected.add({{{number(argv[i + 1]), number(argv[i + 2])}, {number(argv[i + 3]), number(argv[i + 4])}},
                      document::Shape{*kind},
                      s.colour,
                      s.width,
                      s.text_size,
                      s.blur,
                      s.pixelate,
                      s.fill});
    }
    const image::Image reference = expected.render();
    if (reference.width != saved->width || reference.height != saved->height) {
        std::printf("saved %ux%u, the reference is %ux%u\n", saved->width, saved->height, reference.width,
                    reference.height);
        return 1;
    }
    std::size_t differ = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < reference.pixels.size(); i += 4) {
        const bool same = reference.pixels[i] == saved->pixels[i] && reference.pixels[i + 1] == saved->pixels[i + 1] &&
                          reference.pixels[i + 2] == saved->pixels[i + 2];
        if (!same && differ++ == 0) first = i / 4;
    }
    if (differ == 0) {
        std::puts("same");
        return 0;
    }
    std::printf("%zu pixels differ, the first at %zu, %zu\n", differ, first % reference.width, first / reference.width);
    return 1;
}
