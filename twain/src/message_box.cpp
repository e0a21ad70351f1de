// twain/src/message_box.cpp - question, information, warning and error
// messages, and the record, text and Show Me How action of the device error
// dialog 120

#include "qvtwain/message_box.h"

#include "qvtwain/data_source.h"
#include "qvtwain/ds_dialogs.h"
#include "qvtwain/ds_text.h"
#include "qvtwain/language.h"
#include "qvtwain/trace.h"
#include "win/error.h"
#include "win/htmlhelp.h"
#include "win/registry.h"
#include "win/resource.h"
#include "win/user.h"

#include <cstdio>

namespace messagebox_detail {

// Set and restored only by CMessageShowing. The question, information, warning and error functions
// test it first and give a fixed answer when it is set, so a second box does not open over the
// first.
bool g_showing = false;

struct GuidePage {
  int messageId;
  WORD helpCode;
  const char16_t* page;
};

// Searched both ways: DeviceErrorGuidePage looks up the message id, ShowMeHow the help code. Both
// columns must therefore stay free of duplicates.
constexpr GuidePage kGuidePages[] = {
    {60201, 6003, u"ug_trble_scndrvu.htm"},  // power off or not connected
    {60202, 6008, u"ug_jam_adf.htm"},        // document jam
    {60203, 6011, u"ug_ab_adf.htm"},         // feeder cover open
};

// For these two questions the second button is the default, so pressing Enter does not confirm the
// first one by accident.
constexpr int kFavoriteDelete = 60401, kFavoriteOverwrite = 60402;
constexpr int kGuideNotOpened = 60301;
// Counts characters with the terminator, so the longest path that can be read has 259.
constexpr DWORD kGuidePathChars = 260;

std::u16string stringOf(const CDataSource* source, int id) {
  std::u16string text;
  if (source != nullptr)
    source->language.GetStringTo(id, text);
  else
    GetStringTo(id, text);
  return text;
}

// Without a source the caption is an empty string, not a null pointer, for which MessageBoxW would
// show its own default title.
std::u16string captionOf(const CDataSource* source) {
  return source != nullptr ? source->DialogTitle : std::u16string();
}

// One box: the flag is set before it opens and cleared after its log entry.
int showBox(HWND owner, const std::u16string& text, CDataSource* source, UINT style,
            const char* name) {
  CMessageShowing showing;
  int result = MessageBoxW(owner, text.c_str(), captionOf(source).c_str(), style);
  TraceError("%s: %s [%d]\n", name, WideToAnsi(text).c_str(), result);
  LogParametersW(source, nullptr, name, text);
  return result;
}

}  // namespace messagebox_detail

using namespace messagebox_detail;

bool MessageShowing() { return g_showing; }

// The earlier value is kept so that guards can nest: an inner guard created while the flag is true
// puts back true, and only the outermost one returns it to false.
CMessageShowing::CMessageShowing() : m_previous(g_showing) { g_showing = true; }
CMessageShowing::~CMessageShowing() { g_showing = m_previous; }

// A nested question or warning answers No: 1 (IDOK) is neither Yes nor No, and
// callers that go on unless the answer is IDNO would act unasked.
int QuestionMessageBox(HWND owner, int stringId, CDataSource* source, UINT buttons) {
  if (g_showing) return IDNO;
  UINT style = buttons | MB_SYSTEMMODAL | MB_ICONQUESTION;
  if (stringId == kFavoriteDelete || stringId == kFavoriteOverwrite) style |= MB_DEFBUTTON2;
  return showBox(owner, stringOf(source, stringId), source, style, "QuestionMessageBox");
}

int InformationMessageBox(HWND owner, LPCWSTR text, CDataSource* source) {
  if (g_showing) return IDOK;
  return showBox(owner, text != nullptr ? text : u"", source,
                 MB_OK | MB_SYSTEMMODAL | MB_ICONINFORMATION, "InformationMessageBox");
}

int InformationMessageBoxById(HWND owner, int stringId, CDataSource* source) {
  // Tested here as well as in the function called below, so no string is looked up for a box that
  // will not open.
  if (g_showing) return IDOK;
  return InformationMessageBox(owner, stringOf(source, stringId).c_str(), source);
}

int WarningMessageBox(HWND owner, LPCWSTR text, CDataSource* source) {
  if (g_showing) return IDNO;
  return showBox(owner, text != nullptr ? text : u"", source,
                 MB_YESNO | MB_SYSTEMMODAL | MB_ICONWARNING, "WarningMessageBox");
}

// A device error with a page in the user guide is dialog 120, owned by the main dialog.
int ErrorMessageBox(HWND owner, int stringId, CDataSource* source) {
  // The nested error is dropped without a log entry, and the caller gets the answer of an
  // acknowledged box.
  if (g_showing) return IDOK;
  const std::u16string text = stringOf(source, stringId);
  // The null test must come first because DeviceErrorDialogDue needs a source.
  if (source == nullptr || !DeviceErrorDialogDue(*source, stringId))
    return showBox(owner, text, source, MB_SYSTEMMODAL | MB_ICONERROR, "ErrorMessageBox");
  // This path does not go through showBox, so it needs its own guard and its own log entry.
  CMessageShowing showing;
  // The record only borrows the text and the source's title. Both outlive it here, since
  // DialogBoxParamW returns only after the dialog has closed.
  DeviceErrorRecord record = MakeDeviceErrorRecord(*source, text.c_str(), stringId);
  auto result = static_cast<int>(
      DialogBoxParamW(source->hModule, MAKEINTRESOURCEW(dsdlg::kDeviceErrorDialog),
                      record.hwndOwner, DeviceErrorDialogProc, reinterpret_cast<LPARAM>(&record)));
  TraceError("%s: %s [%d]\n", "ErrorMessageBox", WideToAnsi(text).c_str(), result);
  LogParametersW(source, nullptr, "ErrorMessageBox", text);
  return result;
}

// On false the two outputs are left untouched, so callers give them start values.
bool DeviceErrorGuidePage(int messageId, WORD& helpCode, const char16_t*& page) {
  for (const auto& g : kGuidePages) {
    if (g.messageId != messageId) continue;
    helpCode = g.helpCode;
    page = g.page;
    return true;
  }
  return false;
}

// A true result can still come with an empty path; DeviceErrorDialogDue tests for that separately.
bool ReadGuidePath(const CDataSource& source, std::u16string& path) {
  path.clear();
  HKEY key = nullptr;
  // Under WOW64 a 32-bit process would otherwise be redirected to the 32-bit view of the registry.
  REGSAM access = KEY_READ | (IsWow64() ? KEY_WOW64_64KEY : 0);
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, source.guidePath.c_str(), 0, access, &key) != ERROR_SUCCESS)
    return false;
  WCHAR buffer[kGuidePathChars] = {};
  // The size is in bytes, 520 for 260 characters. A longer value makes the query fail, and the
  // function returns false.
  DWORD type = 0, size = sizeof buffer;
  LSTATUS rc =
      RegQueryValueExW(key, u"GUIDEPATH", nullptr, &type, reinterpret_cast<LPBYTE>(buffer), &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  // The value must carry its terminator within what was read.
  const DWORD chars = size / sizeof(WCHAR);
  // Two letters with a terminator give 6 bytes, 3 characters and n = 2, which is accepted. Without
  // the terminator there are 2 characters, n reaches 2 and the value is refused, as is one of zero
  // bytes.
  DWORD n = 0;
  while (n < chars && buffer[n] != 0) ++n;
  if (n == chars) return false;
  path.assign(buffer, n);
  return true;
}

// The registry is read only for a message that has a page. If either part is absent,
// ErrorMessageBox falls back to the plain box.
bool DeviceErrorDialogDue(const CDataSource& source, int messageId) {
  WORD code = 0;
  const char16_t* page = nullptr;
  std::u16string guide;
  return DeviceErrorGuidePage(messageId, code, page) && ReadGuidePath(source, guide) &&
         !guide.empty();
}

DeviceErrorRecord MakeDeviceErrorRecord(CDataSource& source, LPCWSTR text, int messageId) {
  WORD code = 0;
  const char16_t* page = nullptr;
  DeviceErrorGuidePage(messageId, code, page);
  DeviceErrorRecord r{};
  r.cbSize = kDeviceErrorRecordSize;
  r.hwndOwner = source.hMainDlg;
  r.hInstance = source.hModule;
  r.lpszText = text;
  r.lpszCaption = source.DialogTitle.c_str();
  r.dwStyle = MB_SYSTEMMODAL | MB_ICONERROR;
  // The help context goes in the high word and the help code in the low word, for example 6008 for
  // a jam. DeviceErrorText and ShowMeHow take them apart again.
  r.dwContextHelpId = (static_cast<DWORD_PTR>(kDeviceErrorHelpContext) << 16) | code;
  return r;
}

std::u16string DeviceErrorText(const DeviceErrorRecord& record) {
  // Each word has at most five digits, so the line needs no more than 15 characters with its
  // terminator.
  char line[32];
  std::snprintf(line, sizeof line, "\n[%04d:%04d]", HIWORD(record.dwContextHelpId),
                LOWORD(record.dwContextHelpId));
  return std::u16string(record.lpszText != nullptr ? record.lpszText : u"") + AnsiToWide(line);
}

bool ShowMeHow(HWND dialog, CDataSource& source, DWORD_PTR contextHelpId) {
  const char16_t* page = nullptr;
  for (const auto& g : kGuidePages)
    if (g.helpCode == LOWORD(contextHelpId)) page = g.page;
  std::u16string guide;
  HWND help = nullptr;
  if (page != nullptr && ReadGuidePath(source, guide)) {
    // HTML Help expects the file, then "::/", then the topic, as in guide.chm::/ug_jam_adf.htm.
    std::u16string address = guide + u"::/" + page;
    TraceInfo(" Show Me How 'HELP' is %s\n", WideToAnsi(address).c_str());
    help = SessionHtmlHelp(source).HtmlHelp(dialog, address.c_str(), HH_DISPLAY_TOPIC, 0);
  }
  if (help != nullptr) return true;
  // Calls MessageBoxW directly because the flag is still set while the device error dialog is
  // open, and ErrorMessageBox would return without showing anything.
  MessageBoxW(dialog, stringOf(&source, kGuideNotOpened).c_str(), source.DialogTitle.c_str(),
              MB_ICONERROR);
  return false;
}
