#pragma once
// Reading printed text in an image through the Windows OCR engine, for the editor's "Recognize and
// copy text" command (runs on a worker), and the rules around the engine that need no engine.

#include "image/image.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace storage {

// The text that the engine of the user's profile languages recognises in image, or a message in
// the user-interface language: the system's text for a failed runtime initialisation, otherwise
// "Windows OCR is unavailable. …" with the failure code. Blocks until recognition has finished.
// The Windows Runtime is initialised (multithreaded) for the calling thread only for the call,
// so the thread must not already be in a single-threaded apartment.
std::expected<std::string, std::string> ocr(const image::Image& image);

// "Windows OCR is unavailable. …" followed by the failure code, as "(0x80040154)"; a failure that
// carries no code (no engine for any of the user's languages) shows 0x00000000.
std::string ocr_unavailable(long code);

// One byte of luma per pixel, row by row.
struct GreyImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// What the engine is given: image in greyscale, shrunk with the triangle filter when its longer
// side exceeds limit so that it fits (each side truncated, but at least 1 pixel); an image that
// fits is passed at its own size, never enlarged.
GreyImage ocr_input(const image::Image& image, std::uint32_t limit);

// The engine's text as UTF-8, exactly as it came (lines neither joined nor split); "No text
// recognized." in the user-interface language when it holds nothing but white space.
std::expected<std::string, std::string> ocr_text(std::wstring_view text);

}  // namespace storage
