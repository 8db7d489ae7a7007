// The texts both front ends show: the error box's text, the application title and
// Memo1's lines.

#include "ui/SharedTexts.h"
#include "core/ConvertErrors.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

// The failure is kept as an exception_ptr so that one table can hold exceptions of unrelated
// types, down to a plain int. The text is the whole expected result, closing period included.
struct TErrorTextCase {
    const char* name;
    std::exception_ptr failure;
    std::string text;
};

class TErrorBoxTextTest : public testing::TestWithParam<TErrorTextCase> { };

// The period is added without a look at how the message ends, so "fin." becomes "fin.." and an
// empty message becomes a lone ".".
TEST_P(TErrorBoxTextTest, IsTheMessageAndOnePeriod)
{
    EXPECT_EQ(ErrorBoxText(GetParam().failure), GetParam().text);
}

// Only the spaces just inside a matched pair of guillemets turn into U+00A0: in « /a b/c » the two
// outer ones change and the one within the path stays ordinary. The bad_alloc and the int give
// fixed sentences, the int having no message to show.
INSTANTIATE_TEST_SUITE_P(
        Failures, TErrorBoxTextTest,
        testing::Values(TErrorTextCase{"ConversionError",
                                       std::make_exception_ptr(EConvertError(
                                               "'x3' n'est pas une valeur entière correcte")),
                                       "'x3' n'est pas une valeur entière correcte."},
                        TErrorTextCase{"MessageEndingWithAPeriodGetsASecondOne",
                                       std::make_exception_ptr(std::runtime_error("fin.")),
                                       "fin.."},
                        TErrorTextCase{"EmptyMessage",
                                       std::make_exception_ptr(std::runtime_error("")), "."},
                        TErrorTextCase{"OutOfMemory", std::make_exception_ptr(std::bad_alloc()),
                                       "Mémoire insuffisante."},
                        TErrorTextCase{"NotAStandardException", std::make_exception_ptr(42),
                                       "Une erreur inattendue s'est produite."},
                        TErrorTextCase{"SpacesInsideGuillemetsDoNotBreak",
                                       std::make_exception_ptr(std::runtime_error(
                                               "Impossible d'écrire le fichier « /a b/c » : x")),
                                       "Impossible d'écrire le fichier «\u00A0/a b/c\u00A0» : x."},
                        TErrorTextCase{"LoneGuillemetsAndSpacesStayAsTheyAre",
                                       std::make_exception_ptr(std::runtime_error("«a» « b »»")),
                                       "«a» «\u00A0b\u00A0»»."}),
        RowName);

// Both sides are compared with each other rather than with a literal, so a wording that differs
// between the constant and the made text fails here.
TEST(TErrorBoxTextTest, TextAtHandForOutOfMemoryIsTheOneMadeForIt)
{
    EXPECT_EQ(OutOfMemoryBoxText, ErrorBoxText(std::make_exception_ptr(std::bad_alloc())));
}

// Paths and titles are UTF-16 on both platforms, so a letter outside the basic plane takes two
// units and must not be split when the first letter is set apart.
struct TTitleCase {
    const char* name;
    std::u16string programPath;
    std::u16string title;
};

// Lower case for the letters the rows use; each platform's own case rules are the
// front ends' to test.
std::u16string AsciiLowerCase(std::u16string_view text)
{
    std::u16string lower(text);
    // Going unit by unit is enough here: surrogates lie between 0xD800 and 0xDFFF, far from A to
    // Z, and pass through unchanged.
    for (char16_t& unit : lower) {
        if (unit >= u'A' && unit <= u'Z')
            unit = static_cast<char16_t>(unit - u'A' + u'a');
    }
    return lower;
}

class TApplicationTitleTest : public testing::TestWithParam<TTitleCase> { };

// The case rule is handed in as a function, which lets the same rows run anywhere. For
// C:\Tools\CONVERT.EXE the name after the last separator is cut at its first period to CONVERT,
// then all but its first letter is lowered, giving Convert.
TEST_P(TApplicationTitleTest, FollowsTheProgramFileName)
{
    EXPECT_EQ(ApplicationTitleFrom(GetParam().programPath, AsciiLowerCase), GetParam().title);
}

// The first letter keeps the case it has, so octets stays octets. Both kinds of slash separate
// folders in a single path, and a name that begins with a period is cut to nothing.
INSTANTIATE_TEST_SUITE_P(
        ProgramPaths, TApplicationTitleTest,
        testing::Values(TTitleCase{"WindowsPathInCapitals", u"C:\\Tools\\CONVERT.EXE", u"Convert"},
                        TTitleCase{"TheWindowsProgram", u"C:\\Program Files\\Octets\\Octets.exe",
                                   u"Octets"},
                        TTitleCase{"LinuxProgram", u"/usr/bin/octets", u"octets"},
                        TTitleCase{"CutAtTheFirstPeriod", u"/opt/my.app.bin", u"my"},
                        TTitleCase{"PeriodInAFolderDoesNotCount", u"/opt/v1.2/OCTETS", u"Octets"},
                        TTitleCase{"MixedSeparators", u"C:/Tools\\sub/PROG.exe", u"Prog"},
                        TTitleCase{"NameWithoutFolder", u"OCTETS.EXE", u"Octets"},
                        TTitleCase{"NameThatStartsWithAPeriod", u"/opt/.octets", u""},
                        TTitleCase{"FirstLetterOutsideTheBasicPlane", u"C:\\\U0001D400BC.EXE",
                                   u"\U0001D400bc"}),
        RowName);

TEST(TListingTextTest, IsOneDecimalLinePerValue)
{
    TListingText listing;
    // The values take in one, two and three digits and both ends of the byte range. A byte written
    // as a character instead of a number would show up at once.
    for (const std::uint8_t value : std::initializer_list<std::uint8_t>{0, 7, 10, 99, 100, 255})
        listing.Add(value);
    // The line break stands between values only: none follows 255.
    EXPECT_EQ(listing.Lines(), "0\n7\n10\n99\n100\n255");
}

} // namespace
