// The deflater's streams inflate with zlib (a test-only oracle) to exactly what was pushed: at
// the edges of the format (empty, tiny, matches at the window's far end, maximal runs, noise that
// only stored blocks hold), across the buffer's slides, whatever pieces the input comes in (zeros
// also as a count) and wherever the caller takes the output away.
#include "png/png_deflate.hpp"

#include "png/png_checksum.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <expected>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::expected<Bytes, std::string> inflate_all(const Bytes& stream, std::size_t expected_size) {
    Bytes out(expected_size + 1);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return std::unexpected(std::string("inflateInit"));
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    const std::string message = z.msg ? z.msg : "";
    const std::size_t produced = out.size() - z.avail_out;
    const bool all_read = z.avail_in == 0;
    inflateEnd(&z);
    if (result != Z_STREAM_END) return std::unexpected("inflate returned " + std::to_string(result) + " " + message);
    if (!all_read) return std::unexpected(std::string("bytes after the end of the stream"));
    out.resize(produced);
    return out;
}

Bytes deflate_in_pieces(const Bytes& input, std::size_t piece) {
    png::Deflater deflater;
    Bytes stream;
    for (std::size_t at = 0; at < input.size(); at += piece) {
        deflater.push(std::span(input).subspan(at, std::min(piece, input.size() - at)));
        // Taken away between pushes, as the PNG writer does with each IDAT chunk.
        stream.insert(stream.end(), deflater.out().begin(), deflater.out().end());
        deflater.out().clear();
    }
    deflater.finish();
    stream.insert(stream.end(), deflater.out().begin(), deflater.out().end());
    return stream;
}

Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Rows of a filtered screenshot: mostly zeros, repeated short patterns, a little noise.
Bytes screen_like(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out;
    const Bytes glyphs = noise(64, seed + 1);
    while (out.size() < n) {
        switch (rng() % 4) {
        case 0:
            out.insert(out.end(), 1 + rng() % 700, 0);
            break;
        case 1: {
            const std::size_t at = rng() % 48;
            out.insert(out.end(), glyphs.begin() + static_cast<std::ptrdiff_t>(at),
                       glyphs.begin() + static_cast<std::ptrdiff_t>(at + 16));
            break;
        }
        case 2:
            out.push_back(static_cast<std::uint8_t>(rng()));
            break;
        default:
            if (out.size() > 3000) {
                const std::size_t back = 1 + rng() % 3000, length = 3 + rng() % 400;
                for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - back]);
            }
        }
    }
    out.resize(n);
    return out;
}

// 4,000 bytes of noise, then a kilobyte of other noise repeated up to `distance`, then the first
// 4,000 bytes again: the repeat can only be found at `distance`. The filler's repeats keep the
// search on (noise alone is coded as literals and runs, without one).
Bytes repeated_at(std::size_t distance) {
    const Bytes first = noise(4000, 3), filler = noise(1000, 5);
    Bytes out = first;
    while (out.size() < distance) out.push_back(filler[out.size() % filler.size()]);
    out.insert(out.end(), first.begin(), first.end());
    return out;
}

struct Case {
    const char* name;
    Bytes input;
    std::size_t max_stream;  // an upper bound that only working compression meets
};

TEST(PngDeflate, StreamsInflateToTheInput) {
    const Case cases[] =
        {
            {"empty", {}, 16},
            {"one byte", {42}, 16},
            {"three bytes, below the shortest match", {1, 2, 3}, 16},
            {"a megabyte of zeros", Bytes(1 << 20, 0), 2'000},
            {"a three-byte pixel repeated",
             [] {
        Bytes b;
        for (int i = 0; i < 300'000; ++i) b.push_back(static_cast<std::uint8_t>(i % 3 * 70));
        return b;
             }(),
             2'000},
            {"noise in stored blocks", noise(300'000, 1), 300'000 + 300'000 / 1'000 + 64},
            {"a repeat at the window's full distance", repeated_at(32'768), 4'000 + 1'000 + 1'000},
            {"a repeat one byte beyond the window", repeated_at(32'769), 2 * 4'000 + 1'000 + 1'000},
            {"screen-like rows across several slides", screen_like(2'000'000, 4), 1'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = deflate_in_pieces(c.input, c.input.size() + 1);
        const auto back = inflate_all(stream, c.input.size());
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(*back, c.input);
        EXPECT_LE(stream.size(), c.max_stream);
    }
}

TEST(PngDeflate, PiecesOfAnySizeGiveTheSameStream) {
    const Bytes input = screen_like(900'000, 8);
    const Bytes whole = deflate_in_pieces(input, input.size());
    for (const std::size_t piece : {1u, 7u, 5'761u, 65'536u, 300'001u}) {
        EXPECT_EQ(deflate_in_pieces(input, piece), whole) << piece << "-byte pieces";
    }
    const auto back = inflate_all(whole, input.size());
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, input);
}

// Zeros handed over as a count (the PNG writer's rows equal to the ones above) make the same
// stream and checksum as the same zeros pushed as bytes, also where a stretch of them is longer
// than the deflater's buffer or its checksum's reduction interval.
TEST(PngDeflate, ZerosPushedAsACountGiveTheSameStream) {
    Bytes input = screen_like(400'000, 10);
    input.insert(input.begin() + 100'000, 300'000, 0);
    input.insert(input.end(), 5'553, 0);
    png::Deflater bytes, counted;
    bytes.push(input);
    for (std::size_t at = 0; at < input.size();) {
        std::size_t end = at;
        while (end < input.size() && (input[end] == 0) == (input[at] == 0)) ++end;
        if (input[at] == 0) counted.push_zeros(end - at);
        else counted.push(std::span(input).subspan(at, end - at));
        at = end;
    }
    EXPECT_EQ(counted.adler(), bytes.adler());
    bytes.finish();
    counted.finish();
    EXPECT_EQ(counted.out(), bytes.out());
    const auto back = inflate_all(counted.out(), input.size());
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(*back, input);
}

// A stream cut into parts compressed apart (as the PNG writer's threads do): the parts simply
// follow each other and, with the checksums joined at the end, inflate to the whole input,
// wherever the cuts fall (also with an empty part and with parts of noise).
TEST(PngDeflate, PartsCompressedApartJoinIntoOneStream) {
    const Bytes screen = screen_like(1'000'000, 6), random = noise(200'000, 7);
    const struct {
        const char* name;
        const Bytes& input;
        std::vector<std::size_t> cuts;
    } cases[] = {
        {"two halves", screen, {500'000}},
        {"four parts, one of them empty", screen, {1, 400'000, 400'000}},
        {"noise in three parts", random, {65'535, 131'072}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::size_t> bounds = {0};
        bounds.insert(bounds.end(), c.cuts.begin(), c.cuts.end());
        bounds.push_back(c.input.size());
        Bytes stream;
        std::uint32_t adler = 1;
        for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
            const png::Part part = i == 0                   ? png::Part::first
                                   : i + 2 == bounds.size() ? png::Part::last
                                                            : png::Part::middle;
            png::Deflater deflater(part);
            const auto piece = std::span(c.input).subspan(bounds[i], bounds[i + 1] - bounds[i]);
            deflater.push(piece);
            deflater.finish();
            stream.insert(stream.end(), deflater.out().begin(), deflater.out().end());
            adler = i == 0 ? deflater.adler() : png::adler32_combine(adler, deflater.adler(), piece.size());
        }
        for (int shift = 24; shift >= 0; shift -= 8) stream.push_back(static_cast<std::uint8_t>(adler >> shift));
        const auto back = inflate_all(stream, c.input.size());
        ASSERT_TRUE(back.has_value()) << back.error();
        EXPECT_EQ(*back, c.input);
    }
}

// The chains count stream positions in 32 bits and renumber them as a stream grows; matches that
// reach back across the renumbering must still be found and still be right. 300 MiB of a
// repeated stretch of noise, inflated piece by piece against the same pattern.
TEST(PngDeflate, AStreamOfHundredsOfMegabytesKeepsItsMatches) {
    const Bytes stretch = noise(1000, 12);
    const std::size_t total = std::size_t{300} << 20;
    png::Deflater deflater;
    Bytes stream;
    Bytes piece;
    for (std::size_t at = 0; at < total; at += piece.size()) {
        piece.clear();
        for (std::size_t i = 0; i < 64 * 1024 && at + i < total; ++i)
            piece.push_back(stretch[(at + i) % stretch.size()]);
        deflater.push(piece);
        stream.insert(stream.end(), deflater.out().begin(), deflater.out().end());
        deflater.out().clear();
    }
    deflater.finish();
    stream.insert(stream.end(), deflater.out().begin(), deflater.out().end());
    EXPECT_LT(stream.size(), total / 100) << "matches were lost";

    z_stream z{};
    ASSERT_EQ(inflateInit(&z), Z_OK);
    z.next_in = stream.data();
    z.avail_in = static_cast<uInt>(stream.size());
    Bytes out(1 << 20);
    std::size_t produced = 0, wrong = 0;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        result = inflate(&z, Z_NO_FLUSH);
        const std::size_t n = out.size() - z.avail_out;
        for (std::size_t i = 0; i < n; ++i) wrong += out[i] != stretch[(produced + i) % stretch.size()];
        produced += n;
    }
    inflateEnd(&z);
    EXPECT_EQ(result, Z_STREAM_END);
    EXPECT_EQ(produced, total);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
