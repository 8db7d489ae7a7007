// Which input a dialog just come on screen drops: what went down before it was there,
// handed over late or held since, and nothing the user gives once it is shown.

#include "ui/windows/EarlyInputFilter.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

namespace {

// The dialog comes on screen at this tick.
constexpr DWORD ShownAt = 10000;

// Bit 30 of a key message: the key was down already (an auto-repeat).
constexpr LPARAM Repeat = LPARAM{1} << 30;

// One message as the filter meets it, with the answer expected for it. The first four fields go
// into a MSG unchanged.
struct TInput {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // The tick at which the input was given, not when it is handled; a message handed over late
    // still carries its early tick.
    DWORD time;
    bool dropped;
};

// The inputs of a case are one sequence, not separate checks: whether a release is dropped depends
// on what became of its press.
struct TEarlyInputCase {
    const char* name;
    std::vector<TInput> inputs; // handled in this order, the dialog shown at ShownAt
};

class TEarlyInputFilterTest : public testing::TestWithParam<TEarlyInputCase> { };

// A repeat or a release passes only where the press it belongs to has passed. Return held since
// before is therefore dropped even at its release 800 ticks after the showing, though that tick
// alone would let it through.
TEST_P(TEarlyInputFilterTest, DropsWhatWentDownBeforeTheShowing)
{
    // A new filter for each case, so no key or button remembered from one row reaches the next.
    TEarlyInputFilter filter;
    filter.Shown(ShownAt);
    for (const TInput& input : GetParam().inputs) {
        // The window is null and the point zero in every row, so the answers rest on the message,
        // its parameters and its time.
        const MSG message{nullptr, input.message, input.wParam, input.lParam, input.time, {}};
        // Drops is called just once per input, as the filter carries what it has seen from one
        // call to the next. EXPECT rather than ASSERT lets the rest of the sequence run after a
        // mismatch.
        EXPECT_EQ(filter.Drops(message), input.dropped)
                << "message " << std::hex << input.message << " of key " << input.wParam << " at "
                << std::dec << input.time;
    }
}

// Tick 8300, well ahead of the showing at 10000.
constexpr DWORD Before = ShownAt - 1700; // a key typed in the pause
// Tick 10300.
constexpr DWORD After = ShownAt + 300;   // a key the user gives on seeing the dialog

// Keys and buttons are followed one by one: Shift held since before loses its release while an A
// typed meanwhile passes whole, and the release of XBUTTON1 is dropped although XBUTTON2 was
// pressed just before it. Times are compared by their distance, as tick counts wrap at 32 bits:
// ShownAt + 0xFFFF0000 is the larger number but means 65536 ticks earlier, so it is dropped. The
// very tick of the showing counts as after, and one tick less as before.
INSTANTIATE_TEST_SUITE_P(
        Inputs, TEarlyInputFilterTest,
        testing::Values(
                TEarlyInputCase{"ReturnTypedBeforeHandedOverLate",
                                {{WM_KEYDOWN, VK_RETURN, 1, Before, true},
                                 {WM_KEYUP, VK_RETURN, 1, Before + 80, true}}},
                TEarlyInputCase{"TextTypedBefore",
                                {{WM_KEYDOWN, 'Q', 1, Before, true},
                                 {WM_CHAR, 'q', 1, Before, true},
                                 {WM_KEYUP, 'Q', 1, Before + 50, true}}},
                TEarlyInputCase{"ReturnHeldSinceBeforeItsRepeatsAndRelease",
                                {{WM_KEYDOWN, VK_RETURN, 1 | Repeat, ShownAt + 10, true},
                                 {WM_KEYDOWN, VK_RETURN, 1 | Repeat, ShownAt + 50, true},
                                 {WM_KEYUP, VK_RETURN, 1, ShownAt + 800, true}}},
                TEarlyInputCase{"ReturnPressedAfterWithItsRepeats",
                                {{WM_KEYDOWN, VK_RETURN, 1, After, false},
                                 {WM_KEYDOWN, VK_RETURN, 1 | Repeat, After + 600, false},
                                 {WM_KEYUP, VK_RETURN, 1, After + 700, false}}},
                TEarlyInputCase{"ReturnHeldReleasedThenPressedAgain",
                                {{WM_KEYDOWN, VK_RETURN, 1 | Repeat, ShownAt + 40, true},
                                 {WM_KEYUP, VK_RETURN, 1, ShownAt + 200, true},
                                 {WM_KEYDOWN, VK_RETURN, 1, After, false}}},
                TEarlyInputCase{"TypingAfterWhileAKeyIsHeldSinceBefore",
                                {{WM_KEYDOWN, VK_SHIFT, 1 | Repeat, ShownAt + 20, true},
                                 {WM_KEYDOWN, 'A', 1, After, false},
                                 {WM_CHAR, 'A', 1, After, false},
                                 {WM_KEYUP, 'A', 1, After + 60, false},
                                 {WM_KEYUP, VK_SHIFT, 1, After + 90, true}}},
                TEarlyInputCase{"AltKeysLikeOthers",
                                {{WM_SYSKEYDOWN, 'O', 1, Before, true},
                                 {WM_SYSCHAR, 'o', 1, Before, true},
                                 {WM_SYSKEYUP, 'O', 1, ShownAt + 5, true},
                                 {WM_SYSKEYDOWN, 'O', 1, After, false},
                                 {WM_SYSKEYUP, 'O', 1, After + 50, false}}},
                TEarlyInputCase{"ClickGivenBefore",
                                {{WM_LBUTTONDOWN, MK_LBUTTON, 0, Before, true},
                                 {WM_LBUTTONUP, 0, 0, Before + 90, true}}},
                TEarlyInputCase{"ButtonHeldSinceBeforeReleasedOnTheDialog",
                                {{WM_MOUSEMOVE, MK_LBUTTON, 0, ShownAt + 10, false},
                                 {WM_LBUTTONUP, 0, 0, ShownAt + 50, true}}},
                TEarlyInputCase{"ClickAndDoubleClickAfter",
                                {{WM_LBUTTONDOWN, MK_LBUTTON, 0, After, false},
                                 {WM_LBUTTONUP, 0, 0, After + 60, false},
                                 {WM_LBUTTONDBLCLK, MK_LBUTTON, 0, After + 150, false},
                                 {WM_LBUTTONUP, 0, 0, After + 200, false}}},
                TEarlyInputCase{"OtherButtonsAndTheFrame",
                                {{WM_RBUTTONDOWN, MK_RBUTTON, 0, Before, true},
                                 {WM_NCLBUTTONDOWN, HTCLOSE, 0, Before, true},
                                 {WM_NCLBUTTONUP, HTCLOSE, 0, After, true},
                                 {WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), 0, After, false},
                                 {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), 0, After + 40, true},
                                 {WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), 0, After + 50, false}}},
                TEarlyInputCase{"WheelTurnedBeforeAndAfter",
                                {{WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, Before, true},
                                 {WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0, After, false}}},
                TEarlyInputCase{"KeyAtTheVeryTickOfTheShowing",
                                {{WM_KEYDOWN, VK_ESCAPE, 1, ShownAt - 1, true},
                                 {WM_KEYDOWN, VK_RETURN, 1, ShownAt, false}}},
                TEarlyInputCase{"AcrossTheTickCountsWrap",
                                {{WM_KEYDOWN, VK_RETURN, 1, ShownAt + 0xFFFF0000u, true},
                                 {WM_KEYDOWN, VK_ESCAPE, 1, ShownAt + 0x10000u, false}}},
                TEarlyInputCase{"OtherMessagesPass",
                                {{WM_MOUSEMOVE, 0, 0, Before, false},
                                 {WM_PAINT, 0, 0, Before, false},
                                 {WM_TIMER, 1, 0, Before, false}}}),
        RowName);

// Until Shown is called there is no tick to compare with, so keys and clicks are dropped whatever
// time they bear.
TEST(EarlyInputFilter, DropsEveryKeyUntilTheDialogIsShown)
{
    TEarlyInputFilter filter;
    // ShownAt is used on purpose: the same tick passes once the dialog is shown, so it is the
    // missing call to Shown that decides here.
    EXPECT_TRUE(filter.Drops(MSG{nullptr, WM_KEYDOWN, VK_RETURN, 1, ShownAt, {}}));
    EXPECT_TRUE(filter.Drops(MSG{nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0, ShownAt, {}}));
    filter.Shown(ShownAt);
    // A fresh press after the showing passes, though the earlier press of the same key was dropped
    // and no release came between them.
    EXPECT_FALSE(filter.Drops(MSG{nullptr, WM_KEYDOWN, VK_RETURN, 1, ShownAt + 1, {}}));
}

// A later call to Shown must not move the limit, or input given to a dialog already on screen
// would be lost.
TEST(EarlyInputFilter, CountsFromTheFirstShowing)
{
    TEarlyInputFilter filter;
    filter.Shown(ShownAt);
    filter.Shown(ShownAt + 5000);
    // Tick 10001 lies after the first showing at 10000 but before the second at 15000, so it
    // passes only if the first one still counts.
    EXPECT_FALSE(filter.Drops(MSG{nullptr, WM_KEYDOWN, VK_RETURN, 1, ShownAt + 1, {}}));
}

} // namespace
