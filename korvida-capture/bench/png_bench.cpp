// Our PNG encoder on screenshots (the corpus png_corpus.py renders: text, UI, photo, gradient,
// desktop, at 1920x1080 and 3840x2160) on two threads (the 2-core machine the program is sized
// for) and on one, beside libpng with its default settings at zlib levels 6 (its default) and 1
// on the same pixels, and beside one memcpy of the image, the floor of anything that reads every
// pixel. Each benchmark reports the file size in `bytes`. Run through png_bench.sh, which makes
// the corpus and prints the ratios; by hand: KORVIDA_PNG_CORPUS=<folder> png_bench.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "png/png_encode.hpp"
#include "png_oracle.hpp"

namespace {

struct Screen {
    std::string name;
    image::Image image;
};

// <kind>-<width>x<height>.rgba files: raw RGBA rows.
std::vector<Screen> load_corpus(const std::filesystem::path& folder) {
    std::vector<Screen> screens;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".rgba") continue;
        const std::string name = entry.path().stem().string();
        unsigned width = 0, height = 0;
        if (std::sscanf(name.substr(name.find('-') + 1).c_str(), "%ux%u", &width, &height) != 2) continue;
        image::Image image = image::blank(width, height);
        std::ifstream in(entry.path(), std::ios::binary);
        in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(image.pixels.size()));
        if (in.gcount() == static_cast<std::streamsize>(image.pixels.size()))
            screens.push_back({name, std::move(image)});
    }
    std::sort(screens.begin(), screens.end(), [](const Screen& a, const Screen& b) { return a.name < b.name; });
    return screens;
}

void ours(benchmark::State& state, const image::Image* image, unsigned threads) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto file = png::encode(*image, threads);
        if (!file) {
            state.SkipWithError(file.error().c_str());
            return;
        }
        bytes = file->size();
        benchmark::DoNotOptimize(file->data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void libpng(benchmark::State& state, const image::Image* image, int level) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto file = png_oracle::encode_default(*image, level);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

void copy(benchmark::State& state, const image::Image* image) {
    std::vector<std::uint8_t> target(image->pixels.size());
    for (auto _ : state) {
        std::memcpy(target.data(), image->pixels.data(), target.size());
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* folder = std::getenv("KORVIDA_PNG_CORPUS");
    if (!folder) {
        std::fprintf(stderr, "set KORVIDA_PNG_CORPUS to a folder made by png_corpus.py (png_bench.sh does both)\n");
        return 2;
    }
    static const std::vector<Screen> screens = load_corpus(folder);
    if (screens.empty()) {
        std::fprintf(stderr, "no <kind>-<width>x<height>.rgba files in %s\n", folder);
        return 2;
    }
    for (const Screen& screen : screens) {
        benchmark::RegisterBenchmark(("ours/" + screen.name).c_str(), ours, &screen.image, 2u)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark(("ours1/" + screen.name).c_str(), ours, &screen.image, 1u)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libpng/" + screen.name).c_str(), libpng, &screen.image, 6)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("libpng1/" + screen.name).c_str(), libpng, &screen.image, 1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("memcpy/" + screen.name).c_str(), copy, &screen.image)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
