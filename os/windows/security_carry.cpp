#include "os/windows/security_carry.h"

#include <cstring>
#include <vector>

#include "os/platform.h"

namespace {

constexpr DWORD kCarriedAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr SECURITY_INFORMATION kCompared = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

// A file's owner and access control list, as GetSecurityInfo gives them.
class Security {
 public:
  Security(const WinCalls& calls, HANDLE file) {
    known_ = calls.getSecurityInfo(file, kCompared, &owner_, nullptr, &dacl_, &descriptor_) ==
             ERROR_SUCCESS;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    protected_ = known_ && GetSecurityDescriptorControl(descriptor_, &control, &revision) &&
                 (control & SE_DACL_PROTECTED) != 0;
  }
  ~Security() { LocalFree(descriptor_); }
  Security(const Security&) = delete;
  Security& operator=(const Security&) = delete;

  bool known() const { return known_; }
  PSID owner() const { return owner_; }
  PACL dacl() const { return dacl_; }
  // Whether the list leaves out what the folder would pass on.
  bool daclProtected() const { return protected_; }
  bool sameAs(const Security& other) const {
    if (!known_ || !other.known_ || !EqualSid(owner_, other.owner_)) return false;
    if (dacl_ == nullptr || other.dacl_ == nullptr) return dacl_ == other.dacl_;
    return dacl_->AclSize == other.dacl_->AclSize &&
           std::memcmp(dacl_, other.dacl_, dacl_->AclSize) == 0;
  }

 private:
  bool known_ = false;
  bool protected_ = false;
  PSID owner_ = nullptr;
  PACL dacl_ = nullptr;
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

bool carryAttributes(const WinCalls& calls, const BY_HANDLE_FILE_INFORMATION& old, HANDLE to,
                     bool times) {
  FILE_BASIC_INFO basic = {};
  const DWORD attributes = old.dwFileAttributes & kCarriedAttributes;
  basic.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
  if (times) {
    const auto asLarge = [](FILETIME time) {
      LARGE_INTEGER value;
      value.LowPart = time.dwLowDateTime;
      value.HighPart = static_cast<LONG>(time.dwHighDateTime);
      return value;
    };
    basic.CreationTime = asLarge(old.ftCreationTime);
    basic.LastAccessTime = asLarge(old.ftLastAccessTime);
    basic.LastWriteTime = asLarge(old.ftLastWriteTime);
  }
  if (!calls.setFileInformationByHandle(to, FileBasicInfo, &basic, sizeof basic)) return false;
  BY_HANDLE_FILE_INFORMATION now;
  return calls.getFileInformationByHandle(to, &now) &&
         (now.dwFileAttributes & kCarriedAttributes) == attributes;
}

// Leaves `file` to its owner alone: a protected access control list that lets
// its owner read and write it and then bars everyone else. (Wine keeps a file's
// security in its POSIX mode, where the owner's entry stands for the user and
// the group, and only the bar keeps the folder's entries for others out.) The
// system's error, or 0.
DWORD keepToOwner(const WinCalls& calls, HANDLE file) {
  const Security own(calls, file);
  DWORD everyone[SECURITY_MAX_SID_SIZE / sizeof(DWORD)];
  DWORD everyoneSize = sizeof everyone;
  if (!CreateWellKnownSid(WinWorldSid, nullptr, everyone, &everyoneSize)) return GetLastError();
  const DWORD ownerSize = own.known() ? GetLengthSid(own.owner()) : 0;
  const DWORD size = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ownerSize +
                     sizeof(ACCESS_DENIED_ACE) + everyoneSize;
  std::vector<DWORD> buffer(size / sizeof(DWORD) + 1);
  const auto acl = reinterpret_cast<PACL>(buffer.data());
  if (!InitializeAcl(acl, size, ACL_REVISION)) return GetLastError();
  if (own.known() &&
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE,
                           own.owner()))
    return GetLastError();
  if (!AddAccessDeniedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, everyone)) return GetLastError();
  return calls.setSecurityInfo(
      file, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, acl);
}

// Gives the copy `to` the access control list of `from`, and its owner where
// this user may give it; true when both read back the same. Else `to` is left to
// its owner alone.
SysResult<bool> giveSecurity(const WinCalls& calls, HANDLE from, HANDLE to) {
  const Security wanted(calls, from);
  if (wanted.known()) {
    // Protected, so that what the folder passes on adds nothing to the list.
    const SECURITY_INFORMATION list =
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION;
    // Another user's owner takes the privilege to restore files; without it the
    // list alone is given.
    if (calls.setSecurityInfo(to, list | OWNER_SECURITY_INFORMATION, wanted.owner(),
                              wanted.dacl()) != ERROR_SUCCESS)
      calls.setSecurityInfo(to, list, nullptr, wanted.dacl());
    if (Security(calls, to).sameAs(wanted)) return {true, {}};
  }
  if (const DWORD error = keepToOwner(calls, to); error != ERROR_SUCCESS)
    return {false, systemError(static_cast<int>(error))};
  return {false, {}};
}

}  // namespace

SysResult<bool> carrySecurity(const WinCalls& calls, HANDLE from, HANDLE to, bool copy) {
  BY_HANDLE_FILE_INFORMATION old;
  if (!calls.getFileInformationByHandle(from, &old)) return {false, {}};
  const bool attributes = carryAttributes(calls, old, to, copy);
  if (copy) {
    const SysResult<bool> security = giveSecurity(calls, from, to);
    return {attributes && security.value, security.error};
  }
  if (!attributes) return {false, {}};
  const Security wanted(calls, from);
  return {wanted.known() && Security(calls, to).sameAs(wanted), {}};
}

bool carryFileAttributes(const WinCalls& calls, HANDLE from, HANDLE to) {
  BY_HANDLE_FILE_INFORMATION old;
  return calls.getFileInformationByHandle(from, &old) && carryAttributes(calls, old, to, false);
}
