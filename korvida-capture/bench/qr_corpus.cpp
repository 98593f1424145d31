// Reads every image of a QR corpus (binary PGM files listed in manifest.tsv) with our reader and
// prints, per image, the decode time and the texts found, for qr_corpus.sh to compare with zbar.
// Usage: qr_corpus <corpus directory> [repetitions]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "qr/qr_reader.hpp"
#include "qr_render.hpp"

namespace {

bool load_pgm(const std::string& path, qr_fixture::Grey& out) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    unsigned max = 0;
    if (!(in >> magic >> out.width >> out.height >> max) || magic != "P5" || max != 255) return false;
    in.get();
    out.pixels.resize(std::size_t{out.width} * out.height);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(out.pixels.data()), static_cast<std::streamsize>(out.pixels.size())));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: qr_corpus <corpus directory> [repetitions]\n";
        return 2;
    }
    const std::string dir = argv[1];
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::ifstream manifest(dir + "/manifest.tsv");
    std::string line;
    while (std::getline(manifest, line)) {
        const std::string name = line.substr(0, line.find('\t'));
        qr_fixture::Grey image;
        if (!load_pgm(dir + "/" + name, image)) {
            std::cerr << "cannot read " << name << "\n";
            return 1;
        }
        // The fastest of a few runs: the machine is shared, and the slowest run measures others.
        double best = 1e300;
        std::vector<qr::Code> codes;
        for (int r = 0; r < repetitions; ++r) {
            const auto start = std::chrono::steady_clock::now();
            codes = qr::read_all(image.pixels, image.width, image.height);
            const auto stop = std::chrono::steady_clock::now();
            best = std::min(best, std::chrono::duration<double, std::milli>(stop - start).count());
        }
        std::cout << name << '\t' << best;
        for (const qr::Code& c : codes) std::cout << '\t' << std::string(c.bytes.begin(), c.bytes.end());
        std::cout << '\n';
    }
    return 0;
}
