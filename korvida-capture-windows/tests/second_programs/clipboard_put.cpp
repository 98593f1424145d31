// Copies a small image with partial transparency to the clipboard the way the program does, and
// writes its RGBA bytes to the file named by the argument, for a check from the X side.
// Usage: clipboard_put <rgba-output-file>

#include "native/handles.hpp"
#include "storage/clipboard.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    // The program copies from its save worker, which runs in the multithreaded apartment.
    const native::ComScope com(COINIT_MULTITHREADED);
    const image::Image image{
        3, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 255, 200, 150, 100, 64, 1, 2, 3, 255}};
    const auto copied = storage::copy(image);
    if (!copied) {
        std::fprintf(stderr, "%s\n", copied.error().c_str());
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 3;
    const bool written = std::fwrite(image.pixels.data(), 1, image.pixels.size(), file) == image.pixels.size();
    return std::fclose(file) == 0 && written ? 0 : 4;
}
