// What only the Win32 front end does, tested in-process under Wine: Form1's font and
// colours, the memos' length, Memo1's listing, the pause, the title in the system's
// case rules, the error box for a failure that leaves an event handler, the task-bar
// window that owns Form1, the names screen readers get, the file dialog's path limit,
// the scaling of the design's pixels and where the scaled window stands.

#include "Application.h"
#include "BoxAnswerer.h"
#include "ConversionCommand.h"
#include "DialogPathLimit.h"
#include "DpiScaling.h"
#include "Form1FrontEnd.h"
#include "TableRows.h"
#include "Unit1.h"
#include "Unit1Ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// The module of the running test program, where the form's resources are looked up.
HINSTANCE Instance()
{
    return GetModuleHandleW(nullptr);
}

std::wstring TextOf(HWND window)
{
    // The length leaves out the terminating zero, which GetWindowTextW writes too, hence one more.
    // An empty window still gets a buffer of one character.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    // Cut to the number of characters copied: this drops the zero, and the announced length may be
    // greater than the real one.
    text.resize(static_cast<std::size_t>(
            GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

class TForm1Test : public testing::Test {
protected:
    // The members are built before this body runs, so the form already exists when it is shown.
    TForm1Test() { ShowWindow(form1.Handle(), SW_SHOWNORMAL); }

    // The order of these three matters: the form takes its owner window from the application and
    // the front end takes the form. They are destroyed in reverse, so the form goes before its
    // owner.
    TApplication application{Instance()};
    TForm1 form1{application.FormOwner()};
    TForm1FrontEnd frontEnd{form1};
};

struct TComponentCase {
    const char* name;
    int id;
};

class TComponentFontTest : public TForm1Test,
                           public testing::WithParamInterface<TComponentCase> { };

TEST_P(TComponentFontTest, IsMsSansSerifOfEightPoints)
{
    // WM_GETFONT gives null for a control that was never given a font; GetObjectW then returns 0
    // and the assertion below ends the test.
    auto font =
            reinterpret_cast<HFONT>(SendMessageW(form1.Component(GetParam().id), WM_GETFONT, 0, 0));
    LOGFONTW description{};
    ASSERT_NE(GetObjectW(font, sizeof(description), &description), 0);
    // The description holds the typeface that was asked for, not the one the system may have put
    // in its place.
    EXPECT_STREQ(description.lfFaceName, L"MS Sans Serif");
    // Negative means the height of the characters without the internal leading. Eight points at 96
    // dots per inch are 8 * 96 / 72 = 10.67, rounded to 11, so the figure holds at that
    // resolution.
    EXPECT_EQ(description.lfHeight, -11);
    EXPECT_EQ(description.lfWeight, FW_NORMAL);
    EXPECT_FALSE(description.lfItalic);
    EXPECT_FALSE(description.lfUnderline);
}

INSTANTIATE_TEST_SUITE_P(Components, TComponentFontTest,
                         testing::Values(TComponentCase{"Memo1", IDC_MEMO1},
                                         TComponentCase{"Button1", IDC_BUTTON1},
                                         TComponentCase{"Memo2", IDC_MEMO2},
                                         TComponentCase{"Memo3", IDC_MEMO3}),
                         RowName);

class TMemoLengthTest : public TForm1Test, public testing::WithParamInterface<TComponentCase> { };

// An edit control takes 32767 characters unless told otherwise; notes typed into a
// memo, or a long listing, may be longer.
TEST_P(TMemoLengthTest, TakesMoreThanAnEditControlsDefault)
{
    HWND memo = form1.Component(GetParam().id);
    std::wstring text;
    // Lines of nine characters, line break included: 4445 of them make 40005, well past 32767.
    while (text.size() < 40000)
        text += L"1234567\r\n";
    // Inserted as typing would be, because EM_REPLACESEL is held to the control's limit. Setting
    // the window text is not, and would pass whatever the limit.
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    // The line breaks count as two characters in both figures. Text cut at the limit would give a
    // smaller length.
    EXPECT_EQ(GetWindowTextLengthW(memo), static_cast<int>(text.size()));
}

INSTANTIATE_TEST_SUITE_P(Memos, TMemoLengthTest,
                         testing::Values(TComponentCase{"Memo1", IDC_MEMO1},
                                         TComponentCase{"Memo2", IDC_MEMO2},
                                         TComponentCase{"Memo3", IDC_MEMO3}),
                         RowName);

TEST_F(TForm1Test, BackgroundIsTheThreeDFaceAndMemo1TheWindowColour)
{
    // A window class may name a system colour in place of a brush, as its index plus one.
    EXPECT_EQ(GetClassLongPtrW(form1.Handle(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    HDC context = GetDC(form1.Memo1);
    // A read-only edit control asks its parent for colours with this message, the one for static
    // text, not with WM_CTLCOLOREDIT. The test sends it by hand, and the answer is the brush for
    // the background.
    const auto brush =
            SendMessageW(form1.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                         reinterpret_cast<LPARAM>(form1.Memo1));
    // The system keeps one brush for each of its colours, so the handles themselves can be
    // compared.
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    // The handler also has to set the colours in the context it was passed; the brush alone would
    // not colour the ground behind the letters.
    EXPECT_EQ(GetBkColor(context), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetTextColor(context), GetSysColor(COLOR_WINDOWTEXT));
    ReleaseDC(form1.Memo1, context);
}

struct TAccessibleNameCase {
    const char* name;
    int id;
    // What get_accName has to return, to the letter.
    std::wstring accessibleName;
};

class TAccessibleNameTest : public TForm1Test,
                            public testing::WithParamInterface<TAccessibleNameCase> { };

// Read as a screen reader reads it: through the object the window hands out.
TEST_P(TAccessibleNameTest, IsTheNameLinuxAnnouncesToo)
{
    IAccessible* accessible = nullptr;
    // An assertion rather than an expectation, since the pointer is used from here on. The
    // reference obtained belongs to the test, which releases it at the end.
    ASSERT_EQ(AccessibleObjectFromWindow(form1.Component(GetParam().id),
                                         static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self{};
    // CHILDID_SELF in a VT_I4 asks about the control itself and not about one of its children.
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    // A missing name is compared as an empty one, so the row fails instead of reading through a
    // null pointer.
    EXPECT_EQ(std::wstring(name != nullptr ? name : L""), GetParam().accessibleName);
    // The caller owns the string it was given; freeing a null one does nothing.
    SysFreeString(name);
    VARIANT role{};
    // Naming the control must leave the rest of its description in place, so the role is still
    // expected to be that of a text box.
    EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
    EXPECT_EQ(role.vt, VT_I4);
    EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT) << "the system's own description went";
    accessible->Release();
}

INSTANTIATE_TEST_SUITE_P(
        TextBoxes, TAccessibleNameTest,
        testing::Values(TAccessibleNameCase{"Memo1", IDC_MEMO1,
                                            L"Valeurs lues puis octets \u00E9crits"},
                        TAccessibleNameCase{"Memo2", IDC_MEMO2, L"Notes, \u00E0 gauche"},
                        TAccessibleNameCase{"Memo3", IDC_MEMO3, L"Notes, \u00E0 droite"}),
        RowName);

TEST_F(TForm1Test, IsOwnedByTheTaskBarWindowCaptionedWithTheTitle)
{
    // The system gives an owned window no task-bar button of its own, so the owner's button stands
    // for the program.
    HWND owner = GetWindow(form1.Handle(), GW_OWNER);
    ASSERT_NE(owner, nullptr) << "Form1 would stand in the task bar itself";
    EXPECT_EQ(owner, application.Handle());
    EXPECT_EQ(TextOf(owner), application.Title());
    EXPECT_EQ(TextOf(form1.Handle()), L"Form1");
    // This style would force a button for Form1 in spite of its owner.
    EXPECT_EQ(GetWindowLongW(form1.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // The owner has no area at all, so nothing of it shows on the screen even while it is visible.
    RECT outer{};
    GetWindowRect(owner, &outer);
    EXPECT_EQ(outer.right - outer.left, 0);
    EXPECT_EQ(outer.bottom - outer.top, 0);
    EXPECT_NE(SendMessageW(owner, WM_GETICON, ICON_BIG, 0), 0) << "the entry has no icon";
}

TEST_F(TForm1Test, MinimisingForm1MinimisesTheProgramToItsEntry)
{
    HWND entry = application.Handle();
    // The owner is shown for this test, without taking the activation, so that there is an entry
    // to minimise; it is hidden again at the end.
    ShowWindow(entry, SW_SHOWNOACTIVATE);
    // The command goes to Form1 but has to act on the owner. The system hides owned windows when
    // their owner is minimised, which is why Form1 is expected to be invisible and yet not iconic.
    SendMessageW(form1.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(entry));
    EXPECT_FALSE(IsIconic(form1.Handle())) << "Form1 minimised on its own";
    EXPECT_FALSE(IsWindowVisible(form1.Handle()));
    // What a click on the task-bar entry sends.
    SendMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    // Restoring the owner has to bring Form1 back with it, without any command sent to Form1.
    EXPECT_FALSE(IsIconic(entry));
    EXPECT_TRUE(IsWindowVisible(form1.Handle()));
    ShowWindow(entry, SW_HIDE);
}

struct TDialogPathCase {
    const char* name;
    std::wstring folder;
    // What the user types in the name box, quotes and relative parts included.
    std::wstring typed;
    std::wstring path;
};

class TDialogPathTest : public testing::TestWithParam<TDialogPathCase> { };

TEST_P(TDialogPathTest, IsWhatTheDialogWouldMake)
{
    EXPECT_EQ(DialogPathOf(GetParam().folder, GetParam().typed), GetParam().path);
}

// The separator is added only where the folder lacks one, quotes are taken off, a full path sets
// the folder aside, and ".." is resolved. LongName makes 8 + 300 = 308 characters, beyond the
// dialog's limit, and is still expected whole: the path has to be complete for its length to be
// judged.
INSTANTIATE_TEST_SUITE_P(
        Names, TDialogPathTest,
        testing::Values(
                TDialogPathCase{"NameInTheFolder", L"C:\\data", L"list.txt", L"C:\\data\\list.txt"},
                TDialogPathCase{"FolderEndingInASeparator", L"C:\\", L"list.txt", L"C:\\list.txt"},
                TDialogPathCase{"QuotedName", L"C:\\data", L"\"list.txt\"", L"C:\\data\\list.txt"},
                TDialogPathCase{"FullPath", L"C:\\data", L"D:\\other\\list.txt",
                                L"D:\\other\\list.txt"},
                TDialogPathCase{"UpOneFolder", L"C:\\data\\inner", L"..\\list.txt",
                                L"C:\\data\\list.txt"},
                TDialogPathCase{"LongName", L"C:\\data", std::wstring(300, L'n'),
                                L"C:\\data\\" + std::wstring(300, L'n')}),
        RowName);

TEST(DialogPathLimit, IsMaxPathLessTheTerminatingZero)
{
    // MAX_PATH is 260 and counts the zero at the end.
    EXPECT_EQ(LongestDialogPath, 259u);
}

struct TScalingCase {
    const char* name;
    int dpi;
    RECT design;
    RECT scaled;
};

class TScalingTest : public testing::TestWithParam<TScalingCase> { };

TEST_P(TScalingTest, ScalesPositionAndSizeByDpiOver96)
{
    // Position and size are scaled and rounded apart, and the far edges follow from them. At 120
    // the frame's left is 357.5, rounded to 358, and its width 543.75, rounded to 544, so its
    // right edge is 902; scaling the edge 721 directly would give 901. Halves go up: at 144
    // Memo1's width of 193 becomes 289.5, then 290, and 72 + 290 = 362.
    const RECT scaled = Scaled(GetParam().design, GetParam().dpi);
    EXPECT_EQ(scaled.left, GetParam().scaled.left);
    EXPECT_EQ(scaled.top, GetParam().scaled.top);
    EXPECT_EQ(scaled.right, GetParam().scaled.right);
    EXPECT_EQ(scaled.bottom, GetParam().scaled.bottom);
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
    // The screen less its task bar, which is scaled with the rest: at 120 it takes 50 pixels, so
    // 1024 leaves 974.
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
    // The frame is moved, never shrunk, in these rows. At 192 on the smaller screen its 870 x 600
    // goes back to left 1280 - 870 = 410 and top 944 - 600 = 344. On the larger one 572 + 870 fits
    // the width, so only the top moves, to 1000 - 600 = 400.
    const RECT outer = ScaledIntoWorkArea({286, 327, 721, 627}, GetParam().dpi, workArea);
    EXPECT_GE(outer.left, workArea.left);
    EXPECT_GE(outer.top, workArea.top);
    EXPECT_LE(outer.right, workArea.right);
    EXPECT_LE(outer.bottom, workArea.bottom);
    // The four checks above state the rule for any row; these pin the exact place, which a frame
    // merely kept inside would not prove.
    EXPECT_EQ(outer.left, GetParam().outer.left);
    EXPECT_EQ(outer.top, GetParam().outer.top);
    EXPECT_EQ(outer.right, GetParam().outer.right);
    EXPECT_EQ(outer.bottom, GetParam().outer.bottom);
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

TEST_F(TForm1Test, OuterRectangleIsTheDesignKeptInsideTheWorkArea)
{
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(form1.Handle(), &outer));
    MONITORINFO monitor{};
    // GetMonitorInfoW tells the version of the structure by this size and fails if it is not set.
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(
            GetMonitorInfoW(MonitorFromWindow(form1.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& workArea = monitor.rcWork;
    EXPECT_GE(outer.left, workArea.left);
    EXPECT_GE(outer.top, workArea.top);
    EXPECT_LE(outer.right, workArea.right);
    EXPECT_LE(outer.bottom, workArea.bottom);
    // The same function as in the table, given the session's real resolution and work area, so the
    // comparison shows that the window is placed through it.
    const RECT placed = ScaledIntoWorkArea({286, 327, 721, 627}, StartingDpi(), workArea);
    EXPECT_EQ(outer.left, placed.left);
    EXPECT_EQ(outer.top, placed.top);
    EXPECT_EQ(outer.right, placed.right);
    EXPECT_EQ(outer.bottom, placed.bottom);
    // The session's 96 dots per inch on its 1280 x 1024 screen: the design's own pixels.
    ASSERT_EQ(StartingDpi(), DesignDpi);
    // Fixed figures, which hold only at the design's resolution, hence the assertion just before.
    // The right and bottom edges are 286 + 435 and 327 + 300.
    EXPECT_EQ(outer.left, 286);
    EXPECT_EQ(outer.top, 327);
    EXPECT_EQ(outer.right, 721);
    EXPECT_EQ(outer.bottom, 627);
}

struct TListingCase {
    const char* name;
    // The memo's text uses the edit control's own line break, \r\n, while the lines handed to the
    // front end are UTF-8 separated by \n.
    std::wstring before;
    std::string lines;
    std::wstring after;
};

class TMemo1ListingTest : public TForm1Test, public testing::WithParamInterface<TListingCase> { };

TEST_P(TMemo1ListingTest, AddsLinesAtTheEnd)
{
    SetWindowTextW(form1.Memo1, GetParam().before.c_str());
    // The rows fix where breaks go: between earlier text and the new lines, but not at the start
    // of an empty memo nor after the last line.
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
    // 200 lines ending in a break, then one without: 201 in all, far more than Memo1 can show at
    // once.
    for (int value = 0; value < 200; ++value)
        lines += std::to_string(value % 256) + "\n";
    lines += "199";
    frontEnd.AddLinesToMemo1(lines);
    // The index of the last character; the position just past it has no character to ask about.
    const auto last = static_cast<WPARAM>(GetWindowTextLengthW(form1.Memo1) - 1);
    // The answer packs the character's place in the client area into one value, x in the low word
    // and y in the high one.
    const auto position = SendMessageW(form1.Memo1, EM_POSFROMCHAR, last, 0);
    RECT client{};
    GetClientRect(form1.Memo1, &client);
    // The y is signed: a character scrolled above the top has a negative one, and without the cast
    // -16 would read as 65520.
    const int top = static_cast<short>(HIWORD(position));
    // A first visible line above 0 shows that the memo really scrolled, and that the last line was
    // not in view merely because the listing was short.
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
    // Timed with the steady clock, which changes to the system's time do not touch. Only a lower
    // bound is checked, so a slow machine cannot fail the test.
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
        // With no window named, this takes messages for any window of the thread, and it returns
        // at once when the queue is empty, so the loop ends instead of waiting.
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // The form's own keys come first; a message it has taken must not be dispatched a
            // second time to the control.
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
    // The handler only notes the click. It runs on the test's thread, when a message is
    // dispatched, so a plain bool is enough.
    form1.BindClick(IDC_BUTTON1, [&clicked] { clicked = true; });
    SetFocus(target);
    std::atomic<bool> pausing{false};
    // The pause holds the test's thread, so the user's part has to be played by another one.
    std::thread user([&] {
        while (!pausing)
            std::this_thread::yield();
        // Long enough for the pause to have begun, since the flag is raised just before the call.
        // The delay has to stay shorter than ListingPause, or the messages would arrive after it.
        std::this_thread::sleep_for(std::chrono::milliseconds{500});
        // Posted, not sent: the messages wait in the queue of the window's thread, as real input
        // does, and this thread does not wait for them to be handled.
        for (const MSG& message : GetParam().messages)
            PostMessageW(target, message.message, message.wParam, message.lParam);
    });
    pausing = true;
    frontEnd.Pause(ListingPause);
    // Joined before the queue is handled, so that every message has been posted by then.
    user.join();
    // Anything the pause left in the queue takes effect here, and shows in the two checks that
    // follow.
    HandleQueuedMessages();
    EXPECT_EQ(TextOf(form1.Memo2), L"") << "a key given during the pause reached Memo2";
    EXPECT_FALSE(clicked) << "input given during the pause pressed Button1";
}

// The window is left null because PostMessageW is given the target itself.
MSG Posted(UINT message, WPARAM wParam, LPARAM lParam = 0)
{
    return MSG{nullptr, message, wParam, lParam, 0, {}};
}

// Each row gives the full sequence, down to the release of the key or button: a button counts a
// click on the release, and the point 5, 5 lies inside it both times.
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
        // Marks the whole memo as needing to be drawn, which may be done from another thread. The
        // mark stays until the window's own thread draws it.
        InvalidateRect(form1.Memo1, nullptr, TRUE);
        while (!pauseOver) {
            // Zero means nothing is left to draw. The last argument keeps the question from
            // erasing the background.
            if (!GetUpdateRect(form1.Memo1, nullptr, FALSE)) {
                // The flag is read again because the pause may have ended between the loop's test
                // and this one, and a drawing seen after that does not count.
                drawnDuringThePause = !pauseOver;
                return;
            }
            std::this_thread::yield();
        }
    });
    pausing = true;
    frontEnd.Pause(ListingPause);
    // Also what ends the other thread's loop when Memo1 was never drawn; without it the join would
    // wait for ever.
    pauseOver = true;
    uncoverer.join();
    EXPECT_TRUE(drawnDuringThePause) << "Memo1 was left undrawn until the pause ended";
}

struct TTitleCase {
    const char* name;
    std::wstring programPath;
    std::wstring title;
};

class TSystemTitleTest : public testing::TestWithParam<TTitleCase> { };

TEST_P(TSystemTitleTest, FollowsTheSystemsCaseRules)
{
    // The folder and the extension are dropped, and the letters after the first become small. The
    // accented and Greek rows need the system's case rules, since a conversion of ASCII letters
    // alone would leave them in capitals.
    EXPECT_EQ(TApplication::TitleFor(GetParam().programPath), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
        ProgramPaths, TSystemTitleTest,
        testing::Values(
                TTitleCase{"TheProgram", L"C:\\Program Files\\Octets\\Octets.exe", L"Octets"},
                TTitleCase{"Capitals", L"C:\\Tools\\CONVERT.EXE", L"Convert"},
                TTitleCase{"AccentedCapitals", L"C:\\\u00C9T\u00C9.EXE", L"\u00C9t\u00E9"},
                TTitleCase{"GreekCapitals", L"C:\\\u0391\u0392\u0393.EXE", L"\u0391\u03B2\u03B3"}),
        RowName);

TEST_F(TForm1Test, FailureLeavingAHandlerIsShownAndGoesNoFurther)
{
    // A form of its own, whose button's handler fails.
    TForm form(application.FormOwner(), L"TFORM1");
    form.BindClick(IDC_BUTTON1, [&form] {
        // Takes the mouse before failing, so that the test can see whether it was given back by
        // the time the box is open.
        SetCapture(form.Handle());
        // Without a full stop; the box is expected to show the message with one added.
        throw std::runtime_error("Échec du test");
    });
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    std::wstring text;
    HWND capture = nullptr;
    {
        // Made before the click, because the box opens and closes within the SendMessageW call: by
        // the time that returns, it is too late to answer.
        TBoxAnswerer answerer(application.Title());
        // Returning normally from here is part of the test, for the handler's exception must not
        // come out through the call.
        SendMessageW(form.Component(IDC_BUTTON1), BM_CLICK, 0, 0);
        EXPECT_TRUE(answerer.answered) << "no error box";
        // Copied while the answerer still exists, for the checks after the block.
        text = answerer.seen.text;
        capture = answerer.seen.captureWhileOpen;
    }
    EXPECT_EQ(text, L"\u00C9chec du test.");
    EXPECT_EQ(capture, nullptr) << "the mouse stayed captured under the error box";
    // A modal box disables the window that owns it, and the form must be usable again once the box
    // is closed.
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

} // namespace
