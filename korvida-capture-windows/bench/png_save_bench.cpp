// Times our PNG encoder against the platform's (the Windows Imaging Component's PNG encoder with
// its default settings, the way every capture was written before) on the screenshots of
// png_corpus.py, taking turns in every round so that both see the same machine, and reports
// medians, file sizes and one memcpy of the image, the floor of any encoder. Also times the whole
// capture save (storage::save_in: temporary file, 8 KiB buffered writer, rename).
// Usage: png_save_bench <corpus folder> [rounds]; png_save_bench.sh makes the corpus and runs it.

#include "native/handles.hpp"
#include "native/text.hpp"
#include "raster/stream.hpp"
#include "raster/wic.hpp"
#include "raster/write.hpp"
#include "storage/save.hpp"

#include "image/image.hpp"

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Screen {
    std::string name;  // <kind>-<width>x<height>
    image::Image image;
};

// Reads each raw image whose name carries its size. A file with an unreadable name or too few
// bytes is passed over silently, and a folder without matches gives an empty list, which main
// reports.
std::vector<Screen> load_corpus(const std::string& folder) {
    std::vector<Screen> screens;
    WIN32_FIND_DATAW entry{};
    const native::FileSearch search(FindFirstFileW(native::w(folder + "\\*.rgba").c_str(), &entry));
    if (!search.valid()) return screens;
    do {
        const std::string file = native::utf8(entry.cFileName);
        // Cuts the five characters of ".rgba": "text-1920x1080.rgba" becomes "text-1920x1080".
        const std::string name = file.substr(0, file.size() - 5);
        unsigned width = 0, height = 0;
        // The size is read from behind the first hyphen, so a kind must not contain one itself.
        // Without a hyphen, npos + 1 wraps to 0 and the whole name is tried as a size. The
        // continue goes to the loop's condition, so the search still moves on.
        if (std::sscanf(name.substr(name.find('-') + 1).c_str(), "%ux%u", &width, &height) != 2) continue;
        image::Image image = image::blank(width, height);
        native::Handle in(CreateFileW(native::w(folder + "\\" + file).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD read = 0;
        // The buffer was sized from the name, so the byte count read must match it exactly; a file
        // shorter than its name promises is left out instead of being measured half blank.
        if (in.valid() && ReadFile(in, image.pixels.data(), static_cast<DWORD>(image.pixels.size()), &read, nullptr) &&
            read == image.pixels.size()) {
            screens.push_back({name, std::move(image)});
        }
    } while (FindNextFileW(search, &entry));
    // Screen size first, then kind: each size's rows together.
    std::sort(screens.begin(), screens.end(), [](const Screen& a, const Screen& b) {
        // main starts a new group whenever the byte size changes, so it relies on this order:
        // 1280x720 (3,686,400 bytes) comes before 1920x1080 (8,294,400 bytes), and names decide
        // within a size.
        return std::pair(a.image.pixels.size(), a.name) < std::pair(b.image.pixels.size(), b.name);
    });
    return screens;
}

// The platform's PNG encoder as raster::write used it: RGBA offered, BGRA when refused.
HRESULT platform_png(IWICImagingFactory* factory, const image::Image& image, IStream* out) {
    // Each later step runs only while hr is a success, so the first failure skips the rest and is
    // what the caller gets. The ComPtrs release whatever was created on either path.
    native::ComPtr<IWICBitmapEncoder> encoder;
    native::ComPtr<IWICBitmapFrameEncode> frame;
    native::ComPtr<IPropertyBag2> options;
    native::ComPtr<IWICBitmap> bitmap;
    native::ComPtr<IWICFormatConverter> converter;
    const UINT stride = image.width * 4;
    HRESULT hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put());
    if (SUCCEEDED(hr)) hr = encoder->Initialize(out, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr)) hr = encoder->CreateNewFrame(frame.put(), options.put());
    if (SUCCEEDED(hr)) hr = frame->Initialize(options.get());
    if (SUCCEEDED(hr)) hr = frame->SetSize(image.width, image.height);
    if (SUCCEEDED(hr)) {
        // The parameter is a non-const BYTE pointer, hence the cast; the bitmap serves only as a
        // source to read from here.
        hr = factory->CreateBitmapFromMemory(image.width, image.height, GUID_WICPixelFormat32bppRGBA, stride,
                                             stride * image.height, const_cast<BYTE*>(image.pixels.data()),
                                             bitmap.put());
    }
    // Goes in as the wanted format and comes back as the one the encoder settled on, which may
    // differ without the call failing.
    WICPixelFormatGUID settled = GUID_WICPixelFormat32bppRGBA;
    if (SUCCEEDED(hr)) hr = frame->SetPixelFormat(&settled);
    IWICBitmapSource* source = bitmap.get();
    // WriteSource has to be given pixels in the settled format, so the converter is put between
    // the bitmap and the frame when the two differ.
    if (SUCCEEDED(hr) && settled != GUID_WICPixelFormat32bppRGBA) {
        hr = factory->CreateFormatConverter(converter.put());
        if (SUCCEEDED(hr)) {
            hr = converter->Initialize(bitmap.get(), settled, WICBitmapDitherTypeNone, nullptr, 0.0,
                                       WICBitmapPaletteTypeCustom);
        }
        // Also reached when the converter could not be made; hr is then a failure and the source
        // is not used.
        source = converter.get();
    }
    if (SUCCEEDED(hr)) hr = frame->WriteSource(source, nullptr);
    // WIC wants the frame committed before its encoder; the file is complete only after both.
    if (SUCCEEDED(hr)) hr = frame->Commit();
    if (SUCCEEDED(hr)) hr = encoder->Commit();
    return hr;
}

double time_ms(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes a copy, so the caller's order stays as it was. With an even count it gives the upper of
// the two middle values: of four, the third. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Handed to save_in as its clock, so every save is given the same time whenever the bench runs.
SYSTEMTIME fixed_clock() {
    SYSTEMTIME time{};
    time.wYear = 2025;
    time.wMonth = 1;
    time.wDay = 1;
    return time;
}

// The times are medians over the rounds; the byte counts are those of the last encoding.
struct Result {
    double ours_ms, platform_ms, copy_ms, save_ms;
    std::size_t ours_bytes, platform_bytes;
};

// One warm-up of each, then rounds in which ours, the platform's and the copy take turns.
std::optional<Result> measure(IWICImagingFactory* factory, const image::Image& image, int rounds,
                              const std::string& folder) {
    std::vector<double> ours, platform, copy, save;
    std::size_t ours_bytes = 0, platform_bytes = 0;
    // Shared by all four lambdas and never reset: one failure in any round makes the whole result
    // nullopt, so times from a failed encoding do not reach the table.
    bool failed = false;
    std::vector<std::uint8_t> target(image.pixels.size());
    // The stream is created inside the timed work here and for the platform's encoder alike, so
    // both carry the same cost for it.
    const auto encode_ours = [&] {
        auto memory = raster::MemoryStream::create();
        failed |= !raster::write(image, *memory.get(), raster::Format::png).has_value();
        ours_bytes = memory->bytes().size();
    };
    const auto encode_platform = [&] {
        auto memory = raster::MemoryStream::create();
        failed |= FAILED(platform_png(factory, image, memory.get()));
        platform_bytes = memory->bytes().size();
    };
    const auto copy_once = [&] {
        std::memcpy(target.data(), image.pixels.data(), target.size());
        // Looking at the last byte gives the copy a visible use, without which the optimiser could
        // drop the memcpy.
        failed |= target.back() != image.pixels.back();
    };
    const auto save_once = [&] {
        const auto saved = storage::save_in(image, folder, fixed_clock);
        failed |= !saved.has_value();
        // Removed again at once, since the saves go into the corpus folder itself and would pile
        // up there round after round.
        if (saved) DeleteFileW(native::w(*saved).c_str());
    };
    encode_ours();
    encode_platform();
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(time_ms(encode_ours));
        platform.push_back(time_ms(encode_platform));
        copy.push_back(time_ms(copy_once));
        save.push_back(time_ms(save_once));
    }
    if (failed) return std::nullopt;
    return Result{median(ours), median(platform), median(copy), median(save), ours_bytes, platform_bytes};
}

}  // namespace

int main() {
    // Declared first and so destroyed last: COM has to stay initialised until the factory below
    // has been released.
    const native::ComScope com(COINIT_MULTITHREADED);
    int argc = 0;
    // Taken from the wide command line, so that a folder name outside the ANSI code page survives.
    // The array is a single block that LocalFree releases, after both arguments have been copied
    // out of it.
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 2) {
        std::fprintf(stderr, "usage: png_save_bench <corpus folder> [rounds]\n");
        return 2;
    }
    const std::string folder = native::utf8(argv[1]);
    // _wtoi gives 0 for text that is no number; raising that to 1 leaves median at least one value
    // to pick.
    const int rounds = argc > 2 ? std::max(1, _wtoi(argv[2])) : 7;
    LocalFree(argv);
    const auto screens = load_corpus(folder);
    auto factory = raster::wic::factory();
    if (screens.empty() || !factory) {
        std::fprintf(stderr, "no <kind>-<width>x<height>.rgba files in %s, or no imaging factory\n", folder.c_str());
        return 3;
    }

    std::printf("medians of %d alternating rounds, milliseconds; x = ours / platform's\n", rounds);
    std::printf("%-20s %8s %9s %6s %11s %11s %6s %8s %9s %10s\n", "screen", "ours", "platform", "x", "ours B",
                "platform B", "x", "memcpy", "ours/cpy", "save_in");
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    double ours_total = 0, platform_total = 0, ours_bytes = 0, platform_bytes = 0;
    // Byte size of the group being summed; 0 means that no screen has been measured yet, so no
    // total is printed ahead of the first row.
    std::size_t size_of_group = 0;
    const auto total = [&] {
        std::printf("%-20s %8.1f %9.1f %6.3f %11.0f %11.0f %6.3f\n", "  the set", ours_total, platform_total,
                    ratio(ours_total, platform_total), ours_bytes, platform_bytes, ratio(ours_bytes, platform_bytes));
    };
    for (const Screen& screen : screens) {
        // A new size closes the group before it: its total is printed and the sums start again
        // from zero before this screen is added.
        if (screen.image.pixels.size() != size_of_group && size_of_group != 0) {
            total();
            ours_total = platform_total = ours_bytes = platform_bytes = 0;
        }
        size_of_group = screen.image.pixels.size();
        const auto result = measure(factory->get(), screen.image, rounds, folder);
        if (!result) {
            std::fprintf(stderr, "%s: an encoder or the save failed\n", screen.name.c_str());
            return 4;
        }
        std::printf("%-20s %8.1f %9.1f %6.3f %11zu %11zu %6.3f %8.2f %9.0f %10.1f\n", screen.name.c_str(),
                    result->ours_ms, result->platform_ms, ratio(result->ours_ms, result->platform_ms),
                    result->ours_bytes, result->platform_bytes,
                    ratio(double(result->ours_bytes), double(result->platform_bytes)), result->copy_ms,
                    ratio(result->ours_ms, result->copy_ms), result->save_ms);
        // The group's ratio is taken from these sums, so slow screens weigh more: 10 and 30 ms
        // beside 20 and 40 ms give 40 / 60 = 0.667, where the mean of the two ratios would be
        // 0.625.
        ours_total += result->ours_ms;
        platform_total += result->platform_ms;
        ours_bytes += double(result->ours_bytes);
        platform_bytes += double(result->platform_bytes);
    }
    // The last group has no change of size after it to print its total.
    total();
    return 0;
}
