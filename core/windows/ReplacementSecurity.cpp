#include "core/windows/ReplacementSecurity.h"

#include "core/windows/UnderWine.h"

namespace {

// The parts of a file's security descriptor named by `parts`, self-relative; empty where
// they cannot be read.
std::vector<std::uint8_t> SecurityOf(const std::wstring& name, SECURITY_INFORMATION parts)
{
    DWORD size = 0;
    ::GetFileSecurityW(name.c_str(), parts, nullptr, 0, &size);
    std::vector<std::uint8_t> descriptor(size);
    if (size == 0 || ::GetFileSecurityW(name.c_str(), parts, descriptor.data(), size, &size) == 0) {
        return {};
    }
    return descriptor;
}

struct TAce {
    BYTE type;
    BYTE flags;
    ACCESS_MASK mask;
    PSID sid;
};

// `old` with the rights of `owner` handed to `system` and those SYSTEM had dropped, less
// the right to run: the DACL that Wine reports has it wherever there is the right to
// read, so that every image would become a program. Empty where it cannot be made.
std::vector<std::uint8_t> OwnerRightsGivenToSystem(PACL old, PSID owner, PSID system)
{
    std::vector<TAce> aces;
    DWORD size = sizeof(ACL);
    for (DWORD i = 0; i < old->AceCount; ++i) {
        void* ace = nullptr;
        if (::GetAce(old, i, &ace) == 0) {
            return {};
        }
        const auto* header = static_cast<const ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE
            && header->AceType != ACCESS_DENIED_ACE_TYPE) {
            continue; // Wine makes no mode of any other
        }
        // Allowing and denying entries are laid out alike.
        auto* entry = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        PSID sid = &entry->SidStart;
        if (::EqualSid(sid, system) != 0) {
            continue;
        }
        if (owner != nullptr && ::EqualSid(sid, owner) != 0) {
            sid = system;
        }
        ACCESS_MASK mask = entry->Mask;
        if (header->AceType == ACCESS_ALLOWED_ACE_TYPE) {
            mask &= ~static_cast<ACCESS_MASK>(FILE_EXECUTE);
        }
        aces.push_back({header->AceType, header->AceFlags, mask, sid});
        size += static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD))
                + ::GetLengthSid(sid);
    }
    std::vector<std::uint8_t> acl(size);
    const auto made = reinterpret_cast<ACL*>(acl.data());
    if (::InitializeAcl(made, size, ACL_REVISION) == 0) {
        return {};
    }
    for (const TAce& ace : aces) {
        const BOOL added = ace.type == ACCESS_ALLOWED_ACE_TYPE
                ? ::AddAccessAllowedAceEx(made, ACL_REVISION, ace.flags, ace.mask, ace.sid)
                : ::AddAccessDeniedAceEx(made, ACL_REVISION, ace.flags, ace.mask, ace.sid);
        if (added == 0) {
            return {};
        }
    }
    return acl;
}

} // namespace

TReplacementSecurity::TReplacementSecurity(const std::wstring& replaced)
    : system_(SECURITY_MAX_SID_SIZE)
{
    creation_ = private_.Attributes();
    const bool wine = UnderWine();
    dacl_ = SecurityOf(replaced,
                       DACL_SECURITY_INFORMATION | (wine ? OWNER_SECURITY_INFORMATION : 0));
    if (!wine) {
        owners_ = SecurityOf(replaced, OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION);
    }
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (dacl_.empty()
        || ::GetSecurityDescriptorDacl(dacl_.data(), &present, &dacl, &defaulted) == 0) {
        dacl_.clear();
        return;
    }
    attributes_ = {sizeof attributes_, dacl_.data(), FALSE};
    if (!wine) {
        creation_ = &attributes_;
        return;
    }
    PSID owner = nullptr;
    auto systemSize = static_cast<DWORD>(system_.size());
    if (present == FALSE || dacl == nullptr
        || ::GetSecurityDescriptorOwner(dacl_.data(), &owner, &defaulted) == 0
        || ::CreateWellKnownSid(WinLocalSystemSid, nullptr, system_.data(), &systemSize) == 0) {
        return;
    }
    wineAcl_ = OwnerRightsGivenToSystem(dacl, owner, system_.data());
    if (!wineAcl_.empty()
        && ::InitializeSecurityDescriptor(&wineDescriptor_, SECURITY_DESCRIPTOR_REVISION) != 0
        && ::SetSecurityDescriptorOwner(&wineDescriptor_, system_.data(), FALSE) != 0
        && ::SetSecurityDescriptorDacl(&wineDescriptor_, TRUE,
                                       reinterpret_cast<ACL*>(wineAcl_.data()), FALSE)
                != 0) {
        attributes_.lpSecurityDescriptor = &wineDescriptor_;
        creation_ = &attributes_;
    }
}

void TReplacementSecurity::GiveTo(const std::wstring& replacement) const
{
    if (UnderWine()) {
        // Wine's SetFileAttributesW gives write rights wherever there are read rights
        // (0644 becomes 0666, less the umask): the mode is made again of the descriptor
        // the file was created with, exactly, with SYSTEM as its owner for the reason
        // above.
        if (creation_ != nullptr) {
            ::SetFileSecurityW(replacement.c_str(),
                               OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                               creation_->lpSecurityDescriptor);
        }
        return;
    }
    if (!dacl_.empty()) {
        ::SetFileSecurityW(replacement.c_str(), DACL_SECURITY_INFORMATION,
                           const_cast<std::uint8_t*>(dacl_.data()));
    }
    // Another owner needs the privilege to restore files: a failure leaves the user's own.
    if (!owners_.empty()) {
        ::SetFileSecurityW(replacement.c_str(),
                           OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION,
                           const_cast<std::uint8_t*>(owners_.data()));
    }
}
