#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

TBytes BytesOf(const std::string& text);

// A fresh folder for one test, removed with everything in it afterwards. It may be
// entered by every user, so that a test can switch to an unprivileged user.
class TTempFolder {
public:
    TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    ~TTempFolder();

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};

void WriteFileBytes(const std::string& path, const TBytes& bytes);
TBytes ReadFileBytes(const std::string& path);

// The user id of "nobody", which holds no rights on the test's files.
inline constexpr unsigned NobodyId = 65534;

// Runs `body` in a child process and returns its result, or -1 when the child died or
// took longer than 20 seconds (it is then killed). With `asNobody`, a child started by
// root first becomes user and group nobody.
int RunInChild(const std::function<int()>& body, bool asNobody = false);

// How many file descriptors this process holds open.
int OpenDescriptorCount();
