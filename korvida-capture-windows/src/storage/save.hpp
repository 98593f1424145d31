#pragma once
// Writing a capture into the capture folder under a timestamped name that never replaces a file.

#include "image/image.hpp"

#include <windows.h>

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace storage {

// "Korvida Shot 2025-03-07 14-05-09.042": the capture name's stem for a local time.
std::string stamp(const SYSTEMTIME& time);

// The local time now: the clock captures are named by.
SYSTEMTIME local_clock();

// Encodes image as PNG into a temporary file in the capture folder (created with its ancestors),
// then names it after the local time read when the file is complete: the stamp plus ".png", or
// the stamp plus "-1.png" … "-999.png" when names are taken. Returns the file's full path or a
// message ("Choose a capture folder first.", "Too many captures with the same timestamp.", the
// encoder's or the system's text); on failure no file is left behind. Runs on a worker thread.
std::expected<std::string, std::string> save(const image::Image& image);

// Gives a finished file in folder its capture name for time: move is asked to rename it onto the
// stamp plus ".png", then onto "-1.png" … "-999.png" while it answers that the name is taken.
// Returns the path it took, the system's text for another failure, or "Too many captures with the
// same timestamp.".
std::expected<std::string, std::string> name_capture(
    std::string_view folder, const SYSTEMTIME& time,
    const std::function<std::expected<void, DWORD>(const std::string& name)>& move);

// save with the capture folder (nothing when there is none) and the local clock given: the seam
// through which tests repeat a stamp.
std::expected<std::string, std::string> save_in(const image::Image& image, const std::optional<std::string>& folder,
                                                SYSTEMTIME (*clock)());

}  // namespace storage
