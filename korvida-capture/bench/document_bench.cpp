// A checkpoint copies the marks and shares the pixels: its cost must not grow with the image.
// The same 50 marks sit on a 100 x 100 and on a 7680 x 4320 document; the history is already
// full, so every checkpoint also prunes.

#include <benchmark/benchmark.h>

#include <memory>

#include "editor/document.hpp"

namespace {

document::Document fifty_marks(std::uint32_t width, std::uint32_t height) {
    document::Document doc(image::blank(width, height));
    const auto label = std::make_shared<const image::Image>(image::blank(120, 24));
    for (int i = 0; i < 50; ++i) {
        document::Item item;
        const auto f = static_cast<float>(i);
        item.colour = {218, 51, 57, 255};
        item.width = 4;
        if (i % 5 == 4) {
            item.points = {{f, f}, {f + 120, f + 24}};
            item.content = document::Text{"label", label, document::Point{f, f + 60}};
        } else if (i % 5 == 3) {
            item.content = document::Shape{document::Tool::pen};
            for (int k = 0; k < 40; ++k) {
                item.points.push_back({f + static_cast<float>(k), f + static_cast<float>(k % 7)});
            }
        } else {
            item.points = {{f, f}, {f + 50, f + 30}};
            item.content = document::Shape{document::Tool::arrow};
        }
        doc.add(std::move(item));
    }
    return doc;
}

void BM_Checkpoint(benchmark::State& state) {
    document::Document doc =
        fifty_marks(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1)));
    for (auto _ : state) {
        doc.checkpoint();
        benchmark::DoNotOptimize(doc.undo_list.data());
    }
}

BENCHMARK(BM_Checkpoint)->ArgNames({"w", "h"})->Args({100, 100})->Args({7680, 4320})->Unit(benchmark::kMicrosecond);

}  // namespace
