// platform/src/crt/crt_path.cpp - the C runtime's path splitting

#include "win/crt.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace {

// One output of _splitpath_s with its size in characters, terminator included. The array built
// from these keeps the order drive, dir, fname, ext, the same as texts, so one index pairs a text
// with its buffer.
struct Part {
  char* buffer;
  size_t size;
};

// A part is skipped only by passing null together with size 0. A buffer with size 0 is refused, so
// writing buffer[0] later stays in bounds.
bool Valid(const Part& p) { return (p.buffer == nullptr) == (p.size == 0); }

}  // namespace

errno_t _splitpath_s(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize,
                     char* fname, size_t fnameSize, char* ext, size_t extSize) {
  const Part parts[] = {{drive, driveSize}, {dir, dirSize}, {fname, fnameSize}, {ext, extSize}};
  for (const Part& p : parts)
    if (!Valid(p)) return EINVAL;
  if (path == nullptr) {
    for (const Part& p : parts)
      if (p.buffer != nullptr) p.buffer[0] = '\0';
    return EINVAL;
  }
  std::string_view rest(path);
  std::string_view texts[4];
  if (rest.size() >= 2 && rest[1] == ':') {
    texts[0] = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  // The directory comes off before the dot search, so a dot in "a.b\c" is not taken for an
  // extension.
  const size_t slash = rest.find_last_of("\\/");
  if (slash != std::string_view::npos) {
    texts[1] = rest.substr(0, slash + 1);
    rest.remove_prefix(slash + 1);
  }
  const size_t dot = rest.find_last_of('.');
  // Without a dot, npos makes substr take all that remains; "a.tar.gz" gives "a.tar" and ".gz".
  texts[2] = rest.substr(0, dot);
  if (dot != std::string_view::npos) texts[3] = rest.substr(dot);
  bool fits = true;
  // All four parts are measured before the first is copied, so one short buffer empties them all.
  // Equality fails too, as the terminator needs a place: "name" needs size 5.
  for (size_t i = 0; i < 4; ++i)
    if (parts[i].buffer != nullptr && texts[i].size() >= parts[i].size) fits = false;
  for (size_t i = 0; i < 4; ++i) {
    if (parts[i].buffer == nullptr) continue;
    const size_t n = fits ? texts[i].size() : 0;
    if (n != 0) std::memcpy(parts[i].buffer, texts[i].data(), n);  // an empty part has no data
    parts[i].buffer[n] = '\0';
  }
  return fits ? 0 : ERANGE;
}
