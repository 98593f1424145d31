// Reads every image of a QR corpus (binary PGM files listed in manifest.tsv) with our reader and,
// where they were found at build time, with ZXing-C++ and zbar, taking turns image by image and
// round by round so that the machine's load moves all of them alike. Prints one line per image
// and reader: the name, the reader, the median time in milliseconds and the texts found, for
// qr_corpus.py to score. Usage: qr_corpus <corpus directory> [rounds] [readers, e.g. ours,zxing]
//
// Ours is given the RGBA image a capture is and pays for its greyscale conversion. ZXing-C++ is
// given the greyscale bytes, configured as a careful caller would: QR only, tryHarder, tryRotate,
// tryDownscale, and the inverted image when the first pass finds nothing. zbar reads the same
// greyscale bytes with only its QR decoder and its inverted pass.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "image/image.hpp"
#include "image/image_ops.hpp"
#include "qr/qr_reader.hpp"
#include "qr_render.hpp"

// zbar first: ZXing-C++ defines macros named like zbar's exception classes.
#if KORVIDA_HAVE_ZBAR
#include <zbar.h>
#endif
#if KORVIDA_HAVE_ZXING
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>
#endif

namespace {

using Texts = std::vector<std::string>;

struct Reader {
    std::string name;
    std::function<Texts(const image::Image&, const qr_fixture::Grey&)> read;
};

bool load_pgm(const std::string& path, qr_fixture::Grey& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned max = 0;
    if (!(in >> magic >> out.width >> out.height >> max) || magic != "P5" || max != 255) return false;
    in.get();
    out.pixels.resize(std::size_t{out.width} * out.height);
    return static_cast<bool>(
        in.read(reinterpret_cast<char*>(out.pixels.data()), static_cast<std::streamsize>(out.pixels.size())));
}

image::Image to_rgba(const qr_fixture::Grey& grey) {
    image::Image rgba{grey.width, grey.height, std::vector<std::uint8_t>(grey.pixels.size() * 4)};
    for (std::size_t i = 0; i < grey.pixels.size(); ++i) {
        std::fill_n(rgba.pixels.begin() + static_cast<std::ptrdiff_t>(4 * i), 3, grey.pixels[i]);
        rgba.pixels[4 * i + 3] = 255;
    }
    return rgba;
}

Texts ours(const image::Image& rgba, const qr_fixture::Grey&) {
    const std::vector<std::uint8_t> grey = image::greyscale(rgba);
    Texts texts;
    for (const qr::Code& c : qr::read_all(grey, rgba.width, rgba.height))
        texts.emplace_back(c.bytes.begin(), c.bytes.end());
    return texts;
}

#if KORVIDA_HAVE_ZXING
Texts zxing(const image::Image&, const qr_fixture::Grey& grey) {
    const auto hints = ZXing::DecodeHints()
                           .setFormats(ZXing::BarcodeFormat::QRCode)
                           .setTryHarder(true)
                           .setTryRotate(true)
                           .setTryDownscale(true);
    const int w = static_cast<int>(grey.width);
    const int h = static_cast<int>(grey.height);
    ZXing::Results results = ZXing::ReadBarcodes({grey.pixels.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    if (results.empty()) {
        std::vector<std::uint8_t> inverted(grey.pixels.size());
        std::transform(grey.pixels.begin(), grey.pixels.end(), inverted.begin(),
                       [](std::uint8_t v) { return static_cast<std::uint8_t>(255 - v); });
        results = ZXing::ReadBarcodes({inverted.data(), w, h, ZXing::ImageFormat::Lum}, hints);
    }
    Texts texts;
    for (const ZXing::Result& r : results)
        if (r.isValid()) texts.emplace_back(r.bytes().begin(), r.bytes().end());
    return texts;
}
#endif

#if KORVIDA_HAVE_ZBAR
Texts zbar_read(const image::Image&, const qr_fixture::Grey& grey) {
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_TEST_INVERTED, 1);
    zbar::zbar_image_t* img = zbar::zbar_image_create();
    zbar::zbar_image_set_format(img, zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(img, grey.width, grey.height);
    zbar::zbar_image_set_data(img, grey.pixels.data(), grey.pixels.size(), nullptr);
    Texts texts;
    if (zbar::zbar_scan_image(scanner, img) > 0)
        for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(img); s != nullptr;
             s = zbar::zbar_symbol_next(s))
            texts.emplace_back(zbar::zbar_symbol_get_data(s), zbar::zbar_symbol_get_data_length(s));
    zbar::zbar_image_destroy(img);
    zbar::zbar_image_scanner_destroy(scanner);
    return texts;
}
#endif

std::vector<Reader> readers() {
    std::vector<Reader> all{{"ours", ours}};
#if KORVIDA_HAVE_ZXING
    all.push_back({"zxing", zxing});
#endif
#if KORVIDA_HAVE_ZBAR
    all.push_back({"zbar", zbar_read});
#endif
    return all;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: qr_corpus <corpus directory> [rounds] [readers, e.g. ours,zxing]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::vector<Reader> all = readers();
    if (argc > 3) {
        const std::string wanted = std::string(",") + argv[3] + ",";
        std::erase_if(all, [&](const Reader& r) { return wanted.find("," + r.name + ",") == std::string::npos; });
    }
    std::ifstream manifest(dir + "/manifest.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        const std::string name = line.substr(0, line.find('\t'));
        qr_fixture::Grey grey;
        if (!load_pgm(dir + "/" + name, grey)) {
            std::cerr << "cannot read " << name << "\n";
            return 1;
        }
        const image::Image rgba = to_rgba(grey);
        std::vector<std::vector<double>> times(all.size());
        std::vector<Texts> found(all.size());
        for (int r = 0; r < rounds; ++r) {
            // Each round starts with another reader, so none always runs on a cold cache.
            for (std::size_t k = 0; k < all.size(); ++k) {
                const std::size_t i = (k + static_cast<std::size_t>(r)) % all.size();
                const auto start = std::chrono::steady_clock::now();
                found[i] = all[i].read(rgba, grey);
                const auto stop = std::chrono::steady_clock::now();
                times[i].push_back(std::chrono::duration<double, std::milli>(stop - start).count());
            }
        }
        for (std::size_t i = 0; i < all.size(); ++i) {
            std::cout << name << '\t' << all[i].name << '\t' << median(times[i]);
            for (std::string t : found[i]) {
                std::replace_if(
                    t.begin(), t.end(), [](char c) { return c == '\t' || c == '\n'; }, ' ');
                std::cout << '\t' << t;
            }
            std::cout << '\n';
        }
    }
    return 0;
}
