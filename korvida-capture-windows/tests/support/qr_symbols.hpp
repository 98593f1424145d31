#pragma once
// QR symbols made by libqrencode, kept as module rows ('#' dark), and pages that show them the way
// a capture would: coloured ink on white, so that the greyscale conversion matters.

#include "image/image.hpp"

#include <string>
#include <vector>

namespace test_support {

using QrRows = std::vector<std::string>;

// "Korvida QR 한글" (UTF-8), version 2-M.
const QrRows& qr_text_rows();
// Bytes starting 0xFF 0xFE (not UTF-8), version 1-M.
const QrRows& qr_binary_rows();
// "QRコード読み取り" from Shift JIS input, version 2-M: Kanji segments around the letters.
const QrRows& qr_japanese_rows();

inline constexpr const char* qr_text = "Korvida QR \xED\x95\x9C\xEA\xB8\x80";

// The symbol with its lower right part cleared, beyond what error correction repairs.
QrRows qr_damaged(QrRows rows);

// A white page with the codes side by side, left to right, 4 pixels a module, each with a
// 4-module quiet zone in a cell of 36 modules.
image::Image qr_page(const std::vector<QrRows>& codes);

}  // namespace test_support
