// The scaling of the design's pixels to the screen's resolution, and where the scaled
// window stands in the work area.

#include "DpiScaling.h"
#include "RectMatching.h"
#include "TableRows.h"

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

struct TPlacementCase {
    const char* name;
    int dpi;
    RECT workArea;
    RECT outer;
};

class TPlacementTest : public testing::TestWithParam<TPlacementCase> { };

// The resolution of a Wine session is read once, when its first program starts: the
// table goes through the function the window is placed with, which takes the
// resolution and the work area. The window itself is placed by it in
// OuterRectangleIsTheDesignKeptInsideTheWorkArea.
TEST_P(TPlacementTest, IsTheScaledDesignWhereItFitsAndWhollyInsideTheWorkArea)
{
    const RECT& workArea = GetParam().workArea;
    const RECT outer = ScaledIntoWorkArea({286, 327, 721, 627}, GetParam().dpi, workArea);
    EXPECT_TRUE(Holds(workArea, outer)) << outer << " reaches out of the work area " << workArea;
    EXPECT_EQ(outer, GetParam().outer);
}

// Form1's outer frame (286, 327, 435 x 300) on screens of 1280 x 1024 and 1920 x 1080,
// less a task bar at the bottom of 40 pixels at 96 dots per inch, scaled too. Scaled,
// it fits all but at 192 dots per inch: 572, 654, 870 x 600 would reach past the right
// edge and the task bar of the smaller screen, and past the task bar of the larger.
INSTANTIATE_TEST_SUITE_P(
        ResolutionsAndScreens, TPlacementTest,
        testing::Values(
                TPlacementCase{"At96On1280x1024", 96, {0, 0, 1280, 984}, {286, 327, 721, 627}},
                TPlacementCase{"At120On1280x1024", 120, {0, 0, 1280, 974}, {358, 409, 902, 784}},
                TPlacementCase{"At144On1280x1024", 144, {0, 0, 1280, 964}, {429, 491, 1082, 941}},
                TPlacementCase{"At192On1280x1024", 192, {0, 0, 1280, 944}, {410, 344, 1280, 944}},
                TPlacementCase{"At96On1920x1080", 96, {0, 0, 1920, 1040}, {286, 327, 721, 627}},
                TPlacementCase{"At120On1920x1080", 120, {0, 0, 1920, 1030}, {358, 409, 902, 784}},
                TPlacementCase{"At144On1920x1080", 144, {0, 0, 1920, 1020}, {429, 491, 1082, 941}},
                TPlacementCase{
                        "At192On1920x1080", 192, {0, 0, 1920, 1000}, {572, 400, 1442, 1000}}),
        RowName);

} // namespace
