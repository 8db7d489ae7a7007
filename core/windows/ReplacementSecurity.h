#pragma once

#include "core/windows/PrivateSecurity.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The security of a new file that takes an existing file's place, never open to more
// people than that file, from the moment it is created. On Windows it is made with the
// old file's DACL and, once written, given that whole DACL and the old owner and group
// where the user may set them. Wine keeps no DACL, owner or group: it makes the new
// file's Unix mode from the DACL it is created with, and gives the group whatever the
// DACL gives the user when the user is the owner named, which in a set-group-ID folder
// would open a 0600 image to the folder's group. There the descriptor names SYSTEM as
// its owner and hands SYSTEM the old owner's rights, which Wine then gives the user
// alone: the group gets what everybody gets and nothing more.
class TReplacementSecurity {
public:
    // `replaced` is the old file's name as the file functions take it. Where its DACL
    // cannot be read, the new file is the user's alone.
    explicit TReplacementSecurity(const std::wstring& replaced);
    TReplacementSecurity(const TReplacementSecurity&) = delete;
    TReplacementSecurity& operator=(const TReplacementSecurity&) = delete;

    // What CreateFileW takes for the new file.
    SECURITY_ATTRIBUTES* Creation() { return creation_; }

    // Gives the new file `replacement`, written, closed and given its attributes, what
    // Windows keeps only on a request of its own; failures leave the user's own, never
    // more. Under Wine, the mode it was created with again.
    void GiveTo(const std::wstring& replacement) const;

private:
    TPrivateSecurity private_;
    std::vector<std::uint8_t> dacl_;   // the old file's, self-relative; empty if unknown
    std::vector<std::uint8_t> owners_; // its owner and group, self-relative
    std::vector<std::uint8_t> wineAcl_;
    std::vector<std::uint8_t> system_; // the SID of SYSTEM
    SECURITY_DESCRIPTOR wineDescriptor_{};
    SECURITY_ATTRIBUTES attributes_{};
    SECURITY_ATTRIBUTES* creation_ = nullptr;
};
