/*
 * Creates a uniquely named folder under the system's temporary directory and clears it away on
 * destruction. The constructor either leaves path_ naming an existing folder or throws, so the
 * other methods can rely on it. The destructor ignores errors, since it must not throw.
 */
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <system_error>

TTempFolder::TTempFolder()
{
    std::random_device random;
    const auto temporary = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        const auto candidate = temporary / ("octets-test-" + std::to_string(random()));
        // Returns false when the folder already exists, so one that belongs to another run is
        // never taken over.
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
        }
    }
    if (path_.empty()) {
        throw std::runtime_error("no test folder could be made");
    }
    // The mode at creation depends on the process's umask, so it is set explicitly.
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
}

TTempFolder::~TTempFolder()
{
    // Closed folders cannot be emptied, nor read-only files removed on Windows.
    std::error_code ignored;
    std::filesystem::recursive_directory_iterator entry(path_, ignored);
    for (; entry != std::filesystem::recursive_directory_iterator(); entry.increment(ignored)) {
        // The folder is opened up before the increment, which is what descends into it. Links are
        // left alone because permissions() would change their target.
        if (entry->is_directory(ignored)) {
            std::filesystem::permissions(entry->path(), std::filesystem::perms(0755), ignored);
        } else if (!entry->is_symlink(ignored)) {
            std::filesystem::permissions(entry->path(), std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TTempFolder::Entries() const
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}
