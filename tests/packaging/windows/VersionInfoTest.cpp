// Both Windows programs carry the version resource that Explorer's Properties, Details
// show: read here as Explorer reads it, through GetFileVersionInfoW.

#include "tests/support/TableRows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// One row per program: what Properties, Details must show of it.
struct TProgramRow {
    // Becomes the last part of the test's name through RowName. GoogleTest accepts only letters,
    // digits and underscores there, so the hyphen of octets-convert could not stand in it.
    const char* name;
    const wchar_t* program;
    const wchar_t* description;
    const wchar_t* originalName;
};

const TProgramRow Rows[] = {
        {"Octets", OCTETS_WINDOW_PROGRAM, L"Octets, convertisseur de listes de valeurs",
         L"Octets.exe"},
        {"OctetsConvert", OCTETS_CONVERT_PROGRAM,
         L"Convertit une liste de valeurs en image d'octets", L"octets-convert.exe"},
};

// Compared with the version texts and also with three numbers joined by periods, so it must have
// the form 1.2.3, without leading zeros or a suffix.
const std::wstring Version = OCTETS_VERSION_WIDE;

// An empty result stands for either failure, no size or no data; both tests assert on it before
// they query anything.
std::vector<BYTE> VersionResource(const wchar_t* program)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(program, &ignored);
    std::vector<BYTE> resource(size);
    if (size == 0 || ::GetFileVersionInfoW(program, 0, size, resource.data()) == 0) {
        resource.clear();
    }
    return resource;
}

// The string `field` of the first language the resource lists, as Explorer shows it.
std::wstring StringField(std::vector<BYTE>& resource, const wchar_t* field)
{
    struct TTranslation {
        WORD language;
        WORD codePage;
    };
    TTranslation* translation = nullptr;
    UINT length = 0;
    // The pointer handed back leads into `resource`, which must outlive it. Here the length is in
    // bytes; for the text below it is in characters.
    if (::VerQueryValueW(resource.data(), L"\\VarFileInfo\\Translation",
                         reinterpret_cast<void**>(&translation), &length)
                == 0
        || length < sizeof(TTranslation)) {
        return L"(no translation)";
    }
    // The longest field asked for, OriginalFilename, makes 16 + 8 + 1 + 16 = 41 characters, so 64
    // leave room for the closing null.
    wchar_t path[64];
    // Language 0x040c with code page 0x04b0 gives \StringFileInfo\040c04b0\FileVersion, for
    // example.
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language,
             translation->codePage, field);
    wchar_t* value = nullptr;
    if (::VerQueryValueW(resource.data(), path, reinterpret_cast<void**>(&value), &length) == 0) {
        return L"(missing)";
    }
    // The length counts the closing null, which is dropped. It is unsigned, so a length of 0 must
    // be caught before subtracting.
    return std::wstring(value, length > 0 ? length - 1 : 0);
}

// Converts character by character, which is exact for ASCII, as the expected texts written in this
// file are.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

class TVersionInfoTest : public testing::TestWithParam<TProgramRow> { };

TEST_P(TVersionInfoTest, ShowsDescriptionProductVersionCopyrightAndName)
{
    const TProgramRow& row = GetParam();
    std::vector<BYTE> resource = VersionResource(row.program);
    ASSERT_FALSE(resource.empty()) << Narrow(row.program) << " has no version resource";
    const std::pair<const wchar_t*, std::wstring> fields[] = {
            {L"CompanyName", L"The Octets developers"},
            {L"FileDescription", row.description},
            {L"ProductName", L"Octets"},
            {L"FileVersion", Version},
            {L"ProductVersion", Version},
            {L"LegalCopyright", L"Copyright (c) 2026 The Octets developers"},
            {L"OriginalFilename", row.originalName},
    };
    // EXPECT_EQ lets the loop go on, so one run reports every field that differs.
    for (const auto& [field, expected] : fields) {
        EXPECT_EQ(Narrow(StringField(resource, field)), Narrow(expected)) << Narrow(field);
    }
}

// The numbers Windows compares when it replaces a file: those of project().
TEST_P(TVersionInfoTest, CarriesTheProjectVersionAsNumbers)
{
    const TProgramRow& row = GetParam();
    std::vector<BYTE> resource = VersionResource(row.program);
    ASSERT_FALSE(resource.empty()) << Narrow(row.program) << " has no version resource";
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_NE(::VerQueryValueW(resource.data(), L"\\", reinterpret_cast<void**>(&fixed), &length),
              0);
    // Each half packs two 16-bit numbers: 0x00010002 and 0x00030000 give "1.2.3". The fourth
    // number is not in the text, but the comparison of the low halves covers it.
    const std::wstring shown = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"."
            + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"."
            + std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(Narrow(shown), Narrow(Version));
    EXPECT_EQ(fixed->dwFileVersionMS, fixed->dwProductVersionMS);
    EXPECT_EQ(fixed->dwFileVersionLS, fixed->dwProductVersionLS);
}

INSTANTIATE_TEST_SUITE_P(Table, TVersionInfoTest, testing::ValuesIn(Rows), RowName);

} // namespace
