// Form1 as the Win32 front end builds it, tested in-process under Wine: its components'
// font and colours, the memos' length, the names screen readers get, the task-bar
// window that owns it, and where it stands.

#include "tests/support/TableRows.h"
#include "tests/ui_windows/Form1Fixture.h"
#include "tests/ui_windows/RectMatching.h"
#include "ui/windows/DpiScaling.h"
#include "ui/windows/Unit1Ids.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>
#include <string>

namespace {

// Shared by the font and the memo length suites; `id` is the control's identifier, from which the
// form finds its window.
struct TComponentCase {
    const char* name;
    int id;
};

class TComponentFontTest : public TForm1Test,
                           public testing::WithParamInterface<TComponentCase> { };

TEST_P(TComponentFontTest, IsMsSansSerifOfEightPoints)
{
    // WM_GETFONT answers null when a control was never given a font. GetObjectW then returns 0 and
    // the assertion stops the test before the empty description is compared.
    auto font =
            reinterpret_cast<HFONT>(SendMessageW(form1.Component(GetParam().id), WM_GETFONT, 0, 0));
    LOGFONTW description{};
    ASSERT_NE(GetObjectW(font, sizeof(description), &description), 0);
    EXPECT_STREQ(description.lfFaceName, L"MS Sans Serif");
    // A negative height measures the characters without their internal leading. Eight points at 96
    // dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11.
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
    // Each turn adds 9 characters, so the loop ends at 40005, well past the default limit.
    while (text.size() < 40000)
        text += L"1234567\r\n";
    // The text is inserted with EM_REPLACESEL because the control's limit applies to it, whereas
    // setting the window's text would pass the limit by and prove nothing.
    SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    EXPECT_EQ(GetWindowTextLengthW(memo), static_cast<int>(text.size()));
}

INSTANTIATE_TEST_SUITE_P(Memos, TMemoLengthTest,
                         testing::Values(TComponentCase{"Memo1", IDC_MEMO1},
                                         TComponentCase{"Memo2", IDC_MEMO2},
                                         TComponentCase{"Memo3", IDC_MEMO3}),
                         RowName);

TEST_F(TForm1Test, BackgroundIsTheThreeDFaceAndMemo1TheWindowColour)
{
    // A window class names a system colour by its index plus one, so that index 0 is not taken for
    // a missing brush.
    EXPECT_EQ(GetClassLongPtrW(form1.Handle(), GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    HDC context = GetDC(form1.Memo1);
    // The test asks the form as a read-only edit control would: such a control sends
    // WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT. The form answers with the background brush and sets
    // the text colours in the context it is given, so both have to be checked. Left to the system,
    // the answer would be the grey of a dialog's face.
    const auto brush =
            SendMessageW(form1.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(context),
                         reinterpret_cast<LPARAM>(form1.Memo1));
    // The handles can be compared because the system keeps one brush for each of its colours and
    // hands out that same one.
    EXPECT_EQ(brush, reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW)));
    EXPECT_EQ(GetBkColor(context), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(GetTextColor(context), GetSysColor(COLOR_WINDOWTEXT));
    ReleaseDC(form1.Memo1, context);
}

struct TAccessibleNameCase {
    const char* name;
    int id;
    std::wstring accessibleName;
};

class TAccessibleNameTest : public TForm1Test,
                            public testing::WithParamInterface<TAccessibleNameCase> { };

// Read as a screen reader reads it: through the object the window hands out.
TEST_P(TAccessibleNameTest, IsTheNameLinuxAnnouncesToo)
{
    IAccessible* accessible = nullptr;
    // Asserted, since `accessible` stays null on failure and the calls below go through it.
    ASSERT_EQ(AccessibleObjectFromWindow(form1.Component(GetParam().id),
                                         static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                         reinterpret_cast<void**>(&accessible)),
              S_OK);
    VARIANT self{};
    self.vt = VT_I4;
    // The question is about the control itself, not one of its children.
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
    // A BSTR may be null for an empty string, and a wstring must not be built from a null pointer.
    // The caller owns the name and frees it; SysFreeString accepts null.
    EXPECT_EQ(std::wstring(name != nullptr ? name : L""), GetParam().accessibleName);
    SysFreeString(name);
    VARIANT role{};
    // The role shows that giving the control a name has not replaced the rest of what the system
    // says about it.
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
    HWND owner = GetWindow(form1.Handle(), GW_OWNER);
    ASSERT_NE(owner, nullptr) << "Form1 would stand in the task bar itself";
    EXPECT_EQ(owner, application.Handle());
    EXPECT_EQ(TextOf(owner), application.Title());
    EXPECT_EQ(TextOf(form1.Handle()), L"Form1");
    // An owned window gets no task-bar entry unless this style forces one, so with it the program
    // would have two.
    EXPECT_EQ(GetWindowLongW(form1.Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    RECT outer{};
    GetWindowRect(owner, &outer);
    // The owner has to be a visible window to have its entry, and having no size keeps it from
    // showing on the screen.
    EXPECT_EQ(outer.right - outer.left, 0);
    EXPECT_EQ(outer.bottom - outer.top, 0);
    EXPECT_NE(SendMessageW(owner, WM_GETICON, ICON_BIG, 0), 0) << "the entry has no icon";
}

TEST_F(TForm1Test, MinimisingForm1MinimisesTheProgramToItsEntry)
{
    HWND entry = application.Handle();
    // The entry's window is shown without activation for this test, so that it can be minimised
    // and restored like the running program's, and is hidden again at the end.
    ShowWindow(entry, SW_SHOWNOACTIVATE);
    // The command goes to Form1, but the entry's window is the one that must become iconic. The
    // system hides the windows owned by a minimised one, so Form1 disappears without being iconic
    // itself, and comes back when the entry is restored.
    SendMessageW(form1.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(entry));
    EXPECT_FALSE(IsIconic(form1.Handle())) << "Form1 minimised on its own";
    EXPECT_FALSE(IsWindowVisible(form1.Handle()));
    // What a click on the task-bar entry sends.
    SendMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsIconic(entry));
    EXPECT_TRUE(IsWindowVisible(form1.Handle()));
    ShowWindow(entry, SW_HIDE);
}

TEST_F(TForm1Test, OuterRectangleIsTheDesignKeptInsideTheWorkArea)
{
    RECT outer{};
    ASSERT_TRUE(GetWindowRect(form1.Handle(), &outer));
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the structure's size is filled in first.
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(
            GetMonitorInfoW(MonitorFromWindow(form1.Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
    const RECT& workArea = monitor.rcWork;
    EXPECT_TRUE(Holds(workArea, outer)) << outer << " reaches out of the work area " << workArea;
    // This comparison holds at any resolution, but it leans on the scaling function itself. The
    // one with plain numbers below does not, and is reached only at the design's resolution.
    EXPECT_EQ(outer, ScaledIntoWorkArea({286, 327, 721, 627}, StartingDpi(), workArea));
    // The session's 96 dots per inch on its 1280 x 1024 screen: the design's own pixels.
    ASSERT_EQ(StartingDpi(), DesignDpi);
    // The outer parentheses keep the macro from taking the commas between the braces as separators
    // of its arguments.
    EXPECT_EQ(outer, (RECT{286, 327, 721, 627}));
}

} // namespace
