// pf/ui/include/qvui/featurecontrols/fc_buttons.h - feature-specific push buttons
// The push buttons of particular features. Each is a CButton (or a CButton_DOT) with the
// members it keeps: a decorator made by Init, the process-wide watermark list or custom-forms
// store and the screen's favourite information (borrowed), texts and values its operations
// fill. The buttons of the special-pages list (CButton_AddSPPages) are in
// qvui/specialpages/editbox_pages.h.
#pragma once

#include "qvui/controls/button.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvpf/qmbhandler.h"
#include "qvui/watermark/watermarklist.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CFavoriteDataCache;
struct FavoriteEntry;
class CFavoriteRegInfo;
class CFavoriteUIInfo;
class CToolTip;

/// The text of an "open" button: the feature text followed by UI string 4.
std::u16string OpenButtonDisplayText(CCtrlBase& button);

class CButton_BrowseForm : public CButton {
 public:
  using CButton::CButton;
  /// Browse, the focus back to the button and an update. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// The open-file dialog until an accepted choice or a cancel; an accepted one sets
  /// "FormFolder" and the name feature (the file name without its extension).
  virtual void Browse();
  /// Both empty, or the folder and name within their "*MaxLength:" (a feature without one
  /// limits nothing) and the name's characters accepted.
  virtual bool IsSelectionValid(const std::u16string& folder, const std::u16string& name);
  /// "FormName" for the form dialog's button, "FormOverlayName" for the overlay buttons.
  std::string GetNameFeature() const;
};

/// Chooses a monitor ("BTN_C002_Pro_BrowseMonitor") or input-image profile file in the
/// system's colour folder; a file the check refuses is shown and the dialog opens again.
class CButton_BrowseProFile : public CButton {
 public:
  using CButton::CButton;
  /// BrowseForProfile, then one refresh. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override;
  virtual void BrowseForProfile();
};

class CButton_CustomFormOK : public CButton {
 public:
  using CButton::CButton;
  /// Hidden and disabled, and false, in printer properties; otherwise the family's.
  bool Init(CToolTip* tip) override;
};

/// The accounting dialog's Defaults: in account mode "User" on a sheet that may not change
/// settings it stays usable and resets only the user's own account settings.
class CButton_DefaultAccounting : public CButton {
 public:
  using CButton::CButton;
  /// \p state unchanged in mode "User" without the right to change; else the button's.
  int32_t LimitStateWhenReadOnly(int32_t state) override;
  /// The button's reset; in mode "User" without the right to change, the five "_User"
  /// choices to their defaults and the five "_User" texts emptied. \returns 1 then.
  int64_t ResetToDefault() override;
  /// \p feature to its single "*DefaultOption:" when it has one and differs.
  void ResetFeatureToDefault(const char* feature);
  /// \p feature's text emptied.
  void ClearFeatureText(const char* feature);

 private:
  bool IsUserWithoutRight();
};

class CButton_CustomFormCancel : public CButton {
 public:
  using CButton::CButton;
  /// The family's; in printer properties the label becomes UI string 4008, also as tip.
  bool Init(CToolTip* tip) override;
  /// UI string 4008 in printer properties, the family's text otherwise.
  std::u16string GetDisplayText() override;

  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  std::u16string m_text;
};

/// Both profile paths emptied, then the screen's defaults.
class CButton_DefaultColor : public CButton {
 public:
  using CButton::CButton;
  int64_t ResetToDefault() override;
};

class CButton_DefaultGraphics : public CButton {
 public:
  using CButton::CButton;
};

class CButton_DefaultLayoutWatermark : public CButton {
 public:
  using CButton::CButton;
  /// The FuncID1646 reset for "PDLKind" "PS" and "PCL", else the plain one.
  int64_t ResetToDefault() override;
};

class CButton_DefaultOptions : public CButton {
 public:
  using CButton::CButton;
  /// "NetworkAddress" emptied, the screen's defaults, the creep sizes' first values and the
  /// "OPEN" solutions of "AllProp".
  int64_t ResetToDefault() override;
};

/// The paper/output tab's defaults: "PCL", "PLW" and "HBPL" clear
/// "FavoriteCurrentSelName"; "PS", "PCL" and "HBPL" reset with the FuncID1646 command,
/// the others plainly.
class CButton_DefaultPaperOutput : public CButton {
 public:
  using CButton::CButton;
  int64_t ResetToDefault() override;
};

/// Both profile paths emptied, then the screen's defaults.
class CButton_DefaultProFile : public CButton {
 public:
  using CButton::CButton;
  int64_t ResetToDefault() override;
};

/// The Defaults buttons of the special-page dialogs: the screen's defaults, then in
/// multi-edit every no-change flag "On", else the covers' papers coupled under "Both".
class CButton_DefaultSPPaper : public CButton {
 public:
  using CButton::CButton;
  int64_t ResetToDefault() override;
  virtual bool IsMultiEdit();
};

/// The page's defaults, then those of the watermark editor's settings.
class CButton_DefaultT014 : public CButton {
 public:
  using CButton::CButton;
  int64_t ResetToDefault() override;
};

/// The editor's Defaults: a predefined watermark being edited comes back, anything else
/// goes to the defaults; the typed name stays.
class CButton_DefaultWatermark : public CButton {
 public:
  using CButton::CButton;
  /// ResetToDefault, then an update. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  int64_t ResetToDefault() override;

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }
  /// Another list than the process's (not owned).
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

class CButton_DeleteCustomForm : public CButton {
 public:
  using CButton::CButton;
  ~CButton_DeleteCustomForm() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// Deletes the selected form once the user agrees (CCstMessage_97) and resets the dialog
  /// to a new form. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }
  /// The decorator, null until Init.
  CCstHandler_DeleteCustomForm* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
  std::unique_ptr<CCstHandler_DeleteCustomForm> m_handler;
};

class CButton_DeleteSetting : public CButton {
 public:
  CButton_DeleteSetting(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        std::string templateName, CFavoriteRegInfo* regInfo,
                        CFavoriteUIInfo* uiInfo)
      : CButton(owner, data, dialog, name, std::move(templateName)),
        m_regInfo(regInfo),
        m_uiInfo(uiInfo) {}
  ~CButton_DeleteSetting() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// Once the user agrees (36), deletes the named setting, refills the name list and
  /// gives it the focus. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The decorator, null until Init.
  CCstHandler_DeleteSetting* GetConstraintHandler() const { return m_handler.get(); }
  /// The parts of the screen's favourite information (not owned).
  CFavoriteRegInfo* GetFavoriteRegInfo() const { return m_regInfo; }
  CFavoriteUIInfo* GetFavoriteUIInfo() const { return m_uiInfo; }

 private:
  std::unique_ptr<CCstHandler_DeleteSetting> m_handler;
  CFavoriteRegInfo* m_regInfo;
  CFavoriteUIInfo* m_uiInfo;
};

class CButton_DelWM : public CButton {
 public:
  using CButton::CButton;
  /// Disabled while "wmName" is a predefined watermark.
  void SetShowState(int32_t state, HWND window) override;
  /// Asks, deletes the current user watermark on OK and gives the list the focus.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// Another list than the process's (not owned).
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

class CButton_EditWM : public CButton {
 public:
  using CButton::CButton;
  /// "IsNewWatermark" "False", then the editor.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CButton_EmailAddressOk : public CButton {
 public:
  using CButton::CButton;
  ~CButton_EmailAddressOk() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_EmailAddressOk* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_EmailAddressOk> m_handler;
};

class CButton_EnterUserDetailsOk : public CButton {
 public:
  using CButton::CButton;
  ~CButton_EnterUserDetailsOk() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_EnterUserDetailsOk* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_EnterUserDetailsOk> m_handler;
};

/// The guide's Back: "page3" to "page2", "page2" to "page1".
class CButton_EnvowizBack : public CButton {
 public:
  using CButton::CButton;
  /// Disabled while focused: the focus moves on first.
  void RefreshShowState() override;
  /// One page back (plain set), a refresh asked, then the button's command. \returns it.
  LRESULT OnCommand(CMsgInfo& message) override;
};

/// The guide's Next: "page1" to "page2"; "page2" to "page3" (silently) with the guidance
/// preset when "@CM_EnvowizGuidance_SelectWhen_StatusPage3" yields one option.
class CButton_EnvowizNext : public CButton {
 public:
  using CButton::CButton;
  LRESULT OnCommand(CMsgInfo& message) override;
};

/// The guide's finish button (the dialog's OK): UI string 31196, shown only on "page3".
class CButton_EnvowizOk : public CButton {
 public:
  using CButton::CButton;
  /// The caption into the button; hidden and disabled on "page1". \returns 0.
  int OnInitDone() override;
  /// Shown and enabled on "page3", else hidden and disabled. \returns true.
  bool Update() override;
  /// UI string 31196, kept as the button's text.
  std::u16string GetDisplayText() override;

  /// A text its operations fill (empty at first).
  const std::u16string& GetText() const { return m_text; }

 private:
  std::u16string m_text;
};

class CButton_FavoriteDelete : public CButton {
 public:
  CButton_FavoriteDelete(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                         std::string templateName, CFavoriteDataCache* favorites)
      : CButton(owner, data, dialog, name, std::move(templateName)), m_favorites(favorites) {}
  ~CButton_FavoriteDelete() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// Message 36 for the current favourite; on OK it leaves the cache (and the store).
  /// \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
};

class CButton_FavoriteDown : public CButton {
 public:
  CButton_FavoriteDown(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                       std::string templateName, CFavoriteDataCache* favorites)
      : CButton(owner, data, dialog, name, std::move(templateName)), m_favorites(favorites) {}
  ~CButton_FavoriteDown() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// Disabled while focused: the focus moves on first.
  void RefreshShowState() override;
  /// The current favourite one place down, unless an earlier one has its name (then the
  /// button only takes the focus). \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
};

class CButton_FavoriteFileRead : public CButton {
 public:
  CButton_FavoriteFileRead(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                           const std::string& name, std::string templateName,
                           CFavoriteDataCache* favorites)
      : CButton(owner, data, dialog, name, std::move(templateName)), m_favorites(favorites) {}
  ~CButton_FavoriteFileRead() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// The import; the focus to the button, or to the name box after a duplicate name.
  /// \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The open dialog until a file of this printer is chosen or the user cancels (message
  /// 10 for another printer's file); the favourite read is added to the cache, conformed
  /// to the device when its name is new, else made current with message 57.
  /// \returns false for a name the cache holds already, otherwise true.
  virtual bool ImportFavorite();
  /// Checks \p entry against the customisation (message 112 for a locked value, the entry
  /// kept) and the constraint pass (message 61 for relevant changes, which the entry then
  /// takes, default values left out). The live settings are as before in every case.
  virtual void ConformToDevice(FavoriteEntry& entry);

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
};

/// The Save button of the PostScript save settings dialog: dimmed until a name is typed.
class CButton_FavoriteOk_PS : public CButton {
 public:
  using CButton::CButton;
  /// An update, then the window disabled.
  int OnInitDone() override;
  /// As a button, but a refresh never enables it: only the name box does.
  void UpdateState() override;
};

class CButton_FavoriteUp : public CButton {
 public:
  CButton_FavoriteUp(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     std::string templateName, CFavoriteDataCache* favorites)
      : CButton(owner, data, dialog, name, std::move(templateName)), m_favorites(favorites) {}
  ~CButton_FavoriteUp() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// Disabled while focused: the focus moves on first.
  void RefreshShowState() override;
  /// The current favourite one place up, unless an earlier one has its name (then the
  /// button only takes the focus). \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
};

class CButton_GetprinterInfomation : public CButton {
 public:
  using CButton::CButton;
  /// Stays usable on a sheet that may not change settings.
  int32_t LimitStateWhenReadOnly(int32_t state) override { return state; }
  /// The device query, then the family's.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CButton_NewWM : public CButton {
 public:
  using CButton::CButton;
  /// With room in the list "IsNewWatermark" "True" and the editor; else the full-list
  /// message and 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }
  /// The control base's rule: greyed on a read-only sheet although it opens a dialog.
  int32_t LimitStateWhenReadOnly(int32_t state) override {
    return CCtrlBase::LimitStateWhenReadOnly(state);
  }

  /// The process-wide watermark list (not owned).
  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }

 private:
  CWaterMarkList* m_watermarks = CWaterMarkList::GetInstance(GetDataMgr());
};

class CButton_OpenBookletFinishing : public CButton {
 public:
  using CButton::CButton;
  /// The dialog, then the focus to the previous tab stop when the feature is hidden.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CButton_OpenEditSetting : public CButton {
 public:
  using CButton::CButton;
  /// It follows the paper/output tab's layout shift.
  bool Init(CToolTip* tip) override;
};

class CButton_OpenFavoriteFileSave : public CButton {
 public:
  CButton_OpenFavoriteFileSave(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                               const std::string& name, std::string templateName,
                               CFavoriteDataCache* favorites)
      : CButton(owner, data, dialog, name, std::move(templateName)), m_favorites(favorites) {}
  ~CButton_OpenFavoriteFileSave() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// The export, an update and the focus to the button. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The save dialog with the current favourite's name as the file name; the chosen file
  /// gets the favourite with its settings and comment.
  virtual void ExportFavorite();

  /// The screen's favourite information (not owned).
  CFavoriteDataCache* GetFavoriteInfo() const { return m_favorites; }
  /// The decorator, null until Init.
  CCstHandler_EditSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CFavoriteDataCache* m_favorites;
  std::unique_ptr<CCstHandler_EditSetting> m_handler;
};

class CButton_OpenLoadSetting : public CButton {
 public:
  using CButton::CButton;
  ~CButton_OpenLoadSetting() override;
  /// Bound with the decorator as its state source, registered with \p tip, shifted once
  /// on a device without a finisher; hidden and disabled when not available.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_OpenLoadSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_OpenLoadSetting> m_handler;
  bool m_shifted = false;
};

class CButton_OpenQuillmarkSettings : public CButton {
 public:
  using CButton::CButton;
  ~CButton_OpenQuillmarkSettings() override;

  /// The anti-copy marking handler it owns, made with the sheet's printer.
  CQmbHandler* GetQmbHandler() const { return m_qmb.get(); }
  /// Hidden while the handler's marking interaction is off.
  void SetShowState(int32_t state, HWND window) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// The marking settings; an update when they changed. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

 private:
  std::unique_ptr<CQmbHandler> MakeQmbHandler();

  std::unique_ptr<CQmbHandler> m_qmb = MakeQmbHandler();
};

/// The form name a registered file gives: everything before its last ".".
std::u16string FormNameOfFile(const std::u16string& fileName);

class CButton_OpenRegisterForm : public CButton {
 public:
  using CButton::CButton;
  /// The form file chosen, registered and, after the completion message's OK, named in
  /// "FormOverlayName"; the focus back to the button. \returns 0.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// The open dialog of form files. \returns false when cancelled.
  virtual bool ChooseFormFile(std::u16string& path, std::u16string& fileName);
  /// Sends \p path to the device as a registered form. \returns whether that worked.
  virtual bool RegisterForm(const std::u16string& path);
};

class CButton_OpenSaveSetting : public CButton {
 public:
  using CButton::CButton;
  /// It follows the paper/output tab's layout shift.
  bool Init(CToolTip* tip) override;
};

/// The watermark's bitmap file; the click arms the preview's one-shot mouse guard.
class CButton_OpenSelectBitmap : public CButton {
 public:
  using CButton::CButton;
  /// The chooser, the guard, an update. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// The open-file dialog; a chosen file becomes "wmBitmap".
  virtual void ChooseBitmapFile();
};

/// The watermark's colour through the colour dialog.
class CButton_OpenStampColor : public CButton {
 public:
  using CButton::CButton;
  /// The chooser, then an update. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The label with suffix string 4.
  std::u16string GetDisplayText() override { return OpenButtonDisplayText(*this); }
  /// "wmColor" preselected and first of the 16 custom colours (the others white); only a
  /// confirmed choice is written.
  virtual void ChooseStampColor();
};

/// The preview's one-shot mouse guard: set after the bitmap file dialog closed, the
/// preview ignores the next mouse event and clears it.
bool& WatermarkMouseGuard();

class CButton_PrintPosition_Default : public CButton {
 public:
  using CButton::CButton;
  /// The screen's features to their defaults, "PrintPositionBitmap" left as it is.
  int64_t ResetToDefault() override;
};

class CButton_SaveCustomForm : public CButton {
 public:
  using CButton::CButton;
  /// Stores the dialog's form (a new one, or over the one of its name once allowed and
  /// agreed) and selects it in the list. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  /// The record of the dialog's settings: micrometres, the whole form printable, the store
  /// "ShareCustomForm" selects, no option name yet.
  FormEntry BuildFormEntry();
  /// Overwrites the stored form of \p entry's name when the store allows it and the user
  /// agrees; otherwise CCstMessage_98 and the focus on the name. \returns the update's result.
  bool ReplaceExistingForm(const FormEntry& entry);
  /// Whether the print margins of the form's size leave a printable area (always on
  /// PostScript and in printer properties); otherwise CCstMessage_51 and the focus on the
  /// width or the length.
  bool CheckMarginsFit(const FormEntry& entry);

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
};

class CButton_SP_AddCovers : public CButton {
 public:
  using CButton::CButton;
  /// Only "DLG_D035_AddCovers", with pending operation 1.
  void OpenActionDialog(const std::string& name) override;
};

class CButton_SP_AddExceptions : public CButton {
 public:
  using CButton::CButton;
  /// Own state while the list takes another exception, else disabled.
  void RefreshShowState() override;
  /// Only "DLG_D037_AddExceptions", with pending operation 3.
  void OpenActionDialog(const std::string& name) override;
};

class CButton_SP_AddInserts : public CButton {
 public:
  using CButton::CButton;
  /// Own state while the list takes another insert, else disabled.
  void RefreshShowState() override;
  /// Only "DLG_D036_AddInserts", with pending operation 2.
  void OpenActionDialog(const std::string& name) override;
};

class CButton_SP_Delete : public CButton {
 public:
  using CButton::CButton;
  void RefreshShowState() override;
  /// Asks (4057, 4058); on Yes deletes the selection and stores the value.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CButton_SP_DeleteAll : public CButton {
 public:
  using CButton::CButton;
  void RefreshShowState() override;
  /// Asks (4059, 4060); on Yes deletes every element and stores the value.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CButton_SP_Help : public CButton {
 public:
  using CButton::CButton;
  /// The control base's state; takes the focus once after an undo.
  void RefreshShowState() override;

  bool GetFlag() const { return m_flag; }

 private:
  bool m_flag = false;
};

class CButton_SP_Move : public CButton {
 public:
  using CButton::CButton;
  /// With move direction \p direction (0 raises, 1 lowers).
  CButton_SP_Move(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                  std::string templateName, int32_t direction)
      : CButton(owner, data, dialog, name, std::move(templateName)), m_direction(direction) {}
  ~CButton_SP_Move() override;
  /// Its own subclass (while the window still runs MoveButtonProc), then the button's.
  void DetachSubclasses() override;
  /// Puts MoveButtonProc over the button's procedure, keeping the previous one (once).
  void SubclassMoveButton();
  /// The previous procedure, then the picture drawn again after WM_PAINT.
  static LRESULT CALLBACK MoveButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  /// The button's changes, then its own subclass over the button's.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// No label: the arrow picture is the button's face.
  std::u16string GetDisplayText() override { return {}; }
  /// The show state by CanMove, the picture by state, the parent redrawn on a change.
  void RefreshShowState() override;
  /// DoMove; one refresh asked.
  LRESULT OnCommand(CMsgInfo& message) override;
  virtual bool CanMove();
  /// Moves the selection one place; the last operation 8 and the value stored.
  virtual bool DoMove();
  /// The picture of the last refresh, centred, magenta transparent.
  virtual void DrawPicture();

  /// The process-wide byte: an arrow had the focus when it could move no further.
  static bool& FocusByte();
  uint32_t GetPictureId() const { return m_pictureId; }

  /// 0 raises the selected pages in the order, 1 lowers them.
  int32_t GetDirection() const { return m_direction; }
  HGDIOBJ GetGdiObject() const { return m_gdiObject; }
  WNDPROC GetPreviousProc() const { return m_previousProc; }

 private:
  int32_t m_direction = GetControlName() == "BTN_T010_DecreasePageOrder" ? 1 : 0;
  HGDIOBJ m_gdiObject = nullptr;
  WNDPROC m_previousProc = nullptr;
  std::u16string m_library;
  uint32_t m_pictureId = 0;
  uint32_t m_loadedId = 0;
  int32_t m_lastState = -1;
};

class CButton_SP_Undo : public CButton {
 public:
  using CButton::CButton;
  /// Own state while undo is possible, else disabled; takes the focus after a delete all
  /// (or a delete that emptied the list).
  void RefreshShowState() override;
  /// Undoes the last operation and stores the value.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CButton_URLOk : public CButton {
 public:
  using CButton::CButton;
  ~CButton_URLOk() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;

  /// The decorator, null until Init.
  CCstHandler_URLOk* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_URLOk> m_handler;
};

class CButton_SP_Edit : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
  void RefreshShowState() override;
  /// The dialog of the selection's kind with pending operation 4.
  LRESULT OnCommand(CMsgInfo& message) override;
};

/// The screen factory's dialog \p name over \p control's screen, run and deleted.
/// \returns its result (1 for OK); 0 for an empty name or no dialog.
LRESULT RunSpecialPageDialog(CCtrlBase& control, const std::string& name);
/// RunSpecialPageDialog with pending operation 4; OK makes the last operation 4, any other
/// result puts the last one back.
LRESULT OpenSpecialPageEditDialog(CCtrlBase& control, const std::string& name);

}  // namespace Qvpf
