// platform/src/process.cpp - environment, command line, identity and well-known folders

#include "process_state.h"
#include "kernel_object.h"
#include "win/error.h"
#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include "host/system.h"

#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace qv {
namespace {

// Emulates the Win32 calls that tell a program about itself: environment, command line, user and
// machine names, debug text, plus the stateless MulDiv. The answers come from one ProcessState
// behind a mutex, which resetState fills with fixed defaults and the host setters change.
// Functions that hand out text copy it under the lock and then measure, convert or split the copy
// outside it. The lock isn't recursive, so code holding it must not call a function here that
// takes it. Environment names are ordered through lstrcmpiW, so Path and PATH are one variable.
struct NoCase {
  bool operator()(const std::u16string& a, const std::u16string& b) const {
    return lstrcmpiW(a.c_str(), b.c_str()) < 0;
  }
};

const std::u16string kDefaultUser = u"User";
const std::u16string kDefaultExe = u"C:\\Program Files\\QvHost\\qvhost.exe";

// The strings start empty and stay so until resetState or a setter runs. Everything after lock is
// read and written with lock held.
struct ProcessState {
  std::mutex lock;
  std::map<std::u16string, std::u16string, NoCase> environment;
  std::u16string commandLine;
  std::u16string moduleFileName;
  std::u16string currentDirectory;
  std::u16string userName;
  // Makes GetUserNameW fail before it looks at the caller's buffer; accountName takes no notice of
  // it.
  bool userNameFails = false;
  std::u16string computerName;
  // Text from both OutputDebugString functions, joined without separators until the next reset
  // clears it.
  std::u16string debugOutput;
  ModulePathLookup moduleLookup = nullptr;
};

// Built on first use, so an initialiser in another source file can call in here before this file's
// own globals exist.
ProcessState& processState() {
  static ProcessState s;
  return s;
}

}  // namespace

std::u16string accountName() {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  return s.userName;
}

std::u16string machineName() {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  return s.computerName;
}

namespace {

// Replaces the whole environment, so variables added since the last reset vanish. moduleLookup is
// left as it is: a registered lookup outlives a reset.
void resetState() {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  const std::u16string profile = u"C:\\Users\\" + kDefaultUser;
  s.environment = {
      {u"ALLUSERSPROFILE", u"C:\\ProgramData"},
      {u"APPDATA", profile + u"\\AppData\\Roaming"},
      {u"COMPUTERNAME", u"QVHOST"},
      {u"LOCALAPPDATA", profile + u"\\AppData\\Local"},
      {u"OS", u"Windows_NT"},
      {u"ProgramData", u"C:\\ProgramData"},
      {u"ProgramFiles", u"C:\\Program Files"},
      {u"PUBLIC", u"C:\\Users\\Public"},
      {u"SystemDrive", u"C:"},
      {u"SystemRoot", u"C:\\Windows"},
      {u"TEMP", profile + u"\\AppData\\Local\\Temp"},
      {u"TMP", profile + u"\\AppData\\Local\\Temp"},
      {u"USERNAME", kDefaultUser},
      {u"USERPROFILE", profile},
      {u"windir", u"C:\\Windows"},
  };
  s.moduleFileName = kDefaultExe;
  // The quotes matter because the default path holds a space: without them CommandLineToArgvW
  // would end the program name at C:\Program.
  s.commandLine = u"\"" + kDefaultExe + u"\"";
  s.currentDirectory = u"C:\\Windows\\System32";
  s.userName = kDefaultUser;
  s.userNameFails = false;
  s.computerName = u"QVHOST";
  s.debugOutput.clear();
  // The folders a fresh machine has.
  for (const char16_t* dir : {u"C:\\Windows\\System32", u"C:\\Windows\\Temp", u"C:\\ProgramData",
                              u"C:\\Program Files\\QvHost", u"C:\\Users\\Public\\Documents",
                              u"C:\\Users\\User\\Documents", u"C:\\Users\\User\\Pictures",
                              u"C:\\Users\\User\\AppData\\Roaming",
                              u"C:\\Users\\User\\AppData\\Local\\Temp"}) {
    // With the error code overload a folder that can't be made doesn't throw, and the failure is
    // ignored. hostPath runs while the lock is held, so it must not come back to a function here
    // that takes it.
    std::error_code ec;
    std::filesystem::create_directories(host::hostPath(dir), ec);
  }
}

// Initialised for the side effect of registering; nothing reads the value. It has to stay below
// kDefaultUser and kDefaultExe, which resetState uses and which are built in file order.
const bool kProcessResetRegistered = host::registerReset(resetState);

// Copies \p text into \p buffer of \p size characters the way the folder and variable
// queries do: the length without terminator, or the size needed with it.
DWORD copyOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
  // A text of 7 characters needs size 8: with 8 the answer is 7, with 7 it is 8 and the buffer
  // stays untouched. A result below size therefore means the text was copied.
  if (buffer == nullptr || text.size() + 1 > size) return static_cast<DWORD>(text.size() + 1);
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

// Works in one pass from left to right. Inserted values aren't scanned again, so a value that
// itself holds %X% stays literal.
std::u16string expand(std::u16string_view src) {
  std::u16string out;
  size_t i = 0;
  while (i < src.size()) {
    size_t open = src.find(u'%', i);
    if (open == std::u16string_view::npos) break;
    size_t close = src.find(u'%', open + 1);
    if (close == std::u16string_view::npos) break;
    out.append(src.substr(i, open - i));
    // Takes the process lock for each lookup, so expand can't be called with it held.
    auto value = environmentValue(src.substr(open + 1, close - open - 1));
    // An empty name doesn't count as a variable, so %% comes out as %%.
    if (value && close > open + 1) {
      out += *value;
      i = close + 1;
    } else {
      out += u'%';  // unknown: kept, its closing % may open the next name
      // Stepping past just the opening % turns %a%OS% into %aWindows_NT when a is unknown: the
      // second % then opens OS.
      i = open + 1;
    }
  }
  // Copies what the loop left, including a last % that has no partner.
  out.append(src.substr(i));
  return out;
}

}  // namespace

// Returns a copy, which stays valid when another thread changes the variable. A variable that is
// set but empty gives an empty string, not nullopt.
std::optional<std::u16string> environmentValue(std::u16string_view name) {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  auto it = s.environment.find(std::u16string(name));
  if (it == s.environment.end()) return std::nullopt;
  return it->second;
}

std::u16string currentDirectory() {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  return s.currentDirectory;
}

// This folder and the two below are fixed: changing windir, USERPROFILE or the user name doesn't
// move them.
std::u16string windowsDirectory() { return u"C:\\Windows"; }
std::u16string systemDirectory() { return u"C:\\Windows\\System32"; }
std::u16string profileDirectory() { return u"C:\\Users\\" + kDefaultUser; }

std::u16string absolutePath(std::u16string_view path) {
  std::u16string p(path);
  for (auto& c : p)
    if (c == u'/') c = u'\\';
  if (p.size() >= 2 && p[0] == u'\\' && p[1] == u'\\') return p;  // UNC or device
  if (p.size() >= 2 && p[1] == u':') {
    if (p.size() == 2 || p[2] != u'\\') {
      // "C:x" is relative to that drive's current folder: ours when it is our drive.
      std::u16string cwd = currentDirectory();
      // No current folder is kept for other drives, so their root stands in: D:x becomes D:\x
      // while the current folder is on C:.
      if (qvUpperW(cwd[0]) != qvUpperW(p[0])) return p.substr(0, 2) + u"\\" + p.substr(2);
      return cwd + (cwd.back() == u'\\' ? u"" : u"\\") + p.substr(2);
    }
    return p;
  }
  std::u16string cwd = currentDirectory();
  // The first two characters of the current folder are its drive, so \x.txt becomes C:\x.txt when
  // that folder is on C:.
  if (!p.empty() && p[0] == u'\\') return cwd.substr(0, 2) + p;
  return cwd + (cwd.back() == u'\\' ? u"" : u"\\") + p;
}

void setModulePathLookup(ModulePathLookup lookup) {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.moduleLookup = lookup;
}

// Answers for the program itself from the state; other handles go to the registered lookup, and
// without one the result is false.
bool modulePath(HMODULE module, std::u16string& path) {
  ModulePathLookup lookup = nullptr;
  {
    auto& s = processState();
    std::lock_guard<std::mutex> g(s.lock);
    if (module == nullptr) {
      path = s.moduleFileName;
      return true;
    }
    lookup = s.moduleLookup;
  }
  // Called after the lock is released, so the lookup may itself use functions that take it.
  return lookup != nullptr && lookup(module, path);
}

// Stores the text unchecked; the caller has to have made it absolute and checked that it exists.
bool setCurrentDirectory(std::u16string dir) {
  auto& s = processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.currentDirectory = std::move(dir);
  return true;
}

DWORD copyPathOut(const std::u16string& text, LPWSTR buffer, DWORD size) {
  return copyOut(text, buffer, size);
}

}  // namespace qv

namespace host {

void setModuleFileName(std::u16string path) {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  // Built before path is moved from in the next statement. It also replaces a command line set
  // earlier, so setCommandLine has to come after this call to have effect.
  s.commandLine = u"\"" + path + u"\"";
  s.moduleFileName = std::move(path);
}

void setCommandLine(std::u16string commandLine) {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.commandLine = std::move(commandLine);
}

// Changes the map without the name checks of SetEnvironmentVariableW. nullopt removes the
// variable, while an empty string keeps it with an empty value.
void setEnvironmentVariable(std::u16string name, std::optional<std::u16string> value) {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  if (value) {
    s.environment[std::move(name)] = std::move(*value);
  } else {
    s.environment.erase(name);
  }
}

size_t openHandleCount() { return qv::openHandleCount(); }

std::u16string debugOutput() {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  return s.debugOutput;
}

// Leaves the USERNAME variable as it was; the two are separate values, as are COMPUTERNAME and
// setComputerName.
void setUserName(std::u16string name) {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.userName = std::move(name);
}

void failUserName(bool fails) {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.userNameFails = fails;
}

void setComputerName(std::u16string name) {
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.computerName = std::move(name);
}

}  // namespace host

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto value = qv::environmentValue(name);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  // A variable with an empty value also returns 0 when the buffer has room, but then the last
  // error isn't touched.
  return qv::copyOut(*value, buffer, size);
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  // An = can't be part of a name, since it separates name and value in an environment block.
  if (name == nullptr || *name == 0 || wcschr(name, u'=') != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Removing a variable that doesn't exist is an error here, although the erase below would accept
  // it.
  if (value == nullptr && !qv::environmentValue(name)) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return FALSE;
  }
  host::setEnvironmentVariable(
      name, value == nullptr ? std::nullopt : std::optional<std::u16string>(value));
  return TRUE;
}

DWORD ExpandEnvironmentStringsW(LPCWSTR src, LPWSTR dst, DWORD size) {
  if (src == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string out = qv::expand(src);
  // A short buffer stays untouched, and the return value is the size needed either way: %OS%
  // expands to the 10 characters of Windows_NT and returns 11.
  if (dst != nullptr && out.size() + 1 <= size) {
    out.copy(dst, out.size());
    dst[out.size()] = 0;
  }
  return static_cast<DWORD>(out.size() + 1);
}

// Expands from the same process environment whatever the token. Unlike ExpandEnvironmentStringsW
// it doesn't report the size needed, just failure with ERROR_INSUFFICIENT_BUFFER.
BOOL ExpandEnvironmentStringsForUserW(HANDLE /*token*/, LPCWSTR src, LPWSTR dst, DWORD size) {
  if (src == nullptr || dst == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string out = qv::expand(src);
  if (out.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  out.copy(dst, out.size());
  dst[out.size()] = 0;
  return TRUE;
}

LPWSTR GetCommandLineW() {
  // A stable copy per distinct command line, as the real one lives for the process.
  static std::mutex lock;
  static std::deque<std::u16string> kept;  // a deque: earlier texts never move
  std::u16string line;
  {
    auto& s = qv::processState();
    std::lock_guard<std::mutex> g(s.lock);
    // Copied out first so that the state lock and the local lock aren't held together.
    line = s.commandLine;
  }
  std::lock_guard<std::mutex> g(lock);
  // Repeated calls get the same pointer while the line is unchanged. Older texts are kept because
  // callers may still hold pointers to them.
  if (kept.empty() || kept.back() != line) kept.push_back(line);
  return kept.back().data();
}

// Splits by the usual Windows rules into an array the caller frees with a single LocalFree. A null
// or empty command line gives one argument, the program's path.
LPWSTR* CommandLineToArgvW(LPCWSTR commandLine, int* argCount) {
  if (argCount == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<std::u16string> args;
  auto isSpace = [](WCHAR c) { return c == u' ' || c == u'\t'; };
  if (commandLine == nullptr || *commandLine == 0) {
    std::u16string exe;
    qv::modulePath(nullptr, exe);
    args.push_back(exe);
  } else {
    const WCHAR* p = commandLine;
    // The program name: quoted up to the next quote, else up to white space.
    std::u16string first;
    // Backslashes aren't escapes in the program name, so "C:\a\" ends at the second quote and
    // gives C:\a\.
    if (*p == u'"') {
      ++p;
      while (*p != 0 && *p != u'"') first += *p++;
      if (*p == u'"') ++p;
    } else {
      while (*p != 0 && !isSpace(*p)) first += *p++;
    }
    args.push_back(first);
    for (;;) {
      while (isSpace(*p)) ++p;
      if (*p == 0) break;
      std::u16string arg;
      bool quoted = false;
      // White space ends an argument just outside quotes, so a" "b is one argument, a b.
      while (*p != 0 && (quoted || !isSpace(*p))) {
        if (*p == u'\\') {
          size_t n = 0;
          while (*p == u'\\') {
            ++n;
            ++p;
          }
          if (*p == u'"') {
            // Backslashes are special just before a quote. Three of them and a quote give one
            // backslash and a literal quote; two and a quote give one backslash, and the quote is
            // left for the next turn, where it opens or closes quoting.
            arg.append(n / 2, u'\\');
            if (n % 2 == 1) {
              arg += u'"';
              ++p;
            }
          } else {
            arg.append(n, u'\\');
          }
        } else if (*p == u'"') {
          if (quoted && p[1] == u'"') {
            arg += u'"';  // "" inside quotes is a literal quote
            p += 2;
          } else {
            quoted = !quoted;
            ++p;
          }
        } else {
          arg += *p++;
        }
      }
      args.push_back(arg);
    }
  }
  // One block: the pointer array, then the texts.
  size_t chars = 0;
  for (const auto& a : args) chars += a.size() + 1;
  // One slot more than the arguments, for the closing null. The array comes first so that the
  // pointers are aligned. For a and bc that makes 3 slots and 2 + 3 = 5 characters.
  size_t pointerBytes = (args.size() + 1) * sizeof(LPWSTR);
  auto* block = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, pointerBytes + chars * sizeof(WCHAR)));
  if (block == nullptr) return nullptr;
  auto* argv = reinterpret_cast<LPWSTR*>(block);
  auto* text = reinterpret_cast<WCHAR*>(block + pointerBytes);
  for (size_t i = 0; i < args.size(); ++i) {
    argv[i] = text;
    args[i].copy(text, args[i].size());
    text[args[i].size()] = 0;
    text += args[i].size() + 1;
  }
  argv[args.size()] = nullptr;
  *argCount = static_cast<int>(args.size());
  return argv;
}

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  {
    auto& s = qv::processState();
    std::lock_guard<std::mutex> g(s.lock);
    if (s.userNameFails) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    name = s.userName;
  }
  // The size counts the terminator both here and on success: User needs 5 and reports 5.
  if (buffer == nullptr || name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size() + 1);
  return TRUE;
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
  if (size == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::u16string name;
  {
    auto& s = qv::processState();
    std::lock_guard<std::mutex> g(s.lock);
    name = s.computerName;
  }
  // Too small a buffer reports the size with the terminator, success the length without it: QVHOST
  // needs 7 and reports 6.
  if (buffer == nullptr || name.size() + 1 > *size) {
    *size = static_cast<DWORD>(name.size() + 1);
    SetLastError(ERROR_BUFFER_OVERFLOW);
    return FALSE;
  }
  name.copy(buffer, name.size());
  buffer[name.size()] = 0;
  *size = static_cast<DWORD>(name.size());
  return TRUE;
}

void OutputDebugStringW(LPCWSTR text) {
  if (text == nullptr) return;
  auto& s = qv::processState();
  std::lock_guard<std::mutex> g(s.lock);
  s.debugOutput += text;
}

void OutputDebugStringA(LPCSTR text) {
  if (text == nullptr || *text == 0) return;
  int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  // Length -1 makes the conversion count and write the terminator, so the string has room for it
  // and pop_back takes it off again.
  std::u16string wide(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.pop_back();
  OutputDebugStringW(wide.c_str());
}

// The Windows pseudo handle for the current process, a constant that needs no closing.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// Multiplies in 64 bits, where the product of two ints fits, and divides magnitudes so that
// rounding is the same for both signs: -7 * 1 / 2 gives (7 + 1) / 2 = 4, then -4. A zero divisor
// or a result outside int returns -1, which can also be a true result.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t p = int64_t(a) * int64_t(b);
  bool negative = (p < 0) != (c < 0);
  uint64_t ap = p < 0 ? uint64_t(-p) : uint64_t(p);
  // Widened before the negation, because -INT32_MIN doesn't fit an int.
  uint64_t ac = c < 0 ? uint64_t(-int64_t(c)) : uint64_t(c);
  int64_t q = int64_t((ap + ac / 2) / ac);  // half away from zero
  if (negative) q = -q;
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}
