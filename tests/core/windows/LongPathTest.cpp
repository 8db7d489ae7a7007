// The form a path takes for the file functions: the long "\\?\" form only beyond
// MAX_PATH.

#include "core/windows/LongPath.h"
#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "core/windows/FileHandle.h"
#include "core/windows/OldContentCopy.h"
#include "core/windows/WindowsErrorText.h"
#include "tests/core/ListTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/core/windows/WindowsTestFiles.h"
#include "tests/support/TableRows.h"

#include <aclapi.h>
#include <gtest/gtest.h>
#include <sddl.h>
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// `start` followed by 50-character folder names up to `length` characters in all.
std::wstring PathOfLength(const std::wstring& start, std::size_t length)
{
    std::wstring path = start;
    while (path.size() < length) {
        path += std::wstring(49, L'd') + L"\\";
    }
    path.resize(length);
    path.back() = L'f';
    return path;
}

struct TPathForm {
    const char* name;
    std::wstring fullPath;
    std::wstring prefix; // what the name for the file functions puts before it
    std::size_t kept;    // from where the full path is kept
};

class TWin32Name : public testing::TestWithParam<TPathForm> { };

// Under Wine a long path works in either form, so only the form itself can be checked.
TEST_P(TWin32Name, TakesTheLongFormOnlyBeyondMaxPath)
{
    const auto& row = GetParam();
    EXPECT_EQ(Win32Name(row.fullPath), row.prefix + row.fullPath.substr(row.kept));
}

const TPathForm PathForms[] = {
        {"DrivePathOf259Characters", PathOfLength(L"C:\\", 259), L"", 0},
        {"DrivePathOf260Characters", PathOfLength(L"C:\\", 260), L"\\\\?\\", 0},
        {"DrivePathOf300Characters", PathOfLength(L"C:\\", 300), L"\\\\?\\", 0},
        {"NetworkPathOf300Characters", PathOfLength(L"\\\\server\\share\\", 300), L"\\\\?\\UNC\\",
         2},
        {"NetworkPathOf259Characters", PathOfLength(L"\\\\server\\share\\", 259), L"", 0},
        {"Device", L"\\\\.\\NUL", L"", 0},
};

INSTANTIATE_TEST_SUITE_P(Table, TWin32Name, testing::ValuesIn(PathForms), RowName);

} // namespace
