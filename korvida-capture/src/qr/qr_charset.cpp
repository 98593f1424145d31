/*
 * Converts the bytes of a QR segment to UTF-8 and picks the character set to read them in.
 * eci_encoding maps a declared number to a set, while guess_encoding tests undeclared bytes
 * against UTF-8, Shift JIS and ISO-8859-1 in that order. append_utf8 then decodes by table, or by
 * code unit for UTF-16, and both paths write through put. Shift JIS detection and decoding use the
 * same table lookups, so they agree on which pairs exist. Nothing is kept between calls.
 */
#include "qr/qr_charset.hpp"

#include "qr/qr_charset_tables.hpp"

namespace qr {
namespace {

constexpr std::uint32_t replacement = 0xFFFD;

// Writes one code point as one to four bytes: 0x20AC becomes E2 82 AC. It does not reject
// surrogates, so append_utf16be replaces them before calling.
void put(std::uint32_t code, std::vector<std::uint8_t>& out) {
    const auto byte = [&](std::uint32_t value) { out.push_back(static_cast<std::uint8_t>(value)); };
    if (code < 0x80) {
        byte(code);
    } else if (code < 0x800) {
        byte(0xC0 | (code >> 6));
        byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        byte(0xE0 | (code >> 12));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    } else {
        byte(0xF0 | (code >> 18));
        byte(0x80 | ((code >> 12) & 0x3F));
        byte(0x80 | ((code >> 6) & 0x3F));
        byte(0x80 | (code & 0x3F));
    }
}

// The range whose lead bytes hold `lead`, if any.
const Pairs* lead_range(const CodeTable& table, std::uint8_t lead) {
    // The first range holding the lead decides. If a table split one lead over two ranges, trails
    // found only in the second would count as undefined.
    for (const Pairs& p : table.pairs)
        if (lead >= p.first_lead && lead <= p.last_lead) return &p;
    return nullptr;
}

// The lead must already lie in p's range, as lead_range ensures; only the trail is checked. Zero
// means that the pair is undefined.
std::uint16_t pair_code(const Pairs& p, std::uint8_t lead, std::uint8_t trail) {
    if (trail < p.first_trail || trail > p.last_trail) return 0;
    // Trails 0x40 to 0xFC make rows of 189, so the second lead with trail 0x42 reads entry 189 + 2
    // = 191.
    const std::size_t trails = static_cast<std::size_t>(p.last_trail - p.first_trail) + 1;
    return p.codes[static_cast<std::size_t>(lead - p.first_lead) * trails +
                   static_cast<std::size_t>(trail - p.first_trail)];
}

// A lead byte without a valid trail stands for one undefined character; the byte after it is
// read again on its own, so that an ASCII byte is not swallowed by a broken pair.
void append_table(const CodeTable& table, std::span<const std::uint8_t> text, std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::uint8_t b = text[i];
        if (b < 0x80) {
            put(b, out);
            ++i;
        } else if (const Pairs* range = lead_range(table, b)) {
            // A lead byte at the very end has no trail to read and counts as undefined.
            const std::uint16_t code = i + 1 < text.size() ? pair_code(*range, b, text[i + 1]) : 0;
            put(code != 0 ? code : replacement, out);
            i += code != 0 ? 2 : 1;
        } else {
            // ASCII was handled above, so the index stays within 0 to 127. Single-byte sets have
            // no pairs and send all their high bytes here.
            const std::uint16_t code = table.high[b - 0x80u];
            put(code != 0 ? code : replacement, out);
            ++i;
        }
    }
}

void append_utf16be(std::span<const std::uint8_t> text, std::vector<std::uint8_t>& out) {
    const auto unit = [&](std::size_t at) { return static_cast<std::uint32_t>((text[at] << 8) | text[at + 1]); };
    std::size_t i = 0;
    while (i + 1 < text.size()) {
        const std::uint32_t first = unit(i);
        i += 2;
        const bool high = first >= 0xD800 && first <= 0xDBFF;
        // i already points past the first unit, so the length is tested again before the second is
        // read. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (high && i + 1 < text.size() && unit(i) >= 0xDC00 && unit(i) <= 0xDFFF) {
            put(0x10000 + ((first - 0xD800) << 10) + (unit(i) - 0xDC00), out);
            i += 2;
        } else {
            // Only the unpaired unit is consumed; the one after it is read afresh, so D800 0041
            // yields U+FFFD and then A.
            put(first >= 0xD800 && first <= 0xDFFF ? replacement : first, out);
        }
    }
    if (i < text.size()) put(replacement, out);
}

// Bytes from 0x80 up are never control here; latin1_text tests 0x80-0x9F itself.
bool control(std::uint8_t b) { return (b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F; }

// Whether the bytes are Shift JIS text: no control characters, and every other byte ASCII, a
// half-width katakana (0xA1-0xDF) or part of a pair code page 932 defines. The single bytes 0x80,
// 0xA0 and 0xFD-0xFF, which code page 932 maps to control and private-use characters, are no text.
bool shift_jis_text(std::span<const std::uint8_t> text) {
    const CodeTable table = code_table(Encoding::shift_jis);
    for (std::size_t i = 0; i < text.size();) {
        const std::uint8_t b = text[i];
        if (b < 0x80) {
            if (control(b)) return false;
            ++i;
        } else if (const Pairs* range = lead_range(table, b)) {
            if (i + 1 >= text.size() || pair_code(*range, b, text[i + 1]) == 0) return false;
            // Steps over the trail too, which may be in the ASCII range and must not be judged as
            // a character of its own.
            i += 2;
        } else if (b >= 0xA1 && b <= 0xDF) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

bool looks_like_latin1(std::span<const std::uint8_t> text) {
    std::size_t high_run = 0;
    for (const std::uint8_t b : text) {
        if (b >= 0x80 && b < 0xA0) return false;
        // Counts high bytes in a row, and any lower byte resets it. Half-width katakana B1 B2 B3
        // reach 3 and stay Shift JIS, but B1 B2 alone pass as Latin-1.
        high_run = b >= 0xA0 ? high_run + 1 : 0;
        if (high_run >= 3) return false;
    }
    return true;
}

bool latin1_text(std::span<const std::uint8_t> text) {
    for (const std::uint8_t b : text)
        if (control(b) || (b >= 0x80 && b < 0xA0)) return false;
    return true;
}

}  // namespace

bool valid_utf8(std::span<const std::uint8_t> bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t lead = bytes[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        // The minimum is the smallest code that needs this length. It exposes overlong forms: C0
        // AF decodes to 0x2F, below 0x80, and is refused.
        if ((lead & 0xE0) == 0xC0) extra = 1, code = lead & 0x1Fu, minimum = 0x80;
        else if ((lead & 0xF0) == 0xE0) extra = 2, code = lead & 0x0Fu, minimum = 0x800;
        else if ((lead & 0xF8) == 0xF0) extra = 3, code = lead & 0x07u, minimum = 0x10000;
        else return false;
        // A sequence cut off by the end is refused before its continuation bytes are read.
        if (bytes.size() - i <= static_cast<std::size_t>(extra)) return false;
        for (int k = 1; k <= extra; ++k) {
            const std::uint8_t next = bytes[i + static_cast<std::size_t>(k)];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

std::optional<Encoding> guess_encoding(std::span<const std::uint8_t> bytes) {
    if (valid_utf8(bytes)) return std::nullopt;
    // UTF-8 is ruled out first, which also settles empty and plain ASCII input. The bytes 63 61 66
    // E9 end in E9 without a trail, so they fail as Shift JIS and become ISO-8859-1.
    if (shift_jis_text(bytes) && !looks_like_latin1(bytes)) return Encoding::shift_jis;
    if (latin1_text(bytes)) return Encoding::iso8859_1;
    return std::nullopt;
}

std::optional<Encoding> eci_encoding(std::uint32_t eci) {
    // From 3 to 18 the ISO-8859 part is the number minus two, so 15 names part 13. The gaps at 14
    // and 19 fall to the default.
    switch (eci) {
    case 0:
    case 2:
        return Encoding::cp437;
    case 1:
    case 3:
        return Encoding::iso8859_1;
    case 4:
        return Encoding::iso8859_2;
    case 5:
        return Encoding::iso8859_3;
    case 6:
        return Encoding::iso8859_4;
    case 7:
        return Encoding::iso8859_5;
    case 8:
        return Encoding::iso8859_6;
    case 9:
        return Encoding::iso8859_7;
    case 10:
        return Encoding::iso8859_8;
    case 11:
        return Encoding::iso8859_9;
    case 12:
        return Encoding::iso8859_10;
    case 13:
        return Encoding::iso8859_11;
    case 15:
        return Encoding::iso8859_13;
    case 16:
        return Encoding::iso8859_14;
    case 17:
        return Encoding::iso8859_15;
    case 18:
        return Encoding::iso8859_16;
    case 20:
        return Encoding::shift_jis;
    case 21:
        return Encoding::windows_1250;
    case 22:
        return Encoding::windows_1251;
    case 23:
        return Encoding::windows_1252;
    case 24:
        return Encoding::windows_1256;
    case 25:
        return Encoding::utf16be;
    case 27:
    case 170:
        return Encoding::ascii;
    case 28:
        return Encoding::big5;
    case 29:
        return Encoding::gbk;
    case 30:
        return Encoding::korean;
    default:
        return std::nullopt;  // 26 UTF-8, 899 binary, and the rest
    }
}

void append_utf8(Encoding encoding, std::span<const std::uint8_t> text, std::vector<std::uint8_t>& out) {
    // Must come before the table lookup: code_table gives UTF-16 the ASCII table, which would
    // decode each byte separately.
    if (encoding == Encoding::utf16be) {
        append_utf16be(text, out);
        return;
    }
    append_table(code_table(encoding), text, out);
}

}  // namespace qr
