// What the Win32 front end lends the conversion command, tested in-process under Wine:
// Memo1's listing and its clearing, and the pause, which drops what the user gives
// meanwhile and keeps the window drawn.

#include "tests/support/TableRows.h"
#include "tests/ui_windows/Form1Fixture.h"
#include "ui/windows/Unit1Ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct TListingCase {
    const char* name;
    std::wstring before;
    std::string lines;
    std::wstring after;
};

class TMemo1ListingTest : public TForm1Test, public testing::WithParamInterface<TListingCase> { };

TEST_P(TMemo1ListingTest, AddsLinesAtTheEnd)
{
    SetWindowTextW(form1.Memo1, GetParam().before.c_str());
    frontEnd.AddLinesToMemo1(GetParam().lines);
    EXPECT_EQ(TextOf(form1.Memo1), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
        Lines, TMemo1ListingTest,
        testing::Values(TListingCase{"IntoAnEmptyMemo", L"", "10\n20\n30", L"10\r\n20\r\n30"},
                        TListingCase{"AfterEarlierLines", L"1\r\n2", "3", L"1\r\n2\r\n3"},
                        TListingCase{"Utf8Text", L"", "\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"}),
        RowName);

TEST_F(TForm1Test, ListingScrollsItsLastLineIntoView)
{
    std::string lines;
    for (int value = 0; value < 200; ++value)
        lines += std::to_string(value % 256) + "\n";
    lines += "199";
    frontEnd.AddLinesToMemo1(lines);
    const auto last = static_cast<WPARAM>(GetWindowTextLengthW(form1.Memo1) - 1);
    const auto position = SendMessageW(form1.Memo1, EM_POSFROMCHAR, last, 0);
    RECT client{};
    GetClientRect(form1.Memo1, &client);
    const int top = static_cast<short>(HIWORD(position));
    EXPECT_GT(SendMessageW(form1.Memo1, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_GE(top, 0);
    EXPECT_LT(top, client.bottom);
}

TEST_F(TForm1Test, ClearingEmptiesMemo1)
{
    SetWindowTextW(form1.Memo1, L"1\r\n2");
    frontEnd.ClearMemo1();
    EXPECT_EQ(TextOf(form1.Memo1), L"");
}

TEST_F(TForm1Test, PauseLastsItsTime)
{
    const auto start = std::chrono::steady_clock::now();
    frontEnd.Pause(ListingPause);
    EXPECT_GE(std::chrono::steady_clock::now() - start, ListingPause);
}

// What the user does during the pause, as the messages the system would queue for it.
struct TPauseInputCase {
    const char* name;
    int target;
    std::vector<MSG> messages; // hwnd is set to the target's
};

class TPauseInputTest : public TForm1Test, public testing::WithParamInterface<TPauseInputCase> {
protected:
    // Handles whatever is queued, as the program's event loop would.
    void HandleQueuedMessages()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (form1.TranslateFormKey(message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
};

// Input given during the pause is dropped, not kept for later: kept, a Return would
// confirm the second dialog before it is seen, and a click would start a second run.
TEST_P(TPauseInputTest, IsDroppedWhenThePauseEnds)
{
    HWND target = form1.Component(GetParam().target);
    bool clicked = false;
    form1.BindClick(IDC_BUTTON1, [&clicked] { clicked = true; });
    SetFocus(target);
    std::atomic<bool> pausing{false};
    std::thread user([&] {
        while (!pausing)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds{500});
        for (const MSG& message : GetParam().messages)
            PostMessageW(target, message.message, message.wParam, message.lParam);
    });
    pausing = true;
    frontEnd.Pause(ListingPause);
    user.join();
    HandleQueuedMessages();
    EXPECT_EQ(TextOf(form1.Memo2), L"") << "a key given during the pause reached Memo2";
    EXPECT_FALSE(clicked) << "input given during the pause pressed Button1";
}

MSG Posted(UINT message, WPARAM wParam, LPARAM lParam = 0)
{
    return MSG{nullptr, message, wParam, lParam, 0, {}};
}

INSTANTIATE_TEST_SUITE_P(
        UserInput, TPauseInputTest,
        testing::Values(TPauseInputCase{"TextInMemo2",
                                        IDC_MEMO2,
                                        {Posted(WM_KEYDOWN, 'Q'), Posted(WM_CHAR, L'q'),
                                         Posted(WM_KEYUP, 'Q')}},
                        TPauseInputCase{"ReturnInMemo2",
                                        IDC_MEMO2,
                                        {Posted(WM_KEYDOWN, VK_RETURN), Posted(WM_CHAR, L'\r'),
                                         Posted(WM_KEYUP, VK_RETURN)}},
                        TPauseInputCase{
                                "ReturnOnButton1",
                                IDC_BUTTON1,
                                {Posted(WM_KEYDOWN, VK_RETURN), Posted(WM_KEYUP, VK_RETURN)}},
                        TPauseInputCase{"ClickOnButton1",
                                        IDC_BUTTON1,
                                        {Posted(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5)),
                                         Posted(WM_LBUTTONUP, 0, MAKELPARAM(5, 5))}}),
        RowName);

// A window that covered Memo1 and leaves during the pause, as a dialog may that leaves
// the screen late on a busy machine, asks for Memo1 to be drawn again.
TEST_F(TForm1Test, PauseDrawsWhatIsUncoveredMeanwhile)
{
    SetWindowTextW(form1.Memo1, L"10\r\n20\r\n30");
    std::atomic<bool> pausing{false};
    std::atomic<bool> pauseOver{false};
    std::atomic<bool> drawnDuringThePause{false};
    std::thread uncoverer([&] {
        while (!pausing)
            std::this_thread::yield();
        // Well past the drawing at the pause's start, well before its end.
        std::this_thread::sleep_for(std::chrono::milliseconds{500});
        InvalidateRect(form1.Memo1, nullptr, TRUE);
        while (!pauseOver) {
            if (!GetUpdateRect(form1.Memo1, nullptr, FALSE)) {
                drawnDuringThePause = !pauseOver;
                return;
            }
            std::this_thread::yield();
        }
    });
    pausing = true;
    frontEnd.Pause(ListingPause);
    pauseOver = true;
    uncoverer.join();
    EXPECT_TRUE(drawnDuringThePause) << "Memo1 was left undrawn until the pause ended";
}

} // namespace
