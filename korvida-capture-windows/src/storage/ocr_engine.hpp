#pragma once
// Text recognition over the engine's runtime classes, given their activation factories, so that
// the sequence of calls can be driven by stand-in objects where Windows has no OCR engine.

#include "storage/ocr_abi.hpp"

#include "image/image.hpp"

#include <chrono>
#include <expected>
#include <string>

namespace storage {

// The activation factories of OcrEngine, SoftwareBitmap and CryptographicBuffer, borrowed.
struct OcrFactories {
    abi::IOcrEngineStatics* engines = nullptr;
    abi::ISoftwareBitmapStatics* bitmaps = nullptr;
    abi::ICryptographicBufferStatics* buffers = nullptr;
};

// Creates the engine of the user's profile languages, gives it the image as a Gray8 bitmap within
// its maximum dimension, waits on this thread for the recognition and returns its text (ocr_text);
// any failure gives ocr_unavailable with its code. A recognition that has not completed within
// bound is cancelled and gives ocr_unavailable with the code of a timeout (0x800705B4). Every
// runtime object is released before return, except those a cancelled operation still holds.
inline constexpr std::chrono::milliseconds ocr_bound{30'000};
std::expected<std::string, std::string> recognize(const OcrFactories& factories, const image::Image& image,
                                                  std::chrono::milliseconds bound = ocr_bound);

}  // namespace storage
