// The error box of the Win32 front end, whatever its message: the system's message box,
// whole inside the work area of its monitor, its text wrapped within it and left exactly
// as the message is.

#include "Application.h"
#include "BoxAnswerer.h"
#include "ConvertErrors.h"
#include "FailureText.h"
#include "Form1FrontEnd.h"
#include "Messages.h"
#include "SharedTexts.h"
#include "TableRows.h"
#include "Unit1.h"
#include "WideText.h"
#include "WindowTexts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <exception>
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

std::string Describe(const RECT& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ") - ("
            + std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

bool Holds(const RECT& outer, const RECT& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
            && inner.bottom <= outer.bottom;
}

class TErrorBoxTest : public testing::TestWithParam<TBoxCase> {
protected:
    TErrorBoxTest() { ShowWindow(form1.Handle(), SW_SHOWNORMAL); }

    TApplication application{GetModuleHandleW(nullptr)};
    TForm1 form1{application.FormOwner()};
    TForm1FrontEnd frontEnd{form1};
};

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
            << "the box stands at " << Describe(seen.outer) << ", the work area is "
            << Describe(seen.workArea);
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

// The message over the file dialog is shown as it stands, not through the error box.
TEST(DialogPathTooLong, EndsWithAPeriodLikeEveryMessage)
{
    EXPECT_EQ(WindowTexts::DialogPathTooLong(272),
              "Ce chemin a 272 caract\xC3\xA8res : la bo\xC3\xAEte de choix de fichier en "
              "accepte 259 au plus.");
}

} // namespace
