/*
 * Creates the imaging factory, maps a Format to the platform's container GUID and turns a failed
 * HRESULT into text for the user. factory passes its own creation failure through message, so a
 * caller gets finished text and not a code. message searches a fixed table first and asks the
 * system only when the code is not listed there. Nothing is kept between calls.
 */
#include "raster/wic.hpp"

#include "native/text.hpp"

#include <array>

namespace raster::wic {

namespace {

// The text points at a string literal, so an entry owns nothing and the table can be constexpr.
struct CodecText {
    HRESULT code;
    const char* text;
};

// The imaging component's failure codes that a user can meet while saving or opening a file.
constexpr std::array<CodecText, 24> codec_texts{{
    {WINCODEC_ERR_WRONGSTATE, "The image codec is in the wrong state."},
    {WINCODEC_ERR_VALUEOUTOFRANGE, "A value in the image is out of range."},
    {WINCODEC_ERR_UNKNOWNIMAGEFORMAT, "The image format is unknown."},
    {WINCODEC_ERR_NOTINITIALIZED, "The image codec is not initialised."},
    {WINCODEC_ERR_PALETTEUNAVAILABLE, "The image has no palette."},
    {WINCODEC_ERR_CODECTOOMANYSCANLINES, "The image has fewer rows than were asked for."},
    {WINCODEC_ERR_INTERNALERROR, "The image codec met an internal error."},
    {WINCODEC_ERR_SOURCERECTDOESNOTMATCHDIMENSIONS, "The image area does not match the image size."},
    {WINCODEC_ERR_COMPONENTNOTFOUND, "No image codec can read this file."},
    {WINCODEC_ERR_IMAGESIZEOUTOFRANGE, "The image is too large for this format."},
    {WINCODEC_ERR_TOOMUCHMETADATA, "The image has too much metadata."},
    {WINCODEC_ERR_BADIMAGE, "The image data is damaged."},
    {WINCODEC_ERR_BADHEADER, "The image header is damaged."},
    {WINCODEC_ERR_FRAMEMISSING, "The image has no frame."},
    {WINCODEC_ERR_BADMETADATAHEADER, "The image metadata header is damaged."},
    {WINCODEC_ERR_BADSTREAMDATA, "The image data is damaged or incomplete."},
    {WINCODEC_ERR_STREAMWRITE, "The image could not be written."},
    {WINCODEC_ERR_STREAMREAD, "The image could not be read."},
    {WINCODEC_ERR_STREAMNOTAVAILABLE, "The image stream is not available."},
    {WINCODEC_ERR_UNSUPPORTEDPIXELFORMAT, "The image's pixel format is not supported."},
    {WINCODEC_ERR_UNSUPPORTEDOPERATION, "The image codec does not support this operation."},
    {WINCODEC_ERR_COMPONENTINITIALIZEFAILURE, "The image codec could not start."},
    {WINCODEC_ERR_INSUFFICIENTBUFFER, "The image buffer is too small."},
    {WINCODEC_ERR_WIN32ERROR, "The image codec met a system error."},
}};

}  // namespace

std::expected<native::ComPtr<IWICImagingFactory>, std::string> factory() {
    native::ComPtr<IWICImagingFactory> made;
    const HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                        made.put_void());
    if (FAILED(hr)) return std::unexpected(message(hr));
    return made;
}

// The reference is to one of the platform's GUID constants, so it stays valid after the call.
const GUID& container(Format format) {
    switch (format) {
    case Format::png:
        return GUID_ContainerFormatPng;
    case Format::jpeg:
        return GUID_ContainerFormatJpeg;
    case Format::gif:
        return GUID_ContainerFormatGif;
    case Format::tiff:
        return GUID_ContainerFormatTiff;
    case Format::bmp:
        return GUID_ContainerFormatBmp;
    }
    // A value that matches no case falls back to PNG, so the function has a GUID to return on
    // every path.
    return GUID_ContainerFormatPng;
}

std::string message(HRESULT code) {
    for (const auto& entry : codec_texts) {
        // The literal is copied into the returned string here.
        if (entry.code == code) return entry.text;
    }
    // The cast keeps the bits and changes only the sign: E_INVALIDARG, -2147024809 as an HRESULT,
    // is passed on as 2147942487 (0x80070057).
    return native::system_message(static_cast<DWORD>(code));
}

}  // namespace raster::wic
