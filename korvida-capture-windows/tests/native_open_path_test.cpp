/*
 * Opening a missing file must fail with a text that carries the shell's code.
 */
#include "native/open_path.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NativeOpenPath, MissingFileGivesTheShellCode) {
    const auto result = native::open_path(nullptr, "C:\\korvida-no-such-folder\\nothing.png");
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), "Windows Shell (2)");
}

}  // namespace
