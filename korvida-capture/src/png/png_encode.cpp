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
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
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

// A band's next row to compress and its end, in one word: the band's thread claims each row
// before compressing it, and another thread may take the later half of what is left by lowering
// the end, so no row is ever taken twice.
using Rows = std::uint64_t;
constexpr Rows rows(std::uint32_t next, std::uint32_t end) { return Rows{next} << 32 | end; }
constexpr std::uint32_t next_of(Rows r) { return static_cast<std::uint32_t>(r >> 32); }
constexpr std::uint32_t end_of(Rows r) { return static_cast<std::uint32_t>(r); }
constexpr std::uint32_t left_of(Rows r) { return next_of(r) < end_of(r) ? end_of(r) - next_of(r) : 0; }

// One band of rows compressed into one piece of the zlib stream, as finished IDAT chunks.
struct Band {
    std::uint32_t first = 0;
    std::atomic<Rows> rows = 0;  // once compressed, its end is the band's
    Part part = Part::whole;
    KeptBuffer chunks;
    std::vector<std::size_t> chunk_ends;  // where each chunk in `chunks` ends
    std::uint32_t adler = 1;

    std::uint32_t end() const { return end_of(rows.load()); }
};

// The band's next row, claimed for its own thread; none once it reaches the band's end.
std::optional<std::uint32_t> claim_row(Band& band) {
    Rows r = band.rows.load();
    while (left_of(r) > 0) {
        if (band.rows.compare_exchange_weak(r, r + rows(1, 0))) return next_of(r);
    }
    return std::nullopt;
}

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
    while (const auto claimed = claim_row(band)) {
        const std::uint32_t y = *claimed;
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

// Bands: one per thread to begin with. A band of fewer rows than this loses more to its empty
// window than a thread gains.
constexpr std::uint32_t min_band_rows = 128;
constexpr unsigned max_threads = 8;
// A thread done with its band takes the later half of the rows left in the band with the most
// left, as a band of its own, while that half is at least this many rows: bands of equal
// heights took a third longer on the text screen's lower half than its upper. Fixing more bands
// than threads in advance instead left the desktop screen a fifth slower: every band judges anew
// where the search pays.
constexpr std::uint32_t min_taken_rows = 32;

// Every band, in the order they were made; a deque, so that bands stay where they are while
// threads add more.
struct Bands {
    std::mutex lock;
    std::deque<Band> all;
};

// The image's bands compressed, and with how many bytes a pixel.
struct Compressed {
    std::unique_ptr<Bands> bands = std::make_unique<Bands>();
    int channels = 3;
};

void plan_bands(Bands& bands, std::uint32_t height, unsigned threads) {
    const std::uint32_t count = std::max(1u, std::min(threads, height / min_band_rows));
    for (std::uint32_t i = 0; i < count; ++i) {
        Band& band = bands.all.emplace_back();
        band.first = static_cast<std::uint32_t>(std::uint64_t{height} * i / count);
        band.rows = rows(band.first, static_cast<std::uint32_t>(std::uint64_t{height} * (i + 1) / count));
        band.part = count == 1 ? Part::whole : i == 0 ? Part::first : Part::middle;
    }
}

// The later half of the rows left in the band with the most left, as a new band; none when no
// band has twice min_taken_rows left.
Band* take_rows(Bands& bands) {
    const std::lock_guard hold(bands.lock);
    for (;;) {
        Band* from = nullptr;
        Rows seen = 0;
        for (Band& band : bands.all) {
            const Rows r = band.rows.load();
            if (left_of(r) > left_of(seen)) {
                from = &band;
                seen = r;
            }
        }
        if (left_of(seen) < 2 * min_taken_rows) return nullptr;
        const std::uint32_t split = end_of(seen) - left_of(seen) / 2;
        // Fails when the band's thread claimed a row meanwhile: then look again.
        if (!from->rows.compare_exchange_strong(seen, rows(next_of(seen), split))) continue;
        Band& taken = bands.all.emplace_back();
        taken.first = split;
        taken.rows = rows(split, end_of(seen));
        taken.part = Part::middle;
        return &taken;
    }
}

// Encodes every band, the calling thread taking part; false when a band found alpha. A stream
// cut into several bands ends after the last with a final empty block of its own, so that any
// band may lose its last rows to another.
bool encode_bands(const image::Image& image, Bands& bands, int channels) {
    std::atomic<bool> translucent = false;
    const bool shared = bands.all.size() > 1;
    const auto work = [&](Band* band) {
        for (; band != nullptr; band = shared && !translucent.load() ? take_rows(bands) : nullptr)
            encode_band(image, *band, channels, translucent);
    };
    // Listed before any thread starts: threads add bands to the deque as they go.
    std::vector<Band*> planned;
    for (Band& band : bands.all) planned.push_back(&band);
    std::vector<std::jthread> helpers;
    for (std::size_t i = 1; i < planned.size(); ++i) helpers.emplace_back(work, planned[i]);
    work(planned.front());
    helpers.clear();
    return !translucent.load();
}

// Captures are opaque, so every band first drops alpha; should one find a translucent row, the
// image is encoded again with it.
Compressed compress(const image::Image& image, unsigned threads) {
    threads = std::clamp(threads == 0 ? std::thread::hardware_concurrency() : threads, 1u, max_threads);
    Compressed out;
    plan_bands(*out.bands, image.height, threads);
    if (!encode_bands(image, *out.bands, out.channels)) {
        out.bands = std::make_unique<Bands>();
        plan_bands(*out.bands, image.height, threads);
        out.channels = 4;
        encode_bands(image, *out.bands, out.channels);
    }
    return out;
}

// The bands in the order of their rows.
std::vector<const Band*> in_order(const Compressed& compressed) {
    std::vector<const Band*> order;
    for (const Band& band : compressed.bands->all) order.push_back(&band);
    std::sort(order.begin(), order.end(), [](const Band* a, const Band* b) { return a->first < b->first; });
    return order;
}

// After several bands: a final empty block with fixed codes (its three header bits and the
// 7-bit end-of-block code) and the joined Adler-32.
constexpr std::size_t last_block_bytes = 2;

// The signature, IHDR, the bands' IDAT chunks, the end of a stream of several and IEND.
std::size_t file_size(const Compressed& compressed) {
    const bool several = compressed.bands->all.size() > 1;
    std::size_t size = signature.size() + 25 + (several ? 12 + last_block_bytes + 4 : 0) + 12;
    for (const Band& band : compressed.bands->all) size += band.chunks.bytes.size();
    return size;
}

bool write_file(const image::Image& image, const Compressed& compressed, const Sink& sink) {
    const std::vector<const Band*> bands = in_order(compressed);
    const int channels = compressed.channels;
    std::array<std::uint8_t, 13> header{};
    put_be32(header.data(), image.width);
    put_be32(header.data() + 4, image.height);
    header[8] = 8;  // bits per sample
    header[9] = channels == 3 ? truecolour : truecolour_alpha;
    if (!sink(signature) || !write_chunk(sink, "IHDR", header)) return false;
    std::uint32_t adler = bands.front()->adler;
    const std::uint64_t band_bytes = (1 + std::uint64_t{image.width} * static_cast<std::uint64_t>(channels));
    for (std::size_t i = 0; i < bands.size(); ++i) {
        std::size_t from = 0;
        for (const std::size_t end : bands[i]->chunk_ends) {
            if (!sink(std::span(bands[i]->chunks.bytes).subspan(from, end - from))) return false;
            from = end;
        }
        if (i > 0) adler = adler32_combine(adler, bands[i]->adler, band_bytes * (bands[i]->end() - bands[i]->first));
    }
    if (bands.size() > 1) {
        std::array<std::uint8_t, last_block_bytes + 4> trailer = {0x03, 0x00};
        put_be32(trailer.data() + last_block_bytes, adler);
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
