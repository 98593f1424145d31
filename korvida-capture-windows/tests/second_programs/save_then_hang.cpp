// A save that the end of its process interrupts after the encode and before the rename, as a kill
// or a power cut can: save_then_hang <folder> runs the program's own save of a noisy 900 x 700
// capture into folder, whose clock (read once the file is complete) prints "encoded" and then
// never returns, so that the test can kill the process at exactly that point.
#include "storage/save.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <random>

#include "native/text.hpp"

namespace {

SYSTEMTIME never_returns() {
    std::puts("encoded");
    std::fflush(stdout);
    Sleep(INFINITE);
    return {};
}

}  // namespace

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2) return 2;
    image::Image image{900, 700, std::vector<std::uint8_t>(std::size_t{900} * 700 * 4)};
    std::mt19937 random(7);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = i % 4 == 3 ? 255 : random() & 0xFF;
    const auto saved = storage::save_in(image, native::utf8(argv[1]), never_returns);
    LocalFree(argv);
    return saved ? 0 : 1;
}
