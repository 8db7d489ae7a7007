#include "core/ByteImage.h"
#include "core/ConvertErrors.h"
#include "tests/core/ImageTestFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/support/TableRows.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

// The rights and attributes of the image: an old file's ACL and attributes kept, a new
// file's rights as any program's, file capabilities never kept.

namespace {

namespace fs = std::filesystem;

// The access ACL of `file` as text, or an empty text.
std::string AclText(const std::string& file)
{
    const acl_t read = ::acl_get_file(file.c_str(), ACL_TYPE_ACCESS);
    char* text = ::acl_to_any_text(read, nullptr, ',', 0);
    std::string result = text != nullptr ? text : "";
    ::acl_free(text);
    ::acl_free(read);
    return result;
}

TEST(WritingImageSafely, ReplacedFileKeepsItsAclAndAttributes)
{
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    const acl_t acl = ::acl_from_text("u::rw-,u:nobody:rw-,g::r--,m::rw-,o::r--");
    ASSERT_NE(acl, nullptr);
    const int aclSet = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl);
    ::acl_free(acl);
    if (aclSet != 0 || ::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "no ACL or extended attributes here: " << std::strerror(errno);
    }
    const std::string aclBefore = AclText(path);
    WriteByteImage(path, BufferOf({4, 5}), {});
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    EXPECT_EQ(AclText(path), aclBefore);
    char note[16] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", note, sizeof note), 4);
    EXPECT_STREQ(note, "kept");
}

// A new image gets the rights that any program's new file gets in its folder: where the
// folder has a default ACL, that ACL, which the umask does not narrow.
struct TNewFileRights {
    const char* name;
    mode_t umask;
    const char* defaultAcl; // nullptr: none
};

class TNewImageRights : public testing::TestWithParam<TNewFileRights> { };

TEST_P(TNewImageRights, AreThoseOfAnyNewFile)
{
    const auto& row = GetParam();
    TTempFolder folder;
    const auto place = folder / "place";
    fs::create_directory(place);
    if (row.defaultAcl != nullptr) {
        const acl_t acl = ::acl_from_text(row.defaultAcl);
        ASSERT_NE(acl, nullptr);
        const int aclSet = ::acl_set_file(place.c_str(), ACL_TYPE_DEFAULT, acl);
        ::acl_free(acl);
        if (aclSet != 0) {
            GTEST_SKIP() << "no default ACL here: " << std::strerror(errno);
        }
    }
    const std::string byProgram = place + "/by-program.bin";
    const std::string image = place + "/image.bin";
    const int result = RunInChild([&] {
        ::umask(row.umask);
        const int made = ::open(byProgram.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made < 0 || ::close(made) != 0) {
            return 10;
        }
        WriteByteImage(image, BufferOf({4, 5}), {});
        return 0;
    });
    ASSERT_EQ(result, 0);
    const auto modeText = [](const std::string& file) {
        std::ostringstream text;
        text << std::oct << static_cast<unsigned>(fs::status(file).permissions());
        return text.str();
    };
    EXPECT_EQ(modeText(image), modeText(byProgram));
    EXPECT_EQ(AclText(image), AclText(byProgram));
}

const TNewFileRights NewFileRights[] = {
        {"DefaultAclWithPrivateUmask", 077, "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::r-x"},
        {"DefaultAclWithCommonUmask", 022, "u::rwx,u:nobody:rw-,g::r-x,m::rwx,o::r-x"},
        {"NoDefaultAcl", 027, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Table, TNewImageRights, testing::ValuesIn(NewFileRights), RowName);

// File capabilities grant privileges to the bytes they were set on: new bytes never
// keep them, whether the file is replaced or written in place.
struct TCapableFile {
    const char* name;
    bool hardLinked; // so written in place
};

class TCapableImage : public testing::TestWithParam<TCapableFile> { };

TEST_P(TCapableImage, LosesItsCapabilities)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to give a file capabilities";
    }
    TTempFolder folder;
    const auto path = folder / "image.bin";
    WriteFileBytes(path, BytesOf("old"));
    if (GetParam().hardLinked) {
        fs::create_hard_link(path, folder / "other-name.bin");
    }
    vfs_cap_data capabilities{};
    capabilities.magic_etc = VFS_CAP_REVISION_2 | VFS_CAP_FLAGS_EFFECTIVE;
    capabilities.data[0].permitted = 1U << CAP_NET_RAW;
    if (::setxattr(path.c_str(), "security.capability", &capabilities, XATTR_CAPS_SZ_2, 0) != 0) {
        GTEST_SKIP() << "no file capabilities here: " << std::strerror(errno);
    }
    ASSERT_EQ(::setxattr(path.c_str(), "user.note", "kept", 4, 0), 0);
    WriteByteImage(path, BufferOf({4, 5}), {});
    EXPECT_EQ(ReadFileBytes(path), (TBytes{4, 5}));
    errno = 0;
    EXPECT_EQ(::getxattr(path.c_str(), "security.capability", nullptr, 0), -1);
    EXPECT_EQ(errno, ENODATA) << std::strerror(errno);
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", nullptr, 0), 4) << "other attributes stay";
}

const TCapableFile CapableFiles[] = {
        {"Replaced", false},
        {"WrittenInPlace", true},
};

INSTANTIATE_TEST_SUITE_P(Table, TCapableImage, testing::ValuesIn(CapableFiles), RowName);

} // namespace
