// The scaling of the design's pixels to the screen's resolution, and where the scaled
// window stands in the work area.

#include "ui/windows/DpiScaling.h"
#include "tests/support/TableRows.h"
#include "tests/ui_windows/RectMatching.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct TScalingCase {
    const char* name;
    int dpi;
    RECT design;
    RECT scaled;
};

class TScalingTest : public testing::TestWithParam<TScalingCase> { };

TEST_P(TScalingTest, ScalesPositionAndSizeByDpiOver96)
{
    EXPECT_EQ(Scaled(GetParam().design, GetParam().dpi), GetParam().scaled);
}

// Form1's outer frame (286, 327, 435 x 300) and Memo1 (48, 176, 193 x 89).
INSTANTIATE_TEST_SUITE_P(
        Resolutions, TScalingTest,
        testing::Values(
                TScalingCase{"FrameAt96", 96, {286, 327, 721, 627}, {286, 327, 721, 627}},
                TScalingCase{"FrameAt120", 120, {286, 327, 721, 627}, {358, 409, 902, 784}},
                TScalingCase{"FrameAt144", 144, {286, 327, 721, 627}, {429, 491, 1082, 941}},
                TScalingCase{"FrameAt192", 192, {286, 327, 721, 627}, {572, 654, 1442, 1254}},
                TScalingCase{"Memo1At96", 96, {48, 176, 241, 265}, {48, 176, 241, 265}},
                TScalingCase{"Memo1At120", 120, {48, 176, 241, 265}, {60, 220, 301, 331}},
                TScalingCase{"Memo1At144", 144, {48, 176, 241, 265}, {72, 264, 362, 398}}),
        RowName);

// The window is placed with ScaledIntoWorkArea: the scaling above, handed to the fitting
// whose table is tests/ui_shared/WorkAreaFitTest.cpp. One placement shows the wiring,
// both ways across: at 192 dots per inch Form1's outer frame is 572, 654, 870 x 600,
// past the right edge and the task bar (80 pixels) of a 1280 x 1024 screen, and is moved
// back inside, as in the fitting's PastTheRightAndBottomMovedBack. The window itself is
// placed in OuterRectangleIsTheDesignKeptInsideTheWorkArea, at the 96 dots per inch of
// the Wine session, which reads its resolution once, when its first program starts.
TEST(TPlacementTest, IsTheScaledDesignFittedIntoTheWorkArea)
{
    const RECT workArea{0, 0, 1280, 944};
    EXPECT_EQ(ScaledIntoWorkArea({286, 327, 721, 627}, 192, workArea), (RECT{410, 344, 1280, 944}));
}

} // namespace
