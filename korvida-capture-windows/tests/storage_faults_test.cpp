// Faults of the file system under a save or an export: a full disk, a disk that fills part-way
// through the file and a read-only volume. Each must return the system's message, leave no
// temporary file and leave an existing file as it was. The volumes are small tmpfs mounts made by
// e2e/storage_mounts.sh, which runs this program with their Windows paths in KORVIDA_FULL_DIR,
// KORVIDA_ROOM_DIR and KORVIDA_READONLY_DIR; run on its own, the tests here are skipped.
#include "raster/export.hpp"
#include "storage/save.hpp"

#include "files.hpp"
#include "native/text.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const std::vector<std::uint8_t> kept_content = {'k', 'e', 'e', 'p', ' ', 'm', 'e'};

std::string mounted(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

SYSTEMTIME fixed_clock() {
    SYSTEMTIME time{};
    time.wYear = 2025;
    time.wMonth = 3;
    time.wDay = 7;
    return time;
}

// Noise compresses badly: megabytes of PNG, far more than the full volume has left.
image::Image noise(std::uint32_t width, std::uint32_t height) {
    image::Image out = image::blank(width, height);
    std::uint32_t state = 12345;
    for (auto& byte : out.pixels) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    return out;
}

TEST(StorageFaults, AFullDiskLosesNothing) {
    const std::string full = mounted("KORVIDA_FULL_DIR");
    if (full.empty()) GTEST_SKIP() << "needs the mounts of e2e/storage_mounts.sh";
    const std::string existing = full + "\\existing.png";
    const auto before = test_support::names_in(full);
    ASSERT_EQ(test_support::read_bytes(existing), kept_content);
    const auto image = noise(1000, 800);
    const std::string disk_full = native::system_message(ERROR_DISK_FULL);

    const auto exported = raster::export_image(image, existing);
    ASSERT_FALSE(exported.has_value());
    EXPECT_EQ(exported.error(), disk_full) << "export";

    const auto saved = storage::save_in(image, full, fixed_clock);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), disk_full) << "save";

    EXPECT_EQ(test_support::names_in(full), before);
    EXPECT_EQ(test_support::read_bytes(existing), kept_content);
}

// About 1 MiB free and a file of several: the first pieces of the PNG reach the disk, a later
// one does not. The room is given back, so a small capture fits afterwards.
TEST(StorageFaults, ADiskThatFillsPartWayLosesNothing) {
    const std::string room = mounted("KORVIDA_ROOM_DIR");
    if (room.empty()) GTEST_SKIP() << "needs the mounts of e2e/storage_mounts.sh";
    const std::string existing = room + "\\existing.png";
    const auto before = test_support::names_in(room);
    const auto image = noise(1000, 800);
    const std::string disk_full = native::system_message(ERROR_DISK_FULL);

    const auto exported = raster::export_image(image, existing);
    ASSERT_FALSE(exported.has_value());
    EXPECT_EQ(exported.error(), disk_full) << "export";

    const auto saved = storage::save_in(image, room, fixed_clock);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), disk_full) << "save";

    EXPECT_EQ(test_support::names_in(room), before);
    EXPECT_EQ(test_support::read_bytes(existing), kept_content);

    const auto small = storage::save_in(test_support::pattern(40, 30, true), room, fixed_clock);
    ASSERT_TRUE(small.has_value()) << small.error();
    EXPECT_TRUE(DeleteFileW(native::w(*small).c_str()));
}

TEST(StorageFaults, AReadOnlyVolumeLosesNothing) {
    const std::string read_only = mounted("KORVIDA_READONLY_DIR");
    if (read_only.empty()) GTEST_SKIP() << "needs the mounts of e2e/storage_mounts.sh";
    const std::string existing = read_only + "\\existing.png";
    const auto before = test_support::names_in(read_only);
    const auto image = test_support::pattern(40, 30, true);
    const struct {
        const char* name;
        std::expected<void, std::string> outcome;
    } cases[] = {
        {"export over an existing file", raster::export_image(image, existing)},
        {"export of a new file", raster::export_image(image, read_only + "\\new.png")},
        {"save into an existing folder",
         [&]() -> std::expected<void, std::string> {
             auto saved = storage::save_in(image, read_only + "\\captures", fixed_clock);
             if (!saved) return std::unexpected(saved.error());
             return {};
         }()},
        {"save into a folder to be created",
         [&]() -> std::expected<void, std::string> {
             auto saved = storage::save_in(image, read_only + "\\new\\deeper", fixed_clock);
             if (!saved) return std::unexpected(saved.error());
             return {};
         }()},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.outcome.has_value()) << c.name;
        EXPECT_FALSE(c.outcome.error().empty()) << c.name;
        EXPECT_EQ(c.outcome.error().rfind("Error 0x", 0), std::string::npos) << c.name << ": " << c.outcome.error();
    }
    EXPECT_EQ(test_support::names_in(read_only), before);
    EXPECT_TRUE(test_support::names_in(read_only + "\\captures").empty());
    EXPECT_EQ(test_support::read_bytes(existing), kept_content);
}

}  // namespace
