// platform/src/profile.cpp - INI files
// Each call sees the file as it stands and, for writes, puts it back whole, so that several
// handles and processes see each other's changes at once; untouched lines stay as written.
// A file's lines are kept while its stamp says it has not changed.

#include "common/file_stamp.h"
#include "file_path.h"
#include "host/host.h"
#include "process_state.h"
#include "win/error.h"
#include "win/profile.h"
#include "win/text.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Serves the Win32 private profile calls on INI files: strings, numbers, whole sections and
// checksummed binary values. A read resolves the path, takes profileLock, gets the lines from load
// and searches them with sectionRange and keyLine. A write goes through change, which edits a copy
// of the lines, has save rewrite the file and drops the cached entry. profileLock guards the
// shared cache and must stay held while the reference from load is in use. The narrow functions
// convert their arguments and call the wide ones.
enum class Encoding { Ansi, Utf8, Utf16 };

struct IniFile {
  // Remembered from decode so that save writes the file back in the form it was read in.
  Encoding encoding = Encoding::Ansi;
  // The text of the lines without their line ends; comments and blank lines are included, so a
  // rewrite keeps them.
  std::vector<std::u16string> lines;
};

// Not recursive: load, change's edit callbacks and the other helpers run with it held and must not
// call a public profile function.
std::mutex& profileLock() {
  static std::mutex m;
  return m;
}

// Strips blanks and tabs at both ends, and at the end also a carriage return.
std::u16string trim(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == u' ' || s[b] == u'\t')) ++b;
  while (e > b && (s[e - 1] == u' ' || s[e - 1] == u'\t' || s[e - 1] == u'\r')) --e;
  return std::u16string(s.substr(b, e - b));
}

bool sameKey(const std::u16string& a, LPCWSTR b) { return lstrcmpiW(a.c_str(), b) == 0; }

bool resolveIni(LPCWSTR file, std::filesystem::path& real) {
  if (file == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::u16string name(file);
  // A bare name such as app.ini means the Windows folder, as Win32 does it. With a slash,
  // backslash or colon in it, as in .\app.ini, the name goes to resolvePath unchanged.
  if (name.find_first_of(u"\\/:") == std::u16string::npos)
    name = qv::windowsDirectory() + u"\\" + name;
  return qv::resolvePath(name.c_str(), real);
}

// Chooses the encoding by the byte order mark alone; a file without one is read in the ANSI code
// page.
std::u16string decode(const std::string& bytes, Encoding& encoding) {
  if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
    encoding = Encoding::Utf16;
    std::u16string out((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = char16_t(uint8_t(bytes[2 + 2 * i]) | (uint8_t(bytes[3 + 2 * i]) << 8));
    return out;
  }
  UINT cp = CP_ACP;
  size_t skip = 0;
  encoding = Encoding::Ansi;
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    encoding = Encoding::Utf8;
    cp = CP_UTF8;
    skip = 3;
  }
  // Stops here when nothing follows the mark, since MultiByteToWideChar treats a zero length as an
  // error.
  if (bytes.size() == skip) return {};
  int n = MultiByteToWideChar(cp, 0, bytes.data() + skip, int(bytes.size() - skip), nullptr, 0);
  std::u16string out(size_t(n > 0 ? n : 0), u'\0');
  if (n > 0)
    MultiByteToWideChar(cp, 0, bytes.data() + skip, int(bytes.size() - skip), out.data(), n);
  return out;
}

// The lines of \p bytes.
void parse(const std::string& bytes, IniFile& ini) {
  // Appends to ini.lines, so the caller passes an IniFile without lines.
  std::u16string text = decode(bytes, ini.encoding);
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(u'\n', pos);
    // A last line without a newline still counts, while a newline at the very end adds no empty
    // line: both a\nb and a\nb\n give two lines.
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    ini.lines.push_back(std::move(line));
    pos = end + 1;
  }
}

// The last read of each file with its bytes: a file whose stamp has not changed since
// is not read again, one read again with the same bytes is not parsed again.
struct CachedIni {
  qv::FileStamp stamp;
  bool trusted = false;  // the stamp alone tells a change
  UINT codePage = 0;     // the ANSI code page it was decoded with
  // The raw bytes of the last parse, compared when the stamp can't settle whether the file
  // changed.
  std::string bytes;
  IniFile ini;
};

// Allocated once and not freed, so the cache stays usable while other globals are being destroyed
// at exit.
std::map<std::filesystem::path, CachedIni>& iniCache() {
  static auto* cache = new std::map<std::filesystem::path, CachedIni>;
  return *cache;
}

// Forgets \p real, after a write to it.
void forget(const std::filesystem::path& real) { iniCache().erase(real); }

// Registers a cache clear for the host's reset; the constant itself isn't read. Without it, lines
// cached before a reset could be served afterwards.
const bool kIniCacheResetRegistered = host::registerReset([] {
  std::lock_guard<std::mutex> g(profileLock());
  iniCache().clear();
});

// Reads \p real (under the profile lock); a file that cannot be opened is an empty one
// (\p exists false). The answer stays valid until the next call.
const IniFile& load(const std::filesystem::path& real, bool& exists) {
  // Static because load returns a reference; a local object would be gone on return.
  static const IniFile kEmpty;
  auto& cache = iniCache();
  const UINT codePage = GetACP();
  auto it = cache.find(real);
  qv::FileStamp stamp;
  // The short way, without reading the file, needs all of these: a stamp that can be trusted
  // alone, the same code page and an unchanged stamp. A new code page matters because the same
  // ANSI bytes can decode to other characters.
  if (it != cache.end() && it->second.trusted && it->second.codePage == codePage &&
      qv::currentStamp(real, stamp) && stamp == it->second.stamp) {
    exists = true;
    return it->second.ini;
  }
  std::string bytes;
  bool trusted = false;
  exists = qv::readStampedFile(real, bytes, stamp, trusted);
  if (!exists) {
    // The file can't be read now, so its old lines must not be found by a later call.
    if (it != cache.end()) cache.erase(it);
    return kEmpty;
  }
  if (it == cache.end()) it = cache.emplace(real, CachedIni{}).first;
  CachedIni& c = it->second;
  // Parses again when there are no lines yet or when the bytes or the code page differ. The fresh
  // IniFile is needed because parse appends.
  if (c.ini.lines.empty() || c.bytes != bytes || c.codePage != codePage) {
    c.ini = IniFile{};
    parse(bytes, c.ini);
    c.bytes = std::move(bytes);
    c.codePage = codePage;
  }
  // Taken over even when the bytes were the same, so that the next call can match by stamp and
  // skip the read.
  c.stamp = stamp;
  c.trusted = trusted;
  return c.ini;
}

// Writes all lines back in the file's own encoding, with CR LF after each one, whatever line end
// it was read with.
bool save(const std::filesystem::path& real, const IniFile& ini) {
  std::u16string text;
  for (const auto& line : ini.lines) text += line + u"\r\n";
  std::string bytes;
  if (ini.encoding == Encoding::Utf16) {
    bytes = "\xFF\xFE";
    // Low byte first, the counterpart of decode.
    for (char16_t c : text) {
      bytes += char(c & 0xFF);
      bytes += char(c >> 8);
    }
  } else if (!text.empty()) {
    UINT cp = ini.encoding == Encoding::Utf8 ? CP_UTF8 : CP_ACP;
    if (ini.encoding == Encoding::Utf8) bytes = "\xEF\xBB\xBF";
    int n = WideCharToMultiByte(cp, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string body(size_t(n), '\0');
    WideCharToMultiByte(cp, 0, text.data(), int(text.size()), body.data(), n, nullptr, nullptr);
    bytes += body;
  }
  std::error_code ec;
  // Opening a stream for writing can create a file but not its folder, so a missing folder is told
  // apart here with its own error code.
  if (!std::filesystem::is_directory(real.parent_path(), ec)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  // Opening truncates the file, so a failure after this point can leave it changed; change drops
  // the cached lines in both cases.
  std::ofstream out(real, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  if (!out.good()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  return true;
}

// Gives the name between [ and the first ], trimmed; text after the ] is ignored, so " [ a ] x" is
// section a. A line without the closing ] is no header and is treated as an ordinary line.
std::optional<std::u16string> sectionName(const std::u16string& line) {
  std::u16string t = trim(line);
  if (t.size() < 2 || t[0] != u'[') return std::nullopt;
  size_t close = t.find(u']');
  if (close == std::u16string::npos) return std::nullopt;
  return trim(std::u16string_view(t).substr(1, close - 1));
}

bool isComment(const std::u16string& line) {
  std::u16string t = trim(line);
  // Just a ; as the first character after blanks starts a comment; one later in the line belongs
  // to the value.
  return t.empty() || t[0] == u';';
}

// Splits a key line; false for comments and blank lines.
bool keyLine(const std::u16string& line, std::u16string& key, std::u16string& value) {
  if (isComment(line)) return false;
  // Splits at the first =, so a=b=c is key a with value b=c. Without an = the whole line is the
  // key and the value is empty, because substr takes npos as "to the end".
  size_t eq = line.find(u'=');
  key = trim(std::u16string_view(line).substr(0, eq));
  value = eq == std::u16string::npos ? u"" : trim(std::u16string_view(line).substr(eq + 1));
  return true;
}

// The range [first, end) of the lines of \p section (after its header); npos if absent.
std::pair<size_t, size_t> sectionRange(const IniFile& ini, LPCWSTR section) {
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    auto name = sectionName(ini.lines[i]);
    // The first section of that name wins; a later one with the same name isn't reached by reads
    // or writes. Lines above the first header belong to no section.
    if (!name || !sameKey(*name, section)) continue;
    size_t end = i + 1;
    while (end < ini.lines.size() && !sectionName(ini.lines[end])) ++end;
    // The header is at first - 1, which the deleting callers rely on. An empty section gives first
    // == end, which is different from npos.
    return {i + 1, end};
  }
  return {std::u16string::npos, std::u16string::npos};
}

std::optional<std::u16string> valueOf(const IniFile& ini, LPCWSTR section, LPCWSTR key) {
  auto [first, end] = sectionRange(ini, section);
  if (first == std::u16string::npos) return std::nullopt;
  for (size_t i = first; i < end; ++i) {
    std::u16string k, v;
    // The first matching key wins, as in WritePrivateProfileStringW, so a write changes the line
    // that a read returns.
    if (keyLine(ini.lines[i], k, v) && sameKey(k, key)) return v;
  }
  return std::nullopt;
}

// Writes a list in the Win32 form, a terminator after each item and one more after the last, and
// returns the length without that last one.
DWORD copyMulti(const std::vector<std::u16string>& items, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::u16string all;
  for (const auto& s : items) all += s + u'\0';
  if (all.size() + 1 <= size) {
    all.copy(buffer, all.size());
    buffer[all.size()] = 0;
    return static_cast<DWORD>(all.size());
  }
  if (size < 2) {
    buffer[0] = 0;
    return 0;
  }
  // A cut list still ends in two terminators. For ab and cd with size 5 it copies ab and its
  // terminator, sets positions 3 and 4 to zero and returns 3, which is size - 2.
  all.copy(buffer, size - 2);
  buffer[size - 2] = 0;
  buffer[size - 1] = 0;
  return size - 2;
}

DWORD copyValue(const std::u16string& value, LPWSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (value.size() + 1 <= size) {
    value.copy(buffer, value.size());
    buffer[value.size()] = 0;
    return static_cast<DWORD>(value.size());
  }
  // A value that is too long is cut, not refused: abcd with size 3 stores ab and returns 2, which
  // is size - 1.
  value.copy(buffer, size - 1);
  buffer[size - 1] = 0;
  return size - 1;
}

std::u16string unquote(std::u16string v) {
  // Takes off one pair of the same quote at both ends. The length test keeps a single quote
  // character from counting as its own partner.
  if (v.size() >= 2 && (v[0] == u'"' || v[0] == u'\'') && v.back() == v[0])
    return v.substr(1, v.size() - 2);
  return v;
}

// Narrow helpers for the A functions.
std::optional<std::u16string> profileWide(LPCSTR s) {
  if (s == nullptr) return std::nullopt;
  // Length -1 includes the terminator in the count, so ab gives n = 3 and pop_back brings the
  // string back to 2 characters.
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  std::u16string w(size_t(n), u'\0');
  MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
  w.pop_back();
  return w;
}

// Keeps null apart from an empty string, since a null section or key asks for a list and a null
// value deletes. The pointer is good for as long as the optional lives.
LPCWSTR ptr(const std::optional<std::u16string>& s) { return s ? s->c_str() : nullptr; }

// Converts \p chars characters (terminators included) of \p w into \p out of \p size bytes.
DWORD narrowOut(const std::u16string& w, DWORD chars, LPSTR out, DWORD size, bool multi) {
  if (out == nullptr || size == 0) return 0;
  std::string bytes;
  if (chars > 0) {
    int n = WideCharToMultiByte(CP_ACP, 0, w.data(), int(chars), nullptr, 0, nullptr, nullptr);
    bytes.assign(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, w.data(), int(chars), bytes.data(), n, nullptr, nullptr);
  }
  // Bytes that may be filled when the text has to be cut: one is kept back for the terminator, or
  // two for a list.
  size_t room = multi ? (size >= 2 ? size - 2 : 0) : size - 1;
  if (bytes.size() + 1 <= size) {
    bytes.copy(out, bytes.size());
    out[bytes.size()] = 0;
    return static_cast<DWORD>(bytes.size());
  }
  bytes.copy(out, room);
  out[room] = 0;
  if (multi && size >= 2) out[size - 1] = 0;
  return static_cast<DWORD>(room);
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR file) {
  std::filesystem::path real;
  if (!resolveIni(file, real)) return 0;
  std::lock_guard<std::mutex> g(profileLock());
  bool exists = false;
  const IniFile& ini = load(real, exists);
  if (section == nullptr) {
    std::vector<std::u16string> names;
    // Names come in file order, and a section that appears twice is listed twice.
    for (const auto& line : ini.lines)
      if (auto n = sectionName(line)) names.push_back(*n);
    return copyMulti(names, buffer, size);
  }
  if (key == nullptr) {
    std::vector<std::u16string> keys;
    auto [first, end] = sectionRange(ini, section);
    // The npos test covers a section that isn't there; the list is then empty.
    for (size_t i = first; first != std::u16string::npos && i < end; ++i) {
      std::u16string k, v;
      if (keyLine(ini.lines[i], k, v)) keys.push_back(k);
    }
    return copyMulti(keys, buffer, size);
  }
  auto value = valueOf(ini, section, key);
  // Quotes come off here, on reading a single value; GetPrivateProfileSectionW returns them as
  // they stand in the file.
  if (value) return copyValue(unquote(*value), buffer, size);
  std::u16string def = defaultValue == nullptr ? u"" : defaultValue;
  while (!def.empty() && def.back() == u' ') def.pop_back();
  // Set just when the default is used because there is no file; a missing key in an existing file
  // leaves the last error alone.
  if (!exists) SetLastError(ERROR_FILE_NOT_FOUND);
  return copyValue(def, buffer, size);
}

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                               DWORD size, LPCSTR file) {
  auto s = profileWide(section), k = profileWide(key), d = profileWide(defaultValue),
       f = profileWide(file);
  // Sized from the caller's byte count but not zero even for size 0: 10 bytes give 22 characters.
  // Cutting to the caller's size is left to narrowOut.
  std::u16string w(size_t(size) * 2 + 2, u'\0');
  DWORD n = GetPrivateProfileStringW(ptr(s), ptr(k), ptr(d), w.data(), DWORD(w.size()), ptr(f));
  bool multi = section == nullptr || key == nullptr;
  return narrowOut(w, multi ? n + 1 : n, buffer, size, multi);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR file) {
  WCHAR buf[64];
  if (section == nullptr || key == nullptr) return static_cast<UINT>(defaultValue);
  // A default of the single character 1 marks a missing key, so that a key with an empty value can
  // be told from it and reads as 0.
  DWORD n = GetPrivateProfileStringW(section, key, u"\x01", buf, 64, file);
  if (n == 1 && buf[0] == 1) return static_cast<UINT>(defaultValue);
  const WCHAR* p = buf;
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (*p == u'-' || *p == u'+') negative = *p++ == u'-';
  uint32_t v = 0;
  while (*p >= u'0' && *p <= u'9') v = v * 10 + uint32_t(*p++ - u'0');
  return negative ? 0u : v;  // a value below zero reads as zero
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR file) {
  std::filesystem::path real;
  if (section == nullptr || !resolveIni(file, real)) return 0;
  std::lock_guard<std::mutex> g(profileLock());
  bool exists = false;
  const IniFile& ini = load(real, exists);
  std::vector<std::u16string> lines;
  auto [first, end] = sectionRange(ini, section);
  for (size_t i = first; first != std::u16string::npos && i < end; ++i) {
    std::u16string k, v;
    if (!keyLine(ini.lines[i], k, v)) continue;
    // Rebuilt from the trimmed parts, so "a = 1" comes back as a=1; a line without an = is
    // returned without one.
    lines.push_back(ini.lines[i].find(u'=') == std::u16string::npos ? k : k + u"=" + v);
  }
  return copyMulti(lines, buffer, size);
}

DWORD GetPrivateProfileSectionA(LPCSTR section, LPSTR buffer, DWORD size, LPCSTR file) {
  auto s = profileWide(section), f = profileWide(file);
  std::u16string w(size_t(size) * 2 + 2, u'\0');
  DWORD n = GetPrivateProfileSectionW(ptr(s), w.data(), DWORD(w.size()), ptr(f));
  return narrowOut(w, n + 1, buffer, size, true);
}

// A null section makes GetPrivateProfileStringW list the section names.
DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR file) {
  return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, file);
}

namespace {

// Applies one change to the file: \p edit gets the lines and the section's range.
template <class Edit>
BOOL change(LPCWSTR section, LPCWSTR file, Edit edit) {
  std::filesystem::path real;
  if (section == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!resolveIni(file, real)) return FALSE;
  std::lock_guard<std::mutex> g(profileLock());
  bool exists = false;
  // A copy, not a reference: the edit must not alter the cached lines, which still describe the
  // file if the edit or the save fails.
  IniFile ini = load(real, exists);
  auto range = sectionRange(ini, section);
  // Deleting something that isn't there counts as success and leaves the file unwritten.
  if (!edit(ini, range)) return TRUE;  // nothing to change
  const bool saved = save(real, ini);
  // Done after a failed save too, because the file may already have been truncated.
  forget(real);
  return saved ? TRUE : FALSE;
}

// Index after the last key line of the section (before blank lines that end it).
size_t appendPoint(const IniFile& ini, size_t first, size_t end) {
  size_t at = end;
  while (at > first && trim(ini.lines[at - 1]).empty()) --at;
  return at;
}

}  // namespace

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  return change(section, file, [&](IniFile& ini, std::pair<size_t, size_t> range) {
    auto [first, end] = range;
    bool found = first != std::u16string::npos;
    if (key == nullptr) {  // the whole section goes
      if (!found) return false;
      // From the header, at first - 1, up to the next header, so comments and blank lines of the
      // section go as well.
      ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(first - 1),
                      ini.lines.begin() + std::ptrdiff_t(end));
      return true;
    }
    if (found) {
      for (size_t i = first; i < end; ++i) {
        std::u16string k, v;
        // Stops at the first match. If the key appears again further down, that line stays and
        // becomes the visible one after a delete.
        if (!keyLine(ini.lines[i], k, v) || !sameKey(k, key)) continue;
        if (value == nullptr) {
          ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(i));
        } else {
          // The whole line is replaced: the key takes the caller's spelling, and blanks around the
          // = are lost.
          ini.lines[i] = std::u16string(key) + u"=" + value;
        }
        return true;
      }
      if (value == nullptr) return false;
      ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(appendPoint(ini, first, end)),
                       std::u16string(key) + u"=" + value);
      return true;
    }
    if (value == nullptr) return false;
    // A new section goes to the end of the file; this is also how a file that doesn't exist yet
    // gets its first lines.
    ini.lines.push_back(u"[" + std::u16string(section) + u"]");
    ini.lines.push_back(std::u16string(key) + u"=" + value);
    return true;
  });
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  auto s = profileWide(section), k = profileWide(key), v = profileWide(value),
       f = profileWide(file);
  return WritePrivateProfileStringW(ptr(s), ptr(k), ptr(v), ptr(f));
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR file) {
  std::vector<std::u16string> entries;
  // The entries follow one another, each with its terminator, and an empty one ends the list. They
  // are stored as given, without a check for an =.
  for (LPCWSTR p = lines; p != nullptr && *p != 0; p += lstrlenW(p) + 1) entries.emplace_back(p);
  return change(section, file, [&](IniFile& ini, std::pair<size_t, size_t> range) {
    auto [first, end] = range;
    bool found = first != std::u16string::npos;
    // Null removes the section with its header, whereas an empty list leaves the header and clears
    // what is under it.
    if (lines == nullptr) {
      if (!found) return false;
      ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(first - 1),
                      ini.lines.begin() + std::ptrdiff_t(end));
      return true;
    }
    if (!found) {
      ini.lines.push_back(u"[" + std::u16string(section) + u"]");
      ini.lines.insert(ini.lines.end(), entries.begin(), entries.end());
      return true;
    }
    // Replaces the section's lines, comments included, but spares the blank lines that separate it
    // from the next header.
    size_t keep = appendPoint(ini, first, end);
    ini.lines.erase(ini.lines.begin() + std::ptrdiff_t(first),
                    ini.lines.begin() + std::ptrdiff_t(keep));
    ini.lines.insert(ini.lines.begin() + std::ptrdiff_t(first), entries.begin(), entries.end());
    return true;
  });
}

// Stores two hex digits for each byte and two for a checksum, the sum of the bytes modulo 256. The
// bytes 01 FF add up to 256, so the text is 01FF00.
BOOL WritePrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPCVOID data, UINT size,
                                LPCWSTR file) {
  if (data == nullptr) return WritePrivateProfileStringW(section, key, nullptr, file);
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string text;
  auto* bytes = static_cast<const BYTE*>(data);
  BYTE sum = 0;
  for (UINT i = 0; i < size; ++i) {
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 15];
    sum = static_cast<BYTE>(sum + bytes[i]);
  }
  text += kHex[sum >> 4];
  text += kHex[sum & 15];
  return WritePrivateProfileStringW(section, key, text.c_str(), file);
}

BOOL GetPrivateProfileStructW(LPCWSTR section, LPCWSTR key, LPVOID data, UINT size, LPCWSTR file) {
  std::filesystem::path real;
  if (section == nullptr || key == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!resolveIni(file, real)) return FALSE;
  std::optional<std::u16string> value;
  {
    std::lock_guard<std::mutex> g(profileLock());
    bool exists = false;
    // valueOf returns a copy, so the lock can go before the text is decoded.
    value = valueOf(load(real, exists), section, key);
  }
  if (!value) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Two digits per byte plus two for the checksum: a 2-byte structure must have exactly 6. The
  // loop below indexes the text without further checks and depends on this.
  if (value->size() != size_t(size) * 2 + 2) {
    SetLastError(ERROR_BAD_LENGTH);
    return FALSE;
  }
  auto hex = [](char16_t c) {
    return c >= u'0' && c <= u'9'   ? c - u'0'
           : c >= u'A' && c <= u'F' ? c - u'A' + 10
           : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                    : -1;
  };
  // One byte more than the structure, for the stored checksum at index size.
  std::vector<BYTE> bytes(size_t(size) + 1);
  for (size_t i = 0; i < bytes.size(); ++i) {
    int hi = hex((*value)[2 * i]), lo = hex((*value)[2 * i + 1]);
    if (hi < 0 || lo < 0) {
      SetLastError(ERROR_INVALID_DATA);
      return FALSE;
    }
    bytes[i] = static_cast<BYTE>(hi * 16 + lo);
  }
  BYTE sum = 0;
  for (UINT i = 0; i < size; ++i) sum = static_cast<BYTE>(sum + bytes[i]);
  if (sum != bytes[size]) {
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
  }
  // Copied after the digits and the checksum have been verified, so the caller's structure stays
  // untouched on failure.
  std::copy(bytes.begin(), bytes.begin() + size, static_cast<BYTE*>(data));
  return TRUE;
}
