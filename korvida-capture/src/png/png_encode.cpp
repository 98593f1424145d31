#include "png/png_encode.hpp"

#include "png/png_checksum.hpp"
#include "png/png_deflate.hpp"
#include "png/png_filter.hpp"
#include "png/simd.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <mutex>
#include <thread>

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

// Four pixels at a time with SSE2, else two on little-endian machines: each pair's 8 bytes with
// the alpha bytes masked out leave in one 8-byte store whose last two bytes the next pair
// overwrites. Returns the AND of every alpha
// byte, 255 exactly when the row is opaque.
std::uint8_t drop_alpha(const std::uint8_t* rgba, std::size_t pixels, std::uint8_t* rgb) {
    std::size_t i = 0;
    std::uint64_t alphas = ~std::uint64_t{0};
#if KORVIDA_PNG_SSE2
    // Four pixels a step, the two pairs of a 16-byte load packed at once.
    const __m128i low = _mm_set1_epi64x(0xFFFFFF), high = _mm_set1_epi64x(0xFFFFFF000000);
    __m128i vector_alphas = _mm_set1_epi8(-1);
    for (; i + 5 <= pixels; i += 4) {
        const __m128i quad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * i));
        vector_alphas = _mm_and_si128(vector_alphas, quad);
        const __m128i packed = _mm_or_si128(_mm_and_si128(quad, low), _mm_and_si128(_mm_srli_epi64(quad, 8), high));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 3 * i), packed);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(rgb + 3 * i + 6), _mm_unpackhi_epi64(packed, packed));
    }
    vector_alphas = _mm_and_si128(vector_alphas, _mm_unpackhi_epi64(vector_alphas, vector_alphas));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&alphas), vector_alphas);
#endif
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 3 <= pixels; i += 2) {
            std::uint64_t pair;
            std::memcpy(&pair, rgba + 4 * i, 8);
            alphas &= pair;
            const std::uint64_t packed = (pair & 0xFFFFFFu) | ((pair >> 8) & 0xFFFFFF000000u);
            std::memcpy(rgb + 3 * i, &packed, 8);
        }
    }
    std::uint8_t alpha = static_cast<std::uint8_t>((alphas >> 24) & (alphas >> 56));
    for (; i < pixels; ++i) {
        std::memcpy(rgb + 3 * i, rgba + 4 * i, 3);
        alpha &= rgba[4 * i + 3];
    }
    return alpha;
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

// Buffers for the compressed bands, kept for the next encode: first touching a page of fresh
// memory costs 1.7 us on this project's benchmark machine (22 us on its build machines), and the
// 1080p photo's 3 MB are 750 pages, every time. One per band at most; larger ones (4K photos,
// tall scrolling captures) are given back to the system.
constexpr std::size_t kept_buffers = 8;
constexpr std::size_t kept_capacity = 8u << 20;

struct BufferPool {
    std::mutex lock;
    std::vector<std::vector<std::uint8_t>> free;
};

BufferPool& buffer_pool() {
    static BufferPool pool;
    return pool;
}

// An empty byte buffer that returns to the pool when it ends.
class KeptBuffer {
public:
    KeptBuffer() {
        BufferPool& pool = buffer_pool();
        const std::lock_guard hold(pool.lock);
        if (pool.free.empty()) return;
        bytes = std::move(pool.free.back());
        pool.free.pop_back();
    }
    ~KeptBuffer() {
        if (bytes.capacity() == 0 || bytes.capacity() > kept_capacity) return;
        bytes.clear();
        BufferPool& pool = buffer_pool();
        const std::lock_guard hold(pool.lock);
        if (pool.free.size() < kept_buffers) pool.free.push_back(std::move(bytes));
    }
    KeptBuffer(KeptBuffer&& other) noexcept : bytes(std::move(other.bytes)) { other.bytes = {}; }
    KeptBuffer& operator=(KeptBuffer&& other) noexcept {
        std::swap(bytes, other.bytes);
        return *this;
    }

    std::vector<std::uint8_t> bytes;
};

// One band of rows compressed into one piece of the zlib stream, as finished IDAT chunks.
struct Band {
    std::uint32_t first = 0, end = 0;  // rows
    Part part = Part::whole;
    KeptBuffer chunks;
    std::vector<std::size_t> chunk_ends;  // where each chunk in `chunks` ends
    std::uint32_t adler = 1;
};

void append_chunk(Band& band, std::span<const std::uint8_t> data) {
    write_chunk(
        [&band](std::span<const std::uint8_t> bytes) {
        band.chunks.bytes.insert(band.chunks.bytes.end(), bytes.begin(), bytes.end());
        return true;
        },
        "IDAT", data);
    band.chunk_ends.push_back(band.chunks.bytes.size());
}

// Moves the compressed bytes into an IDAT chunk once there are enough of them.
void take_chunk(Band& band, Deflater& deflater) {
    if (deflater.out().size() < idat_bytes) return;
    append_chunk(band, deflater.out());
    deflater.out().clear();
}

// Filters and compresses the band's rows with channels bytes a pixel. With 3, the rows lose
// their alpha on the way; a row that turns out not to be opaque sets `translucent` and ends the
// band, and every band stops at its next row once it is set.
void encode_band(const image::Image& image, Band& band, int channels, std::atomic<bool>& translucent) {
    const std::size_t width = image.width;
    const std::size_t row_bytes = width * static_cast<std::size_t>(channels);
    const bool drop = channels == 3;
    std::vector<std::uint8_t> line(1 + row_bytes);
    // Rows without alpha are made here; rows with it are read from the image in place. The row
    // above the image's first is all zeros.
    std::vector<std::uint8_t> above(row_bytes, 0), current(drop ? row_bytes : 0);
    const auto source_row = [&](std::uint32_t y) { return &image.pixels[y * width * 4]; };
    const std::uint8_t* above_row = above.data();
    if (band.first > 0) {
        if (drop) drop_alpha(source_row(band.first - 1), width, above.data());
        else above_row = source_row(band.first - 1);
    }
    Deflater deflater(band.part);
    const std::uint8_t up = static_cast<std::uint8_t>(Filter::up);
    for (std::uint32_t y = band.first; y < band.end; ++y) {
        if (translucent.load(std::memory_order_relaxed)) return;
        const std::uint8_t* source = source_row(y);
        // A row equal to the one above (most rows of text and UI screens) filters to zeros with
        // `up` and is as opaque as that row, which a band above checked if this one did not: it
        // needs no dropping, choosing or filtering. Without alpha, `above` already holds it.
        if (y > 0 && std::memcmp(source, source_row(y - 1), width * 4) == 0) {
            deflater.push(std::span(&up, 1));
            deflater.push_zeros(row_bytes);
            if (!drop) above_row = source;
            take_chunk(band, deflater);
            continue;
        }
        const std::uint8_t* row = source;
        if (drop) {
            if (drop_alpha(source, width, current.data()) != 255) {
                translucent.store(true, std::memory_order_relaxed);
                return;
            }
            row = current.data();
        }
        const std::span<const std::uint8_t> row_span(row, row_bytes), above_span(above_row, row_bytes);
        const Filter filter = choose(row_span, above_span, channels);
        line[0] = static_cast<std::uint8_t>(filter);
        apply(filter, row_span, above_span, channels, std::span(line).subspan(1));
        deflater.push(line);
        take_chunk(band, deflater);
        if (drop) {
            above.swap(current);
            above_row = above.data();
        } else {
            above_row = source;
        }
    }
    deflater.finish();
    if (!deflater.out().empty()) append_chunk(band, deflater.out());
    band.adler = deflater.adler();
}

// Bands: one per thread. A band of fewer rows than this loses more to its empty window than a
// thread gains. More bands than threads, each taken by whichever thread is free, left the desktop
// screen a fifth slower: every band judges anew where the search pays.
constexpr std::uint32_t min_band_rows = 128;
constexpr unsigned max_threads = 8;

std::vector<Band> plan_bands(std::uint32_t height, unsigned threads) {
    const std::uint32_t count = std::max(1u, std::min(threads, height / min_band_rows));
    std::vector<Band> bands(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        bands[i].first = static_cast<std::uint32_t>(std::uint64_t{height} * i / count);
        bands[i].end = static_cast<std::uint32_t>(std::uint64_t{height} * (i + 1) / count);
        bands[i].part = count == 1 ? Part::whole : i == 0 ? Part::first : i + 1 == count ? Part::last : Part::middle;
    }
    return bands;
}

// Encodes every band, the calling thread taking part; false when a band found alpha.
bool encode_bands(const image::Image& image, std::vector<Band>& bands, int channels, unsigned threads) {
    std::atomic<bool> translucent = false;
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < bands.size();)
            encode_band(image, bands[i], channels, translucent);
    };
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < std::min<std::size_t>(bands.size(), threads); ++i) helpers.emplace_back(work);
    work();
    helpers.clear();
    return !translucent.load();
}

// The image's bands compressed, and with how many bytes a pixel.
struct Compressed {
    std::vector<Band> bands;
    int channels = 3;
};

// Captures are opaque, so every band first drops alpha; should one find a translucent row, the
// image is encoded again with it.
Compressed compress(const image::Image& image, unsigned threads) {
    threads = std::clamp(threads == 0 ? std::thread::hardware_concurrency() : threads, 1u, max_threads);
    Compressed out{plan_bands(image.height, threads)};
    if (!encode_bands(image, out.bands, out.channels, threads)) {
        out.bands = plan_bands(image.height, threads);
        out.channels = 4;
        encode_bands(image, out.bands, out.channels, threads);
    }
    return out;
}

// The signature, IHDR, the bands' IDAT chunks, the joined Adler-32 of several and IEND.
std::size_t file_size(const Compressed& compressed) {
    std::size_t size = signature.size() + 25 + (compressed.bands.size() > 1 ? 16 : 0) + 12;
    for (const Band& band : compressed.bands) size += band.chunks.bytes.size();
    return size;
}

bool write_file(const image::Image& image, const Compressed& compressed, const Sink& sink) {
    const std::vector<Band>& bands = compressed.bands;
    const int channels = compressed.channels;
    std::array<std::uint8_t, 13> header{};
    put_be32(header.data(), image.width);
    put_be32(header.data() + 4, image.height);
    header[8] = 8;  // bits per sample
    header[9] = channels == 3 ? truecolour : truecolour_alpha;
    if (!sink(signature) || !write_chunk(sink, "IHDR", header)) return false;
    std::uint32_t adler = bands.front().adler;
    const std::uint64_t band_bytes = (1 + std::uint64_t{image.width} * static_cast<std::uint64_t>(channels));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        std::size_t from = 0;
        for (const std::size_t end : bands[i].chunk_ends) {
            if (!sink(std::span(bands[i].chunks.bytes).subspan(from, end - from))) return false;
            from = end;
        }
        if (i > 0) adler = adler32_combine(adler, bands[i].adler, band_bytes * (bands[i].end - bands[i].first));
    }
    if (bands.size() > 1) {
        std::array<std::uint8_t, 4> trailer{};
        put_be32(trailer.data(), adler);
        if (!write_chunk(sink, "IDAT", trailer)) return false;
    }
    return write_chunk(sink, "IEND", {});
}

}  // namespace

std::expected<void, std::string> encode(const image::Image& image, const Sink& sink, unsigned threads) {
    if (auto refused = refusal(image); !refused) return refused;
    if (!write_file(image, compress(image, threads), sink)) return std::unexpected(stopped);
    return {};
}

// The file's size is known before its first byte is written, so it is made room for once.
std::expected<std::vector<std::uint8_t>, std::string> encode(const image::Image& image, unsigned threads) {
    if (auto refused = refusal(image); !refused) return std::unexpected(refused.error());
    const Compressed compressed = compress(image, threads);
    std::vector<std::uint8_t> file(file_size(compressed));
    std::size_t written = 0;
    write_file(image, compressed, [&file, &written](std::span<const std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(written));
        written += bytes.size();
        return true;
    });
    return file;
}

}  // namespace png
