// The reference an end-to-end test compares a saved edit with: the capture file with marks laid
// over it by the core's renderer, each made as the editor makes it with its starting style.
//
//   mark_reference CAPTURE.png OUT.png < MARKS
//
// MARKS holds one mark a line, in drawing order, in image pixels:
//   arrow X0 Y0 X1 Y1        highlight X0 Y0 X1 Y1 (a straight band)
//   pixelate X0 Y0 X1 Y1     step X Y (the next number, centred there)

#include "editor/state.hpp"
#include "raster/export.hpp"
#include "raster/read.hpp"

#include "editor/step.hpp"

#include <objbase.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

document::Item styled(std::vector<document::Point> points, document::Content content, document::Colour colour) {
    const editor::Style s;
    return {std::move(points), std::move(content), colour, s.width, s.text_size, s.blur, s.pixelate, s.fill};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: mark_reference CAPTURE.png OUT.png < MARKS\n", stderr);
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    auto capture = raster::read(argv[1]);
    if (!capture) {
        std::fprintf(stderr, "%s\n", capture.error().c_str());
        return 1;
    }
    document::Document doc(std::move(*capture));
    const editor::Style style;
    std::string kind;
    while (std::cin >> kind) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (kind == "step") {
            std::cin >> x0 >> y0;
            const document::Box box = document::step_box({x0, y0}, style.width);
            doc.add(styled({box.min, box.max}, document::Step{document::next_step(doc.current.items)}, style.colour));
            continue;
        }
        std::cin >> x0 >> y0 >> x1 >> y1;
        const std::vector<document::Point> ends{{x0, y0}, {x1, y1}};
        if (kind == "arrow") doc.add(styled(ends, document::Shape{document::Tool::arrow}, style.colour));
        if (kind == "highlight") doc.add(styled(ends, document::Shape{document::Tool::highlight}, style.highlight));
        if (kind == "pixelate") {
            document::Item item = styled(ends, document::Shape{document::Tool::blur}, style.colour);
            item.pixelate = true;
            doc.add(std::move(item));
        }
    }
    if (auto written = raster::export_image(doc.render(), argv[2]); !written) {
        std::fprintf(stderr, "%s\n", written.error().c_str());
        return 1;
    }
    return 0;
}
