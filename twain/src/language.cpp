// twain/src/language.cpp - language file, strings by id, resource images and HTML Help
// A language file is outside data: a stream that does not inflate to its end gives the
// English texts, and a value is read into a bounded buffer only.

#include "qvtwain/language.h"

#include "qvtwain/data_source.h"
#include "win/error.h"
#include "win/file.h"
#include "win/handle.h"
#include "win/htmlhelp.h"
#include "win/module.h"
#include "win/profile.h"
#include "win/resource.h"
#include "win/system.h"

#include <zlib.h>

#include <cstdio>

namespace language_detail {

// Texts come from a compressed file in the module's locale folder: Load picks it by the user's
// language, inflates it into a temporary file and keeps a handle on that, and GetString looks ids
// up there as profile entries. An id that yields no text there falls back to the string table of
// the module given to Load. The GetString and GetStringTo outside the class forward to the current
// session and give an empty text without one. The code chosen by Load also selects the help file
// that CHtmlHelp opens.
constexpr DWORD kChunk = 1024;
// inflateInit_ compares the first character of this version and the size of z_stream with its own
// and refuses a mismatch.
constexpr char kZlibInterfaceVersion[] = "1.2.3";
constexpr char16_t kEnglishCode[] = u"EN?";
constexpr size_t kMaxCodeChars = 16;

char16_t upperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

bool sameIgnoringCase(const std::u16string& a, const char16_t* b) {
  std::u16string_view v(b);
  if (a.size() != v.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(v[i])) return false;
  return true;
}

// The user's language as a code whose third character matches any sublanguage, except
// the two Chinese scripts, which differ in the third character.
std::u16string userLanguageCode() {
  WCHAR name[16] = {};
  // An abbreviation such as ENU becomes "EN?", and the question mark then works as a file name
  // wildcard. A failure gives an empty code, which sends Load straight to the English pattern.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, name, 16) == 0) return {};
  std::u16string code(name);
  if (code.size() > 3) code.resize(3);
  if (code.size() == 3 && !sameIgnoringCase(code, u"CHS") && !sameIgnoringCase(code, u"CHT"))
    code[2] = u'?';
  return code;
}

// The first file that \p pattern finds, with the folder of the pattern; empty for none.
std::u16string firstMatch(const std::u16string& folder, const std::u16string& pattern) {
  WIN32_FIND_DATAW data{};
  // With several matches the file system's order decides. Folders are skipped, and the search
  // handle is closed on the path with a match and on the one without.
  HANDLE search = FindFirstFileW((folder + pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return {};
  std::u16string found;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      found = folder + data.cFileName;
      break;
    }
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return found;
}

// A short write counts as a failure; zero bytes succeed without a call, which inflateFile needs
// when a round gives no output.
bool writeAll(HANDLE file, const Bytef* data, DWORD bytes) {
  DWORD written = 0;
  return bytes == 0 || (WriteFile(file, data, bytes, &written, nullptr) && written == bytes);
}

// Inflates \p source into \p target chunk by chunk. \returns false for a stream that is
// damaged or ends early, or when a chunk cannot be read or written.
bool inflateFile(HANDLE source, HANDLE target) {
  // The zeroed structure makes zlib use its own allocators and start without input.
  z_stream z{};
  if (inflateInit_(&z, kZlibInterfaceVersion, static_cast<int>(sizeof z)) != Z_OK) return false;
  Bytef in[kChunk], out[kChunk];
  bool good = true;
  int status = Z_OK;
  // The loop ends well only at Z_STREAM_END, so a file that runs out before it is reported as bad
  // even if all its chunks inflated. Bytes after the end of the stream are ignored.
  while (good && status != Z_STREAM_END) {
    DWORD got = 0;
    if (!ReadFile(source, in, kChunk, &got, nullptr) || got == 0) {
      good = false;  // unreadable, or the stream is cut short
      break;
    }
    z.next_in = in;
    z.avail_in = got;
    // One input chunk can inflate to far more than kChunk bytes, so the output buffer is emptied
    // until inflate leaves room in it. If the output fills exactly as the input ends, one more
    // round follows that writes nothing.
    do {
      z.next_out = out;
      z.avail_out = kChunk;
      status = inflate(&z, Z_NO_FLUSH);
      // Z_BUF_ERROR only says that this chunk gave no more output.
      if (status == Z_BUF_ERROR && z.avail_in == 0) status = Z_OK;
      if (status != Z_OK && status != Z_STREAM_END) {
        good = false;
        break;
      }
      if (!writeAll(target, out, kChunk - z.avail_out)) {
        good = false;
        break;
      }
    } while (z.avail_out == 0 && status != Z_STREAM_END);
  }
  inflateEnd(&z);
  return good;
}

}  // namespace language_detail

using namespace language_detail;

// Returns 1 on each path, so the result does not tell whether a language file was found.
// m_tempPath tells that: it is set only after a complete inflate, and while it is empty GetString
// uses the module's string table.
int LanguageFile::Load(HMODULE module) {
  Unload();
  m_module = module;
  const std::u16string folder = ModuleFolder(module) + u"locale\\";
  const std::u16string base = ModuleBaseName(module) + u".";
  m_code = userLanguageCode();
  std::u16string file = m_code.empty() ? std::u16string() : firstMatch(folder, base + m_code);
  // The code changes together with the pattern, so that the help file is later looked up in the
  // language in use here.
  if (file.empty()) {
    m_code = kEnglishCode;
    file = firstMatch(folder, base + m_code);
  }
  if (m_code.size() > kMaxCodeChars) m_code.resize(kMaxCodeChars);
  if (file.empty()) return 1;

  WCHAR tempFolder[MAX_PATH] = {};
  WCHAR temp[MAX_PATH] = {};
  DWORD n = GetTempPathW(MAX_PATH, tempFolder);
  if (n == 0 || n >= MAX_PATH || GetTempFileNameW(tempFolder, u"AIO", 0, temp) == 0) return 1;

  bool good = false;
  HANDLE source = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE target = CreateFileW(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (source != INVALID_HANDLE_VALUE && target != INVALID_HANDLE_VALUE)
    good = inflateFile(source, target);
  // Both handles must be closed before the reopening below, because the target was opened without
  // sharing.
  if (source != INVALID_HANDLE_VALUE) CloseHandle(source);
  if (target != INVALID_HANDLE_VALUE) CloseHandle(target);

  // The reopened handle deletes the file when it closes, at the latest when the process ends.
  HANDLE kept = CreateFileW(
      temp, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (kept == INVALID_HANDLE_VALUE) {
    DeleteFileW(temp);
    return 1;
  }
  // The handle is kept even after a failed inflate, so that Unload still removes the temporary
  // file.
  m_handle = kept;
  if (good) m_tempPath = temp;
  return 1;
}

void LanguageFile::Unload() {
  if (m_handle != nullptr) CloseHandle(m_handle);
  m_handle = nullptr;
  if (!m_tempPath.empty()) DeleteFileW(m_tempPath.c_str());
  m_tempPath.clear();
}

// The buffer must hold kStringChars characters. A missing or empty entry in the language file
// counts as not found and falls through to LoadStringW; with no text at all the buffer is empty
// and the result 0.
int LanguageFile::GetString(int id, LPWSTR text) const {
  text[0] = 0;
  if (!m_tempPath.empty()) {
    char key[16];
    std::snprintf(key, sizeof key, "%d", id);
    WCHAR wideKey[16] = {};
    for (int i = 0; key[i] != 0; ++i) wideKey[i] = static_cast<WCHAR>(key[i]);
    DWORD n =
        GetPrivateProfileStringW(u"Resource", wideKey, u"", text, kStringChars, m_tempPath.c_str());
    if (n > 0) {
      // Two characters stand for a line break; CR LF takes their place.
      for (DWORD i = 0; i + 1 < n; ++i) {
        if (text[i] == u'\\' && text[i + 1] == u'n') {
          text[i] = u'\r';
          text[i + 1] = u'\n';
          ++i;
        }
      }
      return static_cast<int>(n);
    }
  }
  if (m_module == nullptr) return 0;
  int n = LoadStringW(m_module, static_cast<UINT>(id), text, kStringChars);
  if (n <= 0) {
    text[0] = 0;
    return 0;
  }
  return n;
}

int LanguageFile::GetStringTo(int id, std::u16string& text) const {
  WCHAR buffer[kStringChars] = {};
  int n = GetString(id, buffer);
  text.assign(buffer, static_cast<size_t>(n));
  return n;
}

int LoadLanguageFile(HMODULE module, CDataSource& source) { return source.language.Load(module); }

int GetString(int id, LPWSTR text) {
  CDataSource* ds = TheDataSource();
  if (ds == nullptr) {
    text[0] = 0;
    return 0;
  }
  return ds->language.GetString(id, text);
}

int GetStringTo(int id, std::u16string& text) {
  CDataSource* ds = TheDataSource();
  if (ds == nullptr) {
    text.clear();
    return 0;
  }
  return ds->language.GetStringTo(id, text);
}

void UnloadLanguageFile() {
  if (CDataSource* ds = TheDataSource()) ds->language.Unload();
}

// The image is loaded as shared, so the system owns it and the caller must not destroy it.
HANDLE LoadResourceImage(LPCWSTR name, UINT type) {
  CDataSource* ds = TheDataSource();
  if (ds == nullptr) return nullptr;
  HMODULE library = ds->resource.Instance();
  if (library == nullptr) return nullptr;
  return LoadImageW(library, name, type, 0, 0, LR_SHARED | LR_VGACOLOR | LR_DEFAULTSIZE);
}

// The buffer must hold MAX_PATH characters. The OEM library is bound just for this call, and a
// Load result other than 0 means failure and leaves the buffer empty.
int GetAppPath(LPWSTR buffer) {
  buffer[0] = 0;
  CDataSource* ds = TheDataSource();
  if (ds == nullptr || ds->oem.Load(ds->hModule) != 0) return 0;
  ds->oem.GetAppPath(buffer, MAX_PATH);
  ds->oem.Unload();
  return 1;
}

std::u16string FindLocalizedChm(HMODULE module, const std::u16string& code) {
  const std::u16string folder = ModuleFolder(module) + u"locale\\";
  // The leading star accepts whatever base name the help file has; only its ending must match the
  // code.
  std::u16string found = firstMatch(folder, u"*" + code + u".chm");
  if (found.empty() && code != kEnglishCode)
    found = firstMatch(folder, u"*" + std::u16string(kEnglishCode) + u".chm");
  return found;
}

// An object without a usable help file is valid: its path stays empty and HtmlHelp returns null.
// The path is kept even when the control cannot be loaded, so a path alone does not promise that
// help opens.
CHtmlHelp::CHtmlHelp(const std::u16string& path) {
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return;
  m_path = path;
  m_library = LoadLibraryW(u"HHCtrl.ocx");
  if (m_library == nullptr) return;
  m_htmlHelp = reinterpret_cast<HtmlHelpProc>(GetProcAddress(m_library, "HtmlHelpW"));
  if (m_htmlHelp == nullptr) return;
  // The control writes a cookie here that the destructor has to hand back.
  m_htmlHelp(nullptr, nullptr, HH_INITIALIZE, reinterpret_cast<DWORD_PTR>(&m_cookie));
  m_initialized = true;
}

CHtmlHelp::~CHtmlHelp() {
  // The order matters: the help windows close first, then the control is uninitialized, and only
  // then may its library go, since the calls run code inside it.
  if (m_initialized) {
    m_htmlHelp(nullptr, nullptr, HH_CLOSE_ALL, 0);
    m_htmlHelp(nullptr, nullptr, HH_UNINITIALIZE, m_cookie);
  }
  if (m_library != nullptr) FreeLibrary(m_library);
}

HWND CHtmlHelp::HtmlHelp(HWND window, LPCWSTR file, UINT command, DWORD_PTR data) {
  return m_htmlHelp != nullptr ? m_htmlHelp(window, file, command, data) : nullptr;
}

// The topic is appended to the path, so it must bring its own separator, as in
// "::/html\\scan_settings_tool.htm".
HWND CHtmlHelp::ShowTopic(HWND window, const std::u16string& topic) {
  return HtmlHelp(window, (m_path + topic).c_str(), HH_DISPLAY_TOPIC, 0);
}

// Creates the object at the first call and stores it in the session. Its file is chosen by the
// language code of that moment; a later Load does not change it.
CHtmlHelp& SessionHtmlHelp(CDataSource& source) {
  if (source.htmlHelp == nullptr)
    source.htmlHelp = new CHtmlHelp(FindLocalizedChm(source.hModule, source.language.Code()));
  return *source.htmlHelp;
}

void ShowSettingsHelp(HWND window) {
  CDataSource* ds = TheDataSource();
  if (ds != nullptr && ds->htmlHelp != nullptr)
    ds->htmlHelp->ShowTopic(window, u"::/html\\scan_settings_tool.htm");
}
