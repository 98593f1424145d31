#pragma once
// Text at the Windows boundary and the user-interface language. Text is UTF-8 inside the program
// and UTF-16 only for the duration of a Windows call.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace native {

// UTF-16 encoding of UTF-8 text; c_str() gives the zero-terminated buffer Windows wants.
// Malformed UTF-8 becomes U+FFFD rather than being dropped, so a path never silently changes.
std::wstring w(std::string_view text);

// UTF-8 of UTF-16 units; a lone or misordered surrogate becomes U+FFFD.
std::string utf8(std::wstring_view text);

// Whether the user's Windows display language is Korean (any sublanguage). Decided once per
// process, on first use, under a once-only initialisation so that threads agree.
bool korean();

// A user-visible text in both languages. Each module keeps its texts as named constants in one
// table (its texts.hpp), so that every pair can be checked in one place.
struct Text {
    std::string_view korean;
    std::string_view english;
};

// The Korean text when the display language is Korean, otherwise the English text.
std::string_view tr(Text text);

// The operating system's own text for an error code (GetLastError or an HRESULT), without the
// trailing line break; "Error 0x…" when the system has no text for it.
std::string system_message(DWORD code);

// The same text, or nothing when the system has none, for callers that word that case themselves.
std::optional<std::string> system_text(DWORD code);

}  // namespace native
