#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// The security of a file that only its user may open, as Windows gives the files of a
// user's own profile: a protected DACL, so that nothing is inherited from the folder,
// granting access (but running it) to the current user and to SYSTEM and to no one else.
// Under Wine, which makes the file's Unix mode of it, it is mode 0600.
class TPrivateSecurity {
public:
    TPrivateSecurity();
    TPrivateSecurity(const TPrivateSecurity&) = delete;
    TPrivateSecurity& operator=(const TPrivateSecurity&) = delete;

    // What CreateFileW takes; null where the user's identity cannot be read, and the file
    // then has the folder's security, as it would without this.
    SECURITY_ATTRIBUTES* Attributes() { return made_ ? &attributes_ : nullptr; }

private:
    std::vector<std::uint8_t> user_;   // the TOKEN_USER of the process
    std::vector<std::uint8_t> system_; // the SID of SYSTEM
    std::vector<std::uint8_t> acl_;
    SECURITY_DESCRIPTOR descriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    bool made_ = false;
};
