// libFuzzer entry for the QR reader: the first two bytes choose the width (1..1024), the rest
// are the grey pixels, as many whole rows as they fill. Build it with clang through the
// KORVIDA_FUZZ option (see CMakeLists.txt here); no preset builds it.
#include <cstddef>
#include <cstdint>
#include <span>

#include "qr/qr_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint32_t width = 1 + ((std::uint32_t{data[0]} << 8 | data[1]) % 1024);
    const std::span<const std::uint8_t> pixels(data + 2, size - 2);
    const std::uint32_t height = static_cast<std::uint32_t>(pixels.size() / width);
    if (height == 0) return 0;
    qr::read_all(pixels.first(std::size_t{width} * height), width, height);
    return 0;
}
