/*
 * Checks the conversions between the program's UTF-8 strings and the UTF-16 of Windows, in both
 * directions and with broken input, which must turn into replacement characters and not cut the
 * text short. It also checks the choice between Korean and English and the text of system errors.
 */
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Utf16Case {
    const char* name;
    std::wstring units;
    std::string utf8;
};

TEST(NativeText, DecodesUtf16WithReplacementForBrokenSurrogates) {
    // The pair D83D DCF7 joins to 0x10000 + (0x3D << 10) + 0xF7 = 0x1F4F7, four bytes in UTF-8. A
    // surrogate without its partner becomes U+FFFD, the bytes EF BF BD, once for each broken unit.
    const Utf16Case cases[] = {
        {"ascii", L"Korvida", "Korvida"},
        {"hangul", L"\xCEA1\xCC98", "\xEC\xBA\xA1\xEC\xB2\x98"},
        {"pair becomes one character", std::wstring{wchar_t(0xD83D), wchar_t(0xDCF7)}, "\xF0\x9F\x93\xB7"},
        {"trailing lone high surrogate", std::wstring{L'A', wchar_t(0xD83D)}, "A\xEF\xBF\xBD"},
        {"lone low surrogate", std::wstring{wchar_t(0xDC00), L'B'},
         "\xEF\xBF\xBD"
         "B"},
        {"misordered pair", std::wstring{wchar_t(0xDCF7), wchar_t(0xD83D)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"empty", L"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(native::utf8(c.units), c.utf8) << c.name;
}

TEST(NativeText, EncodesUtf8AndRoundTrips) {
    const std::string texts[] = {"C:\\Users\\민지\\Pictures\\Korvida Capture", "\xF0\x9F\x93\xB7 shot", ""};
    for (const auto& text : texts) EXPECT_EQ(native::utf8(native::w(text)), text);
    EXPECT_EQ(native::w("\xF0\x9F\x93\xB7").size(), 2u);
    EXPECT_EQ(native::w("ab").c_str()[2], L'\0');
}

TEST(NativeText, MalformedUtf8BecomesReplacementNotTruncation) {
    // In order: a byte that UTF-8 does not use, a sequence cut short, an overlong form of NUL, and
    // an encoded surrogate.
    const std::string bad[] = {
        "a\xFF"
        "b",
        "a\xC3", "\xE0\x80\x80", "\xED\xA0\x80"};
    for (const auto& text : bad) {
        const std::wstring wide = native::w(text);
        EXPECT_NE(wide.find(wchar_t(0xFFFD)), std::wstring::npos) << text;
        // A NUL inside the text would end it early for any Windows call that takes a terminated
        // string.
        EXPECT_EQ(wide.find(L'\0'), std::wstring::npos);
    }
    EXPECT_EQ(native::w("a\xFF"
                        "b"),
              (std::wstring{L'a', wchar_t(0xFFFD), L'b'}));
}

// The test is run once under the default locale and once with LANG=ko_KR.UTF-8, which Wine maps
// to a Korean display language; KORVIDA_EXPECT_KOREAN says which run this is.
TEST(NativeText, TranslationFollowsTheDisplayLanguage) {
    // An unset variable gives null and counts as the English run.
    const char* expect = std::getenv("KORVIDA_EXPECT_KOREAN");
    const bool korean = expect && std::string(expect) == "1";
    EXPECT_EQ(native::korean(), korean);
    EXPECT_EQ(native::tr({"영역 캡처", "Capture area"}), korean ? "영역 캡처" : "Capture area");
}

TEST(NativeText, SystemMessageHasNoTrailingLineBreak) {
    const std::string text = native::system_message(ERROR_FILE_NOT_FOUND);
    // Stops here on an empty text, since back() needs at least one character.
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.rfind("Error 0x", 0), std::string::npos) << "the system knows this code: " << text;
}

}  // namespace
