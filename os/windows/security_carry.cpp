#include "os/windows/security_carry.h"

#include <cstring>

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
  }
  ~Security() { LocalFree(descriptor_); }
  Security(const Security&) = delete;
  Security& operator=(const Security&) = delete;

  bool known() const { return known_; }
  bool sameAs(const Security& other) const {
    if (!known_ || !other.known_ || !EqualSid(owner_, other.owner_)) return false;
    if (dacl_ == nullptr || other.dacl_ == nullptr) return dacl_ == other.dacl_;
    return dacl_->AclSize == other.dacl_->AclSize &&
           std::memcmp(dacl_, other.dacl_, dacl_->AclSize) == 0;
  }

 private:
  bool known_ = false;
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

}  // namespace

bool carrySecurity(const WinCalls& calls, HANDLE from, HANDLE to, bool times) {
  BY_HANDLE_FILE_INFORMATION old;
  if (!calls.getFileInformationByHandle(from, &old)) return false;
  if (!carryAttributes(calls, old, to, times)) return false;
  const Security wanted(calls, from);
  return wanted.known() && Security(calls, to).sameAs(wanted);
}

bool carryFileAttributes(const WinCalls& calls, HANDLE from, HANDLE to) {
  BY_HANDLE_FILE_INFORMATION old;
  return calls.getFileInformationByHandle(from, &old) && carryAttributes(calls, old, to, false);
}
