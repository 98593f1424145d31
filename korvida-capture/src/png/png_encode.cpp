#include "png/png_encode.hpp"

#include "png/png_checksum.hpp"
#include "png/png_deflate.hpp"
#include "png/png_filter.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace png {

namespace {

constexpr std::array<std::uint8_t, 8> signature = {137, 80, 78, 71, 13, 10, 26, 10};
constexpr std::uint32_t max_side = 0x7FFFFFFF;
// Compressed bytes collected before they leave as one IDAT chunk: large enough that a chunk's
// 12 bytes of framing and the writer's per-call cost vanish, small enough to stay in the cache.
constexpr std::size_t idat_bytes = 64 * 1024;
constexpr std::uint8_t truecolour = 2;
constexpr std::uint8_t truecolour_alpha = 6;

void put_be32(std::uint8_t* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

bool write_chunk(const Sink& sink, const char (&type)[5], std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, 8> head{};
    put_be32(head.data(), static_cast<std::uint32_t>(data.size()));
    std::memcpy(head.data() + 4, type, 4);
    std::array<std::uint8_t, 4> tail{};
    put_be32(tail.data(), crc32(data, crc32(std::span(head).subspan(4))));
    return sink(head) && sink(data) && sink(tail);
}

// Whether every alpha byte is 255, read a pixel at a time.
bool opaque(const image::Image& image) {
    const std::uint8_t* p = image.pixels.data();
    const std::size_t row = std::size_t{image.width} * 4;
    for (std::uint32_t y = 0; y < image.height; ++y, p += row) {
        std::uint32_t all = 0xFFFFFFFFu;
        for (std::size_t x = 0; x < row; x += 4) {
            std::uint32_t pixel;
            std::memcpy(&pixel, p + x, 4);
            all &= pixel;
        }
        // The alpha byte is the fourth in memory, whatever the machine's byte order.
        std::uint8_t bytes[4];
        std::memcpy(bytes, &all, 4);
        if (bytes[3] != 255) return false;
    }
    return true;
}

// Two pixels at a time on little-endian machines: one 8-byte load, the alpha bytes masked out,
// one 8-byte store whose last two bytes the next pair overwrites.
void drop_alpha(const std::uint8_t* rgba, std::size_t pixels, std::uint8_t* rgb) {
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 3 <= pixels; i += 2) {
            std::uint64_t pair;
            std::memcpy(&pair, rgba + 4 * i, 8);
            const std::uint64_t packed = (pair & 0xFFFFFFu) | ((pair >> 8) & 0xFFFFFF000000u);
            std::memcpy(rgb + 3 * i, &packed, 8);
        }
    }
    for (; i < pixels; ++i) std::memcpy(rgb + 3 * i, rgba + 4 * i, 3);
}

std::expected<void, std::string> refusal(const image::Image& image) {
    if (image.width == 0 || image.height == 0) return std::unexpected(std::string("The image has no pixels."));
    if (!image::valid(image)) return std::unexpected(std::string("The image's pixels do not match its size."));
    if (image.width > max_side || image.height > max_side) {
        return std::unexpected(std::string("The image is too large for a PNG file."));
    }
    return {};
}

const std::string stopped = "The PNG writer stopped.";

}  // namespace

std::expected<void, std::string> encode(const image::Image& image, const Sink& sink) {
    if (auto refused = refusal(image); !refused) return refused;
    const bool drop = opaque(image);
    const int channels = drop ? 3 : 4;

    std::array<std::uint8_t, 13> header{};
    put_be32(header.data(), image.width);
    put_be32(header.data() + 4, image.height);
    header[8] = 8;  // bits per sample
    header[9] = drop ? truecolour : truecolour_alpha;
    if (!sink(signature) || !write_chunk(sink, "IHDR", header)) return std::unexpected(stopped);

    const std::size_t width = image.width;
    const std::size_t row_bytes = width * static_cast<std::size_t>(channels);
    std::vector<std::uint8_t> line(1 + row_bytes);
    // Rows without alpha are made here; rows with it are read from the image in place. The row
    // above the first is all zeros.
    std::vector<std::uint8_t> above(row_bytes, 0), current(drop ? row_bytes : 0);
    const std::uint8_t* above_row = above.data();
    Deflater deflater;
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const std::uint8_t* source = &image.pixels[y * width * 4];
        const std::uint8_t* row = source;
        if (drop) {
            drop_alpha(source, width, current.data());
            row = current.data();
        }
        const std::span<const std::uint8_t> row_span(row, row_bytes), above_span(above_row, row_bytes);
        const Filter filter = choose(row_span, above_span, channels);
        line[0] = static_cast<std::uint8_t>(filter);
        apply(filter, row_span, above_span, channels, std::span(line).subspan(1));
        deflater.push(line);
        if (deflater.out().size() >= idat_bytes) {
            if (!write_chunk(sink, "IDAT", deflater.out())) return std::unexpected(stopped);
            deflater.out().clear();
        }
        if (drop) {
            above.swap(current);
            above_row = above.data();
        } else {
            above_row = source;
        }
    }
    deflater.finish();
    if (!write_chunk(sink, "IDAT", deflater.out()) || !write_chunk(sink, "IEND", {})) return std::unexpected(stopped);
    return {};
}

std::expected<std::vector<std::uint8_t>, std::string> encode(const image::Image& image) {
    std::vector<std::uint8_t> file;
    const auto written = encode(image, [&file](std::span<const std::uint8_t> bytes) {
        file.insert(file.end(), bytes.begin(), bytes.end());
        return true;
    });
    if (!written) return std::unexpected(written.error());
    return file;
}

}  // namespace png
