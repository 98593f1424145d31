#include "raster/write.hpp"

#include "raster/wic.hpp"

#include "image/image_ops.hpp"
#include "png/png_encode.hpp"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_set>
#include <vector>

// Returns a failed HRESULT from the function at once; the chain of codec calls reads top to bottom.
#define KORVIDA_TRY(call)                    \
    do {                                     \
        const HRESULT result_ = (call);      \
        if (FAILED(result_)) return result_; \
    } while (0)

namespace raster {

namespace {

bool translucent(const image::Image& image) {
    for (std::size_t i = 3; i < image.pixels.size(); i += 4) {
        if (image.pixels[i] < 128) return true;
    }
    return false;
}

// The image's own colours when there are at most 256 of them (pixels under half opacity count as
// one transparent colour), so that flat screen content stays exact; nothing when there are more.
std::optional<std::vector<WICColor>> exact_colours(const image::Image& image) {
    std::unordered_set<WICColor> seen;
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const std::uint8_t* p = &image.pixels[i];
        const WICColor colour = p[3] < 128 ? 0 : 0xFF000000u | (WICColor{p[0]} << 16) | (WICColor{p[1]} << 8) | p[2];
        seen.insert(colour);
        if (seen.size() > 256) return std::nullopt;
    }
    std::vector<WICColor> colours(seen.begin(), seen.end());
    std::sort(colours.begin(), colours.end());
    return colours;
}

// A palette made from the image: its exact colours when few enough, otherwise the codec's
// choice of 256 (with a transparent entry when the image has see-through pixels).
HRESULT make_palette(IWICBitmap* bitmap, const image::Image& image, IWICPalette* palette) {
    if (auto colours = exact_colours(image)) {
        return palette->InitializeCustom(colours->data(), static_cast<UINT>(colours->size()));
    }
    return palette->InitializeFromBitmap(bitmap, 256, translucent(image) ? TRUE : FALSE);
}

HRESULT set_quality(IPropertyBag2* options, float quality) {
    PROPBAG2 name{};
    name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = quality;
    return options->Write(1, &name, &value);
}

// Offers the encoder our pixel format, then BGRA (which keeps alpha where RGBA is refused),
// and returns what it settled on: encoders negotiate rather than convert.
HRESULT negotiate(IWICBitmapFrameEncode* frame, const WICPixelFormatGUID& ours, WICPixelFormatGUID& settled) {
    settled = ours;
    KORVIDA_TRY(frame->SetPixelFormat(&settled));
    if (settled == ours || ours != GUID_WICPixelFormat32bppRGBA) return S_OK;
    settled = GUID_WICPixelFormat32bppBGRA;
    return frame->SetPixelFormat(&settled);
}

HRESULT encode(IWICImagingFactory* factory, const image::Image& image, Stream& out, Format format) {
    native::ComPtr<IWICBitmapEncoder> encoder;
    KORVIDA_TRY(factory->CreateEncoder(wic::container(format), nullptr, encoder.put()));
    KORVIDA_TRY(encoder->Initialize(&out, WICBitmapEncoderNoCache));
    native::ComPtr<IWICBitmapFrameEncode> frame;
    native::ComPtr<IPropertyBag2> options;
    KORVIDA_TRY(encoder->CreateNewFrame(frame.put(), options.put()));
    if (format == Format::jpeg) KORVIDA_TRY(set_quality(options.get(), 0.75f));
    KORVIDA_TRY(frame->Initialize(options.get()));
    KORVIDA_TRY(frame->SetSize(image.width, image.height));

    // The bitmap is the one generic copy of the pixels; for JPEG it is the copy without alpha.
    const bool jpeg = format == Format::jpeg;
    const WICPixelFormatGUID ours = jpeg ? GUID_WICPixelFormat24bppRGB : GUID_WICPixelFormat32bppRGBA;
    const UINT stride = image.width * (jpeg ? 3 : 4);
    std::vector<std::uint8_t> stripped = jpeg ? image::to_rgb(image) : std::vector<std::uint8_t>{};
    BYTE* bytes = const_cast<BYTE*>(jpeg ? stripped.data() : image.pixels.data());
    native::ComPtr<IWICBitmap> bitmap;
    KORVIDA_TRY(factory->CreateBitmapFromMemory(image.width, image.height, ours, stride, stride * image.height, bytes,
                                                bitmap.put()));
    stripped = {};

    WICPixelFormatGUID settled{};
    KORVIDA_TRY(negotiate(frame.get(), ours, settled));
    IWICBitmapSource* source = bitmap.get();
    native::ComPtr<IWICPalette> palette;
    native::ComPtr<IWICFormatConverter> converter;
    if (settled != ours) {
        const bool indexed = settled == GUID_WICPixelFormat8bppIndexed || settled == GUID_WICPixelFormat4bppIndexed ||
                             settled == GUID_WICPixelFormat2bppIndexed || settled == GUID_WICPixelFormat1bppIndexed;
        if (indexed) {
            // Error diffusion hides the banding a reduced palette leaves; exact colours stay exact.
            KORVIDA_TRY(factory->CreatePalette(palette.put()));
            KORVIDA_TRY(make_palette(bitmap.get(), image, palette.get()));
            KORVIDA_TRY(frame->SetPalette(palette.get()));
        }
        KORVIDA_TRY(factory->CreateFormatConverter(converter.put()));
        KORVIDA_TRY(converter->Initialize(bitmap.get(), settled,
                                          indexed ? WICBitmapDitherTypeErrorDiffusion : WICBitmapDitherTypeNone,
                                          palette.get(), indexed ? 50.0 : 0.0, WICBitmapPaletteTypeCustom));
        source = converter.get();
    }
    KORVIDA_TRY(frame->WriteSource(source, nullptr));
    KORVIDA_TRY(frame->Commit());
    return encoder->Commit();
}

#undef KORVIDA_TRY

// Every piece straight into the writer, which remembers why it failed.
bool write_all(Stream& out, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ULONG size = static_cast<ULONG>(std::min<std::size_t>(bytes.size(), 1u << 30));
        ULONG done = 0;
        if (FAILED(out.Write(bytes.data(), size, &done)) || done != size) return false;
        bytes = bytes.subspan(size);
    }
    return true;
}

// PNG is our own encoder: it writes captures several times faster than the platform's, at about
// the same size.
std::expected<void, std::string> write_png(const image::Image& image, Stream& out) {
    const auto written =
        png::encode(image, [&out](std::span<const std::uint8_t> bytes) { return write_all(out, bytes); });
    if (written) return {};
    if (auto reason = out.failure()) return std::unexpected(*reason);
    return std::unexpected(written.error());
}

}  // namespace

std::expected<void, std::string> write(const image::Image& image, Stream& out, Format format) {
    if (!image::valid(image) || image.width == 0 || image.height == 0) {
        return std::unexpected(wic::message(E_INVALIDARG));
    }
    if (format == Format::png) return write_png(image, out);
    // The imaging component addresses a bitmap's bytes with 32-bit sizes.
    if (image::byte_size(image.width, image.height) > UINT_MAX) {
        return std::unexpected(wic::message(WINCODEC_ERR_IMAGESIZEOUTOFRANGE));
    }
    auto factory = wic::factory();
    if (!factory) return std::unexpected(factory.error());
    const HRESULT result = encode(factory->get(), image, out, format);
    if (SUCCEEDED(result)) return {};
    if (auto reason = out.failure()) return std::unexpected(*reason);
    return std::unexpected(wic::message(result));
}

}  // namespace raster
