// pf/ui/include/qvui/featurecontrols/fc_edits.h - feature-specific edit and spin boxes
// The edit boxes of particular features (text, number, decimal and spin boxes and the summary
// boxes) with the members each keeps. The summary boxes show what the plain box shows until
// their summary texts are built. The page-list box (CEditBox_Pages) is in
// qvui/specialpages/editbox_pages.h.
#pragma once

#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvpf/datamgr.h"
#include "qvpf/forms.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CFavoriteDataCache;
class CPaperInfo;
class CToolTip;

class CEditBox_CommentEdit : public CEditBoxMBCS {
 public:
  CEditBox_CommentEdit(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                       CFavoriteDataCache* favorites)
      : CEditBoxMBCS(owner, data, dialog, name), m_favorites(favorites) {}
  ~CEditBox_CommentEdit() override;
  /// The decorator and the comment's display information, as the name box.
  bool Init(CToolTip* tip) override;
  /// Typed text cut to the limit, as the name box.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// The multi-byte box's check with the current comment to restore; an accepted text
  /// becomes the favourite's comment.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// Alt+D asks whether the box is valid first.
  LRESULT EditWindowProc(CMsgInfo& message) override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
};

/// The comment of the favourite save dialog: it starts with the selected favourite's
/// comment; a typed text is cut to the device's limit.
class CEditBox_CommentSave : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  int OnInitDone() override;
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
};

/// The custom size's name: follows every keystroke; refused empty or beginning with a blank
/// or a backslash (message 96).
class CEditBox_CustomFormName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The text cut to the maximum length and committed when it differs. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  LRESULT OnKillFocus(CMsgInfo& message) override;
  bool IsValueInRange(const std::u16string& text) override;
  void ShowInputError() override { ShowInvalidText(); }
  virtual void ShowInvalidText();
};

class CEditBox_FormFolder : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  /// A text over the feature's byte limit is cut in the edit; on a "Tolvar" device the text
  /// is also kept at once. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
};

/// The job owner name: cut while typed, blank-only names refused when the box is left.
class CEditBox_JobOwnerName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  /// The typed text cut: on a "Tolvar" device to "*MaxLength:" UTF-8 bytes, else by
  /// LimitTextLength; a cut text goes back into the edit. The feature is not written.
  /// \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// An accepted text is kept and written; a refused one shows its message and the last
  /// accepted text comes back with the focus.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// The characters accepted and not white space only (empty passes); no length test.
  bool IsValueInRange(const std::u16string& text) override;
  /// Message 54 when the feature has "*MinMaxUnicode:" ranges, else X24.
  void ShowInputError() override;
  /// Cuts \p text to "*MaxLength:": on a UTF-8 device to that many UTF-8 bytes and, only
  /// when that cut, to that many UTF-16 units (no character split); else to bytes of the
  /// device's code page. \returns true when it was cut.
  virtual bool LimitTextLength(std::u16string& text);
};

/// The job owner's password: characters accepted, at most "*MaxLength:" units, and empty
/// or at least "*MinLength:" long. Its text is never shown in a message.
class CEditBox_JobOwnerNamePassword : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  bool IsValueInRange(const std::u16string& text) override;
};

class CEditBox_SenderName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  /// The family's, with the stored name as the last accepted one.
  int OnInitDone() override;
  /// The text cut to the maximum in UTF-8 bytes while typing, then written. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// An accepted text is stored; a refused one shows message X24 and is put back.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// The length in UTF-8 bytes within the limits and the multibyte check passed.
  bool IsValueInRange(const std::u16string& text) override;
  void ShowInputError() override;

 private:
  std::u16string m_accepted;
};

class CEditBox_SettingName : public CEditBoxMBCS {
 public:
  CEditBox_SettingName(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                       CFavoriteDataCache* favorites)
      : CEditBoxMBCS(owner, data, dialog, name), m_favorites(favorites) {}
  ~CEditBox_SettingName() override;
  /// The decorator and the name's display information; hidden (false) when not available.
  bool Init(CToolTip* tip) override;
  /// Not validated while not shown normally; else the name's checks, message 119 or 24
  /// (the text back as the dialog opened) or 57 for an earlier favourite's name. An
  /// accepted name becomes the current favourite's.
  bool IsValid() override;
  /// As the family, then the shown name kept as the text the dialog opened with.
  int OnInitDone() override;
  /// Typed text cut at "*MaxLength:" (UTF-16 units without splitting a character on a
  /// UTF-8 device, else bytes of the device's code page).
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// Refused: the name back, message 119 or 24, the focus back. An earlier favourite's
  /// name: message 57, the focus back, the text left. Else the favourite takes the name.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// The character check and "*MinLength:" to "*MaxLength:" UTF-16 units; never blanks.
  bool IsValueInRange(const std::u16string& text) override;
  /// Alt+D asks whether the box is valid first.
  LRESULT EditWindowProc(CMsgInfo& message) override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  /// Message 119 or 24 (or 57 with \p duplicate) over the dialog, the focus back.
  void ShowNameMessage(const std::u16string& duplicate);

  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
  std::u16string m_openingText;
};

/// The watermark's name and text: any character; the setting follows every change; a
/// text of white space only is refused when the box loses the focus (message 96).
class CEditBox_WmName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  /// EN_CHANGE to OnChange, EN_KILLFOCUS to OnKillFocus; the others as the family.
  LRESULT OnCommand(CMsgInfo& message) override;
  bool CheckTextCode(const std::u16string&) override { return true; }
  /// The text written through the display information when it differs (the screen then
  /// updated), the undo buffer emptied. \returns 1.
  virtual LRESULT OnChange(CMsgInfo& message);
  /// The length limits, and not white space only.
  bool IsValueInRange(const std::u16string& text) override;
  /// Remembers an accepted text; a refused one shows the length message and goes back to
  /// the last accepted text, the focus kept. \returns 1.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  virtual void ShowLengthMessage();
};

/// The name a stored job is retrieved by: cut to the device's limit while typed.
class CEditBoxMBCS_DocName : public CEditBoxMBCS {
 public:
  using CEditBoxMBCS::CEditBoxMBCS;
  /// The text cut (FitToMaxLength) and put back when cut, then the plain box's step.
  /// \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// Message 54 unless "pfsst_DeviceType" is "MF"; there 119 with UTF-8, else 24, both
  /// titled as the document name.
  void ShowInputError() override;
};

/// The billing id: its password box and label ("EDT_D001_BillingIDPassword") are usable
/// exactly while the id is not empty.
class CEditBox_BillingID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
  /// The text cut as the job owner name's LimitTextLength, the password box and label
  /// enabled by it; a changed value is written and the screen updated only when the
  /// password box's state stayed. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// As CEditBox_JobOwnerName::IsValueInRange.
  bool IsValueInRange(const std::u16string& text) override;
  /// The show state; the text only when the edit holds another, so that a refresh while
  /// the user types keeps the caret where it is.
  void UpdateState() override;

 protected:
  /// The job owner name's cut.
  bool LimitTextLength(std::u16string& text);
  /// Enables the item \p name and its label by \p enable. \returns false when either is
  /// missing; \p wasEnabled says the box's state before.
  bool EnableWithLabel(const char* name, bool enable, bool& wasEnabled);
};

/// The user id of a private mailbox job: the passcode box ("EDT_D092_SecurePrintPasscode")
/// and its label are usable exactly while the id is not empty; an empty id also empties
/// "SecurePrintPasscode", the box keeps showing its text.
class CEditBox_PrivateMailboxUserID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
  /// The plain box's step, the text cut to "*MaxLength:" bytes of the device's code
  /// page, then the passcode box as the class says. \returns the plain box's answer.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// Empty passes; else at least "*MinLength:" UTF-16 units, at most "*MaxLength:" bytes
  /// of the device's code page, characters accepted and not white space only.
  bool IsValueInRange(const std::u16string& text) override;
};

/// The user id of a secure, sample or public mailbox job. An empty id empties
/// "SecurePrintPasscode"; in the secure-print dialog it also clears the passcode box and
/// disables it with its label ("EDT_D002_SecurePrintPasscode"), a typed id enables them.
class CEditBox_SecurePrintUserID : public CEditBoxMBCS_UserID {
 public:
  using CEditBoxMBCS_UserID::CEditBoxMBCS_UserID;
  /// The plain box's step, the text cut (FitToMaxLength), then the passcode as the class
  /// says. \returns the plain box's answer.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// Empty passes; else at least "*MinLength:" UTF-16 units, at most "*MaxLength:" (UTF-16
  /// units on a UTF-8 device, else bytes of the device's code page), characters accepted
  /// and not white space only.
  bool IsValueInRange(const std::u16string& text) override;
};

/// The pop-up's billing id: masked with "HideJobOwnerName_..."; the OK button follows it
/// while "AccountSpecify" asks for the billing id.
class CEditBox_BillingID_Popup : public CEditBox_BillingID {
 public:
  using CEditBox_BillingID::CEditBox_BillingID;
  /// '*' as the password character when the mode's "HideJobOwnerName_..." is "True", then
  /// Update; the last accepted text stays what this run accepted. \returns Update's.
  int OnInitDone() override;
  /// The billing id's, then UpdateOkButton and the pop-up password box and label.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// "BTN_D030_OK" enabled exactly while the text is not empty, when the rule applies.
  void UpdateOkButton();
};

/// The accounting dialog's job owner name: the log-on name, read-only, while bound to
/// "JobOwnerName_LoginName"; a typed name otherwise.
class CEditBox_JobOwnerName_Init : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;
  /// Always valid while bound to "JobOwnerName_LoginName".
  bool IsValid() override;
  /// The box's update; bound to "JobOwnerName_LoginName" it shows the log-on name and is
  /// read-only, otherwise editable. \returns the base's result.
  bool Update() override;
  /// On a change of binding: the label, limit and checker, then the log-on name text and
  /// the bound feature's text as the last accepted one.
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  /// The log-on name (UI string 13076 when it cannot be read, uncut), cut to
  /// "*MaxLength:" units on a UTF-8 device, else to that many ANSI bytes without splitting
  /// a double-byte character.
  std::u16string MakeLoginNameText();

  /// The log-on name text (empty until the first binding).
  const std::u16string& GetLoginNameText() const { return m_text; }

 private:
  bool IsLoginNameBound() const;
  std::u16string m_text;
};

/// The pop-up's job owner name: masked with "HideJobOwnerName_..."; the OK button follows
/// it while the job owner name is required.
class CEditBox_JobOwnerName_Popup : public CEditBox_JobOwnerName {
 public:
  using CEditBox_JobOwnerName::CEditBox_JobOwnerName;
  /// As CEditBox_BillingID_Popup::OnInitDone.
  int OnInitDone() override;
  /// The job owner name's, then UpdateOkButton. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  void UpdateOkButton();
};

/// The pop-up's account id: masked with "HideAccountID_...".
class CEditBox_AccountID_Popup : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  int OnInitDone() override;
};

/// The billing id's password: while the box is shown normally the stored password must
/// have GetMinDigitPasscode characters, else message 55 (no text shown) and the last
/// accepted text back.
class CEditBox_BillingIDPassword : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// Valid while not shown normally (also while its billing id is empty).
  bool IsValid() override;
  /// Disabled (8) while the dialog's billing id box ("...BillingID..." of this name
  /// without "Password") is empty, so that a refresh keeps it dimmed.
  int32_t GetShowState(HWND window) override;
};

class CEditBox_EmailAddress : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// The focus to item 3604; always valid.
  bool CheckValid() override;
  /// The base's, then the OK button "BTN_D027_OK" usable exactly while the text is not empty.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// Also true while item 3604 has the focus: a loss of focus to it is not tested.
  bool IsCancelButtonFocused() override;
};

class CEditBox_FormName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// An empty name passes; any other is tested as the family's.
  bool IsValueInRange(const std::u16string& text) override;
  /// Message 41.
  void ShowInputError() override;
};

class CEditBox_FormOverlayName : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// The text stored untested; the screen's validity pass tests it.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// Message 41.
  void ShowInputError() override;
  /// Every message to the edit's previous procedure, without the hot keys.
  LRESULT EditWindowProc(CMsgInfo& message) override;
};

/// A job's passcode: single-byte characters, "*MinLength:" to "*MaxLength:" long and at
/// least GetMinDigitPasscode; every refusal shows message 55, never the passcode.
class CEditBox_SecurePrintPasscode : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// Valid while not shown normally; else the family's range test and the minimum digit
  /// count; a refusal shows the message, focuses the box and puts the last accepted text
  /// back. \returns the verdict.
  bool IsValid() override;
  /// The text cut to "*MaxLength:" bytes of the device's code page and put back when cut,
  /// then the plain box's step. \returns 1.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// Message 55 with the minimum digit count.
  void ShowInputError() override;
  /// Disabled while the dialog's user id box (its name with "UserID" for "Passcode") is
  /// empty, so that a refresh keeps the state the user id gave it.
  int32_t GetShowState(HWND window) override;
};

class CEditBox_URL : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
  /// The base's, then UpdateOkButton.
  LRESULT ApplyTextToFeature(CMsgInfo& message) override;
  /// "BTN_D075_OK" enabled exactly while the edit's text is not empty.
  void UpdateOkButton();
};

class CEdit_ADCResult : public CEditBox {
 public:
  using CEditBox::CEditBox;
  /// Stays usable on a sheet that may not change settings.
  int32_t LimitStateWhenReadOnly(int32_t state) override { return state; }
  /// "ADCResult" emptied, so an earlier query's result is not shown; then the update.
  int OnInitDone() override;
};

/// The finishing summary of the paper tab: staple, punch, folding, Z-fold and collate
/// lines (none for a fax job).
class CEditBox_FinishingSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  /// Rebuilds the text. \returns true.
  bool Update() override;
  /// "MN_SelectFinishing" unless the layout's "BTN_T003_SelectFinishing" item is disabled.
  std::string GetMenuName() override;

  // Each line builder \returns whether its line is shown.
  virtual bool GetStapleLine(std::u16string& out);
  virtual bool GetPunchLine(std::u16string& out);
  virtual bool GetFoldingLine(std::u16string& out);
  virtual bool GetZFoldLine(std::u16string& out);
  virtual bool GetCollateLine(std::u16string& out);
};

class CEditBox_ImageShiftSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  /// The print-position summary: the chosen position, then while "PrintPosition" is
  /// "Adjust" the two shifts in the description's default unit. \returns true.
  bool Update() override;
  /// The box opens no menu.
  std::string GetMenuName() override { return {}; }
  /// \p value (tenths of a millimetre, or hundredths of an inch) as a decimal number with
  /// one place, or two for inches.
  std::u16string FormatShiftValue(int32_t value, bool inches) const;

  /// The decimal places (1).
  uint16_t GetValue() const { return m_value; }

 private:
  uint16_t m_value = 1;
};

/// The paper summary: paper size, mixed size, colour, type, tray, covers, separators and
/// transparency separators, one line each (only the size for a fax job).
class CEditBox_PaperSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  ~CEditBox_PaperSummary() override;
  /// Rebuilds the duplicate-size list and the text. \returns true.
  bool Update() override;
  /// "MN_SelectPaper" for "EDT_T003_PaperSummary" unless the layout's
  /// "BTN_T003_SelectPaper" item is disabled; empty for every other box.
  std::string GetMenuName() override;

  // Each line builder \returns whether its line is shown.
  /// "PaperSize", "PaperColor" or "PaperType": label, ": ", the option's name.
  virtual bool GetSettingLine(const std::string& feature, std::u16string& out);
  virtual bool GetMixedSizeLine(std::u16string& out);
  virtual bool GetInputBinLine(std::u16string& out);
  /// A cover or separator sheet: switch \p switchFeature, its tray \p trayFeature and the
  /// label UI string \p stringId.
  virtual bool GetCoverLine(const std::string& switchFeature, const std::string& trayFeature,
                            UINT stringId, std::u16string& out);
  virtual bool GetTransparencySeparatorLine(std::u16string& out);
  /// For "Tab1" to "Tab4" appends "NumberInSequence" in brackets to \p text.
  virtual void AppendTabStockNumber(const std::string& option, std::u16string& text);

  /// What the device reports in the tray of "InputBin" option \p option: size, colour
  /// and type joined by ", "; false, empty, while bidirectional queries are off.
  virtual bool GetTrayDescription(const std::string& option, std::u16string& out);
  virtual bool GetTrayPaperSizeText(const std::string& feature, std::u16string& out);
  /// With the tab-stock number.
  virtual bool GetTrayPaperTypeText(const std::string& feature, std::u16string& out);
  virtual bool GetTrayPaperColorText(const std::string& feature, std::u16string& out);
  virtual void StripBracketedPart(std::u16string& text, UINT stringId);

  /// The second display information it owns, for "InputBin" (no state source).
  CDspInfo* GetPaperInfo() const { return m_paperInfo.get(); }
  /// The summary text (empty at first).
  const std::u16string& GetSummaryText() const { return m_summary; }
  /// "|name|" for every paper size loaded in more than one tray, as of the last update.
  const std::u16string& GetDuplicateSizes() const { return m_duplicates; }

 private:
  std::unique_ptr<CDspInfo> m_paperInfo{CDspInfo::Create(GetDataMgr(), "InputBin", nullptr)};
  std::u16string m_summary;
  std::u16string m_duplicates;
};

/// The paper of a special page, one line per feature ("Name: Option"), or the job's own
/// paper for reference; right-clicking opens the select-paper button's menu.
class CEditBox_SPPaperSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  /// The plain box's update, then the summary written into the edit. \returns true.
  bool Update() override;
  /// The menu of the box's select-paper button; none while that button is disabled or
  /// for a box without one.
  std::string GetMenuName() override;
  /// The text the box shows for the current settings.
  std::u16string BuildSummaryText();
  /// "Name: Option\r\n" of \p feature.
  std::u16string SummaryLine(const std::string& feature);
};

class CEditBox_WatermarkSummary : public CEditBox_Summary {
 public:
  using CEditBox_Summary::CEditBox_Summary;
  /// The chosen watermark's name (emphasis printing turned off with it), else the
  /// name of "Watermark"'s default option.
  bool Update() override;
  /// "MN_SelectWatermark"; none while "BTN_T006_Watermark" is on the page and disabled.
  std::string GetMenuName() override;
};

class CEditBox_AppZoom : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  /// Shows "AppZoomValue", then Update.
  int OnInitDone() override;
  /// The binding and label; for "PS" with "ApplyZoomToApplication" "Off" the zoom that fits
  /// the paper onto the output paper becomes "AppZoomValue". \returns true.
  bool Update() override;
  /// The fit zoom of "PaperSize" onto the output paper as decimal text (emptied first).
  /// \returns false when a size cannot be read.
  bool ComputeFitZoomText(std::u16string& text);

  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  std::u16string m_text;
};

/// The application zoom of the graphics tab, tested only while that tab is the screen.
class CEditBox_AppZoomValue : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  /// True without a test unless "CurrentDisplay" holds "TAB_T005_Graphics".
  bool IsValid() override;
};

/// The mailbox number: digits only; an empty field stands for 0, and 0 is shown empty.
class CEditBox_MailBoxNumber : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
  void SetEditText(const std::u16string& text) override;
  /// Refused: any character but a digit, or a number outside the range; empty is valid.
  bool IsInvalidValueText(const std::u16string& text) override;

 protected:
  /// The typed text through IsInvalidValueText; empty reads as 0.
  bool ReadShownValue(int32_t& shown) override;
};

/// The booklet centre margin: whole millimetres, or inches to one place; an inch entry is
/// stored as whole millimetres, the limits are shown truncated, points give 0.
class CSpinEditBox_CenterMarginWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  /// Shown (tenths of a millimetre, hundredths of an inch) to tenths of a millimetre.
  int32_t ToInternal(int32_t shown) override;
  /// Tenths of a millimetre to the shown value; in inches hundredths ending in 0.
  int32_t ToDisplay(int32_t value) override;
};

/// The creep margin: its range widened by half of the last digit shown, so that a value
/// that rounds to a limit is taken.
class CSpinEditBox_CreepMarginSize : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  void GetDisplayRange(int32_t& maximum, int32_t& minimum) override;
  /// A positive \p limit grows, a negative one shrinks, by half a unit of the last digit
  /// shown when the places hide digits of the scale; 0 stays.
  void WidenLimit(int32_t& limit);
};

class CSpinEditBox_Decimal_CustomForm : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  ~CSpinEditBox_Decimal_CustomForm() override;
  /// The family's Init, then the decorator as the state source; fails when the PostScript
  /// range applies and cannot be read.
  bool Init(CToolTip* tip) override;
  /// The PostScript core's custom page size range when it applies, else the setting's.
  int32_t GetMinimum() override;
  int32_t GetMaximum() override;
  /// Typing in the focused box is not overwritten.
  bool Update() override;
  /// EN_CHANGE by the user enables Save; EN_KILLFOCUS to OnKillFocus.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// A refused text: the stored value back with the range message, or message 86 with the
  /// nearest limit, which is written and enables Save.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// With "DisplayOversizedPaper" "On" a refused text keeps the last parsed value.
  bool IsValid() override;
  /// UDN_DELTAPOS while the edit or the up-down has the focus: the stepped value stored
  /// and shown, not committed, no screen refresh. \returns 1; 0 without the focus.
  LRESULT OnDeltaPos(CMsgInfo& message) override;
  /// The strict check: a refused text brings the stored value back with the range
  /// message and keeps the focus (false); a taken one is clamped, stored and committed.
  bool Validate();
  /// The hot keys ask Validate (Alt+D keeps the focus in the box when it fails).
  bool CheckValid() override { return Validate(); }
  /// Each message first to the delete action's hot keys, the rest to the edit.
  LRESULT EditWindowProc(CMsgInfo& message) override;
  /// \p number rounded to the shown places (half a unit of the first hidden digit away
  /// from zero) without range limits.
  int32_t RoundValue(int32_t number);
  /// RoundValue of \p number, formatted.
  void SetValueText(int32_t number) override;
  /// Whether the kill-focus handling is suspended (one of its messages is open).
  static bool IsCheckSuspended();

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }
  /// The decorator, null until Init.
  CCstHandler_Decimal_CustomForm* GetConstraintHandler() const { return m_handler.get(); }
  /// The edit's text at the last refresh (empty at first); the edit's own text is
  /// CEditBox::GetText.
  const std::u16string& GetText() const { return m_text; }
  /// The PostScript range's minimum and maximum (0 while it does not apply).
  int32_t GetFirstValue() const { return m_first; }
  int32_t GetSecondValue() const { return m_second; }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
  std::unique_ptr<CCstHandler_Decimal_CustomForm> m_handler;
  std::u16string m_text;
  int32_t m_first = 0;
  int32_t m_second = 0;
  bool m_postScript = false;
};

/// The density and image-adjustment spins: the range message names the setting by the first
/// line of its name.
class CSpinEditBox_Density : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
  void ShowInputError() override;
};

/// A perfect-binding length: in inches when "PerfectBindingUnits" is "Inches", else in
/// millimetres.
class CSpinEditBox_PerfectBinding : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  int32_t GetUnitCode() override;
};

class CSpinEditBox_PrintMargins : public CSpinEditBox_Decimal {
 public:
  CSpinEditBox_PrintMargins(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                            const std::string& name, int16_t places, int32_t scale, bool followUnit,
                            std::string orientation)
      : CSpinEditBox_Decimal(owner, data, dialog, name, places, scale, followUnit),
        m_orientation(std::move(orientation)) {}

  /// The page orientation the margin belongs to ("Portrait" or "Landscape").
  const std::string& GetOrientation() const { return m_orientation; }

  /// A CDspInfo_Margins of the box's feature; false, its show state applied, when the box
  /// is not available.
  bool Init(CToolTip* tip) override;
  /// With "SpecifyMargins" "Off" the box, its label and up-down shown but disabled.
  void RefreshShowState() override;
  /// A refused text or margins that leave no room on the paper: the stored value back, the
  /// focus, the range message or CCstMessage_50 (false). Else the value is stored, and
  /// written only with "SpecifyMargins" "On".
  bool IsValid() override;
  /// The spin's step; then CCstMessage_50 when the pair leaves no room.
  LRESULT OnDeltaPos(CMsgInfo& message) override;
  /// Nothing with "SpecifyMargins" "Off" or while a margin message is open; a refused text
  /// or margins over the paper are told and undone; then the decimal box's handling.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// With "SpecifyMargins" "Off" the device margin (0 with "Margins" "None") in place of
  /// \p number.
  void SetValueText(int32_t number) override;

  /// The paper of the entry "MarginsEntryList" selects; null for none or "NotDefined". The
  /// caller deletes it.
  virtual CPaperInfo* GetSelectedPaperInfo();
  /// The device's unprintable margin of the box's side in tenths of a millimetre
  /// (hundredths of an inch in inches); the own side's value without paper.
  virtual int32_t GetDeviceMargin() { return 0; }
  /// The opposite side's value plus the box's text in tenths of a millimetre.
  virtual int32_t GetMarginPairSum() { return 0; }
  /// The value of the side the box edits.
  virtual int32_t GetOwnSideValue() { return 0; }
  /// The paper's width when "Orientation" is the box's own, else its length, in tenths of
  /// a millimetre, rounded.
  virtual int32_t GetPaperExtent(const CPaperInfo& paper);
  /// Whether the pair of margins across the box's direction reaches the entry's paper;
  /// never for the other sizes or an entry without paper.
  virtual bool MarginsExceedPaper();

  /// Set while a margin box's message is open: the kill-focus checks wait.
  static bool IsCheckSuspended();

 protected:
  /// The value of the feature the layout binds to the box \p control; 0 when unread.
  int32_t LayoutSideValue(const char* control);
  /// Whether "Orientation" is the box's reference orientation.
  bool OrientationIsOwn();
  /// The box's text in tenths of a millimetre; the own side's value when it is refused.
  int32_t ParsedTenths();
  /// \p side ("Left" ...) of \p paper's unprintable margins in tenths of a millimetre,
  /// in hundredths of an inch when the unit is inches; the own side's value without paper.
  int32_t DeviceMarginOf(const char* side);

 private:
  /// CCstMessage_50 over the dialog with the suspension set.
  void ShowExceedMessage();
  std::string m_orientation;
};

class CSpinEditBox_TabMarginShiftValue : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  ~CSpinEditBox_TabMarginShiftValue() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// A page template's "TabMarginShiftValue" written directly, then the box's update.
  bool Update() override;

  /// The decorator, null until Init.
  CCstHandler_TabMarginShift* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_TabMarginShift> m_handler;
};

/// The trim value as ConvertTrimWidthValue shows it: its display information turns the
/// value and the range round half the booklet sheet's long edge.
class CSpinEditBox_TrimWidth : public CSpinEditBox_Decimal {
 public:
  using CSpinEditBox_Decimal::CSpinEditBox_Decimal;
  /// A CDspInfo_TrimWidth in place of the created one (once); the decimal box's own init
  /// is not run. \returns false, hidden, when the control is not available.
  bool Init(CToolTip* tip) override;
  /// Message 01 over the shown range; the title is cut at "%s" and at the line feed.
  void ShowInputError() override;
};

/// The common base of the two finishing-size boxes.
/// A typed or spun value other than the finishing size's switches "FinishingSize" to
/// "SpecifySize".
class CSpinEditBox_FinishingSize : public CSpinEditBox_PerfectBinding {
 public:
  using CSpinEditBox_PerfectBinding::CSpinEditBox_PerfectBinding;
  /// The spin's move; a changed value switches to the specified size. \returns 1.
  LRESULT OnDeltaPos(CMsgInfo& message) override;
  /// A taken text other than the value shown switches to the specified size; then the
  /// decimal box commits it.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// Width and length of \p feature's "PaperDimension", in tenths of a millimetre.
  bool ReadPaperDimension(const std::string& feature, int32_t& width, int32_t& length);
  /// "FinishingSize" := "SpecifySize" and "CenterPaperSize" := "FinishingSize".
  void SwitchToSpecifiedSize();
  /// Leading and trailing blanks removed.
  static void TrimBlanks(std::u16string& text);
};

class CSpinEditBox_FinishingSizeLength : public CSpinEditBox_FinishingSize {
 public:
  using CSpinEditBox_FinishingSize::CSpinEditBox_FinishingSize;
  /// "FinishingSizeLength" from the finishing size's dimension, then the box's update.
  bool Update() override;
};

class CSpinEditBox_FinishingSizeWidth : public CSpinEditBox_FinishingSize {
 public:
  using CSpinEditBox_FinishingSize::CSpinEditBox_FinishingSize;
  /// "FinishingSizeWidth" from the finishing size's dimension, then the box's update.
  bool Update() override;
};

class CSpinEditBox_MarginBottom : public CSpinEditBox_PrintMargins {
 public:
  CSpinEditBox_MarginBottom(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                            const std::string& name, int16_t places, int32_t scale, bool followUnit)
      : CSpinEditBox_PrintMargins(owner, data, dialog, name, places, scale, followUnit,
                                  "Landscape") {}
  int32_t GetDeviceMargin() override;
  int32_t GetMarginPairSum() override;
  int32_t GetOwnSideValue() override;
};

class CSpinEditBox_MarginLeft : public CSpinEditBox_PrintMargins {
 public:
  CSpinEditBox_MarginLeft(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                          const std::string& name, int16_t places, int32_t scale, bool followUnit)
      : CSpinEditBox_PrintMargins(owner, data, dialog, name, places, scale, followUnit,
                                  "Portrait") {}
  int32_t GetDeviceMargin() override;
  int32_t GetMarginPairSum() override;
  int32_t GetOwnSideValue() override;
};

class CSpinEditBox_MarginRight : public CSpinEditBox_PrintMargins {
 public:
  CSpinEditBox_MarginRight(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                           const std::string& name, int16_t places, int32_t scale, bool followUnit)
      : CSpinEditBox_PrintMargins(owner, data, dialog, name, places, scale, followUnit,
                                  "Portrait") {}
  int32_t GetDeviceMargin() override;
  int32_t GetMarginPairSum() override;
  int32_t GetOwnSideValue() override;
};

class CSpinEditBox_MarginTop : public CSpinEditBox_PrintMargins {
 public:
  CSpinEditBox_MarginTop(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                         int16_t places, int32_t scale, bool followUnit)
      : CSpinEditBox_PrintMargins(owner, data, dialog, name, places, scale, followUnit,
                                  "Landscape") {}
  int32_t GetDeviceMargin() override;
  int32_t GetMarginPairSum() override;
  int32_t GetOwnSideValue() override;
};

}  // namespace Qvpf
