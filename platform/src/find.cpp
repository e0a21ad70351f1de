// platform/src/find.cpp - FindFirstFileW / FindNextFileW over one host folder
// A search takes its entries when it starts, sorted by name, so that each call gives the
// same data for the same file and changes made while searching do not disturb it.

#include "file_path.h"
#include "kernel_object.h"
#include "win/error.h"
#include "win/file.h"
#include "win/text.h"

#include "host/host.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs Windows file searches as a snapshot: the first call splits the pattern into folder and last
// part, lists the folder, filters the names and stores the finished records in this object. The
// handle returned for it leads later calls back to the same records, and a position in the object
// says which comes next. Nothing is read from the disk after the first call. A search ends with
// FindClose, which takes only handles of this type.
class FindObject final : public qv::KernelObject {
 public:
  bool closableByCloseHandle() const override { return false; }
  std::vector<WIN32_FIND_DATAW> entries;
  // Index of the record the next FindNextFileW call gives. It is 1 when the handle is returned, as
  // the first call has already given record 0.
  size_t next = 0;
};

// '*' any run, '?' one character, without regard to case.
bool matches(std::u16string_view name, std::u16string_view pattern) {
  // starP is the last '*' seen and starN the place in the name where the text after it is being
  // tried. On a mismatch the star swallows one more character and matching resumes behind it. For
  // "abcbc" and "*bc", the try at index 1 leaves "bc" over, so the star grows until the try at
  // index 3 reaches both ends.
  size_t n = 0, p = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || qvUpperW(pattern[p]) == qvUpperW(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// Tries the pattern as written, then without its final ".*" for names that hold no dot: "README"
// fails "*.*" but passes "*".
bool matchesWindows(std::u16string_view name, std::u16string_view pattern) {
  if (matches(name, pattern)) return true;
  // "*.*" and "name.*" also match names without an extension.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
      name.find(u'.') == std::u16string_view::npos)
    return matches(name, pattern.substr(0, pattern.size() - 2));
  return false;
}

bool entryOf(const fs::path& real, std::u16string_view name, WIN32_FIND_DATAW& data) {
  struct stat st {};
  // Also false for a link whose target is gone, since stat follows links. The length test leaves
  // room in cFileName for the terminator, which the zeroed record supplies.
  if (::stat(real.c_str(), &st) != 0 || name.size() >= MAX_PATH) return false;
  data = WIN32_FIND_DATAW{};
  data.dwFileAttributes = qv::attributesOf(st);
  // The modification time stands in for all three times.
  FILETIME t = qv::fileTimeOf(st.st_mtim);
  data.ftCreationTime = t;
  data.ftLastAccessTime = t;
  data.ftLastWriteTime = t;
  // Folders keep a size of zero. A file of 5368709120 bytes is split into high 1 and low
  // 1073741824.
  if (!S_ISDIR(st.st_mode)) {
    auto size = static_cast<uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
  }
  name.copy(data.cFileName, name.size());
  return true;
}

}  // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
  if (pattern == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::u16string text(pattern);
  for (auto& c : text)
    if (c == u'/') c = u'\\';
  // "C:\logs\*.txt" gives folder "C:\logs\" and part "*.txt"; a pattern without a separator
  // searches ".". A pattern ending in a separator has an empty part and is refused below.
  size_t slash = text.rfind(u'\\');
  std::u16string folder = slash == std::u16string::npos ? u"." : text.substr(0, slash + 1);
  std::u16string part = slash == std::u16string::npos ? text : text.substr(slash + 1);
  bool driveRootFolder = folder.size() == 3 && folder[1] == u':';  // "C:\" keeps its slash
  if (!driveRootFolder && folder.size() > 1 && folder.back() == u'\\') folder.pop_back();
  bool wild = part.find_first_of(u"*?") != std::u16string::npos;
  if (part.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // Wildcards are only allowed in the last part: check the folder alone.
  fs::path dir;
  if (!qv::resolvePath(folder.c_str(), dir)) return INVALID_HANDLE_VALUE;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<FindObject>();
  if (!wild) {
    fs::path real;
    if (!qv::resolvePath(text.c_str(), real)) return INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW entry;
    // The reported name comes from the resolved host path, not from the caller's text.
    std::u16string name = host::fromUtf8(real.filename().string());
    if (entryOf(real, name, entry)) search->entries.push_back(entry);
  } else {
    std::vector<std::pair<std::u16string, fs::path>> names;
    // If the folder cannot be opened, the error code version gives an empty range instead of
    // throwing.
    for (auto& e : fs::directory_iterator(dir, ec))
      names.emplace_back(host::fromUtf8(e.path().filename().string()), e.path());
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
      return lstrcmpiW(a.first.c_str(), b.first.c_str()) < 0;
    });
    bool driveRoot = host::windowsPath(dir).size() <= 3;
    if (!driveRoot) {
      // Added after the sort so that they come first whatever the other names are. They still have
      // to match the pattern: "*.*" shows them, "*.txt" does not.
      names.insert(names.begin(), {{u".", dir}, {u"..", dir.parent_path()}});
    }
    for (const auto& [name, real] : names) {
      WIN32_FIND_DATAW entry;
      if (matchesWindows(name, part) && entryOf(real, name, entry))
        search->entries.push_back(entry);
    }
  }
  if (search->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *data = search->entries[0];
  // The caller's record is written only on success, and the object is complete before it gets a
  // handle.
  search->next = 1;
  return qv::insertHandle(search);
}

BOOL FindNextFileW(HANDLE handle, LPWIN32_FIND_DATAW data) {
  // The type check turns away handles of other kinds. A bad handle is reported before a null
  // record, and once the records run out each further call fails the same way.
  auto search = qv::findHandleAs<FindObject>(handle);
  if (search == nullptr || data == nullptr) {
    SetLastError(search == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (search->next >= search->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  *data = search->entries[search->next++];
  return TRUE;
}

BOOL FindClose(HANDLE handle) {
  if (qv::findHandleAs<FindObject>(handle) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  qv::removeHandle(handle);
  return TRUE;
}
