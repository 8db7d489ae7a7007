#include "core/windows/PrivateSecurity.h"

#include "core/windows/FileHandle.h"
#include "core/windows/UnderWine.h"

namespace {

// All but the right to run the file: it holds data, and Wine would give the file the
// execute bits.
constexpr DWORD Access = FILE_ALL_ACCESS & ~static_cast<DWORD>(FILE_EXECUTE);

std::vector<std::uint8_t> ProcessUser()
{
    HANDLE token = nullptr;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) == 0) {
        return {};
    }
    const TFileHandle held(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    // The call above has no buffer, so it fails and just reports the size needed; a size still 0
    // means there is nothing to fetch.
    std::vector<std::uint8_t> user(size);
    if (size == 0 || ::GetTokenInformation(token, TokenUser, user.data(), size, &size) == 0) {
        return {};
    }
    return user;
}

} // namespace

TPrivateSecurity::TPrivateSecurity()
    : user_(ProcessUser())
    , system_(SECURITY_MAX_SID_SIZE)
{
    if (user_.empty()) {
        return;
    }
    const PSID user = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
    DWORD systemSize = static_cast<DWORD>(system_.size());
    if (::CreateWellKnownSid(WinLocalSystemSid, nullptr, system_.data(), &systemSize) == 0) {
        return;
    }
    const PSID system = system_.data();
    const DWORD aceSize = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD);
    acl_.resize(sizeof(ACL) + 2 * aceSize + ::GetLengthSid(user) + ::GetLengthSid(system));
    const auto acl = reinterpret_cast<ACL*>(acl_.data());
    made_ = ::InitializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION) != 0
            && ::AddAccessAllowedAce(acl, ACL_REVISION, Access, user) != 0
            && ::AddAccessAllowedAce(acl, ACL_REVISION, Access, system) != 0
            && ::InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) != 0
            && ::SetSecurityDescriptorDacl(&descriptor_, TRUE, acl, FALSE) != 0
            && ::SetSecurityDescriptorControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED)
                    != 0
            // Wine gives the group whatever the DACL gives the user when the user is the
            // owner named: SYSTEM named instead makes the file the user's alone (0600).
            && (!UnderWine() || ::SetSecurityDescriptorOwner(&descriptor_, system, FALSE) != 0);
    attributes_.nLength = sizeof attributes_;
    attributes_.lpSecurityDescriptor = &descriptor_;
    attributes_.bInheritHandle = FALSE;
}
