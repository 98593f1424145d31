#pragma once
// Test-only symbols made by libqrencode, the oracle for what a correct QR code looks like.
// Link the test with libqrencode to include this.

#include <qrencode.h>

#include <string>
#include <string_view>

#include "qr_render.hpp"

// libqrencode exports this for its own tests: encode with a fixed mask instead of the best one.
extern "C" QRcode* QRcode_encodeMask(QRinput* input, int mask);

namespace qr_fixture {

enum class Mode { automatic, automatic_kanji, bytes, kanji };

inline Matrix to_matrix(QRcode* code) {
    Matrix m;
    if (code == nullptr) return m;
    m.size = code->width;
    m.dark.resize(static_cast<std::size_t>(m.size) * static_cast<std::size_t>(m.size));
    for (std::size_t i = 0; i < m.dark.size(); ++i) m.dark[i] = code->data[i] & 1;
    QRcode_free(code);
    return m;
}

// A symbol of at least `version` (0: the smallest that fits), empty when the data does not fit.
// `automatic` lets libqrencode split the text into numeric, alphanumeric and byte segments and
// pick the mask, `automatic_kanji` also into Kanji segments (Shift JIS input, as a Japanese
// encoder does); `bytes` and `kanji` make one segment with the given mask (-1: the best one, as
// an encoder would choose).
inline Matrix encode(std::string_view data, int version, QRecLevel level, Mode mode = Mode::automatic, int mask = -1) {
    if (mode == Mode::automatic || mode == Mode::automatic_kanji) {
        const std::string text(data);
        const QRencodeMode hint = mode == Mode::automatic ? QR_MODE_8 : QR_MODE_KANJI;
        return to_matrix(QRcode_encodeString(text.c_str(), version, level, hint, 1));
    }
    QRinput* input = QRinput_new2(version, level);
    if (input == nullptr) return {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    if (QRinput_append(input, mode == Mode::kanji ? QR_MODE_KANJI : QR_MODE_8, static_cast<int>(data.size()), bytes) !=
        0) {
        QRinput_free(input);
        return {};
    }
    Matrix m = to_matrix(QRcode_encodeMask(input, mask));
    QRinput_free(input);
    return m;
}

// A symbol with an ECI header before the byte data.
inline Matrix encode_eci(std::string_view data, unsigned eci, int version, QRecLevel level) {
    QRinput* input = QRinput_new2(version, level);
    if (input == nullptr) return {};
    QRinput_appendECIheader(input, eci);
    QRinput_append(input, QR_MODE_8, static_cast<int>(data.size()),
                   reinterpret_cast<const unsigned char*>(data.data()));
    Matrix m = to_matrix(QRcode_encodeInput(input));
    QRinput_free(input);
    return m;
}

}  // namespace qr_fixture
