#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it afterwards, read-only
// entries included. It may be entered by every user, so that a test can switch to an
// unprivileged user.
class TTempFolder {
public:
    // Throws std::runtime_error when no folder could be made.
    TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    ~TTempFolder();

    const std::filesystem::path& Path() const { return path_; }
    // The path of `name` in the folder, as text.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    // Names of the entries in the folder, sorted.
    std::vector<std::string> Entries() const;

private:
    std::filesystem::path path_;
};
