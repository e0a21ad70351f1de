// platform/include/win/security.h - who owns a file and who may write it
// The least of the platform's security calls: a file's owner and DACL
// (GetNamedSecurityInfoW), the current user's SID from the process token, SID compares
// and the ACEs of an ACL. SIDs, ACLs and security descriptors have their documented
// binary layouts. The host chooses each file's owner and whether others may write it
// (host/security.h).
#pragma once

#include "win/handle.h"
#include "win/types.h"

using ACCESS_MASK = DWORD;
using PSID = void*;
using PSECURITY_DESCRIPTOR = void*;
using SECURITY_INFORMATION = DWORD;

struct SID_IDENTIFIER_AUTHORITY {
  BYTE Value[6];
};
/// Revision 1, the sub-authority count, the authority, then that many DWORDs.
struct SID {
  BYTE Revision;
  BYTE SubAuthorityCount;
  SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
  DWORD SubAuthority[1];
};

struct ACL {
  BYTE AclRevision;
  BYTE Sbz1;
  WORD AclSize;
  WORD AceCount;
  WORD Sbz2;
};
using PACL = ACL*;

struct ACE_HEADER {
  BYTE AceType;
  BYTE AceFlags;
  WORD AceSize;
};
/// An allowing or denying ACE: the SID starts at SidStart.
struct ACCESS_ALLOWED_ACE {
  ACE_HEADER Header;
  ACCESS_MASK Mask;
  DWORD SidStart;
};
using ACCESS_DENIED_ACE = ACCESS_ALLOWED_ACE;
inline constexpr BYTE ACCESS_ALLOWED_ACE_TYPE = 0;
inline constexpr BYTE ACCESS_DENIED_ACE_TYPE = 1;
inline constexpr BYTE ACL_REVISION = 2;

static_assert(sizeof(ACL) == 8 && sizeof(ACE_HEADER) == 4 && sizeof(ACCESS_ALLOWED_ACE) == 12,
              "ACL layouts");

// DELETE is in win/types.h, READ_CONTROL in win/registry.h, SYNCHRONIZE in win/sync.h.
inline constexpr ACCESS_MASK WRITE_DAC = 0x00040000;
inline constexpr ACCESS_MASK WRITE_OWNER = 0x00080000;
inline constexpr ACCESS_MASK FILE_ALL_ACCESS = 0x001F01FF;
inline constexpr ACCESS_MASK FILE_GENERIC_READ = 0x00120089;
inline constexpr ACCESS_MASK FILE_GENERIC_WRITE = 0x00120116;

inline constexpr SECURITY_INFORMATION OWNER_SECURITY_INFORMATION = 0x00000001;
inline constexpr SECURITY_INFORMATION GROUP_SECURITY_INFORMATION = 0x00000002;
inline constexpr SECURITY_INFORMATION DACL_SECURITY_INFORMATION = 0x00000004;

enum SE_OBJECT_TYPE { SE_UNKNOWN_OBJECT_TYPE = 0, SE_FILE_OBJECT = 1 };

/// The owner and DACL of a file or folder. The pointers point into one block
/// (*\p ppSecurityDescriptor, self-relative) that the caller frees with LocalFree; a
/// part not asked for comes back null. Only SE_FILE_OBJECT is known. \returns a Win32
/// error code: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND,
/// ERROR_INVALID_PARAMETER.
DWORD GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                            SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner, PSID* ppsidGroup,
                            PACL* ppDacl, PACL* ppSacl, PSECURITY_DESCRIPTOR* ppSecurityDescriptor);

/// ACE \p dwAceIndex of \p pAcl; FALSE with ERROR_INVALID_PARAMETER past the last.
BOOL GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce);

BOOL IsValidSid(PSID pSid);
DWORD GetLengthSid(PSID pSid);
BOOL EqualSid(PSID pSid1, PSID pSid2);

enum WELL_KNOWN_SID_TYPE {
  WinWorldSid = 1,                   // S-1-1-0, Everyone
  WinLocalSystemSid = 22,            // S-1-5-18
  WinBuiltinAdministratorsSid = 26,  // S-1-5-32-544
  WinBuiltinUsersSid = 27,           // S-1-5-32-545
};
BOOL IsWellKnownSid(PSID pSid, WELL_KNOWN_SID_TYPE WellKnownSidType);

// Security descriptors for new files: an absolute descriptor with a DACL built by
// InitializeAcl and AddAccessAllowedAce. CreateFileW honours a DACL that allows only the
// current user: the new file's security entry then holds that user's ACE alone.
inline constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PSID Owner;
  PSID Group;
  PACL Sacl;
  PACL Dacl;
};
inline constexpr WORD SE_DACL_PRESENT = 0x0004;
BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor, DWORD dwRevision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, BOOL bDaclPresent,
                               PACL pDacl, BOOL bDaclDefaulted);
/// An empty ACL of \p nAclLength bytes (at least sizeof(ACL)).
BOOL InitializeAcl(PACL pAcl, DWORD nAclLength, DWORD dwAclRevision);
/// Appends an allowing ACE; FALSE with ERROR_ALLOTTED_SPACE_EXCEEDED when it does not fit.
BOOL AddAccessAllowedAce(PACL pAcl, DWORD dwAceRevision, DWORD AccessMask, PSID pSid);

// The process token: only the user it runs as.
inline constexpr DWORD TOKEN_QUERY = 0x0008;
enum TOKEN_INFORMATION_CLASS { TokenUser = 1 };
struct SID_AND_ATTRIBUTES {
  PSID Sid;
  DWORD Attributes;
};
struct TOKEN_USER {
  SID_AND_ATTRIBUTES User;
};

/// Opens the token of the current process (GetCurrentProcess()); close with CloseHandle.
BOOL OpenProcessToken(HANDLE ProcessHandle, DWORD DesiredAccess, PHANDLE TokenHandle);
/// TokenUser: a TOKEN_USER followed by the SID it points to. Too small a buffer: FALSE
/// with ERROR_INSUFFICIENT_BUFFER and the size in *\p ReturnLength.
BOOL GetTokenInformation(HANDLE TokenHandle, TOKEN_INFORMATION_CLASS TokenInformationClass,
                         LPVOID TokenInformation, DWORD TokenInformationLength,
                         PDWORD ReturnLength);
