#include "raster/read.hpp"

#include "native/text.hpp"
#include "raster/wic.hpp"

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

std::expected<image::Image, std::string> decode(IWICImagingFactory* factory, std::string_view path) {
    native::ComPtr<IWICStream> stream;
    HRESULT hr = factory->CreateStream(stream.put());
    if (SUCCEEDED(hr)) hr = stream->InitializeFromFilename(native::w(path).c_str(), GENERIC_READ);
    if (FAILED(hr)) return std::unexpected(wic::message(hr));

    native::ComPtr<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put());
    if (hr == WINCODEC_ERR_COMPONENTNOTFOUND) {
        const HRESULT named = decoder_by_extension(factory, stream.get(), path, decoder);
        // An unknown extension leaves the first answer standing: nothing recognised the file.
        if (named != WINCODEC_ERR_COMPONENTNOTFOUND) hr = named;
    }
    if (FAILED(hr)) return std::unexpected(wic::message(hr));

    native::ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0;
    UINT height = 0;
    hr = decoder->GetFrame(0, frame.put());
    if (SUCCEEDED(hr)) hr = frame->GetSize(&width, &height);
    if (FAILED(hr)) return std::unexpected(wic::message(hr));
    if (width == 0 || height == 0) return std::unexpected(wic::message(WINCODEC_ERR_BADHEADER));
    // The imaging component copies pixels with 32-bit sizes.
    if (image::byte_size(width, height) > UINT_MAX)
        return std::unexpected(wic::message(WINCODEC_ERR_IMAGESIZEOUTOFRANGE));

    native::ComPtr<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(converter.put());
    if (SUCCEEDED(hr)) {
        hr = converter->Initialize(frame.get(), GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr, 0.0,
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

}  // namespace

std::expected<image::Image, std::string> read(std::string_view path) {
    auto factory = wic::factory();
    if (!factory) return std::unexpected(factory.error());
    return decode(factory->get(), path);
}

}  // namespace raster
