// Times saving a screen-sized capture as PNG the way every capture is saved (storage::save_in:
// temporary file, 8 KiB buffered writer, rename), and the encoding alone into memory, at
// 1920x1080 and 3840x2160, reporting the median of several runs and the file size. The raw
// pixels are left in the given folder so that png_save_bench.sh can hand the same image to
// ImageMagick. Usage: png_save_bench <folder>

#include "image.hpp"
#include "native/handles.hpp"
#include "native/text.hpp"
#include "raster/write.hpp"
#include "storage/save.hpp"
#include "timing.hpp"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::Timing;

// A warm-up run first: codec loading and first-touch page faults are not what a user waits for.
Timing measure(int runs, const std::function<void()>& work) {
    work();
    return bench::measure(runs, work);
}

// A screen-like image: a gradient desktop, windows with title bars and rows of text-like glyph
// strokes, and a photo-like patch of noisy colour; opaque, like every capture.
image::Image screenshot_like(std::uint32_t width, std::uint32_t height) {
    image::Image out = image::blank(width, height);
    std::uint32_t state = 2024;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const auto put = [&out](std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        const std::size_t at = image::offset(out, x, y);
        out.pixels[at] = r;
        out.pixels[at + 1] = g;
        out.pixels[at + 2] = b;
        out.pixels[at + 3] = 255;
    };
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) put(x, y, 30, static_cast<std::uint8_t>(60 + y * 80 / height), 120);
    }
    const std::uint32_t windows = 3 + width / 800;
    for (std::uint32_t w = 0; w < windows; ++w) {
        const std::uint32_t left = next() % (width * 2 / 3), top = next() % (height * 2 / 3);
        const std::uint32_t right = std::min(width, left + width / 3 + next() % (width / 4));
        const std::uint32_t bottom = std::min(height, top + height / 3 + next() % (height / 4));
        for (std::uint32_t y = top; y < bottom; ++y) {
            for (std::uint32_t x = left; x < right; ++x) {
                if (y < top + 30) put(x, y, 40, 44, 52);
                else put(x, y, 250, 250, 250);
            }
        }
        for (std::uint32_t line = top + 44; line + 12 < bottom; line += 20) {
            for (std::uint32_t x = left + 12; x + 8 < right; x += 8) {
                if (next() % 7 == 0) continue;  // a space between words
                const std::uint32_t glyph = next();
                for (std::uint32_t gy = 0; gy < 12; ++gy) {
                    for (std::uint32_t gx = 0; gx < 6; ++gx) {
                        if ((glyph >> ((gy * 6 + gx) % 24)) & 1) put(x + gx, line + gy, 20, 20, 20);
                    }
                }
            }
        }
    }
    const std::uint32_t patch = std::min(width, height) / 4;
    for (std::uint32_t y = 0; y < patch; ++y) {
        for (std::uint32_t x = 0; x < patch; ++x) {
            const std::uint32_t noise = next() % 24;
            put(width - patch + x, height - patch + y, static_cast<std::uint8_t>(120 + x * 100 / patch + noise),
                static_cast<std::uint8_t>(90 + y * 60 / patch + noise), static_cast<std::uint8_t>(70 + noise));
        }
    }
    return out;
}

SYSTEMTIME fixed_clock() {
    SYSTEMTIME time{};
    time.wYear = 2025;
    time.wMonth = 1;
    time.wDay = 1;
    return time;
}

bool write_raw(const std::string& path, const image::Image& image) {
    native::Handle file(CreateFileW(native::w(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file.valid() && WriteFile(file, image.pixels.data(), static_cast<DWORD>(image.pixels.size()), &written, nullptr);
}

std::uint64_t file_size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(native::w(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
}

}  // namespace

int main() {
    // Captures are saved on a worker thread, which runs in the multithreaded apartment.
    const native::ComScope com(COINIT_MULTITHREADED);
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc != 2) {
        std::fprintf(stderr, "usage: png_save_bench <folder>\n");
        return 2;
    }
    const std::string folder = native::utf8(argv[1]);
    LocalFree(argv);

    const struct {
        std::uint32_t width, height;
        int runs;
    } sizes[] = {{1920, 1080, 9}, {3840, 2160, 5}};
    for (const auto& size : sizes) {
        const image::Image image = screenshot_like(size.width, size.height);
        const std::string stem = folder + "\\screen-" + std::to_string(size.width) + "x" + std::to_string(size.height);
        if (!write_raw(stem + ".rgba", image)) return 3;

        std::uint64_t bytes = 0;
        bool failed = false;
        const Timing saving = measure(size.runs, [&] {
            const auto saved = storage::save_in(image, folder, fixed_clock);
            if (!saved) {
                std::fprintf(stderr, "save failed: %s\n", saved.error().c_str());
                failed = true;
                return;
            }
            bytes = file_size(*saved);
            DeleteFileW(native::w(*saved).c_str());
        });
        const Timing encoding = measure(size.runs, [&] {
            auto memory = raster::MemoryStream::create();
            if (!raster::write(image, *memory.get(), raster::Format::png)) failed = true;
        });
        if (failed) return 4;
        std::printf("%-44s %5u x %-5u median %8.1f ms  min %8.1f ms  %9llu bytes\n", "storage::save_in (PNG, file, rename)",
                    size.width, size.height, saving.median_ms, saving.min_ms, static_cast<unsigned long long>(bytes));
        std::printf("%-44s %5u x %-5u median %8.1f ms  min %8.1f ms\n", "raster::write PNG into memory", size.width,
                    size.height, encoding.median_ms, encoding.min_ms);
    }
    return 0;
}
