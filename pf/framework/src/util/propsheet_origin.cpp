// pf/framework/src/util/propsheet_origin.cpp - from which window a property sheet came
// The printing-defaults sheet is recognised by its title: the system's print UI library
// gives the text in the user's language, two built-in texts stand behind it.

#include "qvpf/environment.h"

#include "win/error.h"
#include "win/file.h"
#include "win/module.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/system.h"
#include "win/user.h"

#include <cstdio>
#include <vector>

namespace Qvpf {
namespace {

// Works out from which window a property sheet was opened and returns that as a small number.
// ClassifyPropSheetOrigin is the entry: before XP it corrects the caller's kind by looking at the
// module behind the owner window, and for kind 1 it lets MatchOwnerTitle decide by the window
// title. That title is searched first for the text LoadPrintingTitleText takes from the system's
// resources, then for the built-in titles. TitleHoldsText keeps a driver name that contains the
// same words from causing a false match.
constexpr int kTitleChars = 260;
constexpr UINT kPrintingDefaultsId = 18026;     // in printui.dll and its fallback MUI files
constexpr UINT kPrintingDefaultsFmtId = 15382;  // "%s" and the text, in the MUI file
constexpr const char16_t* kBuiltinTitles[] = {u"\u6a19\u6e96\u306e\u8a2d\u5b9a",
                                              u"Printing Defaults"};

bool IsXpOrLater() {
  static const bool answer = IsOSVersionAtLeast(5, 1);  // computed once, thread-safe
  return answer;
}

std::u16string WindowTitle(HWND w) {
  WCHAR buf[kTitleChars] = {};
  GetWindowTextW(w, buf, kTitleChars);
  return buf;
}

std::u16string Directory(UINT (*query)(LPWSTR, UINT)) {
  WCHAR buf[MAX_PATH] = {};
  const UINT n = query(buf, MAX_PATH);
  // A return of MAX_PATH or more means the buffer was too small and holds no usable path, so the
  // result is then empty.
  return n > 0 && n < MAX_PATH ? std::u16string(buf, n) : std::u16string();
}

// The language id of "MultiUILanguageID" (hexadecimal text), when the value is there.
bool ReadMultiUiLanguage(DWORD* language) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  WCHAR buf[261] = {};
  DWORD size = 520;  // the last unit stays a terminator
  DWORD type = 0;
  const LSTATUS status = RegQueryValueExW(key, u"MultiUILanguageID", nullptr, &type,
                                          reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) return false;
  DWORD value = 0;
  // Reading stops at the first unit that is not a hexadecimal digit: "0411" gives 0x411, and an
  // empty text gives 0.
  for (const WCHAR* p = buf; *p != u'\0'; ++p) {
    int d = -1;
    if (*p >= u'0' && *p <= u'9') d = *p - u'0';
    if (*p >= u'a' && *p <= u'f') d = *p - u'a' + 10;
    if (*p >= u'A' && *p <= u'F') d = *p - u'A' + 10;
    if (d < 0) break;
    value = value * 16 + static_cast<DWORD>(d);
  }
  *language = value;
  return true;
}

// The first of the user's preferred UI languages, asked of Kernel32 by name.
std::u16string FirstUiLanguage() {
  using Fn = BOOL (*)(DWORD, PULONG, PZZWSTR, PULONG);
  HMODULE kernel = LoadLibraryW(u"Kernel32.dll");
  if (kernel == nullptr) return {};
  std::u16string first;
  ULONG count = 0, chars = 0;
  // The function is looked up at run time because Windows versions before Vista do not export it.
  // The call without a buffer yields the length needed.
  if (auto fn = reinterpret_cast<Fn>(GetProcAddress(kernel, "GetUserPreferredUILanguages"));
      fn != nullptr && fn(MUI_LANGUAGE_NAME, &count, nullptr, &chars) && chars > 0) {
    std::vector<WCHAR> list(chars + 1, u'\0');
    // The list is a run of terminated strings, so assigning from its start takes just the first
    // language.
    if (fn(MUI_LANGUAGE_NAME, &count, list.data(), &chars)) first = list.data();
  }
  FreeLibrary(kernel);
  return first;
}

}  // namespace

// When the driver name itself contains the text, the match at pos may be part of that name, so a
// second occurrence after it is required. With the driver "Printing Defaults A", the title
// "Printing Defaults A" fails and "Printing Defaults A Printing Defaults" passes.
bool TitleHoldsText(const std::u16string& title, const std::u16string& text,
                    const std::u16string& driverName, size_t pos) {
  if (driverName.find(text) == std::u16string::npos) return true;
  return title.find(text, pos + text.size()) != std::u16string::npos;
}

// Picks the resource file in one of three ways: the MUI fallback folder when a language id is in
// the registry, printui.dll itself for version kinds 1 to 3, and the MUI file in the user's
// language folder for later kinds. *text stays empty on failure.
bool LoadPrintingTitleText(std::u16string* text) {
  if (text == nullptr) return false;
  text->clear();
  std::u16string folder, file;
  UINT id = kPrintingDefaultsId;
  if (DWORD language = 0; ReadMultiUiLanguage(&language)) {
    char hex[16];
    // Padded to four digits because the folder is named that way: 0x411 gives "0411".
    std::snprintf(hex, sizeof(hex), "%04x", static_cast<unsigned>(language));
    folder = Directory(GetWindowsDirectoryW) + u"\\MUI\\Fallback\\";
    for (const char* p = hex; *p != '\0'; ++p) folder += static_cast<char16_t>(*p);
    folder += u"\\";
    file = u"printui.dll.mui";
  } else {
    const int kind = GetWindowsVersionKind();
    if (kind == 0) return false;
    if (kind <= 3) {
      file = Directory(GetSystemDirectoryW) + u"\\printui.dll";
    } else {
      const std::u16string language = FirstUiLanguage();
      if (language.empty()) return false;
      folder = Directory(GetSystemDirectoryW) + u"\\" + language + u"\\";
      file = u"printui.dll.mui";
      id = kPrintingDefaultsFmtId;
    }
  }
  const std::u16string path = folder + file;
  if (path.size() >= 520) return false;
  HMODULE lib = LoadLibraryW(path.c_str());
  if (lib == nullptr) return false;
  WCHAR buf[kTitleChars] = {};
  const int n = LoadStringW(lib, id, buf, kTitleChars);
  FreeLibrary(lib);
  if (n <= 0) return false;
  std::u16string s(buf, static_cast<size_t>(n));
  // Three units go with the placeholder, "%s" and one separator: "%s Printing Defaults" and
  // "Printing Defaults %s" both leave "Printing Defaults".
  if (id == kPrintingDefaultsFmtId) {
    // The format holds the printer name as "%s" before or after the text.
    if (s.rfind(u'%') == 0) {
      s = s.size() > 3 ? s.substr(3) : std::u16string();
    } else {
      s = s.size() >= 3 ? s.substr(0, s.size() - 3) : std::u16string();
    }
  }
  *text = s;
  return true;
}

// Climbs to the topmost parent and compares the file name of the module that window belongs to,
// with folder and extension cut off.
bool IsShellOwnedWindow(HWND owner) {
  if (owner == nullptr) return false;
  HWND top = owner;
  while (HWND parent = GetParent(top)) top = parent;
  auto instance = reinterpret_cast<HMODULE>(GetWindowLongPtrW(top, GWLP_HINSTANCE));
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileNameW(instance, path, MAX_PATH) == 0) return false;
  std::u16string name(path);
  if (size_t slash = name.find_last_of(u"\\/"); slash != std::u16string::npos)
    name.erase(0, slash + 1);
  if (size_t dot = name.rfind(u'.'); dot != std::u16string::npos) name.erase(dot);
  return name == u"SHELL32";
}

bool MatchOwnerTitle(HWND owner, const std::u16string& driverName, int* detail) {
  int ignored = 0;
  if (detail == nullptr) detail = &ignored;
  std::u16string title;
  // Ends with the title of the window just below the topmost one. For A inside B inside C that is
  // B's title; an owner without a parent leaves the title empty.
  for (HWND w = owner; w != nullptr;) {
    HWND parent = GetParent(w);
    if (parent == nullptr) break;
    title = WindowTitle(w);
    w = parent;
  }
  std::u16string text;
  // An empty text must be excluded, since find would report it at position 0 of any title.
  if (LoadPrintingTitleText(&text) && !text.empty()) {
    const size_t pos = title.find(text);
    if (pos != std::u16string::npos && TitleHoldsText(title, text, driverName, pos)) {
      *detail = 3;
      return true;
    }
  }
  for (const char16_t* builtin : kBuiltinTitles) {
    const std::u16string b(builtin);
    const size_t pos = title.find(b);
    if (pos != std::u16string::npos && TitleHoldsText(title, b, driverName, pos)) {
      *detail = 2;
      return true;
    }
  }
  *detail = 1;
  return false;
}

// Returns 0 for kind 0, 1 or 2 for kind 1 with or without a title match, 3 to 5 for kinds 2 to 4,
// and 10 for other kinds. *detail stays 0 unless the title was examined; then it is 3 for the
// system's text, 2 for a built-in one and 1 for no match.
int ClassifyPropSheetOrigin(HWND owner, const std::u16string& driverName, int kind, int* detail) {
  int ignored = 0;
  if (detail == nullptr) detail = &ignored;
  *detail = 0;
  // Here the window overrides the caller: an owner outside the shell makes it kind 2, and a shell
  // owner turns kind 2 into kind 1.
  if (!IsXpOrLater()) {
    if (!IsShellOwnedWindow(owner)) {
      kind = 2;
    } else if (kind == 2) {
      kind = 1;
    }
  }
  switch (kind) {
    case 0: return 0;
    case 1: return MatchOwnerTitle(owner, driverName, detail) ? 1 : 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
  }
  return 10;
}

}  // namespace Qvpf
