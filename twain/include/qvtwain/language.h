// twain/include/qvtwain/language.h - language strings, resource images and help
// Texts are looked up by string id: first in the language file chosen by the user's
// language (a zlib-compressed INI beside the data source, inflated into a temporary file
// at attach), then in the English string table of the data source's own resources. The
// same language code finds the help file that CHtmlHelp opens through HTML Help.
#pragma once

#include "win/types.h"

#include <string>

class CDataSource;

/// The longest text GetString gives, terminator included.
inline constexpr int kStringChars = 260;

/// The language strings of one data source.
class LanguageFile {
 public:
  LanguageFile() = default;
  LanguageFile(const LanguageFile&) = delete;
  LanguageFile& operator=(const LanguageFile&) = delete;
  ~LanguageFile() { Unload(); }

  /// Chooses the language code and inflates its file. \returns 1 in every case.
  int Load(HMODULE module);
  /// Closes the kept handle, deletes the temporary file and forgets it.
  void Unload();
  /// Fills \p text (kStringChars characters) with string \p id; "\n" in a language text
  /// becomes CR LF. \returns the length; 0 (empty text) when the id is nowhere.
  int GetString(int id, LPWSTR text) const;
  int GetStringTo(int id, std::u16string& text) const;

  /// The language code, "EN?" without a language file; at most 16 characters.
  const std::u16string& Code() const { return m_code; }
  /// The inflated file in use, empty when there is none.
  const std::u16string& TempPath() const { return m_tempPath; }

 private:
  std::u16string m_tempPath;
  HANDLE m_handle = nullptr;  ///< keeps the temporary file, deleted on close
  HMODULE m_module = nullptr;
  std::u16string m_code = u"EN?";
};

/// Chooses and opens the language strings of \p source for \p module. \returns 1.
int LoadLanguageFile(HMODULE module, CDataSource& source);
/// The language strings of the session; empty texts without one.
int GetString(int id, LPWSTR text);
int GetStringTo(int id, std::u16string& text);
void UnloadLanguageFile();

/// An icon, cursor or bitmap (IMAGE_*) of the resource library, bound on first use;
/// null when it is missing.
HANDLE LoadResourceImage(LPCWSTR name, UINT type);
/// The OEM library's folder for the data source's files into \p buffer (MAX_PATH
/// characters). \returns 0 when the OEM library cannot be bound, else 1.
int GetAppPath(LPWSTR buffer);
/// The help file "<folder>locale\*<code>.chm" beside \p module, then with code "EN?";
/// empty when there is none.
std::u16string FindLocalizedChm(HMODULE module, const std::u16string& code);

/// HTML Help on one help file. Empty (showing does nothing) when the file does not exist.
class CHtmlHelp {
 public:
  explicit CHtmlHelp(const std::u16string& path);
  CHtmlHelp(const CHtmlHelp&) = delete;
  CHtmlHelp& operator=(const CHtmlHelp&) = delete;
  ~CHtmlHelp();

  /// Opens \p topic ("::/page.htm") of the help file. \returns the help window or null.
  HWND ShowTopic(HWND window, const std::u16string& topic);
  /// HtmlHelpW itself; null when HTML Help is not bound.
  HWND HtmlHelp(HWND window, LPCWSTR file, UINT command, DWORD_PTR data);

  const std::u16string& Path() const { return m_path; }
  bool Bound() const { return m_htmlHelp != nullptr; }

 private:
  using HtmlHelpProc = HWND (*)(HWND, LPCWSTR, UINT, DWORD_PTR);
  std::u16string m_path;
  HMODULE m_library = nullptr;
  HtmlHelpProc m_htmlHelp = nullptr;
  DWORD_PTR m_cookie = 0;
  bool m_initialized = false;
};

/// The session's CHtmlHelp, made for its localized help file on first use.
CHtmlHelp& SessionHtmlHelp(CDataSource& source);
/// Opens the Settings help topic when the session has a CHtmlHelp.
void ShowSettingsHelp(HWND window);
