// The error box of the Win32 front end, whatever its message: the system's message box,
// whole inside the work area of its monitor, its text wrapped within it and left exactly
// as the message is; and a failure that leaves an event handler, shown in it.

#include "core/ConvertErrors.h"
#include "core/Messages.h"
#include "tests/support/TableRows.h"
#include "tests/ui_windows/BoxAnswerer.h"
#include "tests/ui_windows/Form1Fixture.h"
#include "tests/ui_windows/RectMatching.h"
#include "ui/FailureText.h"
#include "ui/SharedTexts.h"
#include "ui/windows/Unit1Ids.h"
#include "ui/windows/WideText.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

struct TBoxCase {
    const char* name;
    // The failure's message, as the core makes it.
    std::string message;
};

// A path of `length` characters, without a space, in the form Windows gives it.
std::string WindowsPath(std::size_t length)
{
    const std::string start = "C:\\donnees\\";
    const std::string end = "\\liste.txt";
    return start + std::string(length - start.size() - end.size(), 'd') + end;
}

class TErrorBoxTest : public TForm1Test, public testing::WithParamInterface<TBoxCase> { };

TEST_P(TErrorBoxTest, StaysInsideTheWorkAreaAndShowsTheMessageExactly)
{
    const std::string text = ErrorBoxText(std::make_exception_ptr(EFileError(GetParam().message)));
    TSeenBox seen;
    {
        TBoxAnswerer answerer(application.Title());
        frontEnd.ShowFailure(text);
        ASSERT_TRUE(answerer.answered) << "no error box";
        seen = answerer.seen;
    }
    EXPECT_TRUE(Holds(seen.workArea, seen.outer))
            << "the box stands at " << seen.outer << ", the work area is " << seen.workArea;
    EXPECT_EQ(seen.caption, application.Title());
    EXPECT_EQ(seen.text, WideFromUtf8(text)) << "the box's text is not the message";
    EXPECT_EQ(seen.partOutside, L"") << "a part of the box stands outside it";
    EXPECT_LE(seen.drawnText.cx, seen.textRect.right - seen.textRect.left)
            << "the text runs past the right edge of its control";
    EXPECT_LE(seen.drawnText.cy, seen.textRect.bottom - seen.textRect.top)
            << "the text runs past the bottom of its control";
}

INSTANTIATE_TEST_SUITE_P(
        Messages, TErrorBoxTest,
        testing::Values(TBoxCase{"ShortToken", NotAnIntegerMessage("x2")},
                        TBoxCase{"TokenOf256Bytes", NotAnIntegerMessage(std::string(256, 'Z'))},
                        // As the reader shows it: its first 256 bytes, and how many more there are.
                        TBoxCase{"TokenOf3000Bytes",
                                 NotAnIntegerMessage(std::string(256, 'Z')
                                                     + CutOffNote(3000 - 256))},
                        TBoxCase{"PathOf272Characters",
                                 CannotOpenListMessage(WindowsPath(272), Reason::NotFound)},
                        TBoxCase{"PathOf4000Characters",
                                 CannotOpenListMessage(WindowsPath(4000), Reason::NotFound)}),
        RowName);

TEST_F(TForm1Test, FailureLeavingAHandlerIsShownAndGoesNoFurther)
{
    // A form of its own, whose button's handler fails.
    TForm form(application.FormOwner(), L"TFORM1");
    form.BindClick(IDC_BUTTON1, [&form] {
        SetCapture(form.Handle());
        throw std::runtime_error("Échec du test");
    });
    ShowWindow(form.Handle(), SW_SHOWNORMAL);
    std::wstring text;
    HWND capture = nullptr;
    {
        TBoxAnswerer answerer(application.Title());
        SendMessageW(form.Component(IDC_BUTTON1), BM_CLICK, 0, 0);
        EXPECT_TRUE(answerer.answered) << "no error box";
        text = answerer.seen.text;
        capture = answerer.seen.captureWhileOpen;
    }
    EXPECT_EQ(text, L"\u00C9chec du test.");
    EXPECT_EQ(capture, nullptr) << "the mouse stayed captured under the error box";
    EXPECT_TRUE(IsWindowEnabled(form.Handle()));
}

} // namespace
