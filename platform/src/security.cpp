// platform/src/security.cpp - file owners and DACLs, SIDs and the process token
// Security entries are host state keyed by the file's host path; a file without one
// belongs to the current user. Descriptors are built on each query in the self-relative
// layout: header, owner SID, DACL.

#include "win/security.h"

#include "common/text.h"
#include "file_path.h"
#include "file_security.h"
#include "host/security.h"
#include "kernel_object.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/system.h"

#include <sys/stat.h>

#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace {

// Entries shared by the qv functions, the host functions and GetNamedSecurityInfoW. Each access to
// entries holds lock. A missing entry is no error: the file then has the current user as owner and
// the default DACL.
struct SecurityTable {
  std::mutex lock;
  std::map<std::string, host::FileSecurity> entries;  // by normalised host path
};

// Built on the first call, so code that runs while other static objects are being set up can use
// the table too.
SecurityTable& securityTable() {
  static SecurityTable t;
  return t;
}

// The initialiser runs for its effect, which is to register the lambda; the bool only gives the
// call a place at namespace scope.
const bool kSecurityResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(securityTable().lock);
  securityTable().entries.clear();
});

// Normalising works on the text alone, so "/r/a/../b" and "/r/b" share one entry, and a path whose
// file is already gone still finds its key. Lookups and changes must both go through here, or the
// entries would not match.
std::string keyOf(const std::filesystem::path& real) { return real.lexically_normal().string(); }

using SidBytes = std::vector<BYTE>;

// Builds a binary SID: revision, number of parts, a six-byte authority whose last byte is b[7],
// then four bytes for each part. makeSid(5, {32, 544}) gives 8 + 4 * 2 = 16 bytes, the SID written
// S-1-5-32-544.
SidBytes makeSid(BYTE authority, std::initializer_list<DWORD> subs) {
  SidBytes b(8 + 4 * subs.size(), 0);
  b[0] = 1;
  b[1] = static_cast<BYTE>(subs.size());
  b[7] = authority;
  size_t at = 8;
  for (DWORD s : subs) {
    std::memcpy(&b[at], &s, 4);
    at += 4;
  }
  return b;
}

/// The SID a name stands for: the well-known ones, else a user of the machine's domain
/// whose last part is made from the name (the same name, any case, the same SID).
SidBytes sidOfName(std::u16string_view name) {
  if (qv::equalsNoCase(name, u"SYSTEM")) return makeSid(5, {18});
  if (qv::equalsNoCase(name, u"Administrators")) return makeSid(5, {32, 544});
  if (qv::equalsNoCase(name, u"Everyone")) return makeSid(1, {0});
  DWORD h = 2166136261u;
  for (char16_t c : qv::folded(name)) h = (h ^ c) * 16777619u;
  // The remainder keeps the last part between 1000 and 1000999. Two different names can meet on
  // the same number, and their SIDs are then equal.
  return makeSid(5, {21, 1111, 2222, 3333, 1000 + h % 1000000});
}

// GetUserNameW counts the closing null in size, so a name of three letters comes back with size 4
// and three characters are kept. When the call fails, a fixed name stands in, so that there is
// still an owner to build a SID from.
std::u16string currentUser() {
  WCHAR name[UNLEN + 1];
  DWORD size = UNLEN + 1;
  if (!GetUserNameW(name, &size)) return u"User";
  return std::u16string(name, size - 1);
}

// What a token handle refers to. It holds the user's SID as it was when OpenProcessToken ran, and
// GetTokenInformation reads it from here.
class TokenObject final : public qv::KernelObject {
 public:
  explicit TokenObject(SidBytes sid) : user(std::move(sid)) {}
  SidBytes user;
};

/// An ACL of allowing ACEs, in order.
std::vector<BYTE> makeAcl(const std::vector<std::pair<SidBytes, ACCESS_MASK>>& aces) {
  // Leaves room for the header, which is written last because the total size is known only after
  // the ACEs are in.
  std::vector<BYTE> acl(sizeof(ACL), 0);
  for (const auto& [sid, mask] : aces) {
    size_t at = acl.size();
    // An ACE is a four-byte header, a four-byte mask and the SID. A SID with one part takes 12
    // bytes, so its ACE takes 20.
    WORD size = static_cast<WORD>(8 + sid.size());
    acl.resize(at + size, 0);
    ACE_HEADER h{ACCESS_ALLOWED_ACE_TYPE, 0, size};
    // resize may move the buffer, so the positions are kept as offsets and the address is taken
    // anew for each copy.
    std::memcpy(&acl[at], &h, sizeof h);
    std::memcpy(&acl[at + 4], &mask, 4);
    std::memcpy(&acl[at + 8], sid.data(), sid.size());
  }
  ACL head{ACL_REVISION, 0, static_cast<WORD>(acl.size()), static_cast<WORD>(aces.size()), 0};
  std::memcpy(acl.data(), &head, sizeof head);
  return acl;
}

}  // namespace

namespace qv {

// Forgets the entry of a path, so that a later file of the same name does not take over the old
// owner and DACL. A path without an entry is left as it is.
void dropFileSecurity(const std::filesystem::path& real) {
  std::lock_guard<std::mutex> g(securityTable().lock);
  securityTable().entries.erase(keyOf(real));
}

// Carries an entry along with a renamed file. Both steps happen under one lock, so other threads
// do not see the entry missing or doubled.
void moveFileSecurity(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::lock_guard<std::mutex> g(securityTable().lock);
  auto& e = securityTable().entries;
  auto it = e.find(keyOf(from));
  if (it == e.end()) {
    // The moved file had default security, so an entry left by an earlier file at the target must
    // go, or the moved file would pick it up.
    e.erase(keyOf(to));
    return;
  }
  // The entry is taken out before the source is erased and stored after that. When both paths give
  // the same key, the entry therefore survives.
  host::FileSecurity s = std::move(it->second);
  e.erase(it);
  e[keyOf(to)] = std::move(s);
}

// Recognises one kind of DACL: one whose ACEs all allow the current user and nobody else. Such a
// file gets mode 0600 and an entry. Any other descriptor, an absent one or an empty DACL leaves
// the file as it was created. The access masks are not looked at.
void applyCreateSecurity(const std::filesystem::path& real, const SECURITY_ATTRIBUTES* security,
                         int fd) {
  if (security == nullptr || security->lpSecurityDescriptor == nullptr) return;
  const auto* sd = static_cast<const SECURITY_DESCRIPTOR*>(security->lpSecurityDescriptor);
  if ((sd->Control & SE_DACL_PRESENT) == 0 || sd->Dacl == nullptr || sd->Dacl->AceCount == 0)
    return;
  const SidBytes me = sidOfName(currentUser());
  for (DWORD i = 0; i < sd->Dacl->AceCount; ++i) {
    LPVOID ace = nullptr;
    if (!GetAce(sd->Dacl, i, &ace)) return;
    const auto* a = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    // One ACE of another type ends the check, since the DACL is then more than a list of grants to
    // the current user.
    if (a->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) return;
    // The SID lies inside the ACE itself, beginning at SidStart, so this is the address of the
    // field and not its value.
    PSID sid = const_cast<DWORD*>(&a->SidStart);
    // GetLengthSid gives 0 for an invalid SID, which differs from the length of me, so memcmp runs
    // only on SIDs of equal length.
    if (GetLengthSid(sid) != me.size() || std::memcmp(sid, me.data(), me.size()) != 0) return;
  }
  ::fchmod(fd, 0600);
  std::lock_guard<std::mutex> g(securityTable().lock);
  securityTable().entries[keyOf(real)] = host::FileSecurity{currentUser(), false, true};
}

}  // namespace qv

namespace host {

// Replaces the whole entry of the file. A Windows path that has no host path is ignored silently.
void setFileSecurity(std::u16string_view windowsPath, FileSecurity security) {
  auto real = hostPath(windowsPath);
  if (real.empty()) return;
  std::lock_guard<std::mutex> g(securityTable().lock);
  securityTable().entries[keyOf(real)] = std::move(security);
}

// Gives a copy, so the caller can use it without the lock. An empty result means either that the
// path has no host path or that no entry was set, in which case the file has the default security.
std::optional<FileSecurity> fileSecurity(std::u16string_view windowsPath) {
  auto real = hostPath(windowsPath);
  if (real.empty()) return std::nullopt;
  std::lock_guard<std::mutex> g(securityTable().lock);
  auto it = securityTable().entries.find(keyOf(real));
  if (it == securityTable().entries.end()) return std::nullopt;
  return it->second;
}

}  // namespace host

// Builds one LocalAlloc block, which the caller releases with LocalFree. The owner and DACL
// pointers handed out point into that block and end with it. Group and SACL are cleared and stay
// null. The result is the error code itself, not a BOOL.
DWORD GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                            SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner, PSID* ppsidGroup,
                            PACL* ppDacl, PACL* ppSacl,
                            PSECURITY_DESCRIPTOR* ppSecurityDescriptor) {
  for (void** out : {reinterpret_cast<void**>(ppsidOwner), reinterpret_cast<void**>(ppsidGroup),
                     reinterpret_cast<void**>(ppDacl), reinterpret_cast<void**>(ppSacl)})
    if (out != nullptr) *out = nullptr;
  if (ObjectType != SE_FILE_OBJECT || ppSecurityDescriptor == nullptr)
    return ERROR_INVALID_PARAMETER;
  *ppSecurityDescriptor = nullptr;
  std::filesystem::path real;
  if (!qv::resolvePath(pObjectName, real)) return GetLastError();
  struct stat st {};
  // The file must exist on the host, since an entry alone does not make a file.
  if (::stat(real.c_str(), &st) != 0) return qv::missingError(real);

  host::FileSecurity s{currentUser(), false};
  {
    std::lock_guard<std::mutex> g(securityTable().lock);
    // The entry is copied under the lock, and the descriptor is built after the lock is released.
    if (auto it = securityTable().entries.find(keyOf(real)); it != securityTable().entries.end())
      s = it->second;
  }
  SidBytes owner = sidOfName(s.owner);
  std::vector<std::pair<SidBytes, ACCESS_MASK>> aces = {{owner, FILE_ALL_ACCESS}};
  // By default SYSTEM and Administrators have full access and the built-in users group may read. A
  // file marked ownerOnly leaves these three out.
  if (!s.ownerOnly) {
    aces.push_back({sidOfName(u"SYSTEM"), FILE_ALL_ACCESS});
    aces.push_back({sidOfName(u"Administrators"), FILE_ALL_ACCESS});
    aces.push_back({makeSid(5, {32, 545}), FILE_GENERIC_READ});
  }
  if (s.othersCanWrite)
    aces.push_back({sidOfName(u"Everyone"), FILE_GENERIC_READ | FILE_GENERIC_WRITE});
  std::vector<BYTE> acl = makeAcl(aces);

  // Self-relative descriptor: revision, control, then the offsets of owner, group, SACL
  // and DACL (0 for none), then the parts.
  bool wantOwner = (SecurityInfo & OWNER_SECURITY_INFORMATION) != 0;
  bool wantDacl = (SecurityInfo & DACL_SECURITY_INFORMATION) != 0;
  constexpr DWORD kHeader = 20;
  DWORD ownerAt = wantOwner ? kHeader : 0;
  // An offset of 0 means that the part is absent. With a user's SID of five parts, 8 + 4 * 5 = 28
  // bytes, the DACL starts at 20 + 28 = 48; without the owner it starts at 20.
  DWORD daclAt = wantDacl ? kHeader + (wantOwner ? static_cast<DWORD>(owner.size()) : 0) : 0;
  DWORD total = kHeader + (wantOwner ? static_cast<DWORD>(owner.size()) : 0) +
                (wantDacl ? static_cast<DWORD>(acl.size()) : 0);
  auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, total));
  if (block == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  WORD control = 0x8000 | (wantDacl ? 0x0004 : 0);  // SE_SELF_RELATIVE, SE_DACL_PRESENT
  block[0] = 1;
  std::memcpy(block + 2, &control, 2);
  std::memcpy(block + 4, &ownerAt, 4);
  // The group and SACL offsets at bytes 8 and 12 keep the zeros of LMEM_ZEROINIT, which marks both
  // as absent.
  std::memcpy(block + 16, &daclAt, 4);
  if (wantOwner) std::memcpy(block + ownerAt, owner.data(), owner.size());
  if (wantDacl) std::memcpy(block + daclAt, acl.data(), acl.size());
  if (wantOwner && ppsidOwner != nullptr) *ppsidOwner = block + ownerAt;
  if (wantDacl && ppDacl != nullptr) *ppDacl = reinterpret_cast<PACL>(block + daclAt);
  *ppSecurityDescriptor = block;
  return ERROR_SUCCESS;
}

// Walks from the first ACE by the sizes in the headers, because ACEs differ in length. The result
// points into the ACL and is no copy, so it lasts only as long as the ACL.
BOOL GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce) {
  if (pAcl == nullptr || pAce == nullptr || dwAceIndex >= pAcl->AceCount) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* p = reinterpret_cast<BYTE*>(pAcl);
  size_t at = sizeof(ACL);
  for (DWORD i = 0; i < dwAceIndex; ++i) {
    ACE_HEADER h;
    std::memcpy(&h, p + at, sizeof h);
    at += h.AceSize;
  }
  *pAce = p + at;
  return TRUE;
}

// Checks the revision and the limit of 15 parts. The limit keeps the length at 8 + 4 * 15 = 68
// bytes or less.
BOOL IsValidSid(PSID pSid) {
  auto* s = static_cast<const BYTE*>(pSid);
  return s != nullptr && s[0] == 1 && s[1] <= 15 ? TRUE : FALSE;
}

// Gives 0 for an invalid SID, which callers can tell from a real length because the shortest valid
// SID has 8 bytes.
DWORD GetLengthSid(PSID pSid) {
  if (!IsValidSid(pSid)) return 0;
  return 8 + 4 * static_cast<const BYTE*>(pSid)[1];
}

BOOL EqualSid(PSID pSid1, PSID pSid2) {
  if (!IsValidSid(pSid1) || !IsValidSid(pSid2)) {
    SetLastError(ERROR_SUCCESS);
    return FALSE;
  }
  DWORD n = GetLengthSid(pSid1);
  // The lengths are compared first, so memcmp does not read past the end of a shorter second SID.
  return n == GetLengthSid(pSid2) && std::memcmp(pSid1, pSid2, n) == 0 ? TRUE : FALSE;
}

BOOL IsWellKnownSid(PSID pSid, WELL_KNOWN_SID_TYPE type) {
  SidBytes known;
  switch (type) {
    case WinWorldSid: known = makeSid(1, {0}); break;
    case WinLocalSystemSid: known = makeSid(5, {18}); break;
    case WinBuiltinAdministratorsSid: known = makeSid(5, {32, 544}); break;
    case WinBuiltinUsersSid: known = makeSid(5, {32, 545}); break;
    // A type without a SID here is answered at once, so known has bytes in it when EqualSid reads
    // them.
    default: return FALSE;
  }
  return EqualSid(pSid, known.data());
}

// Accepts only the handle that GetCurrentProcess gives. The requested access is not looked at.
BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD, PHANDLE TokenHandle) {
  if (TokenHandle == nullptr || ProcessHandle != GetCurrentProcess()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *TokenHandle = qv::insertHandle(std::make_shared<TokenObject>(sidOfName(currentUser())));
  return TRUE;
}

// Made to be called twice: the first call, without a buffer, fails with ERROR_INSUFFICIENT_BUFFER
// but reports the size, and the second fills a buffer of that size. ReturnLength is therefore
// required.
BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                         LPVOID TokenInformation, DWORD TokenInformationLength,
                         PDWORD ReturnLength) {
  auto token = qv::findHandleAs<TokenObject>(TokenHandle);
  if (token == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (TokenInformationClass != TokenUser || ReturnLength == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD needed = static_cast<DWORD>(sizeof(TOKEN_USER) + token->user.size());
  *ReturnLength = needed;
  if (TokenInformation == nullptr || TokenInformationLength < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  auto* out = static_cast<BYTE*>(TokenInformation);
  std::memcpy(out + sizeof(TOKEN_USER), token->user.data(), token->user.size());
  // The SID lies right behind the structure and Sid points at it there. A caller that copies the
  // buffer elsewhere still holds a pointer into the first one.
  TOKEN_USER u{{out + sizeof(TOKEN_USER), 0}};
  std::memcpy(out, &u, sizeof u);
  return TRUE;
}
