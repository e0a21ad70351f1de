// pf/framework/src/vnf/vnf_cache.cpp - cache key, cache file name and folders, cache save
#include "qvpf/vnf_cache.h"

#include "qvpf/qvfile.h"
#include "qvpf/vnf_tree.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/memory.h"
#include "win/security.h"
#include "win/system.h"

#include <utility>
#include <vector>

namespace Qvpf {
namespace {

constexpr DWORD kTempPathCapacity = 8192;

bool EndsWithNoCase(std::u16string_view text, std::u16string_view tail) {
  // Also keeps the subtraction in the loop from wrapping when the tail is longer than the text.
  if (text.size() < tail.size()) return false;
  // Folds A to Z only, so "X.VNFC" ends with ".vnfc" while accented letters must match exactly.
  auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (size_t i = 0; i < tail.size(); ++i)
    if (fold(text[text.size() - tail.size() + i]) != fold(tail[i])) return false;
  return true;
}

std::u16string NameOf(const std::u16string& path) {
  size_t slash = path.rfind(u'\\');
  // A path without a backslash yields an empty name, not the path itself.
  return slash == std::u16string::npos ? std::u16string() : path.substr(slash + 1);
}

// Writes \p block to a new temporary file beside \p path and renames it over \p path.
bool WriteCacheFile(const VnfBlock& block, const std::u16string& path) {
  const auto& bytes = block.Bytes();
  const uint32_t total = block.Header().totalSize;
  // Refuses a block whose header disagrees with its byte count, and a path with no folder to hold
  // the temporary file.
  if (total != bytes.size() || CVnfTree::GetFolderOf(path).empty()) return false;
  return ReplaceFileWhole(path, bytes.data(), total, u"vnf");
}

// Rights that let someone change the file or what it says.
constexpr ACCESS_MASK kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | WRITE_DAC | WRITE_OWNER |
                                     DELETE | GENERIC_WRITE | GENERIC_ALL;

// The SID of the user this process runs as, in \p buffer; null when it cannot be had.
PSID CurrentUserSid(std::vector<BYTE>& buffer) {
  // The SID returned points into buffer, so the caller must keep buffer alive and unchanged while
  // using it.
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  DWORD needed = 0;
  // With no buffer this call fails as intended and only reports the size needed. If it reports
  // nothing, needed stays 0 and the test below fails.
  GetTokenInformation(token, TokenUser, nullptr, 0, &needed);
  buffer.assign(needed, 0);
  const bool ok = needed >= sizeof(TOKEN_USER) &&
                  GetTokenInformation(token, TokenUser, buffer.data(), needed, &needed);
  CloseHandle(token);
  return ok ? reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid : nullptr;
}

// Accepts three SIDs: the user, Local System and the built-in Administrators group. A write right
// granted to any other SID makes IsPrivateFile refuse the file.
bool IsTrustedWriter(PSID sid, PSID user) {
  return EqualSid(sid, user) || IsWellKnownSid(sid, WinLocalSystemSid) ||
         IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

}  // namespace

CVnfFileInfo::CVnfFileInfo(std::vector<std::u16string> files,
                           std::vector<std::u16string> dependentFiles, std::u16string driverName)
    : m_files(std::move(files)),
      m_dependentFiles(std::move(dependentFiles)),
      m_driverName(std::move(driverName)) {
  // Reads the member, because the parameter has been moved from. Without files the folder stays
  // empty and cache candidate 0 drops out.
  if (!m_files.empty()) m_folder = CVnfTree::GetFolderOf(m_files.front());
}

std::u16string CVnfFileInfo::GetPath(size_t i) const {
  return i < m_files.size() ? m_files[i] : std::u16string();
}

// The first dependent file that has a folder and ends in .vnfc supplies the name only; its folder
// is ignored. "C:\a\x.vnfc" gives "x.vnfc", and with no such file a driver name "drv" gives
// "drv.vnfc".
std::u16string CVnfFileInfo::GetCacheFileName() const {
  for (const auto& file : m_dependentFiles) {
    if (!EndsWithNoCase(file, u".vnfc") || file.find(u'\\') == std::u16string::npos) continue;
    std::u16string name = NameOf(file);
    if (!name.empty()) return name;
    break;
  }
  return m_driverName + u".vnfc";
}

std::u16string CVnfFileInfo::GetCacheFilePath(int i) const {
  // A candidate without a folder has no path: a bare name would land in whatever the
  // current folder is. The shared "C:\temp\" of old is no candidate either: anyone can
  // place a file there that the next load would trust.
  std::u16string folder;
  if (i == 0) {
    folder = m_folder;
  } else if (i == 1) {
    WCHAR buffer[kTempPathCapacity] = {};
    const DWORD length = GetTempPathW(kTempPathCapacity, buffer);
    // When the buffer is too small, GetTempPathW returns the size it needs and leaves no usable
    // path. On failure it returns 0, so the folder stays empty.
    if (length < kTempPathCapacity) folder.assign(buffer, length);
  }
  return folder.empty() ? std::u16string() : folder + GetCacheFileName();
}

// Builds the key from directory data, without reading file contents. The files are added in the
// order given and the configuration file last, so saving and loading must pass the same order.
uint32_t CVNFSingleton::CalcKey(const std::vector<std::u16string>& files,
                                const std::u16string& cfgPath) {
  CMyHash key;
  auto addFile = [&](const std::u16string& path) {
    CMyHash file;
    WIN32_FIND_DATAW data{};
    if (FindFileData(path.c_str(), &data)) {
      // The name goes in without its folder, so files moved elsewhere with date, size and
      // attributes unchanged keep their key.
      file.AddString(NameOf(path));
      file.AddDword(data.dwFileAttributes);
      file.AddDword(data.ftLastWriteTime.dwLowDateTime);
      file.AddDword(data.nFileSizeLow);
    }
    // Runs for a missing file too, with the value of an empty hash, so each path takes its place
    // in the key.
    key.AddDword(file.GetValue());
  };
  for (const auto& path : files) addFile(path);
  addFile(cfgPath);
  return key.GetValue();
}

// Tries the candidates in order and stops at the first successful write. The block keeps the new
// key and magic even when no write succeeds.
bool CVNFSingleton::SaveCache(VnfBlock& block, uint32_t key, const CVnfFileInfo& info) {
  for (int i = 0; i < info.GetCacheFolderCount(); ++i) {
    const std::u16string path = info.GetCacheFilePath(i);
    if (path.empty()) continue;
    // Must precede the write, which takes the block's bytes as they are.
    block.SetKeyAndMagic(key, kVnfMagicCache);
    if (WriteCacheFile(block, path)) return true;
  }
  return false;
}

// Returns null on a miss, unlike the block readers, which return a rejected block.
VnfBlockPtr CVNFSingleton::ReadCache(uint32_t key, const CVnfFileInfo& info) {
  for (int i = 0; i < info.GetCacheFolderCount() && i < 2; ++i) {
    const std::u16string path = info.GetCacheFilePath(i);
    // The permission check comes before the file's contents are read.
    if (path.empty() || !IsPrivateFile(path)) continue;
    VnfBlockPtr block = ReadVnfBlockFile(path);
    // A stale or rejected file doesn't end the search; the next candidate is still tried.
    if (!block->IsRejected() && block->Header().key == key) return block;
  }
  return nullptr;
}

// True only if the user owns the file and no plain allow entry gives a write right to a SID
// outside IsTrustedWriter. If the user or the security data can't be had, the answer is false.
bool CVNFSingleton::IsPrivateFile(const std::u16string& path) {
  std::vector<BYTE> userBuffer;
  PSID user = CurrentUserSid(userBuffer);
  if (user == nullptr) return false;
  PSID owner = nullptr;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT,
                            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr,
                            &dacl, nullptr, &sd) != ERROR_SUCCESS)
    return false;
  // A null DACL lets everyone do everything.
  bool trusted = owner != nullptr && dacl != nullptr && EqualSid(owner, user);
  for (DWORD i = 0; trusted && i < dacl->AceCount; ++i) {
    ACCESS_ALLOWED_ACE* ace = nullptr;
    if (!GetAce(dacl, i, reinterpret_cast<LPVOID*>(&ace))) {
      trusted = false;
      break;
    }
    // Entries without a write right are passed over, so read access for everyone is no obstacle.
    // The SID is stored inside the entry, beginning at SidStart.
    if (ace->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && (ace->Mask & kWriteRights) != 0 &&
        !IsTrustedWriter(&ace->SidStart, user))
      trusted = false;
  }
  // owner and dacl point into this descriptor, so it can be freed only after the loop.
  LocalFree(sd);
  return trusted;
}

}  // namespace Qvpf
