// Frame sequences recorded from real applications by the program itself (every frame it stitched,
// in order, grabbed by tests/second_programs/scroll_recorder in korvida-capture-windows), each
// with the application's own picture of the same page as the exact result: the window made tall
// on a tall screen. Reports how many sequences come out exact; that number only goes up.

#include "capture/backward.hpp"
#include "capture/stitch.hpp"
#include "png_oracle.hpp"
#include "scroll_page.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Sequence {
    const char* folder;  // under scroll_corpus/: frame-000.png, frame-001.png, ... and expected.png
    const char* what;
};

const Sequence sequences[] = {
    {"notepad-unpainted",
     "Wine's Notepad under load, every grab stitched as the program did before it waited for a "
     "picture to hold still: frame 7 was grabbed after a scroll and before the repaint"},
    {"notepad-settled", "Wine's Notepad under load, the frames that held still between two grabs"},
    {"xterm-scrollback", "xterm's scrollback under load, steady and brisk notches, a pause and a step back up"},
    {"chromium-smooth",
     "Chromium under load, smooth scrolling on: a page with a fixed header and footer, 11 of 31 samples "
     "held back while a notch was still animating"},
    {"chromium-not-smooth", "the same page in Chromium under load, smooth scrolling off"},
};
// Raise this when a change makes one more sequence come out exact; never lower it.
constexpr int exact_at_least = 5;

std::optional<image::Image> read_png(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    auto decoded = png_oracle::decode(bytes);
    if (!decoded) return std::nullopt;
    return std::move(decoded->image);
}

// The frames stitched as the program stitches them: one that shows rows above the last one
// appended (a scroll back up) is passed over.
std::string stitched_difference(const std::string& folder) {
    stitch::Stitcher s;
    for (int i = 0;; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%03d.png", i);
        std::optional<image::Image> frame = read_png(folder + name);
        if (!frame) break;
        if (s.previous && stitch::moved_back(stitch::Rows::build(*frame), *s.previous)) continue;
        if (const auto pushed = s.push(std::move(*frame)); !pushed)
            return "frame " + std::to_string(i) + ": " + pushed.error();
    }
    const std::optional<image::Image> expected = read_png(folder + "/expected.png");
    if (!expected) return "no expected.png";
    std::optional<image::Image> composed = std::move(s).compose();
    if (!composed) return "no frames";
    return scroll_page::difference(*composed, *expected);
}

TEST(StitchCorpus, RecordedSequencesComeOutExact) {
    int exact = 0;
    for (const Sequence& sequence : sequences) {
        const std::string difference =
            stitched_difference(std::string(KORVIDA_TEST_DIR) + "/scroll_corpus/" + sequence.folder);
        if (difference.empty()) {
            ++exact;
        } else {
            std::printf("not exact: %s (%s): %s\n", sequence.folder, sequence.what, difference.c_str());
        }
    }
    std::printf("%d of %zu recorded sequences exact\n", exact, std::size(sequences));
    RecordProperty("exact", exact);
    EXPECT_GE(exact, exact_at_least);
}

}  // namespace
