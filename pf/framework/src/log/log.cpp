// pf/framework/src/log/log.cpp - CLog, the shared log file, trace timing
// One file is shared by every log object of the process. Its handle, its count of users,
// the switch word's loading and every write to it are kept under one lock; the file is
// opened for appending and never through a link.

#include "qvpf/log.h"

#include "qvpf/codepage.h"
#include "qvpf/textutil.h"

#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/profile.h"
#include "win/system.h"

#include <atomic>
#include <mutex>

namespace Qvpf {

namespace {

// Appends text to one log file shared by the whole process and keeps the counter values from which
// elapsed trace time is worked out. A log object loads the switch word, joins the shared file and
// gathers text in its line buffer; a flush turns that text into one write under the shared lock.
// With the switch at zero, or no file to open, the stream keeps a null buffer and drops what it is
// given. SetLogIniPath has to run before the first log object, because the switch is loaded only
// once.
constexpr DWORD kSwitchChars = 261;

struct SharedLog {
  std::mutex lock;
  HANDLE file = INVALID_HANDLE_VALUE;
  int users = 0;
  bool switchLoaded = false;
  std::u16string iniPath;
};

SharedLog& Shared() {
  static SharedLog log;
  return log;
}

std::atomic<int32_t> g_switch{0};
std::atomic<int64_t> g_frequency{0};
// Zero means unset. The first IN since the last reading sets the start, while each OUT overwrites
// the end, so nested traces measure from the outermost entry to the latest exit.
std::atomic<int64_t> g_start{0};
std::atomic<int64_t> g_end{0};

// Separate from the log lock, which OpenFile already holds when it reaches GetSystemDriveRoot; a
// std::mutex cannot be taken twice by one thread. Where both are held, the log lock comes first.
std::mutex g_rootLock;
std::u16string g_driveRoot;

/// Closes the shared file; the caller holds the lock.
void CloseShared(SharedLog& s) {
  if (s.file != INVALID_HANDLE_VALUE) CloseHandle(s.file);
  s.file = INVALID_HANDLE_VALUE;
  s.users = 0;
}

/// Loads the switch word once per process; the caller holds the lock.
void LoadSwitch(SharedLog& s) {
  if (s.switchLoaded) return;
  // Set before the path test, so a path supplied after the first log object no longer affects the
  // switch.
  s.switchLoaded = true;
  // Without a path nothing can be read and the default (the current word) stands.
  if (s.iniPath.empty()) return;
  const std::u16string fallback = Utf8ToWide(IntToString(g_switch.load()));
  WCHAR text[kSwitchChars] = {};
  DWORD n = GetPrivateProfileStringW(u"Log", u"Log", fallback.c_str(), text, kSwitchChars,
                                     s.iniPath.c_str());
  if (n > 0) g_switch = StringToLong(WideToUtf8(std::u16string(text, n)));
}

int64_t Counter() {
  LARGE_INTEGER v{};
  QueryPerformanceCounter(&v);
  return v.QuadPart;
}

/// The log folder with its trailing "\", or false when it is neither there nor made.
bool FindOrMakeFolder(const std::u16string& fileName, std::u16string& folder) {
  folder =
      GetSystemDriveRoot() + (fileName == kDebugLogName ? u"DEBUG_LOG" : u"DEBUG_LOG\\WIN2000");
  // The search needs the path without a trailing backslash, so that is added only at the end, on
  // success.
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(folder.c_str(), &data);
  bool isFolder = false;
  if (find != INVALID_HANDLE_VALUE) {
    isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    FindClose(find);
  }
  if (!isFolder) {
    // Creates missing parent folders as well, which the two-level path needs.
    int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    // Another thread or process may have made it in between.
    isFolder = made == ERROR_SUCCESS ||
               (made == static_cast<int>(ERROR_ALREADY_EXISTS) && PathIsDirectoryW(folder.c_str()));
  }
  if (!isFolder) return false;
  folder += u'\\';
  return true;
}

}  // namespace

bool SetLogIniPath(const std::u16string& path) {
  SharedLog& s = Shared();
  std::lock_guard<std::mutex> g(s.lock);
  if (!s.iniPath.empty()) return false;
  s.iniPath = path;
  return !path.empty();
}

std::u16string GetLogIniPath() {
  SharedLog& s = Shared();
  std::lock_guard<std::mutex> g(s.lock);
  return s.iniPath;
}

int32_t GetLogSwitch() { return g_switch.load(); }

// ---- line buffer ------------------------------------------------------------------------

CLogLineBuf::int_type CLogLineBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  m_pending.push_back(traits_type::to_char_type(c));
  return c;
}

std::streamsize CLogLineBuf::xsputn(const char* text, std::streamsize count) {
  m_pending.append(text, static_cast<size_t>(count));
  return count;
}

int CLogLineBuf::sync() {
  if (m_pending.empty()) return 0;
  std::string out;
  out.reserve(m_pending.size() + m_pending.size() / 8);
  // Expands each newline to CR LF: "a\nb\n" grows from 4 to 6 bytes. Callers should write a bare
  // '\n', since an existing '\r' would be doubled.
  for (char c : m_pending) {
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  // Emptied before the write, so text that cannot be written is dropped and not repeated by the
  // next flush.
  m_pending.clear();
  SharedLog& s = Shared();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.file == INVALID_HANDLE_VALUE) return -1;
  DWORD written = 0;
  BOOL ok = WriteFile(s.file, out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
  return ok && written == out.size() ? 0 : -1;
}

// ---- CLog -------------------------------------------------------------------------------

CLog::CLog(int /*unused*/) : std::basic_ostream<char>(nullptr) {
  m_previous = rdbuf();
  // Setting a real buffer also clears the badbit that the null buffer raised; without a file the
  // bit stays and output is skipped.
  if (OpenFile(kDebugLogName)) rdbuf(&m_line);
  clear();
  setf(std::ios_base::left, std::ios_base::adjustfield);
}

CLog::CLog(std::u16string fileName, int exitFlag, int /*unused*/)
    : std::basic_ostream<char>(nullptr) {
  setf(std::ios_base::fixed, std::ios_base::floatfield);
  precision(6);
  m_previous = rdbuf();
  if (OpenFile(std::move(fileName))) rdbuf(&m_line);
  *this << (exitFlag == 0 ? "IN <<" : "OUT>>");
  if (g_frequency.load() == 0) {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    g_frequency = f.QuadPart;
  }
  if (exitFlag == 0) {
    int64_t unset = 0;
    g_start.compare_exchange_strong(unset, Counter());
  } else {
    g_end = Counter();
  }
  setf(std::ios_base::left, std::ios_base::adjustfield);
}

CLog::~CLog() {
  // Must come before the lock is taken below, because sync takes the same lock.
  flush();
  rdbuf(m_previous);
  unsetf(std::ios_base::left);
  if (!m_holdsFile) return;
  SharedLog& s = Shared();
  std::lock_guard<std::mutex> g(s.lock);
  // The count may already be zero if ResetProcessState closed the file while this object was
  // alive.
  if (s.users > 0 && --s.users == 0) CloseShared(s);
}

HANDLE OpenLogFileForAppend(const std::u16string& path) {
  return CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool CLog::OpenFile(std::u16string fileName) {
  SharedLog& s = Shared();
  std::lock_guard<std::mutex> g(s.lock);
  LoadSwitch(s);
  if (g_switch.load() == 0) return false;
  if (m_holdsFile) return true;
  // The name matters only to the object that opens the file; later objects join the open one
  // whatever name they pass.
  if (s.file == INVALID_HANDLE_VALUE) {
    std::u16string folder;
    if (!FindOrMakeFolder(fileName, folder)) return false;
    const std::u16string path = folder + fileName;
    HANDLE file = OpenLogFileForAppend(path);
    if (file == INVALID_HANDLE_VALUE) return false;
    s.file = file;
    s.users = 0;
  }
  ++s.users;
  m_holdsFile = true;
  return true;
}

std::u16string CLog::GetLogFolder(std::u16string fileName) {
  std::u16string folder;
  FindOrMakeFolder(fileName, folder);
  return folder;
}

void CLog::ResetProcessState() {
  {
    SharedLog& s = Shared();
    std::lock_guard<std::mutex> g(s.lock);
    CloseShared(s);
    s.switchLoaded = false;
    s.iniPath.clear();
    g_switch = 0;
  }
  g_frequency = 0;
  g_start = 0;
  g_end = 0;
  std::lock_guard<std::mutex> g(g_rootLock);
  g_driveRoot.clear();
}

std::u16string GetSystemDriveRoot() {
  std::lock_guard<std::mutex> g(g_rootLock);
  if (g_driveRoot.empty()) {
    WCHAR folder[MAX_PATH] = {};
    UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
    // On a short buffer the call returns the size needed, not a length, so such a result counts as
    // empty text. "C:\Windows" is cut after its first backslash to "C:\".
    std::u16string text(folder, n < MAX_PATH ? n : 0);
    size_t slash = text.find(u'\\');
    g_driveRoot = slash == std::u16string::npos ? text : text.substr(0, slash + 1);
  }
  return g_driveRoot;
}

float GetTraceElapsedSeconds() {
  const int64_t frequency = g_frequency.load();
  const int64_t start = g_start.exchange(0);
  const int64_t end = g_end.exchange(0);
  if (frequency == 0) return 0.0f;
  // With a frequency of 10,000,000, a start of 5,000,000 and an end of 20,000,000 the result is
  // 1.5 seconds.
  return static_cast<float>(end - start) / static_cast<float>(frequency);
}

}  // namespace Qvpf
