// A window kept whole inside its monitor's work area: moved first, shrunk only where
// moving cannot be enough.

#include "ui/WorkAreaFit.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TScreenRect; moved into the unnamed namespace below, it would be passed over and a failed
// comparison would print without this form. A rectangle prints as "410, 344, 870 x 600".
void PrintTo(const TScreenRect& rect, std::ostream* out)
{
    *out << rect.left << ", " << rect.top << ", " << rect.width << " x " << rect.height;
}

namespace {

// The rectangles are written as left, top, width and height, not as left, top, right and bottom.
// An edge has to be added up: 286, 327, 435, 300 ends at 721 across and 627 down.
struct TFitCase {
    const char* name;
    // Where the window would stand before fitting. It may lie partly or wholly outside the work
    // area, and its coordinates may be negative.
    TScreenRect window;
    // It need not begin at 0, 0, so limits count from its own left and top: with left 1280 and
    // width 1920 the right edge is 3200, and a window 435 wide can start at 2765 at the latest. A
    // width and height of zero are allowed too, and then the result is empty and stands at the
    // area's corner.
    TScreenRect workArea;
    TScreenRect fitted;
};

class TWorkAreaFitTest : public testing::TestWithParam<TFitCase> { };

// Each direction is settled by itself. A window 1740 wide in an area 1280 wide gets left 0 and
// width 1280, while its top 327 and height 600 stay as they were. The left and top edges win when
// the window is too large: pulling it back by its right edge alone would leave it at -460.
TEST_P(TWorkAreaFitTest, LiesWhollyInsideAndMovesBeforeShrinking)
{
    // For the window 572, 654, 870 x 600 in a work area of 1280 x 944, the right edge 1442 and the
    // bottom edge 1254 both lie outside, so left becomes 1280 - 870 = 410 and top 944 - 600 = 344.
    const TScreenRect fitted = FitIntoWorkArea(GetParam().window, GetParam().workArea);
    // Position and size are compared together, so a window shrunk where a move would have been
    // enough fails as well.
    EXPECT_EQ(fitted, GetParam().fitted);
}

// Form1's design is 286, 327, 435 x 300; scaled by 2 it is 572, 654, 870 x 600. The work
// areas are screens less a task bar at the bottom (40 pixels at 96 dots per inch, 80 at
// 192), or less a panel at the top.
INSTANTIATE_TEST_SUITE_P(Placements, TWorkAreaFitTest,
                         testing::Values(TFitCase{"DesignInsideIsKept",
                                                  {286, 327, 435, 300},
                                                  {0, 0, 1280, 984},
                                                  {286, 327, 435, 300}},
                                         TFitCase{"FillingTheWorkAreaIsKept",
                                                  {0, 0, 1280, 984},
                                                  {0, 0, 1280, 984},
                                                  {0, 0, 1280, 984}},
                                         TFitCase{"PastTheRightAndBottomMovedBack",
                                                  {572, 654, 870, 600},
                                                  {0, 0, 1280, 944},
                                                  {410, 344, 870, 600}},
                                         TFitCase{"PastTheBottomOnlyMovedUp",
                                                  {572, 654, 870, 600},
                                                  {0, 0, 1920, 1000},
                                                  {572, 400, 870, 600}},
                                         TFitCase{"PastTheRightOnlyMovedLeft",
                                                  {1000, 100, 435, 300},
                                                  {0, 0, 1280, 984},
                                                  {845, 100, 435, 300}},
                                         TFitCase{"BeforeTheLeftAndTopMovedIn",
                                                  {-100, -50, 435, 300},
                                                  {0, 0, 1280, 984},
                                                  {0, 0, 435, 300}},
                                         TFitCase{"UnderATopPanelMovedDown",
                                                  {286, 0, 435, 300},
                                                  {0, 30, 1280, 994},
                                                  {286, 30, 435, 300}},
                                         TFitCase{"OnAMonitorRightOfThePrimary",
                                                  {3000, 100, 435, 300},
                                                  {1280, 0, 1920, 1040},
                                                  {2765, 100, 435, 300}},
                                         TFitCase{"OnAMonitorLeftOfThePrimary",
                                                  {-2000, 500, 435, 300},
                                                  {-1920, 0, 1920, 1040},
                                                  {-1920, 500, 435, 300}},
                                         TFitCase{"WiderThanTheWorkAreaShrunkAcrossOnly",
                                                  {286, 327, 1740, 600},
                                                  {0, 0, 1280, 984},
                                                  {0, 327, 1280, 600}},
                                         TFitCase{"HigherThanTheWorkAreaShrunkDownOnly",
                                                  {286, 327, 870, 1200},
                                                  {0, 0, 1280, 984},
                                                  {286, 0, 870, 984}},
                                         TFitCase{"LargerBothWaysTakesTheWholeWorkArea",
                                                  {858, 981, 1305, 900},
                                                  {0, 0, 1280, 728},
                                                  {0, 0, 1280, 728}},
                                         TFitCase{"NoWorkAreaLeavesNothing",
                                                  {286, 327, 435, 300},
                                                  {100, 50, 0, 0},
                                                  {100, 50, 0, 0}}),
                         RowName);

} // namespace
