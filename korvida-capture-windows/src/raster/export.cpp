/*
 * Runs the export as a chain that stops at the first error, so a bad extension costs no encoding
 * and a failed encoding creates no file.
 */
#include "raster/export.hpp"

#include "files/paths.hpp"
#include "files/temp_file.hpp"
#include "native/text.hpp"
#include "raster/format.hpp"
#include "raster/write.hpp"

namespace raster {

std::expected<void, std::string> export_image(const image::Image& image, std::string_view path) {
    const auto format = format_for(path);
    if (!format) return std::unexpected(format.error());
    auto memory = MemoryStream::create();
    if (auto written = write(image, *memory.get(), *format); !written) return written;

    // Created in the target's own folder, because a rename works only within one volume.
    auto temp = files::TempFile::create(files::folder_of(path));
    if (!temp) return std::unexpected(temp.error());
    if (auto stored = temp->write(memory->bytes()); !stored) return stored;
    if (auto moved = temp->move_to(path, files::Placement::replace_existing); !moved) {
        return std::unexpected(native::system_message(moved.error()));
    }
    return {};
}

}  // namespace raster
