// pf/ui/src/docevent/jobinfofile.cpp - writing the job-information file

#include "qvui/docevent/jobinfofile.h"

#include "win/file.h"
#include "win/system.h"
#include "win/security.h"

#include <vector>

namespace Qvpf {

namespace {

/// The current user's SID from the process token; empty when it cannot be read.
std::vector<BYTE> CurrentUserSid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  DWORD needed = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  std::vector<BYTE> sid;
  if (needed >= sizeof(TOKEN_USER) &&
      GetTokenInformation(token, TokenUser, info.data(), needed, &needed)) {
    PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    if (user != nullptr && IsValidSid(user)) {
      const auto* b = static_cast<const BYTE*>(user);
      sid.assign(b, b + GetLengthSid(user));
    }
  }
  CloseHandle(token);
  return sid;
}

}  // namespace

bool WriteOwnerOnlyFile(const std::u16string& path, uint32_t size, const BYTE* data) {
  if (data == nullptr && size != 0) return false;
  std::vector<BYTE> sid = CurrentUserSid();
  if (sid.empty()) return false;
  std::vector<BYTE> aclBytes(sizeof(ACL) + 8 + sid.size() + 4);
  auto* acl = reinterpret_cast<PACL>(aclBytes.data());
  SECURITY_DESCRIPTOR sd{};
  if (!InitializeAcl(acl, static_cast<DWORD>(aclBytes.size()), ACL_REVISION) ||
      !AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, sid.data()) ||
      !InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE))
    return false;
  SECURITY_ATTRIBUTES security{sizeof security, &sd, FALSE};
  // A file left under this name could carry other rights: only a new file is written.
  DeleteFileW(path.c_str());
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = size == 0 || (WriteFile(file, data, size, &written, nullptr) && written == size);
  const bool closed = CloseHandle(file) != FALSE;
  if (ok && closed) return true;
  DeleteFileW(path.c_str());
  return false;
}

HRESULT RunServerFeatureQuery(bool* found) {
  if (found != nullptr) *found = false;
  return E_NOTIMPL;
}

}  // namespace Qvpf
