#pragma once
// Files a test wrote, kept for a decoder outside Wine. When KORVIDA_KEEP_DIR names a folder (as
// e2e/editor_save_files.sh does), each kept file is copied there under a name whose extension is
// the format it must be in, beside the pixels it must hold and a line in manifest.txt, in the form
// that e2e/raster_check.py reads. Without the variable nothing is kept.

#include "image/image.hpp"

#include <string>
#include <string_view>

namespace test_support {

// check: "exact-rgba", "opaque-exact-rgb", "jpeg" or "palette" (raster_check.py's names).
void keep_for_decoding(const std::string& written, std::string_view kept_name, const image::Image& expected,
                       std::string_view check);

}  // namespace test_support
