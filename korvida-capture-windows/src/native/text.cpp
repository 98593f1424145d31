/*
 * Converts text between the program's UTF-8 and the UTF-16 of Windows calls, chooses between the
 * two interface languages and fetches the system's error texts. Both conversions work one code
 * point at a time, and input that cannot be decoded turns into U+FFFD instead of ending the
 * conversion. The system's error text arrives as UTF-16 and passes through the same conversion
 * before it is trimmed. Nothing is kept between calls except the language choice.
 */
#include "native/text.hpp"

#include <cstdio>
#include <mutex>

namespace native {

namespace {

constexpr char32_t replacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; invalid or overlong input yields U+FFFD and
// consumes one byte, the usual recovery that keeps the rest of the text intact.
char32_t next_code_point(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    // The smallest value that really needs this sequence length. Anything below it is overlong: C0
    // AF decodes to 0x2F, under 0x80, and is refused.
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return replacement;
    }
    // The lead byte is part of the remaining size, so extra + 1 bytes must be left. E2 82 at the
    // very end has 2 left where 3 are needed; each of the two bytes then yields its own U+FFFD.
    if (text.size() - i <= static_cast<std::size_t>(extra)) {
        ++i;
        return replacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return replacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // A surrogate value let through here would reach w and come out as an unpaired UTF-16 unit.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return replacement;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::wstring w(std::string_view text) {
    std::wstring out;
    // One byte yields at most one unit and a four-byte sequence only two, so this reservation
    // always suffices.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char32_t cp = next_code_point(text, i);
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower
            // ten, 0x200, give 0xDE00.
            out += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(cp);
        }
    }
    return out;
}

std::string utf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(text[i]);
        // Without a low surrogate behind it only this unit is replaced; the next one is examined
        // afresh.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
            const char32_t low = static_cast<char16_t>(text[i + 1]);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        append_utf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? replacement : unit);
    }
    return out;
}

bool korean() {
    static std::once_flag once;
    static bool KOREAN = false;
    // The low ten bits hold the primary language: 0x0412 & 0x3FF is 0x12, LANG_KOREAN.
    std::call_once(once, [] { KOREAN = (GetUserDefaultUILanguage() & 0x3FF) == LANG_KOREAN; });
    return KOREAN;
}

std::string_view tr(Text text) { return korean() ? text.korean : text.english; }

std::optional<std::string> system_text(DWORD code) {
    wchar_t* buffer = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer, hence the cast and the
    // LocalFree below. IGNORE_INSERTS is needed because some messages hold placeholders and no
    // arguments are passed.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer) text = utf8(std::wstring_view(buffer, length));
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) return std::nullopt;
    return text;
}

std::string system_message(DWORD code) {
    if (std::optional<std::string> text = system_text(code)) return *text;
    // The longest fallback takes 17 bytes with its terminator; code 5 reads "Error 0x00000005".
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "Error 0x%08lX", static_cast<unsigned long>(code));
    return fallback;
}

}  // namespace native
