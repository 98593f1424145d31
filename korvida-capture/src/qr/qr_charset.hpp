#pragma once
// The character sets a QR code's data can be in, and their conversion to UTF-8. An ECI designator
// names the set of the byte segments after it (ISO/IEC 18004, 7.4.2, with the AIM ECI
// assignments); Kanji segments always hold Shift JIS (7.4.6).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qr {

// The East Asian sets decode as the Windows code pages that extend them (932, 950, 936, 949), so
// text made on Windows with the wider repertoire reads too.
enum class Encoding : std::uint8_t {
    cp437,
    iso8859_1,
    iso8859_2,
    iso8859_3,
    iso8859_4,
    iso8859_5,
    iso8859_6,
    iso8859_7,
    iso8859_8,
    iso8859_9,
    iso8859_10,
    iso8859_11,
    iso8859_13,
    iso8859_14,
    iso8859_15,
    iso8859_16,
    windows_1250,
    windows_1251,
    windows_1252,
    windows_1256,
    ascii,
    shift_jis,
    big5,
    gbk,
    korean,
    utf16be,
};

// The set that an ECI assignment number names. Empty for UTF-8, for binary data and for numbers
// not known here: those bytes are kept as they are, and whether they are text is decided later.
std::optional<Encoding> eci_encoding(std::uint32_t eci);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool valid_utf8(std::span<const std::uint8_t> bytes);

// The set a byte segment that no ECI designator explains is read in, guessed from its bytes as
// other readers do: empty (the bytes stay as they are) for valid UTF-8; Shift JIS for text that
// is valid Shift JIS (no control characters either) and does not look like ISO-8859-1 (it has a byte of 0x80-0x9F,
// which ISO-8859-1 text never has and most Shift JIS lead bytes are, or three bytes of 0xA0 and up in a row, which
// accented Latin words rarely have); ISO-8859-1 for other text with no control character but tab, line feed and
// carriage return; empty again for anything else, which is no text in any of them (binary data keeps its bytes).
std::optional<Encoding> guess_encoding(std::span<const std::uint8_t> bytes);

// Appends text, encoded in `encoding`, as UTF-8. A byte or byte pair that the set leaves
// undefined, an unpaired UTF-16 surrogate and a lone final UTF-16 byte each become U+FFFD.
void append_utf8(Encoding encoding, std::span<const std::uint8_t> text, std::vector<std::uint8_t>& out);

}  // namespace qr
