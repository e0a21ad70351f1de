// twain/include/qvtwain/message_box.h - the data source's messages
// Every message goes through one of four functions: the text by string id or as text,
// DialogTitle as caption, system-modal, with the error trace and a log entry with the
// settings dump. Messages never stack: a request while one is showing answers at once.
// Device errors with a page in the user guide get dialog 120 with its Show Me How button.
#pragma once

#include "win/types.h"

#include <string>

class CDataSource;

/// A question (MB_YESNO or other \p buttons; the favourite questions 60401 and 60402
/// default to the second button). \returns the button; IDNO while another message shows.
int QuestionMessageBox(HWND owner, int stringId, CDataSource* source, UINT buttons);
/// An information box with an OK button. \returns the button; 1 while another message shows.
int InformationMessageBox(HWND owner, LPCWSTR text, CDataSource* source);
int InformationMessageBoxById(HWND owner, int stringId, CDataSource* source);
/// A Yes / No warning. \returns the button; IDNO while another message shows.
int WarningMessageBox(HWND owner, LPCWSTR text, CDataSource* source);
/// The error message \p stringId. \returns the button; 1 while another message shows.
int ErrorMessageBox(HWND owner, int stringId, CDataSource* source);
/// Whether a message box or the device error dialog is open.
bool MessageShowing();

/// Marks a message as showing while it lives (a message box, dialog 120); the flag
/// returns to what it was when it ends.
class CMessageShowing {
 public:
  CMessageShowing();
  ~CMessageShowing();
  CMessageShowing(const CMessageShowing&) = delete;
  CMessageShowing& operator=(const CMessageShowing&) = delete;

 private:
  bool m_previous;
};

/// The record dialog 120 is given, laid out like MSGBOXPARAMSW of the 32-bit platform.
struct DeviceErrorRecord {
  UINT cbSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpszText;
  LPCWSTR lpszCaption;
  DWORD dwStyle;
  LPCWSTR lpszIcon;
  DWORD_PTR dwContextHelpId;  ///< 1000 in the high word, the help code in the low word
  void* lpfnMsgBoxCallback;
  DWORD dwLanguageId;
};
#if defined(__i386__)
static_assert(sizeof(DeviceErrorRecord) == 40);
#endif

inline constexpr UINT kDeviceErrorRecordSize = 40;
inline constexpr WORD kDeviceErrorHelpContext = 1000;

/// The help code and guide page of a device error (60201, 60202, 60203). \returns false
/// for another message.
bool DeviceErrorGuidePage(int messageId, WORD& helpCode, const char16_t*& page);
/// Value "GUIDEPATH" of the key guidePath under HKEY_LOCAL_MACHINE (the 64-bit view under
/// WOW64): a zero-terminated REG_SZ or REG_EXPAND_SZ of at most 260 characters.
bool ReadGuidePath(const CDataSource& source, std::u16string& path);
/// Dialog 120 is due for \p messageId: it has a guide page and the guide path reads and
/// is not empty.
bool DeviceErrorDialogDue(const CDataSource& source, int messageId);
/// The record for \p messageId with \p text: owned by the main dialog, DialogTitle,
/// MB_SYSTEMMODAL | MB_ICONERROR.
DeviceErrorRecord MakeDeviceErrorRecord(CDataSource& source, LPCWSTR text, int messageId);
/// The dialog's text: "%s\n[%04d:%04d]" of the text and the two words of the help id.
std::u16string DeviceErrorText(const DeviceErrorRecord& record);
/// The Show Me How button: opens the guide at the page of the help id's code through
/// HTML Help, or shows string 60301 owned by \p dialog. \returns whether the guide opened.
bool ShowMeHow(HWND dialog, CDataSource& source, DWORD_PTR contextHelpId);
