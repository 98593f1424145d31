// CRC-32 and Adler-32 against zlib's (a test-only oracle) and the published check values, over
// the lengths where the fast paths change: the 8-byte CRC steps, Adler-32's 32-byte steps and
// its reduction every 5536 bytes, and sums continued across arbitrary split points or summed
// apart and joined.
#include "png/png_checksum.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string_view>
#include <vector>

namespace {

std::vector<std::uint8_t> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(n);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PngChecksum, PublishedCheckValues) {
    EXPECT_EQ(png::crc32(bytes_of("123456789")), 0xCBF43926u);
    EXPECT_EQ(png::crc32(bytes_of("IEND")), 0xAE426082u) << "the CRC every PNG file ends with";
    EXPECT_EQ(png::adler32(bytes_of("Wikipedia")), 0x11E60398u);
    EXPECT_EQ(png::crc32({}), 0u);
    EXPECT_EQ(png::adler32({}), 1u);
}

TEST(PngChecksum, AgreesWithZlibAtEveryStepBoundary) {
    const std::size_t lengths[] = {1, 7, 8, 9, 31, 32, 33, 63, 5535, 5536, 5537, 5552, 5553, 11072, 65536, 1'000'003};
    for (std::size_t n : lengths) {
        const auto data = random_bytes(n, static_cast<unsigned>(n));
        const auto size = static_cast<uInt>(n);
        EXPECT_EQ(png::crc32(data), ::crc32(0, data.data(), size)) << n << " bytes";
        EXPECT_EQ(png::adler32(data), ::adler32(1, data.data(), size)) << n << " bytes";
    }
}

// Bytes of 255 drive Adler-32's sums to their largest: the case the reduction interval exists for.
TEST(PngChecksum, AdlerOfTheLargestBytesDoesNotOverflow) {
    const std::vector<std::uint8_t> ones(200'000, 0xFF);
    EXPECT_EQ(png::adler32(ones), ::adler32(1, ones.data(), static_cast<uInt>(ones.size())));
}

TEST(PngChecksum, SumsContinueAcrossPieces) {
    const auto data = random_bytes(100'000, 5);
    const std::span<const std::uint8_t> all(data);
    std::mt19937 rng(9);
    for (int round = 0; round < 50; ++round) {
        std::uint32_t crc = 0, adler = 1;
        for (std::size_t at = 0; at < data.size();) {
            const std::size_t n = std::min<std::size_t>(rng() % 9000, data.size() - at);
            crc = png::crc32(all.subspan(at, n), crc);
            adler = png::adler32(all.subspan(at, n), adler);
            at += n;
        }
        EXPECT_EQ(crc, png::crc32(all)) << "round " << round;
        EXPECT_EQ(adler, png::adler32(all)) << "round " << round;
    }
}

// Pieces summed on their own and joined give the sum of the whole, also where the sums wrap at
// the modulus (long pieces of 255) and where a piece is empty.
TEST(PngChecksum, AdlerOfPiecesSummedApartJoins) {
    const auto noise = random_bytes(300'000, 11);
    const std::vector<std::uint8_t> ones(300'000, 0xFF);
    for (const auto* data : {&noise, &ones}) {
        const std::span<const std::uint8_t> all(*data);
        for (const std::size_t cut :
             {std::size_t{0}, std::size_t{1}, std::size_t{65'521}, std::size_t{150'000}, all.size()}) {
            const std::uint32_t joined =
                png::adler32_combine(png::adler32(all.first(cut)), png::adler32(all.subspan(cut)), all.size() - cut);
            EXPECT_EQ(joined, png::adler32(all)) << "cut at " << cut;
        }
    }
}

}  // namespace
