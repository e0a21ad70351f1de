// platform/src/host_state.cpp - host root folder, reset hooks and UTF conversions

#include "host/host.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

// Maps Windows drive paths onto a folder of the host, converts between UTF-16 and UTF-8, and runs
// the hooks that bring other areas back to their starting state. One mutex guards both the root
// slot and the hook list. hostPath() and windowsPath() go through rootDir(), which picks the root
// on first use and makes its "c" folder. resetAll() copies the hooks, empties the root and then
// calls them with the mutex free.
std::mutex& stateLock() {
  static std::mutex m;
  return m;
}

// A function-local static, because hooks are registered by static initialisers of other files,
// which may run before this file's own statics are built.
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> v;
  return v;
}

// The default root is per process and removed when the process ends; a root named by
// QV_HOST_ROOT or setRootDir() is kept.
struct RootSlot {
  std::filesystem::path path;
  // True only for the temporary folder that rootDir() picks itself; the destructor deletes nothing
  // else.
  bool owned = false;
  bool laidOut = false;  // its drive folder made (once per root, not per path looked up)
  // The error_code overload is used because a filesystem_error leaving a destructor would
  // terminate the process.
  ~RootSlot() {
    std::error_code ec;
    if (owned) std::filesystem::remove_all(path, ec);
  }
};

RootSlot& rootSlot() {
  static RootSlot slot;
  return slot;
}

// An empty QV_HOST_ROOT counts as unset. Process 4321 with temporary folder /tmp gets
// /tmp/qvhost-4321. rootDir() repeats the same test to set the owned flag; the two must agree, or
// a folder named by the user would be deleted at exit.
std::filesystem::path defaultRoot() {
  if (const char* env = std::getenv("QV_HOST_ROOT"); env != nullptr && *env != '\0')
    return std::filesystem::path(env);
  std::error_code ec;
  auto base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string name = "qvhost-" + std::to_string(::getpid());
  return base / name;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // std::tolower is undefined for negative values, which a plain char may hold for bytes of 0x80
    // and up.
    auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (std::tolower(ca) != std::tolower(cb)) return false;
  }
  return true;
}

}  // namespace

// Returns a value only so that a namespace-scope constant can be initialised with the call. Hooks
// run in the order they were registered.
bool registerReset(std::function<void()> reset) {
  std::lock_guard<std::mutex> g(stateLock());
  resets().push_back(std::move(reset));
  return true;
}

std::filesystem::path rootDir() {
  std::lock_guard<std::mutex> g(stateLock());
  auto& slot = rootSlot();
  if (slot.path.empty()) {
    const char* env = std::getenv("QV_HOST_ROOT");
    slot.owned = env == nullptr || *env == '\0';
    slot.path = defaultRoot();
  }
  if (!slot.laidOut) {
    std::error_code ec;
    std::filesystem::create_directories(slot.path / "c", ec);
    // A failed creation leaves the flag false, so the next call tries again.
    slot.laidOut = !ec;
  }
  return slot.path;
}

bool rootKept() {
  // Makes sure the root has been picked, since ownership is not decided before that. It must come
  // before the guard: rootDir() takes the same non-recursive mutex.
  rootDir();
  std::lock_guard<std::mutex> g(stateLock());
  return !rootSlot().owned;
}

void setRootDir(const std::filesystem::path& dir) {
  std::lock_guard<std::mutex> g(stateLock());
  auto& slot = rootSlot();
  slot.path = dir;
  slot.owned = false;
  // Makes the next rootDir() create the "c" folder under the new root.
  slot.laidOut = false;
}

void resetAll() {
  // The hooks are called from a copy, so a hook may itself call rootDir() or registerReset()
  // without a deadlock.
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard<std::mutex> g(stateLock());
    hooks = resets();
  }
  // The root is emptied first, so that an area's reset can lay out its own folders.
  auto root = rootDir();
  std::error_code ec;
  for (auto& entry : std::filesystem::directory_iterator(root, ec))
    std::filesystem::remove_all(entry.path(), ec);
  // rootDir() will not remake this folder, because its laidOut flag is still set from before the
  // root was emptied.
  std::filesystem::create_directories(root / "c", ec);
  for (auto& h : hooks) h();
}

std::string toUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
      // below as F0 9F 98 80.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner becomes the replacement character, so the output never
      // holds an encoded surrogate.
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string fromUtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto b = static_cast<unsigned char>(text[i]);
    uint32_t c = 0xFFFD;
    size_t len = 1;
    // The top bits of the lead byte give the sequence length. A stray continuation byte, or one
    // from 0xF8 up, matches no branch and keeps the defaults: U+FFFD, one byte long.
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      len = 4;
    }
    if (len > 1) {
      if (i + len <= text.size()) {
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        c = b & (0x7F >> len);
        bool ok = true;
        for (size_t k = 1; k < len; ++k) {
          auto cb = static_cast<unsigned char>(text[i + k]);
          if ((cb & 0xC0) != 0x80) ok = false;
          c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
          c = 0xFFFD;
          // Skips the lead byte alone, so that the byte that broke the sequence is decoded afresh:
          // C3 41 gives U+FFFD and then "A".
          len = 1;
        }
      } else {
        len = 1;
      }
    }
    i += len;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// Gives an empty path for anything but a drive path. "C:\Dir\..\a.txt" becomes "c/a.txt" under the
// root. The file need not exist: parts without a match keep the caller's spelling.
std::filesystem::path hostPath(std::u16string_view windowsPath) {
  std::string p = toUtf8(windowsPath);
  std::replace(p.begin(), p.end(), '/', '\\');
  if (p.size() < 2 || p[1] != ':' || !std::isalpha(static_cast<unsigned char>(p[0]))) return {};
  if (p.size() > 2 && p[2] != '\\') return {};  // "C:x" is drive-relative
  std::vector<std::string> parts;
  size_t pos = 2;
  while (pos < p.size()) {
    while (pos < p.size() && p[pos] == '\\') ++pos;
    size_t end = p.find('\\', pos);
    if (end == std::string::npos) end = p.size();
    std::string part = p.substr(pos, end - pos);
    pos = end;
    // Doubled and trailing backslashes yield empty parts, which are dropped.
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();  // ".." at the drive root stays there
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::filesystem::path real =
      rootDir() / std::string(1, static_cast<char>(std::tolower(static_cast<unsigned char>(p[0]))));
  // A path that stands as spelled needs no look-up of its parts' case.
  std::filesystem::path spelled = real;
  for (const auto& part : parts) spelled /= part;
  std::error_code spelledError;
  if (!parts.empty() && std::filesystem::exists(spelled, spelledError)) return spelled;
  for (const auto& part : parts) {
    std::error_code ec;
    std::filesystem::path match = real / part;
    // Looks for another spelling only when the exact one is absent, so an exact match wins over
    // one that differs in case. If the folder itself is missing, the iterator is empty and the
    // part stays as given.
    if (!std::filesystem::exists(match, ec)) {
      for (auto& entry : std::filesystem::directory_iterator(real, ec)) {
        if (sameIgnoringCase(entry.path().filename().string(), part)) {
          match = entry.path();
          break;
        }
      }
    }
    real = match;
  }
  return real;
}

std::u16string windowsPath(const std::filesystem::path& real) {
  auto root = rootDir().lexically_normal();
  auto rel = real.lexically_normal().lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return {};
  auto it = rel.begin();
  std::string drive = it->string();
  if (drive.size() != 1) return {};
  std::string out(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0]))));
  out += ':';
  ++it;
  if (it == rel.end()) out += '\\';
  for (; it != rel.end(); ++it) {
    if (it->empty()) continue;
    out += '\\';
    out += it->string();
  }
  return fromUtf8(out);
}

}  // namespace host
