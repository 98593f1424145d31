// Character sets of QR data: the ECI numbers that name them and their conversion to UTF-8,
// checked against characters that the published code tables fix (first, last and typical codes of
// each set, so that a table shifted by a row or column shows), and the set guessed for bytes that
// no designator explains.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qr/qr_charset.hpp"

namespace {

using qr::Encoding;

// The view carries its own length, so text with NUL bytes reaches the converter whole. The output
// vector starts empty because append_utf8 adds to what it is given.
std::string utf8(Encoding encoding, std::string_view text) {
    std::vector<std::uint8_t> out;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    qr::append_utf8(encoding, {bytes, text.size()}, out);
    return std::string(out.begin(), out.end());
}

// Both texts are std::string because UTF-16 input contains NUL bytes, at which a plain literal
// would end; such rows pass the length explicitly. The name becomes part of the test's name, so it
// has to be unique and made of letters, digits and underscores.
struct Conversion {
    const char* name;
    Encoding encoding;
    std::string text;      // as encoded
    std::string expected;  // UTF-8
};

class QrCharsetConversions : public testing::TestWithParam<Conversion> {};

TEST_P(QrCharsetConversions, GiveTheStandardsCharacters) {
    const Conversion& c = GetParam();
    EXPECT_EQ(utf8(c.encoding, c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, QrCharsetConversions,
    testing::Values(
        Conversion{"ascii_passes_through_every_set", Encoding::korean, "QR 1.0 ~\\", "QR 1.0 ~\\"},
        Conversion{"latin1", Encoding::iso8859_1, "caf\xE9 \xA9 \xFF", "caf\xC3\xA9 \xC2\xA9 \xC3\xBF"},
        Conversion{"latin2_a_ogonek", Encoding::iso8859_2, "\xA1", "\xC4\x84"},
        Conversion{"cyrillic_8859_5", Encoding::iso8859_5, "\xD0", "\xD0\xB0"},
        Conversion{"greek_8859_7", Encoding::iso8859_7, "\xE1", "\xCE\xB1"},
        Conversion{"thai_8859_11", Encoding::iso8859_11, "\xA1", "\xE0\xB8\x81"},
        Conversion{"euro_8859_15", Encoding::iso8859_15, "\xA4", "\xE2\x82\xAC"},
        Conversion{"romanian_8859_16", Encoding::iso8859_16, "\xA1", "\xC4\x84"},
        Conversion{"cp437_full_block", Encoding::cp437, "\xDB\x80", "\xE2\x96\x88\xC3\x87"},
        Conversion{"windows_1251_cyrillic_a", Encoding::windows_1251, "\xC0", "\xD0\x90"},
        Conversion{"windows_1252_euro", Encoding::windows_1252, "\x80", "\xE2\x82\xAC"},
        Conversion{"windows_1252_undefined", Encoding::windows_1252, "a\x81z", "a\xEF\xBF\xBDz"},
        Conversion{"windows_1256_alef", Encoding::windows_1256, "\xC7", "\xD8\xA7"},
        Conversion{"ascii_set_refuses_high_bytes", Encoding::ascii, "a\xE9", "a\xEF\xBF\xBD"},
        Conversion{"shift_jis_hiragana_a", Encoding::shift_jis, "\x82\xA0", "\xE3\x81\x82"},
        Conversion{"shift_jis_halfwidth_katakana", Encoding::shift_jis, "\xB1", "\xEF\xBD\xB1"},
        Conversion{"shift_jis_last_of_first_lead_block", Encoding::shift_jis, "\x9F\xFC", "\xE6\xBB\x8C"},
        Conversion{"shift_jis_first_of_second_lead_block", Encoding::shift_jis, "\xE0\x40", "\xE6\xBC\xBE"},
        Conversion{"shift_jis_last_kanji", Encoding::shift_jis, "\xFC\x4B", "\xE9\xBB\x91"},
        Conversion{"big5_first_hanzi", Encoding::big5, "\xA4\x40", "\xE4\xB8\x80"},
        Conversion{"big5_last_hanzi", Encoding::big5, "\xF9\xD5", "\xE9\xBE\x98"},
        Conversion{"gbk_gb2312_first_hanzi", Encoding::gbk, "\xB0\xA1", "\xE5\x95\x8A"},
        Conversion{"gbk_extension", Encoding::gbk, "\x81\x40", "\xE4\xB8\x82"},
        Conversion{"korean_first_syllable", Encoding::korean, "\xB0\xA1", "\xEA\xB0\x80"},
        Conversion{"korean_extended_syllable", Encoding::korean, "\x81\x41", "\xEA\xB0\x82"},
        Conversion{"korean_last_syllable", Encoding::korean, "\xC6\x52", "\xED\x9E\xA3"},
        Conversion{"korean_last_hanja", Encoding::korean, "\xFD\xFE", "\xE8\xA9\xB0"},
        // A broken pair is one unknown character; the byte after the lead is read again.
        Conversion{"lead_with_bad_trail_keeps_the_ascii_after_it", Encoding::big5,
                   "\xA4"
                   "0",
                   "\xEF\xBF\xBD"
                   "0"},
        Conversion{"lead_at_the_end", Encoding::shift_jis, "x\x82", "x\xEF\xBF\xBD"},
        Conversion{"utf16_bmp", Encoding::utf16be, std::string("\x00\x41\xD5\x5C", 4), "A\xED\x95\x9C"},
        Conversion{"utf16_surrogate_pair", Encoding::utf16be, std::string("\xD8\x3D\xDE\x00", 4), "\xF0\x9F\x98\x80"},
        Conversion{"utf16_lone_surrogate", Encoding::utf16be, std::string("\xDC\x00\x00\x41", 4),
                   "\xEF\xBF\xBD"
                   "A"},
        Conversion{"utf16_high_surrogate_at_the_end", Encoding::utf16be, "\xD8\x3D", "\xEF\xBF\xBD"},
        Conversion{"utf16_odd_final_byte", Encoding::utf16be, std::string("\x00\x41\x00", 3), "A\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<Conversion>& instance) { return std::string(instance.param.name); });

TEST(QrCharset, EciNumbersNameTheirSets) {
    // From 4 to 18 the number is the ISO 8859 part plus 2: 4 names part 2, 13 part 11, 18 part 16.
    // That leaves 14 for part 12, which does not exist, so it expects no set. Several numbers can
    // share one set, as 0 and 2 or 27 and 170 do.
    const std::vector<std::pair<std::uint32_t, std::optional<Encoding>>> cases = {
        {0, Encoding::cp437},
        {2, Encoding::cp437},
        {1, Encoding::iso8859_1},
        {3, Encoding::iso8859_1},
        {4, Encoding::iso8859_2},
        {13, Encoding::iso8859_11},
        {15, Encoding::iso8859_13},
        {18, Encoding::iso8859_16},
        {20, Encoding::shift_jis},
        {21, Encoding::windows_1250},
        {24, Encoding::windows_1256},
        {25, Encoding::utf16be},
        {27, Encoding::ascii},
        {28, Encoding::big5},
        {29, Encoding::gbk},
        {30, Encoding::korean},
        {170, Encoding::ascii},
        // UTF-8 and binary data keep their bytes, as do numbers no set is known for.
        {26, std::nullopt},
        {899, std::nullopt},
        {14, std::nullopt},
        {19, std::nullopt},
        {31, std::nullopt},
        {999999, std::nullopt},
    };
    for (const auto& [eci, expected] : cases) EXPECT_EQ(qr::eci_encoding(eci), expected) << "ECI " << eci;
}

TEST(QrCharset, GuessesTheSetOfBytesWithoutADesignator) {
    const struct {
        const char* name;
        std::string bytes;
        // No value means that the bytes stay as they are, either because they are UTF-8 already or
        // because they fit neither guessed set. The order of preference matters: C3 A9 is valid
        // UTF-8 but could also be two Latin-1 characters or two half-width katakana, and B1 B2 B3
        // is printable in Latin-1 yet expected as Shift JIS. A lone 82 is a lead byte without its
        // trail and a control code in ISO-8859-1, so neither set takes it.
        std::optional<Encoding> expected;
    } cases[] = {
        {"plain ASCII", "https://example.com/?q=1", std::nullopt},
        {"UTF-8 Korean", "\xED\x95\x9C\xEA\xB8\x80", std::nullopt},
        {"UTF-8 accented Latin", "caf\xC3\xA9", std::nullopt},
        {"Shift JIS hiragana and kanji", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x90\xA2\x8A\x45",
         Encoding::shift_jis},
        {"Shift JIS with ASCII around it", "ID: \x93\xFA\x96\x7B 2024", Encoding::shift_jis},
        {"Shift JIS half-width katakana, three in a row", "\xB1\xB2\xB3", Encoding::shift_jis},
        {"ISO-8859-1 word at the end", "caf\xE9", Encoding::iso8859_1},
        {"ISO-8859-1 that is also valid Shift JIS", "D\xE9j\xE0 vu \xE9t\xE9", Encoding::iso8859_1},
        {"ISO-8859-1 with line breaks",
         "Gr\xFC\xDF"
         "e\r\nM\xFC"
         "nchen\t1",
         Encoding::iso8859_1},
        {"binary with a NUL",
         std::string("\xFF\xFE\x00"
                     "binary",
                     9),
         std::nullopt},
        {"C1 bytes that are no Shift JIS", "\x80\x85\xA0", std::nullopt},
        {"a Shift JIS lead byte cut off", "\x82", std::nullopt},
    };
    // The length comes from the std::string, which keeps the binary row's NUL and the six letters
    // after it in the input.
    for (const auto& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        EXPECT_EQ(qr::guess_encoding({bytes, c.bytes.size()}), c.expected) << c.name;
    }
}

}  // namespace
