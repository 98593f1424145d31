// Every module's table of user-visible texts: each pair has both forms, the Korean one in Korean
// and the English one free of Hangul, so that no text shows up in the wrong language or empty.
#include "app/texts.hpp"
#include "capture/texts.hpp"
#include "desktop/texts.hpp"
#include "editor/texts.hpp"
#include "native/text.hpp"
#include "storage/texts.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace {

struct Module {
    const char* name;
    std::span<const native::Text> texts;
};

// A module with a texts.hpp adds its row here (and its include above).
const Module modules[] = {
    {"app", app::texts::all},         {"capture", capture::texts::all},     {"desktop", desktop::texts::all},
    {"editor", editor::texts::all},   {"editor menu", editor::texts::menu}, {"editor tools", editor::texts::tools},
    {"storage", storage::texts::all},
};

// UTF-16 of UTF-8 text, or nothing when it is not valid UTF-8. Hangul lies in the basic plane,
// so looking at single units is enough to find it.
std::optional<std::wstring> units_of(std::string_view text) {
    if (text.empty()) return std::wstring();
    const int size = static_cast<int>(text.size());
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (units <= 0) return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), units);
    return wide;
}

bool hangul(wchar_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF);
}

// What is wrong with one pair; empty when nothing is.
std::vector<std::string> problems(const native::Text& text) {
    std::vector<std::string> found;
    const auto korean = units_of(text.korean);
    const auto english = units_of(text.english);
    if (!korean || !english) return {"not valid UTF-8"};
    if (korean->empty()) found.push_back("empty Korean text");
    if (english->empty()) found.push_back("empty English text");
    if (text.korean == text.english) found.push_back("Korean text equals the English one");
    if (std::ranges::any_of(*english, hangul)) found.push_back("Hangul in the English text");
    if (!korean->empty() && std::ranges::none_of(*korean, hangul)) found.push_back("no Hangul in the Korean text");
    return found;
}

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

TEST(Texts, EveryModulesPairsAreCompleteAndInTheirLanguage) {
    for (const auto& module : modules) {
        ASSERT_FALSE(module.texts.empty()) << module.name;
        std::set<std::string_view> english_seen;
        for (const auto& text : module.texts) {
            EXPECT_EQ(joined(problems(text)), "") << module.name << ": " << text.english;
            EXPECT_TRUE(english_seen.insert(text.english).second)
                << module.name << " lists \"" << text.english << "\" twice";
        }
    }
}

// The check itself: each kind of mistake a table can hold is caught.
TEST(Texts, CheckFindsEachKindOfMistake) {
    const struct {
        const char* name;
        native::Text text;
        const char* problem;
    } cases[] = {
        {"forms swapped", {"Capture area", "영역 캡처"}, "Hangul in the English text; no Hangul in the Korean text"},
        {"English left in the Korean slot",
         {"Capture area", "Capture area"},
         "Korean text equals the English one; no Hangul in the Korean text"},
        {"Korean missing", {"", "Capture area"}, "empty Korean text"},
        {"English missing", {"영역 캡처", ""}, "empty English text"},
        {"Hangul word inside English", {"영역 캡처", "Capture 영역"}, "Hangul in the English text"},
        {"broken UTF-8", {"\xEC\xBA", "Capture"}, "not valid UTF-8"},
        {"a good pair", {"영역 캡처 (Esc)", "Capture area (Esc)"}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(joined(problems(c.text)), c.problem) << c.name;
}

}  // namespace
