#pragma once
// What the raster module's encoder and decoder share over the Windows Imaging Component: the
// factory, the container of each format, and the codec's text for a failure.

#include "native/handles.hpp"
#include "raster/format.hpp"

#include <wincodec.h>

#include <expected>
#include <string>

namespace raster::wic {

// A new imaging factory; COM must be initialised on the calling thread.
std::expected<native::ComPtr<IWICImagingFactory>, std::string> factory();

const GUID& container(Format format);

// The text for a failure code: the codec's documented meaning for its own codes (the system has
// no text for them on every Windows version), the system's text for everything else.
std::string message(HRESULT code);

}  // namespace raster::wic
