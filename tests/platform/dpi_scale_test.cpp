// Forms described at 96 DPI, placed at another density: sizes and given
// positions scaled and rounded to the nearest pixel, centred windows
// centred again at their scaled size on the real screen.
#include <gtest/gtest.h>

#include "dpi_scale.h"

namespace {

TEST(DpiScale, ValuesAreScaledAndRoundedToTheNearestPixel) {
    const struct {
        int value, dpi, expected;
    } cases[] = {
        // clang-format off
        {870, 96, 870}, {870, 144, 1305}, {870, 192, 1740}, {500, 120, 625},
        {193, 144, 290},  // 289.5: halves go up
        {169, 120, 211},  // 211.25
        {171, 120, 214},  // 213.75
        {-11, 144, -17},  // -16.5: halves away from zero
        {-10, 144, -15}, {1, 192, 2}, {0, 192, 0}, {999, 72, 749},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ScaleToDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi << " DPI";
}

TEST(DpiScale, PlacementScalesSizeAndPositionAndCentresAgain) {
    const struct {
        int left, top, width, height, dpi, screenW, screenH;
        platform::Placement expected;
    } cases[] = {
        {193, 169, 870, 500, 96, 1920, 1080, {193, 169, 870, 500}},
        {193, 169, 870, 500, 192, 3840, 2160, {386, 338, 1740, 1000}},
        {193, 169, 870, 500, 144, 2560, 1440, {290, 254, 1305, 750}},
        // Centred on the real screen at the scaled size, not the 96 DPI one.
        {-1, -1, 870, 500, 144, 1920, 1080, {307, 165, 1305, 750}},
        {-1, 40, 640, 480, 192, 2560, 1600, {640, 80, 1280, 960}},
        // Larger than the screen: centred all the same, its edges off it.
        {-1, -1, 870, 500, 192, 1280, 1024, {-230, 12, 1740, 1000}},
    };
    for (const auto& c : cases) {
        TFormDescription d;
        d.Left = c.left;
        d.Top = c.top;
        d.Width = c.width;
        d.Height = c.height;
        const platform::Placement at = platform::PlaceWindowAtDpi(d, c.dpi, c.screenW, c.screenH);
        SCOPED_TRACE(std::to_string(c.left) + "," + std::to_string(c.top) + " at " + std::to_string(c.dpi) + " DPI");
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
        EXPECT_EQ(at.width, c.expected.width);
        EXPECT_EQ(at.height, c.expected.height);
    }
}

}  // namespace
