/*
 * Reads images of bytes into a value buffer, from a file and from standard input, and compares the
 * buffer or the refusal's text with a table row. The images that fit also travel the other way:
 * each is written as a text list, compared byte for byte, then read back. A second table covers
 * paths that cannot be opened, whose messages are completed with the temporary path at run time.
 */
#include "core/ImageToList.h"
#include "core/ConvertErrors.h"
#include "core/ValueList.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TBytes ValuesOf(const TValueBuffer& buffer)
{
    return {buffer.values.begin(), buffer.values.begin() + buffer.count};
}

// Stands above ImageCases because the rows there append to it while they are initialised, and such
// objects are initialised in the order they stand in the file.
const std::string TooLargeTail = " octets : une liste de valeurs en contient au plus 5000";

struct TImageCase {
    const char* name;
    TBytes image;
    // What the refusal says after the image's name, read from a file and from standard
    // input; empty: the image is read whole.
    std::string fileError = "";
    std::string streamError = "";
};

// 5000 bytes are still accepted and 5001 are refused. A file's refusal gives its whole size, such
// as 300000, while the one for standard input says "plus de 5000" for 5001 and for 300000 bytes
// alike.
const TImageCase ImageCases[] = {
        {.name = "Empty", .image = {}},
        {.name = "EveryKindOfByte", .image = {0, 9, 10, 13, 26, 32, 36, 45, 48, 127, 128, 255}},
        {.name = "FiveThousandBytes", .image = Counting(5000)},
        {.name = "FiveThousandAndOneBytes",
         .image = Counting(5001),
         .fileError = "fait 5001" + TooLargeTail,
         .streamError = "fait plus de 5000" + TooLargeTail},
        {.name = "MuchLarger",
         .image = Counting(300000),
         .fileError = "fait 300000" + TooLargeTail,
         .streamError = "fait plus de 5000" + TooLargeTail},
};

class TReadingImage : public testing::TestWithParam<TImageCase> { };

TEST_P(TReadingImage, GivesEveryByteOrRefusesMoreThanAListHolds)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const std::string path = folder / "image.bin";
    WriteFileBytes(path, row.image);
    TValueBuffer buffer;
    if (row.fileError.empty()) {
        ReadByteImage(path, buffer);
        EXPECT_EQ(ValuesOf(buffer), row.image);
        return;
    }
    // FAIL returns from the test at once. An exception of another type is not caught here and
    // fails the test as well.
    try {
        ReadByteImage(path, buffer);
        FAIL() << "no error";
    } catch (const ETooManyValues& error) {
        EXPECT_EQ(error.what(), "L'image « " + path + " » " + row.fileError);
    }
}

TEST_P(TReadingImage, FromStandardInputTheSame)
{
    const auto& row = GetParam();
    // 5001 bytes are sent as 4096 and then 905, so the refused image does not come in one piece.
    TStandardInputPipe input(row.image, 4096);
    TValueBuffer buffer;
    if (row.streamError.empty()) {
        ReadByteImageFromStandardInput("-", buffer);
        EXPECT_EQ(ValuesOf(buffer), row.image);
        return;
    }
    try {
        ReadByteImageFromStandardInput("-", buffer);
        FAIL() << "no error";
    } catch (const ETooManyValues& error) {
        EXPECT_EQ(error.what(), "L'image « - » " + row.streamError);
    }
}

TEST_P(TReadingImage, ComesBackFromItsListWithEitherLineEnding)
{
    const auto& row = GetParam();
    if (!row.fileError.empty()) {
        GTEST_SKIP() << "no list holds it";
    }
    for (const char* lineEnd : {"\n", "\r\n"}) {
        TTempFolder folder;
        const std::string path = folder / "list.txt";
        WriteValueList(path, BufferOf(row.image), lineEnd);
        std::string expected;
        for (const std::uint8_t value : row.image) {
            expected += std::to_string(value) + lineEnd;
        }
        // The image 0, 9 with "\r\n" expects "0\r\n9\r\n". Adding 0 turns the char into an int, so
        // a failure prints 10 or 13 rather than a raw line break.
        EXPECT_EQ(ReadFileBytes(path), BytesOf(expected)) << "line end " << lineEnd[0] + 0;
        TValueBuffer back;
        ReadValueList(path, back, {});
        EXPECT_EQ(ValuesOf(back), row.image);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TReadingImage, testing::ValuesIn(ImageCases), RowName);

struct TUnreadableCase {
    const char* name;
    const char* entry; // made in the test's folder: a folder when it ends with "/"
    std::string message;
};

const TUnreadableCase UnreadableCases[] = {
        {.name = "Missing",
         .entry = "",
         .message = "Impossible d'ouvrir l'image « {} » : le fichier n'existe pas"},
        {.name = "Folder",
         .entry = "image.bin/",
         .message = "Impossible d'ouvrir l'image « {} » : c'est un dossier"},
};

class TUnreadableImage : public testing::TestWithParam<TUnreadableCase> { };

TEST_P(TUnreadableImage, IsAFileErrorNamingTheImage)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const std::string path = folder / "image.bin";
    // The path is image.bin in both rows; without the trailing "/" nothing is made there and the
    // file is missing.
    if (std::string(row.entry).ends_with("/")) {
        std::filesystem::create_directory(path);
    }
    std::string expected = row.message;
    // Replaces the two characters of "{}" by the path. A message without them would make `replace`
    // throw, as `find` would return npos.
    expected.replace(expected.find("{}"), 2, path);
    TValueBuffer buffer;
    try {
        ReadByteImage(path, buffer);
        FAIL() << "no error";
    } catch (const EFileError& error) {
        EXPECT_EQ(error.what(), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, TUnreadableImage, testing::ValuesIn(UnreadableCases), RowName);

} // namespace
