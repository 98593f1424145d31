// The QR reader on whole images: symbols made by libqrencode and drawn the ways screens show
// them, read back to their exact bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "qr/qr_reader.hpp"
#include "qr_encode.hpp"

namespace {

using qr_fixture::Grey;
using qr_fixture::Matrix;
using qr_fixture::Placement;

// Built from iterators, so NUL bytes inside the data are kept and compared.
std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// An image without a code gives nullopt, which stays distinct from a code with empty text. The
// utf8 flag is dropped here; tests that check it call qr::read themselves.
std::optional<std::string> read_text(const Grey& image) {
    const auto code = qr::read(image.pixels, image.width, image.height);
    if (!code) return std::nullopt;
    return as_text(code->bytes);
}

// A canvas just large enough for the symbol at any rotation, the symbol centred at an offset
// that does not fall on the pixel grid.
Grey scene(const Matrix& m, double module, double degrees = 0, bool smooth = true, std::uint8_t background = 255) {
    // The 8 extra modules are a quiet zone of 4 on each side, and 1.45 is just above the square
    // root of 2, so the symbol's diagonal fits at 45 degrees. For version 4 (33 modules) at 4
    // pixels, 41 * 4 * 1.45 + 24 = 261.8, cut to a canvas of 261 pixels; the diagonal needs about
    // 232.
    const double side = (m.size + 8) * module * 1.45 + 24;
    Grey image = qr_fixture::canvas(static_cast<std::uint32_t>(side), static_cast<std::uint32_t>(side), background);
    Placement p;
    p.centre_x = side / 2 + 0.3;
    p.centre_y = side / 2 - 0.2;
    p.module = module;
    p.degrees = degrees;
    p.smooth = smooth;
    qr_fixture::draw(image, m, p);
    return image;
}

// A URL that fits the smallest symbols at every level and fills a fair part of larger ones.
std::string sample_text(int version) {
    // The short form has 13 characters, within the 14 bytes of version 1 at level M. The long form
    // has 38 for version 3, where level M holds 42, so lengthening either text can overflow the
    // smallest symbols that use it.
    if (version <= 2) return "example.com/" + std::to_string(version);
    return "https://example.com/item/" + std::to_string(version) + "?q=Qr%20code";
}

struct Layout {
    const char* name;
    int version;
    QRecLevel level;
    double module;
    double degrees;
    bool smooth;
};

class QrScreens : public testing::TestWithParam<Layout> {};

TEST_P(QrScreens, ReadsTheExactText) {
    const Layout& l = GetParam();
    const std::string text = sample_text(l.version);
    const Matrix m = qr_fixture::encode(text, l.version, l.level);
    // An encoder may move to a larger version when the text does not fit. Checking the size, 45
    // modules for version 7, makes sure that the version named in the row is the one being read.
    ASSERT_EQ(m.size, 17 + 4 * l.version);
    EXPECT_EQ(read_text(scene(m, l.module, l.degrees, l.smooth)), text);
}

// The rows run from version 1 to 40, on both sides of version 7, from which symbols carry version
// information. Module sizes such as 2.4 or 3.3 pixels make module edges fall at changing positions
// within a pixel, and the 23.7-pixel row checks that finders are also found when they are large.
INSTANTIATE_TEST_SUITE_P(
    Symbols, QrScreens,
    testing::Values(
        Layout{"v2_L_2px", 2, QR_ECLEVEL_L, 2, 0, false}, Layout{"v3_M_2px_smooth", 3, QR_ECLEVEL_M, 2, 0, true},
        Layout{"v4_Q_2_4px", 4, QR_ECLEVEL_Q, 2.4, 0, true}, Layout{"v5_H_3px", 5, QR_ECLEVEL_H, 3, 0, false},
        Layout{"v6_M_2_6px", 6, QR_ECLEVEL_M, 2.6, 0, true}, Layout{"v7_L_2px", 7, QR_ECLEVEL_L, 2, 0, true},
        Layout{"v9_H_3_3px", 9, QR_ECLEVEL_H, 3.3, 0, true}, Layout{"v12_Q_2_2px", 12, QR_ECLEVEL_Q, 2.2, 0, true},
        Layout{"v17_M_2px", 17, QR_ECLEVEL_M, 2, 0, true},
        Layout{"v22_L_2_5px_nearest", 22, QR_ECLEVEL_L, 2.5, 0, false},
        Layout{"v27_H_2px", 27, QR_ECLEVEL_H, 2, 0, true}, Layout{"v33_Q_2_3px", 33, QR_ECLEVEL_Q, 2.3, 0, true},
        Layout{"v40_L_2px", 40, QR_ECLEVEL_L, 2, 0, true}, Layout{"v40_H_2px_nearest", 40, QR_ECLEVEL_H, 2, 0, false},
        Layout{"v1_M_large_modules", 1, QR_ECLEVEL_M, 23.7, 0, true},
        Layout{"v10_Q_large_modules", 10, QR_ECLEVEL_Q, 9.5, 0, true},
        Layout{"v3_rotated_90", 3, QR_ECLEVEL_M, 3, 90, true},
        Layout{"v8_rotated_180", 8, QR_ECLEVEL_Q, 2.5, 180, true},
        Layout{"v14_rotated_270", 14, QR_ECLEVEL_L, 2, 270, true}, Layout{"v5_tilted_7", 5, QR_ECLEVEL_M, 3, 7, true},
        Layout{"v11_tilted_minus_12", 11, QR_ECLEVEL_H, 3, -12, true},
        Layout{"v25_tilted_4", 25, QR_ECLEVEL_M, 2.5, 4, true}, Layout{"v4_turned_45", 4, QR_ECLEVEL_L, 4, 45, true}),
    [](const testing::TestParamInfo<Layout>& instance) { return std::string(instance.param.name); });

// The mask is 0 to 7 in the rows named after one and -1 in those that ask for none. The data is a
// std::string so that the binary row can start with a NUL byte.
struct Content {
    const char* name;
    std::string data;
    qr_fixture::Mode mode;
    int mask;
    bool utf8;
};

class QrContents : public testing::TestWithParam<Content> {};

TEST_P(QrContents, ComeBackAsTheirBytes) {
    const Content& c = GetParam();
    const Matrix m = qr_fixture::encode(c.data, 0, QR_ECLEVEL_M, c.mode, c.mask);
    // The size is left open here by version 0, so the only demand is that there is a symbol to
    // draw.
    ASSERT_GT(m.size, 0);
    // scene() has no random part, so the three calls give equal images and the width and height
    // match the pixels. The temporary images live until the end of the full expression, which
    // keeps the pixels valid while read() runs.
    const auto code = qr::read(scene(m, 3).pixels, scene(m, 3).width, scene(m, 3).height);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(as_text(code->bytes), c.data);
    EXPECT_EQ(code->utf8, c.utf8);
}

// The 41 digits leave a last group of two after 13 groups of three, and the 23 alphanumeric
// characters leave a single one after 11 pairs, so the shorter final groups are read too. That
// text also holds all nine characters of the mode that are neither digits nor letters. The last
// eight rows cover the eight mask patterns.
INSTANTIATE_TEST_SUITE_P(
    Segments, QrContents,
    testing::Values(
        Content{"numeric", "31415926535897932384626433832795028841971", qr_fixture::Mode::automatic, -1, true},
        Content{"alphanumeric", "HELLO WORLD $%*+-./: 42", qr_fixture::Mode::automatic, -1, true},
        Content{"mixed_segments", "ABC123456789012345xyz", qr_fixture::Mode::automatic, -1, true},
        Content{"utf8_korean", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4 QR \xED\x85\x8D\xEC\x8A\xA4\xED\x8A\xB8",
                qr_fixture::Mode::automatic, -1, true},
        Content{"binary_bytes", std::string("\x00\xFF\x80\x7F\xC0", 5), qr_fixture::Mode::bytes, -1, false},
        Content{"mask_0", "mask zero", qr_fixture::Mode::bytes, 0, true},
        Content{"mask_1", "mask one", qr_fixture::Mode::bytes, 1, true},
        Content{"mask_2", "mask two", qr_fixture::Mode::bytes, 2, true},
        Content{"mask_3", "mask three", qr_fixture::Mode::bytes, 3, true},
        Content{"mask_4", "mask four", qr_fixture::Mode::bytes, 4, true},
        Content{"mask_5", "mask five", qr_fixture::Mode::bytes, 5, true},
        Content{"mask_6", "mask six", qr_fixture::Mode::bytes, 6, true},
        Content{"mask_7", "mask seven", qr_fixture::Mode::bytes, 7, true}),
    [](const testing::TestParamInfo<Content>& instance) { return std::string(instance.param.name); });

TEST(QrReader, EciDesignatorIsSkipped) {
    // Under ECI 26 the bytes are UTF-8 already, so they have to come back unchanged, with nothing
    // of the designator left in front of them.
    const std::string text = "\xCE\xB1\xCE\xB2\xCE\xB3";  // UTF-8, ECI 26
    const Matrix m = qr_fixture::encode_eci(text, 26, 0, QR_ECLEVEL_L);
    EXPECT_EQ(read_text(scene(m, 3)), text);
}

// The symbols are encoded while the parameter list is built, before the test body runs, so a
// symbol that could not be made shows up only at the size check in the test.
struct Charset {
    const char* name;
    qr_fixture::Matrix symbol;
    std::string expected;  // the code's text, or its bytes where no character set applies
    bool utf8;
};

class QrCharsets : public testing::TestWithParam<Charset> {};

// Kanji segments and byte segments under a character set's ECI read as UTF-8 text; bytes that no
// designator explains are read in the set they look like (UTF-8, Shift JIS or ISO-8859-1), and
// keep their values where they are no text (binary data) or a designator names binary data.
TEST_P(QrCharsets, ReadAsUtf8WhereTheCodeNamesTheSet) {
    const Charset& c = GetParam();
    ASSERT_GT(c.symbol.size, 0);
    const Grey image = scene(c.symbol, 3);
    const auto code = qr::read(image.pixels, image.width, image.height);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(as_text(code->bytes), c.expected);
    EXPECT_EQ(code->utf8, c.utf8);
}

// The Kanji row uses both code ranges that the mode packs into 13 bits: 935F - 8140 = 121F and
// E4AA - C140 = 236A, then high byte * C0 + low byte gives 0D9F and 1AAA. Shift JIS and Latin-1
// each appear with and without a designator, and "caf\xE9" has to give the same text both ways.
// The two binary rows expect their bytes back and no UTF-8 flag, one by guessing and one by ECI
// 899.
INSTANTIATE_TEST_SUITE_P(
    Sets, QrCharsets,
    testing::Values(
        Charset{"kanji_segment",
                qr_fixture::encode("\x93\x5F\xE4\xAA\x88\xEA", 0, QR_ECLEVEL_M, qr_fixture::Mode::kanji),
                "\xE7\x82\xB9\xE8\x8C\x97\xE4\xB8\x80", true},
        // "QRコード読み取り 2024" as a Japanese encoder splits it: Kanji, byte and numeric segments.
        Charset{
            "japanese_mixed_segments",
            qr_fixture::encode("\x51\x52\x83\x52\x81\x5B\x83\x68\x93\xC7\x82\xDD\x8E\xE6\x82\xE8\x20\x32\x30\x32\x34",
                               0, QR_ECLEVEL_M, qr_fixture::Mode::automatic_kanji),
            "QR\xE3\x82\xB3\xE3\x83\xBC\xE3\x83\x89\xE8\xAA\xAD\xE3\x81\xBF\xE5\x8F\x96\xE3\x82\x8A 2024", true},
        Charset{"shift_jis_eci", qr_fixture::encode_eci("\x82\xA0\x82\xA2", 20, 0, QR_ECLEVEL_M),
                "\xE3\x81\x82\xE3\x81\x84", true},
        Charset{"latin1_eci", qr_fixture::encode_eci("caf\xE9", 3, 0, QR_ECLEVEL_M), "caf\xC3\xA9", true},
        Charset{"korean_eci", qr_fixture::encode_eci("\xC7\xD1\xB1\xDB", 30, 0, QR_ECLEVEL_M),
                "\xED\x95\x9C\xEA\xB8\x80", true},
        Charset{"latin1_without_eci", qr_fixture::encode("caf\xE9", 0, QR_ECLEVEL_M, qr_fixture::Mode::bytes),
                "caf\xC3\xA9", true},
        // "こんにちは世界" in Shift JIS as one byte segment, as encoders that know no Kanji mode write it.
        Charset{"shift_jis_without_eci",
                qr_fixture::encode("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x90\xA2\x8A\x45", 0, QR_ECLEVEL_M,
                                   qr_fixture::Mode::bytes),
                "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF\xE4\xB8\x96\xE7\x95\x8C", true},
        Charset{"binary_without_eci",
                qr_fixture::encode(std::string("\xFF\xFE\x00\x01", 4), 0, QR_ECLEVEL_M, qr_fixture::Mode::bytes),
                std::string("\xFF\xFE\x00\x01", 4), false},
        Charset{"binary_eci", qr_fixture::encode_eci("\xFF\xFE", 899, 0, QR_ECLEVEL_M), "\xFF\xFE", false}),
    [](const testing::TestParamInfo<Charset>& instance) { return std::string(instance.param.name); });

// The module size is the one drawn before rescaling; what the reader sees is module * rescale, as
// in 3 * 0.7 = 2.1 or 2 * 1.7 = 3.4 pixels.
struct Degradation {
    const char* name;
    double module;
    double blur;
    int noise;
    double rescale;  // 1: none
};

class QrDegraded : public testing::TestWithParam<Degradation> {};

TEST_P(QrDegraded, StillReads) {
    const Degradation& d = GetParam();
    const std::string text = sample_text(6);
    const Matrix m = qr_fixture::encode(text, 6, QR_ECLEVEL_M);
    Grey image = scene(m, d.module);
    // Rescaling comes first so that the blur is measured in pixels of the final image, and noise
    // comes last so that neither step smooths it away.
    if (d.rescale != 1) image = qr_fixture::resample(image, d.rescale);
    if (d.blur > 0) qr_fixture::blur(image, d.blur);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(11);
    if (d.noise > 0) qr_fixture::noise(image, d.noise, random);
    EXPECT_EQ(read_text(image), text);
}

INSTANTIATE_TEST_SUITE_P(
    Images, QrDegraded,
    testing::Values(Degradation{"blur_at_3px", 3, 0.9, 0, 1}, Degradation{"blur_at_2px", 2, 0.6, 0, 1},
                    Degradation{"noise", 3, 0, 40, 1}, Degradation{"blur_and_noise", 4, 1.2, 25, 1},
                    Degradation{"shrunk_to_2_1px", 3, 0, 0, 0.7}, Degradation{"shrunk_to_2_6px", 4, 0, 0, 0.65},
                    Degradation{"enlarged_bilinear", 2, 0, 0, 1.7}),
    [](const testing::TestParamInfo<Degradation>& instance) { return std::string(instance.param.name); });

struct Shot {
    const char* name;
    int version;
    qr_fixture::Camera camera;
};

class QrCamera : public testing::TestWithParam<Shot> {};

// Paper codes photographed at an angle, beyond what one map from the three finders can follow:
// strong foreshortening, and lens distortion that bends a large symbol's rows.
TEST_P(QrCamera, ReadsTheExactText) {
    // The text and the symbol both follow from the version, so a row needs nothing but its camera.
    // No check of the symbol's size is made here.
    const Shot& shot = GetParam();
    const std::string text = sample_text(shot.version);
    const qr_fixture::Photo photo(qr_fixture::encode(text, shot.version, QR_ECLEVEL_M), shot.camera);
    EXPECT_EQ(read_text(photo.image()), text);
}

// Camera members that a row leaves out keep their defaults. The designated initialisers have to
// follow the order in which Camera declares its members.
INSTANTIATE_TEST_SUITE_P(
    Images, QrCamera,
    testing::Values(Shot{"foreshortened_version_3", 3, {.module = 4, .tilt = 30, .distance = 1}},
                    Shot{"tilted_and_turned_version_5", 5, {.module = 4, .tilt = 25, .turn = 20, .distance = 1.3}},
                    Shot{"foreshortened_version_10", 10, {.module = 3.5, .tilt = 30, .distance = 1.3}},
                    Shot{"lens_distortion_version_10", 10, {.module = 3, .tilt = 20, .barrel = 0.08}},
                    Shot{"lens_distortion_version_25", 25, {.module = 3, .tilt = 10, .barrel = 0.06}}),
    [](const testing::TestParamInfo<Shot>& instance) { return std::string(instance.param.name); });

// The dark grey is not listed because it is derived from light and ratio. As in the degraded
// images, module is the size before rescaling: 4 * 0.8 = 3.2 and 2 * 1.3 = 2.6 pixels.
struct Faint {
    const char* name;
    double ratio;        // light over dark, as contrast checkers measure it
    std::uint8_t light;  // the code's light modules and quiet zone, a panel on a white page
    double module;
    double blur;
    double rescale;  // 1: none
    bool beside_text;
};

class QrFaint : public testing::TestWithParam<Faint> {};

// Grey-on-grey codes a phone still reads from a screen: below the contrast that the ordinary
// thresholds take for flat, on panels of any grey, next to black text, softened as screenshots
// soften them.
TEST_P(QrFaint, GreyOnGreyCodesRead) {
    const Faint& f = GetParam();
    const std::string text = sample_text(5);
    const Matrix m = qr_fixture::encode(text, 5, QR_ECLEVEL_M);
    Grey image = qr_fixture::canvas(380, 300, 255);
    std::mt19937 random(7);
    // The text is laid down before the symbol, so the panel covers it instead of being written
    // over, and full black stays in the image next to the faint greys.
    if (f.beside_text) qr_fixture::clutter(image, random);
    Placement p;
    p.centre_x = 190.3;
    p.centre_y = 149.8;
    p.module = f.module;
    p.light = f.light;
    // The contrast is set only through the symbol's two greys, while the page around the panel
    // remains at 255. A reader that takes its threshold from the whole image would therefore see
    // the panel as nearly flat.
    p.dark = qr_fixture::darker(f.light, f.ratio);
    qr_fixture::draw(image, m, p);
    if (f.rescale != 1) image = qr_fixture::resample(image, f.rescale);
    if (f.blur > 0) qr_fixture::blur(image, f.blur);
    // The greys are widened to int because a std::uint8_t would be streamed as a character.
    EXPECT_EQ(read_text(image), text) << "dark " << int{p.dark} << " on " << int{p.light};
}

INSTANTIATE_TEST_SUITE_P(Images, QrFaint,
                         testing::Values(Faint{"ratio_1_5_on_white", 1.5, 255, 3, 0, 1, false},
                                         Faint{"ratio_1_3_on_light_grey", 1.3, 200, 3, 0, 1, false},
                                         Faint{"ratio_1_2_on_mid_grey", 1.2, 150, 4, 0, 1, false},
                                         Faint{"ratio_1_2_on_dark_grey", 1.2, 100, 4, 0, 1, false},
                                         Faint{"ratio_1_2_at_2px", 1.2, 230, 2, 0, 1, false},
                                         Faint{"ratio_1_3_beside_black_text", 1.3, 210, 3, 0, 1, true},
                                         Faint{"ratio_1_5_beside_black_text_at_2px", 1.5, 190, 2, 0, 1, true},
                                         Faint{"ratio_1_3_blurred", 1.3, 220, 3, 0.7, 1, false},
                                         Faint{"ratio_1_3_shrunk", 1.3, 255, 4, 0, 0.8, false},
                                         Faint{"ratio_1_5_enlarged", 1.5, 255, 2, 0, 1.3, false}),
                         [](const testing::TestParamInfo<Faint>& instance) {
    return std::string(instance.param.name);
});

TEST(QrReader, AWashedOutPageReads) {
    // Black text and a black-on-white code, the whole page then faded to 1.4:1.
    std::mt19937 random(8);
    Grey image = qr_fixture::canvas(380, 300, 255);
    qr_fixture::clutter(image, random);
    const std::string text = sample_text(4);
    Placement p;
    p.centre_x = 200;
    p.centre_y = 150;
    p.module = 3;
    qr_fixture::draw(image, qr_fixture::encode(text, 4, QR_ECLEVEL_Q), p);
    // Fading comes after everything is drawn, so page, text and code are squeezed into the same
    // narrow range. In the grey-on-grey cases above, by contrast, the page and any text keep their
    // full black and white.
    qr_fixture::fade(image, qr_fixture::darker(240, 1.4), 240);
    EXPECT_EQ(read_text(image), text);
}

// A symbol's three finders with their separators around random modules: only error
// correction tells it from a code.
Matrix fake_symbol(std::mt19937& random) {
    Matrix m;
    // 25 modules is the size of a version 2 symbol, so the size alone does not rule the fake out.
    m.size = 25;
    m.dark.resize(25 * 25);
    for (auto& d : m.dark) d = static_cast<std::uint8_t>(random() % 2);
    // These are the top left corners of the finders; 18 = 25 - 7 puts the far ones flush with the
    // edge. The loops run from -1 to 7 to cover the 7 by 7 finder and the separator around it.
    for (const auto& [cx, cy] : {std::pair{0, 0}, std::pair{18, 0}, std::pair{0, 18}})
        for (int v = -1; v <= 7; ++v)
            for (int u = -1; u <= 7; ++u) {
                const int x = cx + u;
                const int y = cy + v;
                // Separator modules on the outer sides fall outside the symbol, for example u = -1
                // at cx = 0 or u = 7 at cx = 18, and have no place in the array.
                if (x < 0 || y < 0 || x >= 25 || y >= 25) continue;
                // ring is the distance from the finder's edge: -1 for the separator, 0 for the
                // dark border, 1 for the light ring, 2 and 3 for the dark centre. At u = 3, v = 1
                // the minimum of 3, 1, 3 and 5 is 1, so the module is light.
                const int ring = std::min({u, v, 6 - u, 6 - v});
                m.dark[static_cast<std::size_t>(y * 25 + x)] = ring == 0 || ring >= 2 ? 1 : 0;
            }
    return m;
}

TEST(QrReader, FaintPatternsWithoutCodesReadAsNone) {
    // What faint thresholds might take for codes, drawn in black on white and then faded: text,
    // grids, checkers, finder-like squares, and finders around random modules.
    constexpr std::uint32_t w = 400;
    constexpr std::uint32_t h = 300;
    // One generator feeds the text, the fake symbols and the decoy squares in turn, so adding or
    // moving a draw changes all the pictures made after it.
    std::mt19937 random(9);
    // dark is called with signed pixel coordinates and decides which pixels turn black on a white
    // page; each pattern below is one such rule.
    auto pattern = [&](auto dark) {
        Grey image = qr_fixture::canvas(w, h, 255);
        for (std::uint32_t y = 0; y < h; ++y)
            for (std::uint32_t x = 0; x < w; ++x)
                if (dark(static_cast<int>(x), static_cast<int>(y))) image.pixels[y * w + x] = 0;
        return image;
    };
    Grey text = qr_fixture::canvas(w, h, 255);
    qr_fixture::clutter(text, random);
    Grey fakes = qr_fixture::canvas(w, h, 255);
    for (int i = 0; i < 4; ++i) {
        Placement p;
        // i % 2 picks the column and i / 2, an integer division, the row: the centres are (100,
        // 75), (300, 75), (100, 225) and (300, 225). Module size grows from 2 to 5 pixels and the
        // turn from 0 to 15 degrees along with i.
        p.centre_x = 100 + 200 * (i % 2);
        p.centre_y = 75 + 150 * (i / 2);
        p.module = 2 + i;
        p.degrees = 5.0 * i;
        qr_fixture::draw(fakes, fake_symbol(random), p);
    }
    const std::pair<const char*, Grey> images[] = {
        {"text", text},
        {"grid", pattern([](int x, int y) { return x % 9 == 0 || y % 9 == 0; })},
        {"fine_checker", pattern([](int x, int y) { return (x / 2 + y / 2) % 2 == 0; })},
        {"coarse_checker", pattern([](int x, int y) { return (x / 7 + y / 7) % 2 == 0; })},
        {"finder_squares", qr_fixture::decoys(random, w, h, 80, 5)},
        {"finders_around_random_modules", fakes},
    };
    for (const auto& [name, image] : images) {
        // The two ratios are the lowest and the highest at which the grey-on-grey codes have to be
        // read, so loosening the thresholds for those codes is checked here against false finds.
        for (const double ratio : {1.2, 1.5}) {
            // fade() changes its argument, so each ratio starts from a fresh copy of the
            // full-contrast picture.
            Grey faded = image;
            qr_fixture::fade(faded, qr_fixture::darker(200, ratio), 200);
            EXPECT_TRUE(qr::read_all(faded.pixels, faded.width, faded.height).empty())
                << name << " at " << ratio << ":1";
        }
    }
}

TEST(QrReader, LightOnDarkCodesRead) {
    const std::string text = sample_text(4);
    const Matrix m = qr_fixture::encode(text, 4, QR_ECLEVEL_M);
    // The canvas has the same grey as the symbol's light modules, so the quiet zone runs on into
    // the background. Placement's dark and light only name the two kinds of module; here the dark
    // ones are painted brighter.
    Grey image = qr_fixture::canvas(260, 260, 20);
    Placement p;
    p.centre_x = 130;
    p.centre_y = 130;
    p.module = 5;
    p.dark = 235;
    p.light = 20;
    qr_fixture::draw(image, m, p);
    EXPECT_EQ(read_text(image), text);
}

TEST(QrReader, ReadsOnABusyBackgroundWithLittleQuietZone) {
    std::mt19937 random(3);
    Grey image = qr_fixture::canvas(640, 400, 255);
    // The clutter goes in first, as text drawn after the symbol would damage it. With quiet = 1 it
    // can come within one module of the finders, where the QR standard asks for four.
    qr_fixture::clutter(image, random);
    const std::string text = sample_text(5);
    const Matrix m = qr_fixture::encode(text, 5, QR_ECLEVEL_Q);
    Placement p;
    p.centre_x = 400.5;
    p.centre_y = 190;
    p.module = 3;
    p.quiet = 1;
    qr_fixture::draw(image, m, p);
    EXPECT_EQ(read_text(image), text);
}

// Each code gets a slot 70 modules wide and 60 high and sits at its centre; at 3 pixels the
// centres are x = 105, 315, 525 and y = 90. With quiet zones of four modules, symbols up to
// version 8 fit, 49 + 8 = 57 modules. All symbols share one module size.
Grey several(const std::vector<Matrix>& codes, double module) {
    const auto count = static_cast<double>(codes.size());
    Grey image = qr_fixture::canvas(static_cast<std::uint32_t>(count * 70 * module),
                                    static_cast<std::uint32_t>(60 * module), 255);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        Placement p;
        p.centre_x = (static_cast<double>(i) * 70 + 35) * module;
        p.centre_y = 30 * module;
        p.module = module;
        qr_fixture::draw(image, codes[i], p);
    }
    return image;
}

TEST(QrReader, ReadsEveryCodeOfAnImageLeftToRight) {
    const std::vector<std::string> texts{"first code", "SECOND 2", "third, with more text in it"};
    std::vector<Matrix> codes;
    for (const auto& t : texts) codes.push_back(qr_fixture::encode(t, 0, QR_ECLEVEL_M));
    const Grey image = several(codes, 3);
    const auto all = qr::read_all(image.pixels, image.width, image.height);
    // The count has to be asserted before the loop, which indexes all by the position in texts.
    // The last check ties the two entry points together: read() gives the code that read_all()
    // lists first.
    ASSERT_EQ(all.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(as_text(all[i].bytes), texts[i]);
    EXPECT_EQ(read_text(image), texts[0]);
}

// Covers a square of the symbol's modules centred on it with light paint.
void blot(Matrix& m, int side) {
    // side must not exceed the symbol's size, or from turns negative. Only dark modules change, as
    // light ones in the square already have the value 0.
    const int from = (m.size - side) / 2;
    for (int y = from; y < from + side; ++y)
        for (int x = from; x < from + side; ++x) m.dark[static_cast<std::size_t>(y * m.size + x)] = 0;
}

TEST(QrReader, DamageWithinTheCorrectionCapacityIsRepaired) {
    const std::string text = sample_text(7);
    // Level H can restore roughly 30% of the codewords. The square covers modules 15 to 28 in both
    // directions, which leaves the three finders untouched, so the test rests on error correction
    // alone.
    Matrix m = qr_fixture::encode(text, 7, QR_ECLEVEL_H);
    blot(m, 14);  // 196 of 2025 modules, spread over the blocks by interleaving
    EXPECT_EQ(read_text(scene(m, 3)), text);
}

TEST(QrReader, ACoveredFinderIsCompletedFromTheOtherTwo) {
    const char* corners[] = {"top_left", "top_right", "bottom_left"};
    for (int corner = 0; corner < 3; ++corner) {
        const std::string text = sample_text(6);
        Matrix m = qr_fixture::encode(text, 6, QR_ECLEVEL_H);
        // Paint over the finder with its separator, as a mark drawn in the editor would.
        const int x0 = corner == 1 ? m.size - 8 : 0;
        // Version 6 has 41 modules, so the far finders are cleared from 33 on. Corner 0 keeps both
        // offsets at 0, corner 1 moves x and corner 2 moves y; the fourth corner of a QR symbol
        // has no finder.
        const int y0 = corner == 2 ? m.size - 8 : 0;
        // Eight modules are the finder's seven and its separator. The format information lies in
        // row and column 8, just outside the square, and survives.
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = x0; x < x0 + 8; ++x) m.dark[static_cast<std::size_t>(y * m.size + x)] = 0;
        // Each covered corner comes with its own turn, 0, 90 or 180 degrees, so completing the
        // third finder is not tried on upright symbols only.
        EXPECT_EQ(read_text(scene(m, 3, 90.0 * corner)), text) << corners[corner];
    }
}

TEST(QrReader, DamageBeyondTheCapacityReadsAsNoCode) {
    Matrix m = qr_fixture::encode(sample_text(7), 7, QR_ECLEVEL_L);
    // 576 of 2025 modules are lost, about 28%, against the roughly 7% of codewords that level L
    // can restore. Modules 10 to 33 are covered and the finders stay whole, so the symbol can be
    // located and has to be rejected when its data is corrected.
    blot(m, 24);
    EXPECT_EQ(read_text(scene(m, 3)), std::nullopt);
}

TEST(QrReader, AnUnreadableFirstCodeGivesTheSecond) {
    Matrix broken = qr_fixture::encode("unreadable", 3, QR_ECLEVEL_L);
    // In the 29-module symbol the square spans modules 7 to 21 and misses the dark parts of the
    // finders. The first code can thus be found but not decoded, and the search has to go on to
    // the next one.
    blot(broken, 15);
    const Matrix good = qr_fixture::encode("the readable one", 3, QR_ECLEVEL_L);
    EXPECT_EQ(read_text(several({broken, good}, 3)), "the readable one");
}

TEST(QrReader, ANonUtf8FirstCodeEndsTheSearch) {
    // The length 9 is needed because of the NUL in third place, and the literal is split because
    // the "b" of "binary" would otherwise be read as a hex digit of the escape.
    const Matrix binary = qr_fixture::encode(std::string("\xFF\xFE\x00"
                                                         "binary",
                                                         9),
                                             2, QR_ECLEVEL_M, qr_fixture::Mode::bytes);
    const Matrix text = qr_fixture::encode("plain text", 2, QR_ECLEVEL_M);
    const Grey image = several({binary, text}, 3);
    const auto code = qr::read(image.pixels, image.width, image.height);
    // Unlike a damaged symbol, this one decodes, so read() has to return it with its raw bytes and
    // a false flag, although a code with plain text stands to its right.
    ASSERT_TRUE(code.has_value());
    EXPECT_FALSE(code->utf8);
    EXPECT_EQ(as_text(code->bytes), std::string("\xFF\xFE\x00"
                                                "binary",
                                                9));
}

TEST(QrReader, DarkOnLightCodesComeBeforeLightOnDarkOnes) {
    const Matrix inverted = qr_fixture::encode("light on dark", 2, QR_ECLEVEL_M);
    const Matrix normal = qr_fixture::encode("dark on light", 2, QR_ECLEVEL_M);
    // A grey between the two symbols' levels gives neither polarity the page as its own
    // background.
    Grey image = qr_fixture::canvas(420, 200, 128);
    Placement p;
    p.centre_x = 100;
    p.centre_y = 100;
    p.module = 4;
    p.dark = 240;
    p.light = 10;
    qr_fixture::draw(image, inverted, p);
    // The inverted code stands on the left, so going by position alone would return it first. The
    // expected text shows that polarity is ranked before position.
    p.centre_x = 310;
    p.dark = 10;
    p.light = 240;
    qr_fixture::draw(image, normal, p);
    EXPECT_EQ(read_text(image), "dark on light");
}

TEST(QrReader, ImagesWithoutCodesOrWithWrongBuffersReadAsNone) {
    const Grey blank = qr_fixture::canvas(300, 200, 255);
    EXPECT_EQ(read_text(blank), std::nullopt);
    std::mt19937 random(5);
    Grey busy = qr_fixture::canvas(500, 300, 255);
    qr_fixture::clutter(busy, random);
    EXPECT_EQ(read_text(busy), std::nullopt);

    const Matrix m = qr_fixture::encode("size", 1, QR_ECLEVEL_M);
    Grey image = scene(m, 4);
    // One more row than the buffer holds: the claimed size exceeds the pixels, and the reader has
    // to refuse before it indexes past the end.
    EXPECT_EQ(qr::read(image.pixels, image.width, image.height + 1), std::nullopt);
    EXPECT_EQ(qr::read(image.pixels, 0, 0), std::nullopt);
    // An empty buffer agrees with a size of 0 * 0, so comparing sizes alone would let this call
    // through; the case before it has pixels but no dimensions.
    EXPECT_EQ(qr::read({}, 0, 0), std::nullopt);
}

TEST(QrUtf8, ValidatesStrictly) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    // Each rejected sequence breaks one rule: C0 AF would spell U+002F in two bytes instead of
    // one, ED A0 80 would be U+D800, and F4 90 80 80 would be U+110000, the first value past the
    // end. Empty input counts as valid.
    const Case cases[] = {
        {"", true},
        {"ascii", true},
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},              // truncated
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // stray continuation
        {"\xFF", false},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        // PrintToString escapes the invalid bytes, which keeps the failure message readable.
        EXPECT_EQ(qr::valid_utf8(bytes), c.valid) << testing::PrintToString(c.bytes);
    }
}

}  // namespace
