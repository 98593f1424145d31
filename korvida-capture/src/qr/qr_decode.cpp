#include "qr/qr_decode.hpp"

#include <string_view>

#include "qr/qr_charset.hpp"

#include <utility>

namespace qr {
namespace {

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t remaining() const { return bytes_.size() * 8 - position_; }

    // The next `count` (at most 24) bits, most significant first; the caller checks remaining().
    std::uint32_t read(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i, ++position_) {
            const std::uint8_t byte = bytes_[position_ >> 3];
            value = (value << 1) | ((byte >> (7 - (position_ & 7))) & 1u);
        }
        return value;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

enum class Mode : std::uint32_t {
    terminator = 0x0,
    numeric = 0x1,
    alphanumeric = 0x2,
    structured_append = 0x3,
    byte = 0x4,
    fnc1_first = 0x5,
    eci = 0x7,
    kanji = 0x8,
    fnc1_second = 0x9,
};

// Character count indicator lengths by version range 1-9, 10-26, 27-40 (ISO/IEC 18004, Table 3).
int count_bits(Mode mode, int version) {
    const int range = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    switch (mode) {
    case Mode::numeric:
        return 10 + 2 * range;
    case Mode::alphanumeric:
        return 9 + 2 * range;
    case Mode::byte:
        return range == 0 ? 8 : 16;
    default:
        return 8 + 2 * range;  // Kanji
    }
}

constexpr std::string_view alphanumeric_set = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

bool numeric(BitReader& in, std::size_t count, std::vector<std::uint8_t>& out) {
    while (count > 0) {
        const int digits = count >= 3 ? 3 : static_cast<int>(count);
        const int bits = digits == 3 ? 10 : digits == 2 ? 7 : 4;
        if (in.remaining() < static_cast<std::size_t>(bits)) return false;
        std::uint32_t value = in.read(bits);
        const std::uint32_t limit = digits == 3 ? 1000 : digits == 2 ? 100 : 10;
        if (value >= limit) return false;
        char group[3];
        for (int i = digits - 1; i >= 0; --i, value /= 10) group[i] = static_cast<char>('0' + value % 10);
        out.insert(out.end(), group, group + digits);
        count -= static_cast<std::size_t>(digits);
    }
    return true;
}

// In FNC1 mode "%" stands for the GS1 separator (0x1D) and "%%" for a literal "%" (7.4.8.2).
bool alphanumeric(BitReader& in, std::size_t count, bool fnc1, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    while (count > 0) {
        const bool pair = count >= 2;
        const int bits = pair ? 11 : 6;
        if (in.remaining() < static_cast<std::size_t>(bits)) return false;
        const std::uint32_t value = in.read(bits);
        if (pair) {
            if (value >= 45 * 45) return false;
            out.push_back(static_cast<std::uint8_t>(alphanumeric_set[value / 45]));
            out.push_back(static_cast<std::uint8_t>(alphanumeric_set[value % 45]));
            count -= 2;
        } else {
            if (value >= 45) return false;
            out.push_back(static_cast<std::uint8_t>(alphanumeric_set[value]));
            count -= 1;
        }
    }
    if (fnc1) {
        std::vector<std::uint8_t> mapped(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start));
        for (std::size_t i = start; i < out.size(); ++i) {
            if (out[i] != '%') {
                mapped.push_back(out[i]);
            } else if (i + 1 < out.size() && out[i + 1] == '%') {
                mapped.push_back('%');
                ++i;
            } else {
                mapped.push_back(0x1D);
            }
        }
        out = std::move(mapped);
    }
    return true;
}

bool bytes(BitReader& in, std::size_t count, std::vector<std::uint8_t>& out) {
    if (in.remaining() < count * 8) return false;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(in.read(8)));
    return true;
}

// Each 13-bit value is a Shift JIS code with its offset removed (7.4.6); the codes are converted
// to UTF-8 like any Shift JIS text, since the mode defines no other character set.
bool kanji(BitReader& in, std::size_t count, std::vector<std::uint8_t>& out) {
    if (in.remaining() < count * 13) return false;
    std::vector<std::uint8_t> shift_jis;
    shift_jis.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t value = in.read(13);
        std::uint32_t code = ((value / 0xC0) << 8) | (value % 0xC0);
        code += code < 0x1F00 ? 0x8140 : 0xC140;
        shift_jis.push_back(static_cast<std::uint8_t>(code >> 8));
        shift_jis.push_back(static_cast<std::uint8_t>(code & 0xFF));
    }
    append_utf8(Encoding::shift_jis, shift_jis, out);
    return true;
}

// Byte segments under a known character set become UTF-8; the others keep their bytes.
bool byte_segment(BitReader& in, std::size_t count, std::optional<Encoding> encoding, std::vector<std::uint8_t>& out) {
    if (!encoding) return bytes(in, count, out);
    std::vector<std::uint8_t> text;
    if (!bytes(in, count, text)) return false;
    append_utf8(*encoding, text, out);
    return true;
}

// An ECI designator's assignment number is 1, 2 or 3 bytes long, told by its leading bits
// (7.4.2.2): 0-127 in 7 bits, up to 16383 in 14, up to 999999 in 21.
std::optional<std::uint32_t> read_eci(BitReader& in) {
    if (in.remaining() < 8) return std::nullopt;
    const std::uint32_t first = in.read(8);
    if ((first & 0x80) == 0) return first;
    if ((first & 0xC0) == 0x80) {
        if (in.remaining() < 8) return std::nullopt;
        return ((first & 0x3F) << 8) | in.read(8);
    }
    if ((first & 0xE0) == 0xC0) {
        if (in.remaining() < 16) return std::nullopt;
        return ((first & 0x1F) << 16) | in.read(16);
    }
    return std::nullopt;
}

// The byte segments that no ECI designator explains (out[from, to) each, in order) read in the set
// guessed from all of them together: one symbol's text is in one set, and a guess from more bytes
// is a better one.
std::vector<std::uint8_t> with_guessed_set(std::vector<std::uint8_t> out,
                                           std::span<const std::pair<std::size_t, std::size_t>> unexplained) {
    std::vector<std::uint8_t> raw;
    for (const auto& [from, to] : unexplained)
        raw.insert(raw.end(), out.begin() + static_cast<std::ptrdiff_t>(from),
                   out.begin() + static_cast<std::ptrdiff_t>(to));
    const std::optional<Encoding> encoding = guess_encoding(raw);
    if (!encoding) return out;
    std::vector<std::uint8_t> text;
    std::size_t done = 0;
    for (const auto& [from, to] : unexplained) {
        text.insert(text.end(), out.begin() + static_cast<std::ptrdiff_t>(done),
                    out.begin() + static_cast<std::ptrdiff_t>(from));
        append_utf8(*encoding, std::span(out).subspan(from, to - from), text);
        done = to;
    }
    text.insert(text.end(), out.begin() + static_cast<std::ptrdiff_t>(done), out.end());
    return text;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decode_segments(std::span<const std::uint8_t> data, int version) {
    BitReader in(data);
    std::vector<std::uint8_t> out;
    bool fnc1 = false;
    std::optional<Encoding> encoding;  // of the byte segments, from the last ECI designator
    bool designated = false;           // whether any ECI designator came yet
    std::vector<std::pair<std::size_t, std::size_t>> unexplained;
    // A stream may end without a terminator when the data fills the symbol exactly.
    while (in.remaining() >= 4) {
        const auto mode = static_cast<Mode>(in.read(4));
        switch (mode) {
        case Mode::terminator:
            return with_guessed_set(std::move(out), unexplained);
        case Mode::fnc1_first:
            fnc1 = true;
            continue;
        case Mode::fnc1_second:
            if (in.remaining() < 8) return std::nullopt;
            in.read(8);  // application indicator
            fnc1 = true;
            continue;
        case Mode::structured_append:
            if (in.remaining() < 16) return std::nullopt;
            in.read(16);  // position, total and parity: each symbol is read on its own
            continue;
        case Mode::eci: {
            const std::optional<std::uint32_t> eci = read_eci(in);
            if (!eci) return std::nullopt;
            encoding = eci_encoding(*eci);
            designated = true;
            continue;
        }
        case Mode::numeric:
        case Mode::alphanumeric:
        case Mode::byte:
        case Mode::kanji:
            break;
        default:
            return std::nullopt;
        }
        const int length_bits = count_bits(mode, version);
        if (in.remaining() < static_cast<std::size_t>(length_bits)) return std::nullopt;
        const std::size_t count = in.read(length_bits);
        bool ok = false;
        if (mode == Mode::numeric) ok = numeric(in, count, out);
        if (mode == Mode::alphanumeric) ok = alphanumeric(in, count, fnc1, out);
        if (mode == Mode::byte) {
            const std::size_t from = out.size();
            ok = byte_segment(in, count, encoding, out);
            if (!designated) unexplained.emplace_back(from, out.size());
        }
        if (mode == Mode::kanji) ok = kanji(in, count, out);
        if (!ok) return std::nullopt;
    }
    return with_guessed_set(std::move(out), unexplained);
}

}  // namespace qr
