#include "raster/read.hpp"

#include "native/handles.hpp"
#include "native/text.hpp"
#include "raster/wic.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include <climits>
#include <new>

namespace raster {

namespace {

// The decoder the extension names, for content that no decoder claimed by its signature.
HRESULT decoder_by_extension(IWICImagingFactory* factory, IWICStream* stream, std::string_view path,
                             native::ComPtr<IWICBitmapDecoder>& decoder) {
    const auto format = format_for(path);
    if (!format) return WINCODEC_ERR_COMPONENTNOTFOUND;
    LARGE_INTEGER start{};
    HRESULT hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
    if (SUCCEEDED(hr)) hr = factory->CreateDecoder(wic::container(*format), nullptr, decoder.put());
    if (SUCCEEDED(hr)) hr = decoder->Initialize(stream, WICDecodeMetadataCacheOnDemand);
    return hr;
}

struct Frame {
    native::ComPtr<IWICStream> stream;
    native::ComPtr<IWICBitmapDecoder> decoder;
    native::ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
};

std::expected<Frame, std::string> first_frame(IWICImagingFactory* factory, std::string_view path) {
    Frame out;
    HRESULT hr = factory->CreateStream(out.stream.put());
    if (SUCCEEDED(hr)) hr = out.stream->InitializeFromFilename(native::w(path).c_str(), GENERIC_READ);
    if (FAILED(hr)) return std::unexpected(wic::message(hr));

    hr = factory->CreateDecoderFromStream(out.stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, out.decoder.put());
    if (hr == WINCODEC_ERR_COMPONENTNOTFOUND) {
        const HRESULT named = decoder_by_extension(factory, out.stream.get(), path, out.decoder);
        // An unknown extension leaves the first answer standing: nothing recognised the file.
        if (named != WINCODEC_ERR_COMPONENTNOTFOUND) hr = named;
    }
    if (FAILED(hr)) return std::unexpected(wic::message(hr));

    hr = out.decoder->GetFrame(0, out.frame.put());
    if (SUCCEEDED(hr)) hr = out.frame->GetSize(&out.width, &out.height);
    if (FAILED(hr)) return std::unexpected(wic::message(hr));
    if (out.width == 0 || out.height == 0) return std::unexpected(wic::message(WINCODEC_ERR_BADHEADER));
    return out;
}

std::expected<image::Image, std::string> decode(IWICImagingFactory* factory, std::string_view path) {
    auto opened = first_frame(factory, path);
    if (!opened) return std::unexpected(opened.error());
    const UINT width = opened->width;
    const UINT height = opened->height;
    IWICBitmapFrameDecode* const frame = opened->frame.get();
    // The imaging component copies pixels with 32-bit sizes.
    if (image::byte_size(width, height) > UINT_MAX)
        return std::unexpected(wic::message(WINCODEC_ERR_IMAGESIZEOUTOFRANGE));

    native::ComPtr<IWICFormatConverter> converter;
    HRESULT hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr)) {
        hr = converter->Initialize(frame, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom);
    }
    if (FAILED(hr)) return std::unexpected(wic::message(hr));

    // The size comes from the file: a damaged header may ask for more memory than there is,
    // which is this file's fault, not a reason to end the program.
    image::Image out;
    try {
        out = image::blank(width, height);
    } catch (const std::bad_alloc&) {
        return std::unexpected(wic::message(E_OUTOFMEMORY));
    }
    hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(out.pixels.size()), out.pixels.data());
    if (FAILED(hr)) return std::unexpected(wic::message(hr));
    return out;
}

// A PNG's size from its first 24 bytes (the signature, then IHDR's length, type, width and
// height). Some imaging components decode the whole image as soon as they look at it, which is
// what a size taken from the header has to avoid.
std::optional<Size> png_size(std::string_view path) {
    static constexpr std::array<std::uint8_t, 16> start = {137, 80, 78, 71, 13,  10,  26,  10,
                                                           0,   0,  0,  13, 'I', 'H', 'D', 'R'};
    const native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    std::array<std::uint8_t, 24> head{};
    DWORD read = 0;
    if (!file.valid() || !ReadFile(file, head.data(), head.size(), &read, nullptr) || read != head.size()) return {};
    if (!std::equal(start.begin(), start.end(), head.begin())) return {};
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{head[at]} << 24 | std::uint32_t{head[at + 1]} << 16 | std::uint32_t{head[at + 2]} << 8 |
               head[at + 3];
    };
    if (be32(16) == 0 || be32(20) == 0) return {};
    return Size{be32(16), be32(20)};
}

}  // namespace

std::expected<image::Image, std::string> read(std::string_view path) {
    auto factory = wic::factory();
    if (!factory) return std::unexpected(factory.error());
    return decode(factory->get(), path);
}

std::expected<Size, std::string> size_of(std::string_view path) {
    if (const auto png = png_size(path)) return *png;
    auto factory = wic::factory();
    if (!factory) return std::unexpected(factory.error());
    auto opened = first_frame(factory->get(), path);
    if (!opened) return std::unexpected(opened.error());
    return Size{opened->width, opened->height};
}

}  // namespace raster
