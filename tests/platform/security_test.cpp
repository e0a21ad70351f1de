// tests/platform/security_test.cpp - file owners, DACLs, SIDs and the process token

#include "host/security.h"
#include "host/system.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/security.h"
#include "win/system.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace security_test {

// Every test begins with a reset host and one fresh file, then reads owner and access back through
// the Win32 calls. Tests seed a file's owner with host::setFileSecurity and judge the result
// through query(), which compares the file's SIDs with the user in the process token.
class SecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    // CREATE_ALWAYS makes the file but not its folder, so the folder has to come first.
    ASSERT_TRUE(CreateDirectoryW(u"C:\\data", nullptr));
    touch(u"C:\\data\\a.bin");
  }

  // A failed ASSERT returns from this helper and not from the test that called it, so the caller
  // runs on without the file.
  static void touch(LPCWSTR path) {
    HANDLE h =
        CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }

  // Returns the TOKEN_USER together with the SID bytes its pointer refers to. The caller must keep
  // the vector alive for as long as it uses the SID.
  static std::vector<BYTE> tokenUser() {
    HANDLE token = nullptr;
    EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD needed = 0;
    // The call without a buffer must fail, and by failing it reports the size that the second call
    // needs.
    EXPECT_FALSE(GetTokenInformation(token, TokenUser, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    std::vector<BYTE> buf(needed);
    EXPECT_TRUE(GetTokenInformation(token, TokenUser, buf.data(), needed, &needed));
    CloseHandle(token);
    return buf;
  }

  struct Security {
    bool ownedByUser = false;
    bool othersWrite = false;
  };
  /// What the cache check asks: is the owner the token's user, may anyone else write.
  static Security query(LPCWSTR path) {
    // Kept in a named local because userSid points into it and is still read in the loop below.
    auto user = tokenUser();
    PSID userSid = reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    // The owner and the DACL come back as pointers into sd and have no storage of their own.
    EXPECT_EQ(GetNamedSecurityInfoW(path, SE_FILE_OBJECT,
                                    OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                                    nullptr, &dacl, nullptr, &sd),
              ERROR_SUCCESS);
    Security s;
    s.ownedByUser = EqualSid(owner, userSid);
    for (DWORD i = 0; dacl != nullptr && i < dacl->AceCount; ++i) {
      ACCESS_ALLOWED_ACE* ace = nullptr;
      EXPECT_TRUE(GetAce(dacl, i, reinterpret_cast<LPVOID*>(&ace)));
      // The SID is stored inline at the end of the entry. SidStart is its first DWORD, so the
      // address of that field is the address of the SID.
      PSID sid = &ace->SidStart;
      bool trusted = EqualSid(sid, userSid) || IsWellKnownSid(sid, WinLocalSystemSid) ||
                     IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
      // An entry counts when it allows access, names someone other than the user, SYSTEM or the
      // Administrators group, and includes the write-data bit. An allow entry that lets others
      // read leaves the flag false.
      if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !trusted &&
          (ace->Mask & FILE_WRITE_DATA) != 0)
        s.othersWrite = true;
    }
    // Freed after the last use of owner and dacl, since this one call releases both. The result
    // carries two bools and so keeps no pointer into the descriptor.
    LocalFree(sd);
    return s;
  }
};

TEST_F(SecurityTest, SidsHaveTheirDocumentedBytes) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  host::setFileSecurity(u"C:\\data\\a.bin", {u"SYSTEM", false});
  ASSERT_EQ(GetNamedSecurityInfoW(u"C:\\data\\a.bin", SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                  &owner, nullptr, nullptr, nullptr, &sd),
            ERROR_SUCCESS);
  // S-1-5-18: revision 1, one sub-authority, authority 5 (big-endian), 18 (little-endian).
  const BYTE kSystem[] = {0x01, 0x01, 0, 0, 0, 0, 0, 0x05, 0x12, 0, 0, 0};
  // 12 bytes: 1 for the revision, 1 for the count, 6 for the authority and 4 for the single
  // sub-authority.
  ASSERT_EQ(GetLengthSid(owner), sizeof kSystem);
  EXPECT_EQ(std::memcmp(owner, kSystem, sizeof kSystem), 0);
  EXPECT_TRUE(IsWellKnownSid(owner, WinLocalSystemSid));
  EXPECT_FALSE(IsWellKnownSid(owner, WinBuiltinAdministratorsSid));
  // Self-relative descriptor: revision 1, SE_SELF_RELATIVE, owner right after the header.
  const auto* b = static_cast<const BYTE*>(sd);
  EXPECT_EQ(b[0], 1);
  // The control word is little-endian in bytes 2 and 3, so SE_SELF_RELATIVE (0x8000) shows up as
  // 0x80 in byte 3.
  EXPECT_EQ(b[3] & 0x80, 0x80);
  // Byte 4 begins the owner offset. The header takes 1 + 1 + 2 + 4 * 4 = 20 bytes, so the owner
  // starts at 20.
  EXPECT_EQ(b[4], 20);
  EXPECT_EQ(LocalFree(sd), nullptr);
}

// When seed is false the security field is ignored and the file keeps what its creation gave it.
struct OwnerCase {
  const char* name;
  bool seed;
  host::FileSecurity security;
  bool ownedByUser;
  bool othersWrite;
};
// The two answers are independent: Administrators own a file without counting as others, while the
// user's own file can still be open to everyone.
const OwnerCase kOwners[] = {
    {"NewFileIsTheUsers", false, {}, true, false},
    {"OtherUser", true, {u"Mallory", false}, false, true},  // the owner may write
    {"Administrators", true, {u"Administrators", false}, false, false},
    {"UsersButOpenToAll", true, {u"User", true}, true, true},
    {"SameUserAnyCase", true, {u"USER", false}, true, false},
};

class SecurityOwnerTest : public SecurityTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(SecurityOwnerTest, Reports) {
  // Seeded under a different spelling from the one queried, so the row passes only if paths are
  // matched without regard to case.
  if (GetParam().seed) host::setFileSecurity(u"c:\\DATA\\A.bin", GetParam().security);
  Security s = query(u"C:\\data\\a.bin");
  EXPECT_EQ(s.ownedByUser, GetParam().ownedByUser);
  EXPECT_EQ(s.othersWrite, GetParam().othersWrite);
}
INSTANTIATE_TEST_SUITE_P(Cases, SecurityOwnerTest, ::testing::ValuesIn(kOwners),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(SecurityTest, EntryFollowsItsFileAndGoesWithIt) {
  host::setFileSecurity(u"C:\\data\\a.bin", {u"Mallory", true});
  ASSERT_TRUE(MoveFileExW(u"C:\\data\\a.bin", u"C:\\data\\b.bin", 0));
  EXPECT_FALSE(query(u"C:\\data\\b.bin").ownedByUser);
  // A new file renamed over it replaces it with its own (none).
  touch(u"C:\\data\\new.tmp");
  // The target exists by now, so the move needs the replace flag.
  ASSERT_TRUE(MoveFileExW(u"C:\\data\\new.tmp", u"C:\\data\\b.bin", MOVEFILE_REPLACE_EXISTING));
  Security s = query(u"C:\\data\\b.bin");
  EXPECT_TRUE(s.ownedByUser);
  EXPECT_FALSE(s.othersWrite);
  // Seeded again so that the delete has an entry to take away. If the entry stayed with the path,
  // the new b.bin would inherit the other owner.
  host::setFileSecurity(u"C:\\data\\b.bin", {u"Mallory", false});
  ASSERT_TRUE(DeleteFileW(u"C:\\data\\b.bin"));
  touch(u"C:\\data\\b.bin");
  EXPECT_TRUE(query(u"C:\\data\\b.bin").ownedByUser);
}

TEST_F(SecurityTest, OwnerIsComparedWithTheUserOfNow) {
  host::setFileSecurity(u"C:\\data\\a.bin", {u"User", false});
  EXPECT_TRUE(query(u"C:\\data\\a.bin").ownedByUser);
  // The file's owner stays as seeded. The answer changes because query() opens the token again on
  // each call and so sees the new user name.
  host::setUserName(u"Other");
  EXPECT_FALSE(query(u"C:\\data\\a.bin").ownedByUser);
}

TEST_F(SecurityTest, RefusesWhatItCannotAnswer) {
  // A non-null start value proves that the failing call clears the output.
  PSID owner = reinterpret_cast<PSID>(1);
  PSECURITY_DESCRIPTOR sd = nullptr;
  EXPECT_EQ(GetNamedSecurityInfoW(u"C:\\data\\none.bin", SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                                  &owner, nullptr, nullptr, nullptr, &sd),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(owner, nullptr);
  // Here the folder is missing too, which must give a different error from a missing file in an
  // existing folder.
  EXPECT_EQ(
      GetNamedSecurityInfoW(u"C:\\nowhere\\none.bin", SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION,
                            &owner, nullptr, nullptr, nullptr, &sd),
      ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(
      GetNamedSecurityInfoW(u"C:\\data\\a.bin", SE_UNKNOWN_OBJECT_TYPE, OWNER_SECURITY_INFORMATION,
                            &owner, nullptr, nullptr, nullptr, &sd),
      ERROR_INVALID_PARAMETER);
  HANDLE token = nullptr;
  EXPECT_FALSE(OpenProcessToken(reinterpret_cast<HANDLE>(42), TOKEN_QUERY, &token));
  DWORD needed = 0;
  // The bad handle has to be noticed before the missing buffer; otherwise the error would be
  // ERROR_INSUFFICIENT_BUFFER, as in tokenUser().
  EXPECT_FALSE(GetTokenInformation(reinterpret_cast<HANDLE>(42), TokenUser, nullptr, 0, &needed));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

}  // namespace security_test
