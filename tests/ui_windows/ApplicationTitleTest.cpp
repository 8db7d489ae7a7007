// The application's title, made from the program's name in the system's case rules.

#include "tests/support/TableRows.h"
#include "ui/windows/Application.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

struct TTitleCase {
    const char* name;
    std::wstring programPath;
    std::wstring title;
};

class TSystemTitleTest : public testing::TestWithParam<TTitleCase> { };

// No case function is passed here, unlike in the shared test of the title: TitleFor brings the
// system's own.
TEST_P(TSystemTitleTest, FollowsTheSystemsCaseRules)
{
    EXPECT_EQ(TApplication::TitleFor(GetParam().programPath), GetParam().title);
}

// The accented and Greek rows need more than ASCII lowering: in ÉTÉ the first letter stays and the
// last becomes é, and in ΑΒΓ the last two become β and γ.
INSTANTIATE_TEST_SUITE_P(
        ProgramPaths, TSystemTitleTest,
        testing::Values(
                TTitleCase{"TheProgram", L"C:\\Program Files\\Octets\\Octets.exe", L"Octets"},
                TTitleCase{"Capitals", L"C:\\Tools\\CONVERT.EXE", L"Convert"},
                TTitleCase{"AccentedCapitals", L"C:\\\u00C9T\u00C9.EXE", L"\u00C9t\u00E9"},
                TTitleCase{"GreekCapitals", L"C:\\\u0391\u0392\u0393.EXE", L"\u0391\u03B2\u03B3"}),
        RowName);

} // namespace
