// platform/src/folders.cpp - temporary, Windows, system, current, program and shell folders

#include "file_path.h"
#include "process_state.h"
#include "win/error.h"
#include "win/file.h"
#include "win/system.h"
#include "win/text.h"

#include "host/host.h"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Answers the Win32 questions about well-known folders and the path calls around them. Most
// functions resolve a Windows path to its host path, ask the host with stat, and hand text back in
// Windows form, often through a shared copy helper. Errors travel in different ways: most calls
// set the last error, while the shell calls return a code. This test follows links, so a link to a
// folder counts as a folder.
bool isDirectory(const fs::path& real) {
  struct stat st {};
  return ::stat(real.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Gives calls made within the same clock tick different starting numbers.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

// Takes the first of the three variables that is set and not empty, else the Windows folder. The
// folder is not checked for existence, and the result ends in a backslash so that a file name can
// be appended directly.
DWORD GetTempPathW(DWORD size, LPWSTR buffer) {
  std::u16string dir;
  for (const char16_t* name : {u"TMP", u"TEMP", u"USERPROFILE"}) {
    auto value = qv::environmentValue(name);
    if (value && !value->empty()) {
      dir = qv::absolutePath(*value);
      break;
    }
  }
  if (dir.empty()) dir = qv::windowsDirectory();
  if (dir.back() != u'\\') dir += u'\\';
  return qv::copyPathOut(dir, buffer, size);
}

UINT GetTempFileNameW(LPCWSTR folder, LPCWSTR prefix, UINT unique, LPWSTR out) {
  if (folder == nullptr || out == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string dir(folder);
  // MAX_PATH is 260, so a folder may have 246 characters. A backslash, three of prefix, four
  // digits and ".tmp" bring that to 258, which leaves room for the terminator in a buffer of
  // MAX_PATH.
  if (dir.size() > MAX_PATH - 14) {
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return 0;
  }
  fs::path real;
  if (!qv::resolvePath(folder, real)) return 0;
  if (!isDirectory(real)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
  std::u16string pre = prefix == nullptr ? u"" : std::u16string(prefix).substr(0, 3);
  // The mask keeps the number to four digits, which is what the small buffer relies on. Folder
  // "C:\Temp", prefix "setup" and 0x1A give "C:\Temp\set001A.tmp".
  auto nameFor = [&](UINT n) {
    WCHAR hex[8];
    wsprintfW(hex, u"%04X", n & 0xFFFF);
    return dir + pre + hex + u".tmp";
  };
  // With a number from the caller only the name is built: no file is made and none is looked for.
  if (unique != 0) {
    std::u16string name = nameFor(unique);
    name.copy(out, name.size());
    out[name.size()] = 0;
    return unique & 0xFFFF;
  }
  // A free number: start from the clock and counter, try each number once.
  UINT start = (GetTickCount() + g_tempCounter++) & 0xFFFF;
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = (start + i) & 0xFFFF;
    // Zero is the failure result, so it cannot be used as a number. A start of 0xFFFF goes on with
    // 1.
    if (n == 0) continue;
    std::u16string name = nameFor(n);
    // CREATE_NEW tests and creates in one step, so two callers cannot get the same name. The empty
    // file stays behind to hold the name.
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      name.copy(out, name.size());
      out[name.size()] = 0;
      SetLastError(NO_ERROR);
      return n;
    }
    // A name that exists or is denied moves on to the next number; any other error ends the search
    // and stays as the last error.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ACCESS_DENIED) return 0;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

// Buffer comes before size here and in GetSystemDirectoryW, the reverse of GetTempPathW and
// GetCurrentDirectoryW.
UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
  return qv::copyPathOut(qv::windowsDirectory(), buffer, size);
}

UINT GetSystemDirectoryW(LPWSTR buffer, UINT size) {
  return qv::copyPathOut(qv::systemDirectory(), buffer, size);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
  std::u16string path;
  if (!qv::modulePath(module, path)) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (buffer == nullptr || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // A path that does not fit is cut and terminated, and the full size is returned. With 20
  // characters and a size of 10, the caller gets 9 characters and the result 10. A complete path
  // always returns less than the size.
  if (path.size() + 1 > size) {
    path.copy(buffer, size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  path.copy(buffer, path.size());
  buffer[path.size()] = 0;
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(path.size());
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
  return qv::copyPathOut(qv::currentDirectory(), buffer, size);
}

// No short name is made up: an existing path is given back as the caller wrote it, and a missing
// one fails.
DWORD GetShortPathNameW(LPCWSTR longPath, LPWSTR shortPath, DWORD size) {
  if (longPath == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  fs::path real;
  if (!qv::resolvePath(longPath, real)) return 0;
  struct stat st {};
  if (::stat(real.c_str(), &st) != 0) {
    SetLastError(qv::missingError(real));
    return 0;
  }
  return qv::copyPathOut(std::u16string(longPath), shortPath, size);
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  if (!isDirectory(real)) {
    // Something that exists but is no folder gives ERROR_DIRECTORY; otherwise the error says
    // whether the parent is missing too.
    SetLastError(fs::exists(real) ? ERROR_DIRECTORY : qv::missingError(real));
    return FALSE;
  }
  // Storing the path derived from the host folder makes a relative argument absolute.
  std::u16string dir = host::windowsPath(real);
  return qv::setCurrentDirectory(dir) ? TRUE : FALSE;
}

int SHCreateDirectoryExW(HWND /*window*/, LPCWSTR path, const SECURITY_ATTRIBUTES* /*security*/) {
  // Only a full drive path such as "C:\a" is taken; "a\b" gives ERROR_BAD_PATHNAME. Testing the
  // first character before the others keeps the reads within an empty string.
  if (path == nullptr ||
      !(path[0] != 0 && path[1] == u':' && (path[2] == u'\\' || path[2] == u'/')))
    return path == nullptr ? ERROR_INVALID_PARAMETER : ERROR_BAD_PATHNAME;
  fs::path real;
  if (!qv::resolvePath(path, real)) return static_cast<int>(GetLastError());
  struct stat st {};
  if (::stat(real.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS;
  std::error_code ec;
  fs::create_directories(real, ec);
  if (ec) {
    // A file standing where a parent folder is needed is reported as ERROR_PATH_NOT_FOUND, like a
    // missing path.
    int e = ec.value() == ENOTDIR || ec.value() == EEXIST ? ENOENT : ec.value();
    return static_cast<int>(e == ENOENT ? ERROR_PATH_NOT_FOUND : qv::errorFromErrno(e, real));
  }
  return ERROR_SUCCESS;
}

BOOL PathFileExistsW(LPCWSTR path) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  struct stat st {};
  return ::stat(real.c_str(), &st) == 0 ? TRUE : FALSE;
}

// Success is FILE_ATTRIBUTE_DIRECTORY, which is 16 and not TRUE, so callers must compare with
// FALSE.
BOOL PathIsDirectoryW(LPCWSTR path) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  return isDirectory(real) ? static_cast<BOOL>(FILE_ATTRIBUTE_DIRECTORY) : FALSE;
}

HRESULT SHGetFolderPathW(HWND /*window*/, int csidl, HANDLE /*token*/, DWORD /*flags*/,
                         LPWSTR path) {
  if (path == nullptr) return E_INVALIDARG;
  std::u16string profile = qv::profileDirectory();
  std::u16string dir;
  // The flag bits are removed so that a folder number combined with CSIDL_FLAG_CREATE still finds
  // its case.
  switch (csidl & ~CSIDL_FLAG_MASK) {
    case CSIDL_DESKTOP: dir = profile + u"\\Desktop"; break;
    case CSIDL_PERSONAL: dir = profile + u"\\Documents"; break;
    case CSIDL_MYPICTURES: dir = profile + u"\\Pictures"; break;
    case CSIDL_APPDATA: dir = profile + u"\\AppData\\Roaming"; break;
    case CSIDL_LOCAL_APPDATA: dir = profile + u"\\AppData\\Local"; break;
    case CSIDL_COMMON_APPDATA: dir = u"C:\\ProgramData"; break;
    case CSIDL_WINDOWS: dir = qv::windowsDirectory(); break;
    case CSIDL_SYSTEM: dir = qv::systemDirectory(); break;
    case CSIDL_PROGRAM_FILES: dir = u"C:\\Program Files"; break;
    case CSIDL_COMMON_DOCUMENTS: dir = u"C:\\Users\\Public\\Documents"; break;
    default: path[0] = 0; return E_INVALIDARG;
  }
  fs::path real;
  qv::resolvePath(dir.c_str(), real);
  if ((csidl & CSIDL_FLAG_CREATE) != 0) {
    // The error is not looked at, because the folder test that follows decides the result either
    // way.
    std::error_code ec;
    fs::create_directories(real, ec);
  }
  if (!isDirectory(real)) {
    path[0] = 0;
    return E_FAIL;
  }
  // No size is passed in, so the caller's buffer must have room for the whole path and its
  // terminator.
  dir.copy(path, dir.size());
  path[dir.size()] = 0;
  return S_OK;
}
