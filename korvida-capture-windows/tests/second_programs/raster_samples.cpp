// The program's side of the independent-decoder check (e2e/raster_formats.sh):
//   raster_samples write <folder>      writes sample images in every format, the way a capture
//                                      is saved (buffered file) and the way an export is (memory,
//                                      then rename), with the source pixels and a manifest
//   raster_samples read <file> <out>   decodes a file written by another program and stores the
//                                      RGBA result as "<width> <height>\n" and the raw bytes
#include "files.hpp"
#include "files/temp_file.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "raster/export.hpp"
#include "raster/read.hpp"
#include "raster/write.hpp"

#include "image/image.hpp"

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool store(const std::string& path, const std::string& header, const std::vector<std::uint8_t>& bytes) {
    native::Handle file(
        CreateFileW(native::w(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.valid() && WriteFile(file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr) &&
           WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The capture path: a buffered file writer, flushed, then renamed into place.
std::string save_buffered(const image::Image& image, raster::Format format, const std::string& path) {
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    auto temp = files::TempFile::create(folder);
    if (!temp) return temp.error();
    {
        auto stream = raster::FileStream::create(temp->handle());
        if (auto written = raster::write(image, *stream.get(), format); !written) return written.error();
        if (auto flushed = stream->flush(); !flushed) return flushed.error();
    }
    if (auto moved = temp->move_to(path, files::Placement::replace_existing); !moved)
        return native::system_message(moved.error());
    return {};
}

// The export path: the format from the extension, encoded in memory, renamed into place.
std::string export_to(const image::Image& image, const std::string& path) {
    const auto exported = raster::export_image(image, path);
    return exported ? std::string() : exported.error();
}

int write_samples(const std::string& folder) {
    struct Source {
        const char* name;
        image::Image image;
    };
    const Source sources[] = {
        {"translucent", test_support::pattern(61, 37, false)},
        {"smooth", test_support::smooth(160, 120, false)},
        {"flat", test_support::flat_colours(64, 48, 200)},
        {"many", test_support::pattern(80, 60, false)},
    };
    for (const auto& source : sources) {
        const std::string header =
            std::to_string(source.image.width) + " " + std::to_string(source.image.height) + "\n";
        if (!store(folder + "\\" + source.name + ".rgba", header, source.image.pixels)) return 3;
    }
    // file, source, format, what the checker expects of it
    const struct {
        const char* file;
        int source;
        raster::Format format;
        const char* check;
    } samples[] = {
        {"translucent.png", 0, raster::Format::png, "exact-rgba"},
        {"smooth.png", 1, raster::Format::png, "exact-rgba"},
        {"flat.png", 2, raster::Format::png, "exact-rgba"},  // opaque: an RGB file
        {"translucent.tif", 0, raster::Format::tiff, "exact-rgba"},
        {"translucent.bmp", 0, raster::Format::bmp, "exact-rgb"},
        {"smooth.jpg", 1, raster::Format::jpeg, "jpeg"},
        {"flat.gif", 2, raster::Format::gif, "exact-rgb"},
        {"many.gif", 3, raster::Format::gif, "palette"},
    };
    std::string manifest;
    for (const auto& sample : samples) {
        const image::Image& image = sources[sample.source].image;
        for (const char* way : {"saved", "exported"}) {
            const std::string file = std::string(way) + "-" + sample.file;
            const std::string path = folder + "\\" + file;
            const std::string failure =
                std::string(way) == "saved" ? save_buffered(image, sample.format, path) : export_to(image, path);
            if (!failure.empty()) {
                std::fprintf(stderr, "%s: %s\n", file.c_str(), failure.c_str());
                return 4;
            }
            manifest += file + " " + sources[sample.source].name + " " + sample.check + "\n";
        }
    }
    return store(folder + "\\manifest.txt", manifest, {}) ? 0 : 3;
}

int read_sample(const std::string& path, const std::string& out) {
    const auto image = raster::read(path);
    if (!image) {
        std::fprintf(stderr, "%s\n", image.error().c_str());
        return 5;
    }
    if (!store(out, std::to_string(image->width) + " " + std::to_string(image->height) + "\n", image->pixels)) {
        std::fprintf(stderr, "cannot store %s: %s\n", out.c_str(), native::system_message(GetLastError()).c_str());
        return 3;
    }
    return 0;
}

}  // namespace

int main() {
    const native::ComScope com(COINIT_APARTMENTTHREADED);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv) return 2;
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(native::utf8(argv[i]));
    LocalFree(argv);
    if (args.size() == 3 && args[1] == "write") return write_samples(args[2]);
    if (args.size() == 4 && args[1] == "read") return read_sample(args[2], args[3]);
    std::fprintf(stderr, "usage: raster_samples write <folder> | read <file> <out>\n");
    return 2;
}
