// libFuzzer entry for the annotation document and its renderer: the input is a small image and a
// list of operations (add a mark of any kind with any points, width, colour and flags, undo,
// redo, move, delete, crop, rotate), each document rendered after every operation. Floats come
// straight from the bytes, so NaN, infinities and 1e38 all arrive. Build it with clang through the
// KORVIDA_FUZZ option (see CMakeLists.txt here); scripts/test runs it briefly on corpus/document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/document.hpp"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    float number() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

document::Item mark(Reader& in, std::uint32_t width, std::uint32_t height) {
    document::Item item;
    const int count = 1 + in.byte() % 12;
    for (int i = 0; i < count; ++i) {
        // Mostly points on and around the image, sometimes any float at all.
        const bool wild = in.byte() < 32;
        const float x = wild ? in.number() : static_cast<float>(in.byte()) * static_cast<float>(width) / 200.0f - 10;
        const float y = wild ? in.number() : static_cast<float>(in.byte()) * static_cast<float>(height) / 200.0f - 10;
        item.points.push_back({x, y});
    }
    const std::uint8_t kind = in.byte();
    const auto tool = static_cast<document::Tool>(kind % 10);
    if (kind / 10 % 3 == 1) {
        auto bitmap = std::make_shared<image::Image>(image::blank(1 + in.byte() % 8, 1 + in.byte() % 8));
        for (std::uint8_t& b : bitmap->pixels) b = in.byte();
        item.content = kind / 30 % 2 ? document::Content{document::Image{bitmap}}
                                     : document::Content{document::Text{"x", bitmap, std::nullopt}};
    } else {
        item.content = document::Shape{tool};
    }
    item.colour = {in.byte(), in.byte(), in.byte(), in.byte()};
    item.width = in.byte() < 40 ? in.number() : static_cast<float>(in.byte()) / 8;
    item.blur = in.byte() < 40 ? in.number() : static_cast<float>(in.byte()) / 3;
    const std::uint8_t flags = in.byte();
    item.pixelate = flags & 1;
    item.fill = flags & 2;
    return item;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    const std::uint32_t width = 1 + in.byte() % 48;
    const std::uint32_t height = 1 + in.byte() % 48;
    image::Image base = image::blank(width, height);
    for (std::uint8_t& b : base.pixels) b = static_cast<std::uint8_t>(b ^ in.byte());
    document::Document doc(std::move(base));
    for (int step = 0; step < 24 && !in.done(); ++step) {
        switch (in.byte() % 8) {
        case 0:
        case 1:
        case 2:
            doc.add(mark(in, width, height));
            break;
        case 3:
            doc.undo();
            break;
        case 4:
            doc.redo();
            break;
        case 5:
            doc.translate(in.byte() % 4, in.number(), in.number());
            break;
        case 6:
            doc.remove_selected();
            break;
        default:
            if (in.byte() % 2) doc.rotate();
            else doc.crop({in.number(), in.number()}, {in.number(), in.number()});
            break;
        }
        const image::Image out = doc.render();
        if (!image::valid(out)) __builtin_trap();
    }
    return 0;
}
