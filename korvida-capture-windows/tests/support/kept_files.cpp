/*
 * Saves a copy of a written file, the raw pixels expected from it and a manifest line linking the
 * two. The copy comes first, and its failure ends the function, so the manifest gains no entry for
 * a missing file.
 */
#include "kept_files.hpp"

#include "files.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

namespace test_support {

namespace {

std::string keep_folder() {
    const char* folder = std::getenv("KORVIDA_KEEP_DIR");
    return folder ? folder : "";
}

// Rewrites the whole file with the line added, creating it if needed.
void append(const std::string& path, const std::string& line) {
    std::vector<std::uint8_t> bytes;
    if (exists(path)) bytes = read_bytes(path);
    bytes.insert(bytes.end(), line.begin(), line.end());
    write_bytes(path, bytes);
}

}  // namespace

void keep_for_decoding(const std::string& written, std::string_view kept_name, const image::Image& expected,
                       std::string_view check) {
    const std::string folder = keep_folder();
    if (folder.empty()) return;
    const std::string kept(kept_name);
    // "mark.png" gives "mark", so kept names that differ only in extension share one .rgba file,
    // and the later call overwrites it.
    const std::string source = kept.substr(0, kept.rfind('.'));
    ASSERT_TRUE(CopyFileW(native::w(written).c_str(), native::w(folder + "\\" + kept).c_str(), FALSE)) << written;
    const std::string header = std::to_string(expected.width) + " " + std::to_string(expected.height) + "\n";
    std::vector<std::uint8_t> raw(header.begin(), header.end());
    raw.insert(raw.end(), expected.pixels.begin(), expected.pixels.end());
    write_bytes(folder + "\\" + source + ".rgba", raw);
    append(folder + "\\manifest.txt", kept + " " + source + " " + std::string(check) + "\n");
}

}  // namespace test_support
