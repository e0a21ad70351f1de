// platform/src/common/file_stamp.h - a file read whole with what its metadata says of it
// A cache of a file's parsed content keys it by the file's stamp (device, inode, size,
// modification and change times). A write within the clock tick that stamped the file
// leaves the stamp as it was, so a stamp is trusted only when the file was stamped
// before the read began; otherwise the bytes are read again and compared.
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace qv {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{}, changed{};
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

inline FileStamp stampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

/// The stamp of a regular file \p file; false when there is none.
inline bool currentStamp(const std::filesystem::path& file, FileStamp& stamp) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp = stampOf(st);
  return true;
}

/// Reads \p file whole into \p bytes, its stamp in \p stamp. \p trusted: the stamp alone
/// tells a later change (the file is regular, stood still while read and was last stamped
/// before the read began; a time in whole seconds comes from a coarser clock and must be
/// two seconds older). \returns false when the file cannot be opened; \p bytes is empty
/// when it cannot be read (a folder).
inline bool readStampedFile(const std::filesystem::path& file, std::string& bytes, FileStamp& stamp,
                            bool& trusted) {
  bytes.clear();
  trusted = false;
  timespec began{};
  clock_gettime(CLOCK_REALTIME_COARSE, &began);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (whole) {
    stamp = stampOf(st);
    bytes.reserve(static_cast<size_t>(st.st_size));
  }
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      bytes.clear();
      whole = false;
    }
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (!whole) return true;
  auto before = [&](const timespec& t) {
    if (t.tv_nsec == 0) return t.tv_sec + 2 <= began.tv_sec;
    return t.tv_sec < began.tv_sec || (t.tv_sec == began.tv_sec && t.tv_nsec < began.tv_nsec);
  };
  FileStamp after;
  trusted = currentStamp(file, after) && after == stamp && before(stamp.modified) &&
            before(stamp.changed);
  return true;
}

}  // namespace qv
