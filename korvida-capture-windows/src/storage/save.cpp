/*
 * Encodes a capture into a temporary file in the target folder and only then renames it to a name
 * made from the clock. save supplies the configured folder and the local clock to save_in, which
 * does the work and leaves the choice of a free name to name_capture. An error at any step ends
 * the save with a message.
 */
#include "storage/save.hpp"

#include "files/paths.hpp"
#include "files/temp_file.hpp"
#include "native/text.hpp"
#include "raster/write.hpp"
#include "storage/config.hpp"

#include <cstdio>

namespace storage {

namespace {

constexpr int max_counter = 999;

// Encodes straight into the temporary file; the stream must be gone before the file is moved.
std::expected<void, std::string> encode_into(const image::Image& image, const files::TempFile& temp) {
    auto stream = raster::FileStream::create(temp.handle());
    if (auto written = raster::write(image, *stream.get(), raster::Format::png); !written) return written;
    // The flush result is the result of the encoding, so a failure to write out the last data
    // stops the save before the file gets its name.
    return stream->flush();
}

}  // namespace

SYSTEMTIME local_clock() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return now;
}

std::string stamp(const SYSTEMTIME& time) {
    char text[64];
    // The usual text has 36 characters. Even if each of the seven 16-bit fields needed five digits
    // it would be 54, so the buffer holds it with its terminator.
    std::snprintf(text, sizeof text, "Korvida Shot %04u-%02u-%02u %02u-%02u-%02u.%03u", unsigned{time.wYear},
                  unsigned{time.wMonth}, unsigned{time.wDay}, unsigned{time.wHour}, unsigned{time.wMinute},
                  unsigned{time.wSecond}, unsigned{time.wMilliseconds});
    return text;
}

std::expected<std::string, std::string> save(const image::Image& image) {
    return save_in(image, folder(), local_clock);
}

std::expected<std::string, std::string> save_in(const image::Image& image, const std::optional<std::string>& folder,
                                                SYSTEMTIME (*clock)()) {
    if (!folder) return std::unexpected(std::string("Choose a capture folder first."));
    if (auto made = files::create_folders(*folder); !made) return std::unexpected(made.error());
    // The temporary file is made in the destination folder itself, so the later move is a rename
    // within one folder.
    auto temp = files::TempFile::create(*folder);
    if (!temp) return std::unexpected(temp.error());
    if (auto encoded = encode_into(image, *temp); !encoded) return std::unexpected(encoded.error());

    // The name tells when the file was complete, not when the screen was grabbed.
    return name_capture(*folder, clock(),
                        [&](const std::string& name) { return temp->move_to(name, files::Placement::keep_existing); });
}

// The move itself is the test for a free name. Asking first whether the file exists would leave a
// gap in which another writer could take the name.
std::expected<std::string, std::string> name_capture(
    std::string_view folder, const SYSTEMTIME& time,
    const std::function<std::expected<void, DWORD>(const std::string& name)>& move) {
    const std::string base = files::join(folder, stamp(time));
    // Counter 0 is the plain stamp and 1 to 999 add a suffix, so move is called at most 1000
    // times.
    for (int counter = 0; counter <= max_counter; ++counter) {
        const std::string name = counter == 0 ? base + ".png" : base + "-" + std::to_string(counter) + ".png";
        const auto moved = move(name);
        if (moved) return name;
        // Both codes mean that the name is taken and lead to the next counter. Another error, such
        // as a full disk, would not go away with a new name, so it ends the loop at once.
        if (moved.error() != ERROR_ALREADY_EXISTS && moved.error() != ERROR_FILE_EXISTS) {
            return std::unexpected(native::system_message(moved.error()));
        }
    }
    return std::unexpected(std::string("Too many captures with the same timestamp."));
}

}  // namespace storage
