// platform/src/file.cpp - file handles, attributes and folder changes over host files
// Files are host files below host::rootDir(); open handles of this process enforce the
// Windows sharing rules among themselves, and read-only is the owner's write bit.

#include "file_path.h"
#include "file_security.h"
#include "kernel_object.h"
#include "process_state.h"
#include "win/error.h"
#include "win/file.h"
#include "win/text.h"

#include "host/file.h"
#include "host/host.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace qv {
namespace {

// Carries out Windows file calls with POSIX ones. A path goes through resolvePath, then through
// checks made in the order that decides which error the caller sees, and then to the host call;
// failures end in SetLastError. An open file is a FileObject behind a handle, and it keeps an
// entry in a process-wide share table for as long as it lives. Delete, move and copy open no
// handle, but test a made-up entry against that table. Calls that use the file position hold the
// object's own lock, and writes also draw on a disk budget that tests can set.
constexpr int64_t kEpochDelta = 11644473600LL;  // seconds from 1601 to 1970

bool badNameChar(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u'?' || c == u'*' ||
         c == u':';
}

// Open handles and what they allow others, keyed by host path.
struct ShareEntry {
  // What the handle itself may do, as opposed to share below, which is what it lets other handles
  // do.
  bool read, write, del;
  DWORD share;
};

// A list keeps iterators valid while other entries come and go, which FileObject needs to find its
// own entry again.
struct ShareTable {
  std::mutex lock;
  std::map<std::string, std::list<ShareEntry>> open;
};

// Never destroyed: handles still open at exit close after other statics are gone.
ShareTable& shares() {
  // Built on first use, so it is also ready for code that runs during static initialization.
  static auto* t = new ShareTable;
  return *t;
}

// Handles without data or delete access take no part in sharing.
bool conflicts(const ShareEntry& a, const ShareEntry& b) {
  if (!(a.read || a.write || a.del) || !(b.read || b.write || b.del)) return false;
  // Tested both ways, since each side must permit what the other does. If a reads and shares
  // reading, and b writes and shares reading, a's read passes but b's write fails on a's share.
  return (a.read && (b.share & FILE_SHARE_READ) == 0) ||
         (a.write && (b.share & FILE_SHARE_WRITE) == 0) ||
         (a.del && (b.share & FILE_SHARE_DELETE) == 0) ||
         (b.read && (a.share & FILE_SHARE_READ) == 0) ||
         (b.write && (a.share & FILE_SHARE_WRITE) == 0) ||
         (b.del && (a.share & FILE_SHARE_DELETE) == 0);
}

// Normalizes the text without looking at the disk, so "a/./b" and "a/b" match and the key stays
// the same after the file is gone.
std::string keyOf(const fs::path& real) { return real.lexically_normal().string(); }

// Whether an access of this kind may join the handles open on \p real now.
bool mayAccess(const fs::path& real, const ShareEntry& want) {
  // Only asks. The wanted access is not recorded here; that happens when a FileObject is built.
  auto& t = shares();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.open.find(keyOf(real));
  if (it == t.open.end()) return true;
  for (const auto& e : it->second)
    if (conflicts(want, e)) return false;
  return true;
}

// Owns the descriptor and the share entry. File calls hold it through a shared_ptr, so closing the
// handle during a read or write does not close the descriptor under that call.
class FileObject final : public KernelObject {
 public:
  FileObject(int fd, fs::path real, ShareEntry entry, bool deleteOnClose, bool isDirectory)
      : m_fd(fd),
        m_real(std::move(real)),
        m_entry(entry),
        m_deleteOnClose(deleteOnClose),
        m_isDirectory(isDirectory) {
    auto& t = shares();
    std::lock_guard<std::mutex> g(t.lock);
    auto& list = t.open[keyOf(m_real)];
    // The iterator marks this handle's own entry, since another handle on the same path may have
    // an equal one.
    m_slot = list.insert(list.end(), m_entry);
  }

  ~FileObject() override {
    ::close(m_fd);
    {
      auto& t = shares();
      std::lock_guard<std::mutex> g(t.lock);
      auto it = t.open.find(keyOf(m_real));
      if (it != t.open.end()) {
        it->second.erase(m_slot);
        // Paths with no handles left are dropped, so the table does not grow with every file ever
        // opened.
        if (it->second.empty()) t.open.erase(it);
      }
    }
    // Comes after the close and the removal of the entry. A failure goes into ec and is ignored,
    // because a destructor has nobody to report it to and must not throw.
    if (m_deleteOnClose) {
      std::error_code ec;
      fs::remove(m_real, ec);
    }
  }

  int fd() const { return m_fd; }
  // A directory handle may carry read access in its entry, where it counts for sharing, but it has
  // no bytes to read.
  bool canRead() const { return m_entry.read && !m_isDirectory; }
  bool canWrite() const { return m_entry.write && !m_isDirectory; }
  std::mutex& lock() { return m_lock; }

 private:
  int m_fd;
  fs::path m_real;
  ShareEntry m_entry;
  bool m_deleteOnClose;
  bool m_isDirectory;
  std::list<ShareEntry>::iterator m_slot;
  // Guards the descriptor's position, so that a whole ReadFile or WriteFile loop, or a seek made
  // of several steps, is not mixed with another.
  std::mutex m_lock;
};

// Returns null with the last error already set, so callers just return their failure value.
std::shared_ptr<FileObject> fileOf(HANDLE h) {
  auto f = findHandleAs<FileObject>(h);
  if (f == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

// Follows links, so a link to nothing counts as a missing file.
bool statOf(const fs::path& real, struct stat& st) { return ::stat(real.c_str(), &st) == 0; }

bool writable(const struct stat& st) { return (st.st_mode & S_IWUSR) != 0; }

// The disk-full injection of host::setDiskFullAfter.
struct DiskFull {
  std::mutex lock;
  // Bytes that may still be written. Empty means no limit, while 0 means the disk is full now.
  std::optional<uint64_t> left;
  unsigned failuresLeft = 0;  // 0: until cleared
};

DiskFull& diskFull() {
  static auto* d = new DiskFull;
  return *d;
}

const bool kDiskFullResetRegistered =
    host::registerReset([] { host::setDiskFullAfter(std::nullopt); });

// How many of \p bytes the disk takes now; counts them as written.
DWORD diskRoomFor(DWORD bytes) {
  auto& d = diskFull();
  std::lock_guard<std::mutex> g(d.lock);
  if (!d.left) return bytes;
  // With 100 left, a write of 60 gets 60 and leaves 40; the next write of 60 gets 40 and leaves 0.
  auto n = static_cast<DWORD>(std::min<uint64_t>(bytes, *d.left));
  *d.left -= n;
  return n;
}

// A write ran out of room: counts the failure, and frees the disk after the last one.
void diskFullFailed() {
  auto& d = diskFull();
  std::lock_guard<std::mutex> g(d.lock);
  // With failuresLeft at 2, the first failure lowers it to 1 and the second to 0, which lifts the
  // limit. If it was 0 from the start, the test stops there and the disk stays full.
  if (d.failuresLeft != 0 && --d.failuresLeft == 0) d.left.reset();
}

}  // namespace

// Turns a Windows path into a host path. On false the last error is set, so callers must not set
// it again. True does not mean that the file exists.
bool resolvePath(LPCWSTR path, fs::path& real) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (*path == 0) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  std::u16string full = absolutePath(path);
  if (full.size() >= 2 && full[0] == u'\\' && full[1] == u'\\') {
    bool device = full.size() >= 4 && (full[2] == u'.' || full[2] == u'?') && full[3] == u'\\';
    SetLastError(device ? ERROR_FILE_NOT_FOUND : ERROR_BAD_NETPATH);
    return false;
  }
  // Starts at 2 to pass over the drive letter and its colon, since a colon further on is a bad
  // character.
  for (size_t i = 2; i < full.size(); ++i) {
    if (full[i] != u'\\' && badNameChar(full[i])) {
      SetLastError(ERROR_INVALID_NAME);
      return false;
    }
  }
  real = host::hostPath(full);
  if (real.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  return true;
}

// Windows tells a missing file from a missing folder. If the parent folder exists, only the last
// name is missing; otherwise the path itself is wrong.
DWORD missingError(const fs::path& real) {
  std::error_code ec;
  return fs::is_directory(real.parent_path(), ec) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

// The path matters for ENOENT alone, where missingError looks at its parent. Callers for which an
// errno means something narrower translate it themselves first.
DWORD errorFromErrno(int error, const fs::path& real) {
  switch (error) {
    case ENOENT: return missingError(real);
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    // Also what open gives for a link under O_NOFOLLOW, so CreateFileW reports the same error
    // whether its own link check or the open finds it.
    case ELOOP: return ERROR_CANT_ACCESS_FILE;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    default: return ERROR_GEN_FAILURE;
  }
}

// A FILETIME counts steps of 100 ns from 1601. For 1.5 seconds after 1970 the sum is (1 +
// 11644473600) * 10000000 + 5000000 = 116444736015000000, split into two halves.
FILETIME fileTimeOf(const struct timespec& t) {
  uint64_t v = (static_cast<uint64_t>(t.tv_sec + kEpochDelta) * 10000000ULL) +
               static_cast<uint64_t>(t.tv_nsec / 100);
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

struct timespec timespecOf(const FILETIME& t) {
  uint64_t v = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
  struct timespec ts {};
  // Made signed before the subtraction, so that times before 1970 come out negative instead of
  // wrapping.
  ts.tv_sec = static_cast<time_t>(int64_t(v / 10000000ULL) - kEpochDelta);
  ts.tv_nsec = static_cast<long>((v % 10000000ULL) * 100);
  return ts;
}

DWORD attributesOf(const struct stat& st) {
  // A plain file carries the archive bit, so the result is never 0.
  DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
  if (!writable(st)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

}  // namespace qv

using qv::FileObject;

// Runs its checks before the open, since the open itself may create or truncate. On success the
// last error is set too: it tells the caller of CREATE_ALWAYS or OPEN_ALWAYS whether the file was
// there before.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return INVALID_HANDLE_VALUE;
  // The dispositions are consecutive numbers, so a range test covers them. Overlapped handles are
  // refused here, and ReadFile and WriteFile refuse an OVERLAPPED as well.
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
      (flagsAndAttributes & FILE_FLAG_OVERLAPPED) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  // Generic and specific rights are folded into three flags. Delete-on-close counts as delete
  // access, so handles already open must share deletion.
  qv::ShareEntry entry{
      (access & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0,
      (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0,
      (access & (DELETE | GENERIC_ALL)) != 0 || deleteOnClose, share};
  // True if appending is the one kind of write access asked for. Any wider write right lets the
  // caller choose the position, so O_APPEND must stay off.
  bool appendOnly = (access & FILE_APPEND_DATA) != 0 &&
                    (access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) == 0;

  bool noLinks = (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0;
  struct stat st {};
  // lstat looks at the link itself, whereas the statOf below would already have followed it.
  if (noLinks && ::lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    SetLastError(ERROR_CANT_ACCESS_FILE);
    return INVALID_HANDLE_VALUE;
  }
  bool exists = qv::statOf(real, st);
  if (exists && S_ISDIR(st.st_mode)) {
    // A directory opens only if the caller asks for backup semantics, and never for writing or as
    // a new file.
    if ((flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) == 0 || disposition == CREATE_NEW ||
        entry.write) {
      SetLastError(disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    int fd = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
      SetLastError(qv::errorFromErrno(errno, real));
      return INVALID_HANDLE_VALUE;
    }
    SetLastError(disposition == OPEN_ALWAYS ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return qv::insertHandle(std::make_shared<FileObject>(fd, real, entry, false, true));
  }
  if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING)) {
    SetLastError(qv::missingError(real));
    return INVALID_HANDLE_VALUE;
  }
  if (exists && disposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  }
  bool truncate = exists && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING);
  // Truncating and delete-on-close change a read-only file as much as writing does, so they are
  // refused even if no write access was asked for.
  if (exists && (entry.write || truncate || deleteOnClose) && !qv::writable(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  if (disposition == TRUNCATE_EXISTING && !entry.write) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Must come before the open, because O_TRUNC would empty a file that another handle has locked
  // against writing.
  if (exists && !qv::mayAccess(real, entry)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  int flags = O_CLOEXEC | (entry.write ? O_RDWR : O_RDONLY);
  if (appendOnly) flags |= O_APPEND;
  if (noLinks) flags |= O_NOFOLLOW;
  // O_EXCL makes the open fail if the file has appeared since statOf looked, so the rest can rely
  // on exists being right about who created it.
  if (!exists) flags |= O_CREAT | O_EXCL;
  if (truncate) flags |= O_TRUNC;
  int fd = ::open(real.c_str(), flags, 0666);
  if (fd < 0) {
    SetLastError(qv::errorFromErrno(errno, real));
    return INVALID_HANDLE_VALUE;
  }
  // Done after the open: the mode is checked when a file is opened, so the creator can still write
  // through this handle to a file that is now read-only.
  if (!exists && (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) != 0) ::fchmod(fd, 0444);
  if (!exists) qv::applyCreateSecurity(real, security, fd);
  SetLastError(exists && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                   ? ERROR_ALREADY_EXISTS
                   : NO_ERROR);
  return qv::insertHandle(std::make_shared<FileObject>(fd, real, entry, deleteOnClose, false));
}

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile) {
  if (path == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // The length -1 makes n count the terminator. If the conversion fails, n is 0 and wide holds a
  // lone zero, which resolvePath refuses as an empty path.
  int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
  std::u16string wide(size_t(n > 0 ? n : 1), u'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, path, -1, wide.data(), n);
  return CreateFileW(wide.c_str(), access, share, security, disposition, flagsAndAttributes,
                     templateFile);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytes, LPDWORD read, LPOVERLAPPED overlapped) {
  if (read != nullptr) *read = 0;
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytes != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!f->canRead()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(f->lock());
  DWORD done = 0;
  // One read may return less than asked, so it goes on until the buffer is full or the file ends.
  // Reaching the end is a success with a smaller count, possibly 0.
  while (done < bytes) {
    ssize_t n = ::read(f->fd(), static_cast<BYTE*>(buffer) + done, bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      SetLastError(ERROR_READ_FAULT);
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (read != nullptr) *read = done;
  return TRUE;
}

// May fail after writing a part; written then tells how much reached the file.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytes, LPDWORD written, LPOVERLAPPED overlapped) {
  if (written != nullptr) *written = 0;
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  if (overlapped != nullptr || (buffer == nullptr && bytes != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!f->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(f->lock());
  // Taken from the budget before anything is written. With 40 bytes left, a write of 100 puts 40
  // in the file, reports 40 and fails with ERROR_DISK_FULL.
  const DWORD room = qv::diskRoomFor(bytes);
  DWORD done = 0;
  while (done < room) {
    ssize_t n = ::write(f->fd(), static_cast<const BYTE*>(buffer) + done, room - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SetLastError(errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
      if (written != nullptr) *written = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (written != nullptr) *written = done;
  if (room < bytes) {
    qv::diskFullFailed();
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

// Works out an absolute target first and moves there in one step, so a bad method or a negative
// target leaves the position alone. A target past the end is allowed and does not lengthen the
// file.
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition,
                      DWORD method) {
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  std::lock_guard<std::mutex> g(f->lock());
  int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = ::lseek(f->fd(), 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st {};
    ::fstat(f->fd(), &st);
    base = st.st_size;
  } else if (method != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  int64_t target = base + distance.QuadPart;
  if (target < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  if (::lseek(f->fd(), static_cast<off_t>(target), SEEK_SET) < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (newPosition != nullptr) newPosition->QuadPart = target;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method) {
  LARGE_INTEGER d;
  // Without a high part, the distance is a signed 32-bit number. With one, the low half is plain
  // bits: high -1 and low -10 join to the 64-bit value -10.
  d.QuadPart = distanceHigh == nullptr
                   ? int64_t(distance)
                   : int64_t((uint64_t(uint32_t(*distanceHigh)) << 32) | uint32_t(distance));
  LARGE_INTEGER now;
  if (!SetFilePointerEx(file, d, &now, method)) return INVALID_SET_FILE_POINTER;
  // A larger position does not fit the single DWORD returned, and 0xFFFFFFFF itself would read as
  // the failure value.
  if (distanceHigh == nullptr && now.QuadPart > 0xFFFFFFFELL) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh != nullptr) *distanceHigh = now.u.HighPart;
  // With a high part, a low half of 0xFFFFFFFF can be a real position. The caller tells it from a
  // failure by the last error, so that must be cleared.
  SetLastError(NO_ERROR);
  return now.u.LowPart;
}

// Cuts or lengthens the file at the handle's current position: at position 10, a file of 100 bytes
// keeps its first 10. The lock keeps the position still between reading and using it.
BOOL SetEndOfFile(HANDLE file) {
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  if (!f->canWrite()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  std::lock_guard<std::mutex> g(f->lock());
  off_t at = ::lseek(f->fd(), 0, SEEK_CUR);
  if (at < 0 || ::ftruncate(f->fd(), at) != 0) {
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
  }
  return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size) {
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  struct stat st {};
  if (size == nullptr || ::fstat(f->fd(), &st) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  size->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size.u.HighPart);
  // A low half of 0xFFFFFFFF can be a real size, so a cleared last error marks success, as in
  // SetFilePointer.
  SetLastError(NO_ERROR);
  return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file) {
  // Writes go straight to the host file; nothing is held back here.
  return qv::fileOf(file) != nullptr ? TRUE : FALSE;
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite) {
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  struct stat st {};
  ::fstat(f->fd(), &st);
  // The host's modification time serves for all three values.
  FILETIME t = qv::fileTimeOf(st.st_mtim);
  if (creation != nullptr) *creation = t;
  if (lastAccess != nullptr) *lastAccess = t;
  if (lastWrite != nullptr) *lastWrite = t;
  return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* /*creation*/, const FILETIME* lastAccess,
                 const FILETIME* lastWrite) {
  auto f = qv::fileOf(file);
  if (f == nullptr) return FALSE;
  struct timespec times[2];
  // UTIME_OMIT makes futimens leave that time as it is, which is what a null pointer asks for. The
  // seconds beside it are then not looked at.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  if (lastAccess != nullptr) times[0] = qv::timespecOf(*lastAccess);
  if (lastWrite != nullptr) times[1] = qv::timespecOf(*lastWrite);
  if (::futimens(f->fd(), times) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  struct stat st {};
  if (!qv::statOf(real, st)) {
    SetLastError(qv::missingError(real));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || !qv::writable(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // The made-up entry shares everything, so the sole thing that can block the delete is an open
  // handle that does not share deletion.
  if (!qv::mayAccess(real,
                     qv::ShareEntry{false, false, true,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE})) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (::unlink(real.c_str()) != 0) {
    SetLastError(qv::errorFromErrno(errno, real));
    return FALSE;
  }
  // Runs after the unlink has succeeded, so a failed delete keeps the file's security record.
  qv::dropFileSecurity(real);
  return TRUE;
}

// Renames a file or folder. Replacing an existing target needs the flag, and both ends must be
// free of handles that forbid deletion, since the target's old file disappears.
BOOL MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if ((flags & MOVEFILE_DELAY_UNTIL_REBOOT) != 0 || to == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  fs::path src, dst;
  if (!qv::resolvePath(from, src) || !qv::resolvePath(to, dst)) return FALSE;
  struct stat sst {
  }, dstat{};
  if (!qv::statOf(src, sst)) {
    SetLastError(qv::missingError(src));
    return FALSE;
  }
  constexpr DWORD kAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  if (!qv::mayAccess(src, qv::ShareEntry{false, false, true, kAll})) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  // A move onto itself would find its own source as an existing target, so the target checks are
  // skipped for it.
  bool sameFile = src.lexically_normal() == dst.lexically_normal();
  if (!sameFile && qv::statOf(dst, dstat)) {
    if ((flags & MOVEFILE_REPLACE_EXISTING) == 0) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // Only a file may replace a file, and a read-only target is protected even if the flag is
    // given.
    if (S_ISDIR(dstat.st_mode) || S_ISDIR(sst.st_mode) || !qv::writable(dstat)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    if (!qv::mayAccess(dst, qv::ShareEntry{false, false, true, kAll})) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    // The source was found above, so ENOENT here points to the target's folder.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : qv::errorFromErrno(errno, dst));
    return FALSE;
  }
  if (!sameFile) qv::moveFileSecurity(src, dst);
  return TRUE;
}

BOOL MoveFileW(LPCWSTR from, LPCWSTR to) { return MoveFileExW(from, to, 0); }

BOOL CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
  fs::path src, dst;
  if (!qv::resolvePath(from, src) || !qv::resolvePath(to, dst)) return FALSE;
  struct stat sst {
  }, dstat{};
  if (!qv::statOf(src, sst)) {
    SetLastError(qv::missingError(src));
    return FALSE;
  }
  if (S_ISDIR(sst.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  bool exists = qv::statOf(dst, dstat);
  if (exists && failIfExists) {
    SetLastError(ERROR_FILE_EXISTS);
    return FALSE;
  }
  if (exists && (S_ISDIR(dstat.st_mode) || !qv::writable(dstat))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // Tested as if the source were opened for reading with read sharing and the target for writing
  // with none. So an open writer blocks the source, and any handle with data or delete access
  // blocks the target.
  if (!qv::mayAccess(src, qv::ShareEntry{true, false, false, FILE_SHARE_READ}) ||
      (exists && !qv::mayAccess(dst, qv::ShareEntry{false, true, false, 0}))) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  std::error_code ec;
  fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
  if (ec) {
    SetLastError(qv::errorFromErrno(ec.value(), dst));
    return FALSE;
  }
  // Uses the times and mode from before the copy, as reading the source may change its access
  // time. A read-only source therefore gives a read-only copy.
  struct timespec times[2] = {sst.st_atim, sst.st_mtim};
  ::utimensat(AT_FDCWD, dst.c_str(), times, 0);
  ::chmod(dst.c_str(), sst.st_mode & 07777);
  if (!exists) qv::dropFileSecurity(dst);  // a new file: the copier's
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES /*security*/) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  if (::mkdir(real.c_str(), 0777) != 0) {
    // Two codes differ from the general table: an existing name is ERROR_ALREADY_EXISTS for
    // folders, and ENOENT means that the parent is missing.
    SetLastError(errno == EEXIST   ? ERROR_ALREADY_EXISTS
                 : errno == ENOENT ? ERROR_PATH_NOT_FOUND
                                   : qv::errorFromErrno(errno, real));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  struct stat st {};
  if (!qv::statOf(real, st)) {
    SetLastError(qv::missingError(real));
    return FALSE;
  }
  if (!S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return FALSE;
  }
  // Emptiness is left to rmdir, which refuses a folder with contents; that becomes
  // ERROR_DIR_NOT_EMPTY.
  if (::rmdir(real.c_str()) != 0) {
    SetLastError(qv::errorFromErrno(errno, real));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return INVALID_FILE_ATTRIBUTES;
  struct stat st {};
  if (!qv::statOf(real, st)) {
    SetLastError(qv::missingError(real));
    return INVALID_FILE_ATTRIBUTES;
  }
  return qv::attributesOf(st);
}

BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
  fs::path real;
  if (!qv::resolvePath(path, real)) return FALSE;
  struct stat st {};
  if (!qv::statOf(real, st)) {
    SetLastError(qv::missingError(real));
    return FALSE;
  }
  mode_t mode = st.st_mode & 07777;
  // Other attributes are ignored. Read-only clears the write bit for everyone, but taking it off
  // gives the bit back to the owner alone: 0664 becomes 0444 and then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? mode & ~mode_t(0222) : mode | S_IWUSR;
  if (::chmod(real.c_str(), mode) != 0) {
    SetLastError(qv::errorFromErrno(errno, real));
    return FALSE;
  }
  return TRUE;
}

namespace host {

// With bytes 0 and failures 1, the next write of at least one byte fails and the one after it
// succeeds. Passing no bytes lifts the limit and clears the count.
void setDiskFullAfter(std::optional<uint64_t> bytes, unsigned failures) {
  auto& d = qv::diskFull();
  std::lock_guard<std::mutex> g(d.lock);
  d.left = bytes;
  d.failuresLeft = bytes ? failures : 0;
}

}  // namespace host
