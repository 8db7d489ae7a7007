// The path the file dialog makes of what is typed into it, the longest it takes, and
// what it says of a longer one.

#include "tests/support/TableRows.h"
#include "ui/windows/DialogPathLimit.h"
#include "ui/windows/WindowTexts.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

struct TDialogPathCase {
    const char* name;
    std::wstring folder;
    std::wstring typed;
    std::wstring path;
};

class TDialogPathTest : public testing::TestWithParam<TDialogPathCase> { };

TEST_P(TDialogPathTest, IsWhatTheDialogWouldMake)
{
    EXPECT_EQ(DialogPathOf(GetParam().folder, GetParam().typed), GetParam().path);
}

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
    EXPECT_EQ(LongestDialogPath, 259u);
}

// The message over the file dialog is shown as it stands, not through the error box.
TEST(DialogPathTooLong, EndsWithAPeriodLikeEveryMessage)
{
    EXPECT_EQ(WindowTexts::DialogPathTooLong(272),
              "Ce chemin a 272 caract\xC3\xA8res : la bo\xC3\xAEte de choix de fichier en "
              "accepte 259 au plus.");
}

} // namespace
