/*
 * Creates a font for a real window and reads it back from GDI, then checks that it is deleted with
 * its owner.
 */
#include "native/font.hpp"

#include "native/dpi.hpp"
#include "native/handles.hpp"
#include "native/window.hpp"

#include <gtest/gtest.h>

namespace {

TEST(NativeFont, HeightFollowsTheWindowDpiAndTheOwnerDeletesIt) {
    const native::Window window(native::window("STATIC", "font", WS_POPUP, 0, RECT{0, 0, 100, 50}, nullptr));
    ASSERT_TRUE(window.valid());
    HFONT raw = nullptr;
    {
        const native::Font font = native::font(window, 14, true);
        raw = font;
        LOGFONTW info{};
        ASSERT_NE(GetObjectW(font, sizeof info, &info), 0);
        // A negative height asks GDI for the character height, without the internal leading that a
        // positive one includes.
        EXPECT_EQ(info.lfHeight, -native::scale(window, 14));
        EXPECT_EQ(info.lfWeight, FW_SEMIBOLD);
        EXPECT_STREQ(info.lfFaceName, L"Segoe UI");
    }
    EXPECT_EQ(GetObjectType(raw), 0u) << "the font outlived its owner";
}

}  // namespace
