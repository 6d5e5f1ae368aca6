// The row rule of the touch screens: top margin, row gap, group gap, the space left below and the
// screen height for the three regimes and their boundaries.
#include <gtest/gtest.h>
#include "app/PokanaBaseScreen.h"

TEST(PokanaBaseScreenTest, TheRowRuleSpreadsRowsOverTheHeightInThreeRegimes)
{
    const struct
    {
        int height, reserved, rows, moreRows;
        int top, rowGap, groupGap, below, result;
    } cases[] = {
        { 480, 0, 2, 2, 30, 12, 24, 45, 434 },
        { 800, 0, 0, 4, 144, 15, 30, 216, 584 },
        { 300, 170, 4, 0, 10, 7, 15, 180, 368 },
        { 520, 0, 2, 2, 32, 15, 30, 48, 472 },   // the first height of the wide rule
        { 519, 0, 2, 2, 36, 14, 28, 54, 465 },   // the last of the middle one
        { 392, 0, 2, 2, 19, 7, 14, 28, 363 },    // the first of the middle one
        { 391, 0, 2, 2, 10, 7, 15, 10, 368 },    // the tall screen in a scroll window
        { 800, 170, 2, 2, 76, 15, 30, 284, 516 }, // portrait configuration screens
    };
    PokanaBaseScreen screen;
    for (const auto& c : cases)
    {
        int below = -1;
        const int result = screen.xlayoutScreenHeight(c.height, c.reserved, c.rows, c.moreRows, 0, below);
        EXPECT_EQ(result, c.result) << c.height << " " << c.reserved;
        EXPECT_EQ(below, c.below) << c.height << " " << c.reserved;
        EXPECT_EQ(screen.XgetTopMargin(), c.top) << c.height;
        EXPECT_EQ(screen.XgetRowGap(), c.rowGap) << c.height;
        EXPECT_EQ(screen.XgetGroupGap(), c.groupGap) << c.height;
    }
}
