#include "storage/qr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "native/text.hpp"

namespace {

using Rows = std::vector<std::string>;

// "Korvida QR 한글" (UTF-8), version 2-M, as libqrencode makes it; '#' is a dark module.
const Rows text_rows{
    "#######.###.#.###.#######", "#.....#....####...#.....#", "#.###.#.#..#..###.#.###.#",
    "#.###.#..#.##.#...#.###.#", "#.###.#.....#####.#.###.#", "#.....#.##.#...#..#.....#",
    "#######.#.#.#.#.#.#######", "..........#.#.#..........", "#.#...##..#.###....#..#.#",
    "##.#...####..###.#.#...##", "##..###.#...#...###.##..#", "....#....##..#.#..#..#.##",
    ".#....##.#####..###.#....", ".#.##...##..#..##.##.#..#", "###.#.#####.###.######..#",
    ".....#..##.##.#.#....#.##", "##.##.#.#....##.######.#.", "........#.#..####...#.#..",
    "#######.#.##...##.#.#.#.#", "#.....#..##..#..#...##.#.", "#.###.#....###..######.##",
    "#.###.#.....#..#.##.##.#.", "#.###.#.##..###.##.######", "#.....#..#.##.##.###.#...",
    "#######.###..###..####..#",
};

// Bytes starting 0xFF 0xFE (not UTF-8), version 1-M.
const Rows binary_rows{
    "#######.##....#######", "#.....#.##.##.#.....#", "#.###.#.##..#.#.###.#", "#.###.#...##..#.###.#",
    "#.###.#.#..##.#.###.#", "#.....#...#...#.....#", "#######.#.#.#.#######", ".........##..........",
    "#..#######.#.#..#.###", "#...##..#..##.##.#.#.", "...##.###..##....#.#.", "##.#.#..#.#.##.######",
    "..#####.##.##..####..", "........#.#.##..#.#..", "#######.##.#....#.#.#", "#.....#.#.....#..####",
    "#.###.#.##....#.##...", "#.###.#.#.#.###..##..", "#.###.#...####..##.##", "#.....#...###..#.####",
    "#######.#.#.##.#.....",
};

// "QRコード読み取り" from Shift JIS input, version 2-M, as libqrencode makes it for a Japanese text:
// Kanji segments around the letters.
const Rows japanese_rows{
    "#######..#..##..#.#######", "#.....#.#..##.###.#.....#", "#.###.#....####.#.#.###.#",
    "#.###.#...##.###..#.###.#", "#.###.#.##.##.#...#.###.#", "#.....#..#.###....#.....#",
    "#######.#.#.#.#.#.#######", "..........#####.#........", "#.#.#.#..##...###...#..#.",
    "###..#.##..##.##.#.#.#.#.", "...#..###.#.##..###...#..", ".##.#...#.#....#..#.#..##",
    "###.###.##.##.....#.##..#", "..#..#...#.###.###.#.#...", "#.##.###..###.###..##.###",
    ".#...#..#...###..##...#..", "#..#.####.##..#.#####.#.#", "........#..#..###...###..",
    "#######...#..#..#.#.#####", "#.....#..#.#...##...##.##", "#.###.#.###.#..######.#.#",
    "#.###.#..#.###....#.##.#.", "#.###.#.#..##.#.....#.#.#", "#.....#...#.###..###...#.",
    "#######.####..#....#...##",
};

// White RGBA image with each code drawn left to right at 4 pixels per module (coloured ink,
// so the greyscale conversion matters), with a 4-module quiet zone.
image::Image draw(const std::vector<Rows>& codes) {
    const std::uint32_t module = 4;
    const std::uint32_t cell = 36 * module;
    image::Image img = image::blank(static_cast<std::uint32_t>(codes.size()) * cell, cell);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = 255;
    for (std::size_t c = 0; c < codes.size(); ++c) {
        for (std::size_t y = 0; y < codes[c].size(); ++y) {
            for (std::size_t x = 0; x < codes[c][y].size(); ++x) {
                if (codes[c][y][x] != '#') continue;
                for (std::uint32_t dy = 0; dy < module; ++dy)
                    for (std::uint32_t dx = 0; dx < module; ++dx) {
                        const auto px = static_cast<std::uint32_t>(c * cell + (4 + x) * module + dx);
                        const auto py = static_cast<std::uint32_t>((4 + y) * module + dy);
                        std::uint8_t* p = img.pixels.data() + image::offset(img, px, py);
                        p[0] = 20, p[1] = 30, p[2] = 90;
                    }
            }
        }
    }
    return img;
}

Rows damaged(Rows rows) {
    for (std::size_t y = 8; y < rows.size(); ++y)
        for (std::size_t x = 9; x < rows[y].size(); ++x) rows[y][x] = '.';
    return rows;
}

std::string not_text() { return native::korean() ? "QR 데이터가 텍스트 형식이 아닙니다." : "This QR code does not contain UTF-8 text."; }
std::string not_found() { return native::korean() ? "이미지에서 QR 코드를 찾지 못했습니다." : "No QR code found in the image."; }

TEST(StorageQr, ReturnsTheTextOfTheCode) {
    EXPECT_EQ(storage::qr(draw({text_rows})), "Korvida QR \xED\x95\x9C\xEA\xB8\x80");
}

TEST(StorageQr, AJapaneseCodeReadsAsItsText) {
    EXPECT_EQ(storage::qr(draw({japanese_rows})),
              "QR\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89\xE8\xAA\xAD\xE3\x81\xBF\xE5\x8F\x96\xE3\x82\x8A");
}

TEST(StorageQr, AnUnreadableFirstCodeGivesTheSecondText) {
    EXPECT_EQ(storage::qr(draw({damaged(text_rows), text_rows})), "Korvida QR \xED\x95\x9C\xEA\xB8\x80");
}

TEST(StorageQr, ANonUtf8FirstCodeGivesTheMessageEvenIfTextFollows) {
    const auto result = storage::qr(draw({binary_rows, text_rows}));
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), not_text());
}

TEST(StorageQr, NoReadableCodeGivesTheNotFoundMessage) {
    for (const image::Image& img : {draw({}), draw({damaged(text_rows)}), image::blank(0, 0), image::Image{3, 3, {}}}) {
        const auto result = storage::qr(img);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), not_found());
    }
}

}  // namespace
