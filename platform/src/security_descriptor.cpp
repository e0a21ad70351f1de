// platform/src/security_descriptor.cpp - absolute security descriptors and ACLs built by
// the caller, in their documented layouts

#include "win/security.h"

#include "win/error.h"

#include <cstring>

namespace {

// Set as the last error by AddAccessAllowedAce when the ACL has no room left for the ACE.
constexpr DWORD kErrorAllottedSpaceExceeded = 1344;

bool ValidSidBytes(PSID sid) {
  return sid != nullptr && IsValidSid(sid) != FALSE;
}

}  // namespace

// Clears the whole structure, so whatever the caller's memory held before is gone. The revision it
// writes is what SetSecurityDescriptorDacl checks for.
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision) {
  if (pSecurityDescriptor == nullptr || dwRevision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
  *sd = SECURITY_DESCRIPTOR{};
  sd->Revision = static_cast<BYTE>(dwRevision);
  return TRUE;
}

// Stores the caller's ACL by pointer, so the ACL must live as long as the descriptor is in use.
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                               PACL pDacl, BOOL) {
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(pSecurityDescriptor);
  if (sd == nullptr || sd->Revision != SECURITY_DESCRIPTOR_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bDaclPresent) {
    sd->Control = static_cast<WORD>(sd->Control | SE_DACL_PRESENT);
    // A null pDacl is kept together with the present bit, a state distinct from having no DACL.
    // applyCreateSecurity takes no action on either.
    sd->Dacl = pDacl;
  } else {
    sd->Control = static_cast<WORD>(sd->Control & ~SE_DACL_PRESENT);
    sd->Dacl = nullptr;
  }
  return TRUE;
}

BOOL InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision) {
  if (pAcl == nullptr || nAclLength < sizeof(ACL) || nAclLength > 0xFFFC ||
      dwAclRevision != ACL_REVISION) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(pAcl, 0, nAclLength);
  pAcl->AclRevision = static_cast<BYTE>(dwAclRevision);
  // The size is rounded down to a multiple of four: a length of 30 gives 28 usable bytes, 20 of
  // them behind the header.
  pAcl->AclSize = static_cast<WORD>(nAclLength & ~DWORD{3});
  return TRUE;
}

// Appends one ACE within the space that InitializeAcl set. On failure the ACL is unchanged,
// because the room is checked before anything is written.
BOOL AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid) {
  if (pAcl == nullptr || dwAceRevision != ACL_REVISION || !ValidSidBytes(pSid)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The ACEs lie one after another behind the header; the first free byte follows the last.
  auto* base = reinterpret_cast<BYTE*>(pAcl);
  size_t used = sizeof(ACL);
  for (WORD i = 0; i < pAcl->AceCount; ++i) {
    ACE_HEADER h{};
    std::memcpy(&h, base + used, sizeof h);
    used += h.AceSize;
  }
  const DWORD sidSize = GetLengthSid(pSid);
  // A SID of 12 bytes makes an ACE of 20, so an ACL for one such entry needs 8 + 20 = 28 bytes.
  const size_t aceSize = 8 + sidSize;
  if (used + aceSize > pAcl->AclSize) {
    SetLastError(kErrorAllottedSpaceExceeded);
    return FALSE;
  }
  const ACE_HEADER h{ACCESS_ALLOWED_ACE_TYPE, 0, static_cast<WORD>(aceSize)};
  std::memcpy(base + used, &h, sizeof h);
  std::memcpy(base + used + 4, &AccessMask, 4);
  std::memcpy(base + used + 8, pSid, sidSize);
  // Counted last, when the ACE is complete, since GetAce and the walk above rely on AceCount.
  ++pAcl->AceCount;
  return TRUE;
}
