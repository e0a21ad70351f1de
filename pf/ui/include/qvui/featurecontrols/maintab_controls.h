// pf/ui/include/qvui/featurecontrols/maintab_controls.h - the main tabs' own controls
// The zoom check box and edit box, the job-type combo box and set-up button, the copies
// spin boxes, the booklet combo box and click icon with their constraint handler and the
// dual-colour hue combo box. A sample print needs two copies at least: the job-type box
// refuses "SamplePrint" with one copy (message 106), the copies box refuses one copy with
// "SamplePrint" (the not-allowed message). The booklet controls hide the booklet options
// that the page-layout and booklet-finishing rules leave no room for.
#pragma once

#include "qvpf/cst_handler.h"
#include "qvui/controls/button.h"
#include "qvui/controls/checkbox.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/iconctrl.h"
#include "qvui/controls/numeditbox.h"

#include <memory>
#include <string>

namespace Qvpf {

class CCtrlBase;

/// The control of a main-tab entry \p name of its own class; null for other names.
CCtrlBase* CreateMainTabControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                const std::string& name, const std::string& templateName);

/// The zoom value box ("SpecifyZoomValue").
class CEditBox_ApplicationZoom : public CEditBox_Value {
 public:
  CEditBox_ApplicationZoom(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                           const std::string& name)
      : CEditBox_Value(owner, data, dialog, name, 1) {}

  /// Read-only while "ApplicationZoom" is "Off" and either "MultipleUp" and "PageLayout"
  /// are both "None" or "PageLayout" is "Poster"; then label, value and show state.
  void ApplyChanges(uint8_t flags, bool valueChanged) override;
  /// With zoom "Off" no text is refused (the stored value is shown again); else the base.
  bool IsValid() override;
  /// The base's commit; a taken value is then shown to the poster checker, with the box's
  /// own messages held back while it reports.
  LRESULT OnKillFocus(CMsgInfo& message) override;
  /// False for every text while "ApplicationZoom" is "Off"; else the base test.
  bool IsInvalidValueText(const std::u16string& text) override;
  /// Whether zoom is "Off" (an unreadable setting is not).
  bool IsZoomOff();
};

/// The zoom check box: ticking it sets the zoom to 100 and moves the caret to its box.
class CCheckBox_ApplicationZoom : public CCheckBox {
 public:
  CCheckBox_ApplicationZoom(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                            const std::string& name)
      : CCheckBox(owner, data, dialog, name, 0) {}

  /// The base click; when the box is ticked now, the focus to "EDT_T013_SpecifyZoomValue"
  /// (when its item can be read) and "SpecifyZoomValue" "100". \returns the base's answer.
  LRESULT OnCommand(CMsgInfo& message) override;
};

/// The job-type combo box.
class CComboBox_JobType : public CComboBox {
 public:
  using CComboBox::CComboBox;

  /// "SamplePrint" with "Copies" "1": the index kept in the display information, message
  /// 106, the screen update, no setting changed. Any other choice as the base.
  /// \returns 1.
  LRESULT OnSelChange(CMsgInfo& message) override;
};

/// The job-type set-up button.
class CButton_JobType : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;

  /// The dialog \p name of the screen factory: an administered "SamplePrint" or
  /// "SecurePrint" (current and the customised or pre-configured default) runs through
  /// the job-type command with the second "*Action:" value, any other through the plain
  /// dialog command. Nothing without the dialog or the "*Action:" values.
  void OpenActionDialog(const std::string& name) override;
  /// Whether "JobType" is an administered sample or secure print.
  bool IsAdministeredJobType();
};

/// The copies spin box.
class CSpinEditBox_Copies : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;

  /// With "SamplePrint", a step to below 2 shows the not-allowed message (below 2 already:
  /// the stored value shown again first) and requests the update. \returns 1; else the
  /// base step.
  LRESULT OnDeltaPos(CMsgInfo& message) override;
  /// "1" while "JobType" is "SamplePrint"; else the base test.
  bool IsInvalidValueText(const std::u16string& text) override;
  /// The not-allowed message for one copy of a sample print, else the range message.
  void ShowInputError() override;

 protected:
  /// Refuses what IsInvalidValueText refuses, then reads as the base.
  bool ReadShownValue(int32_t& shown) override;
  /// "Copies" "1" refused by "JobType" "SamplePrint" (action kind 6).
  void ShowSampleCopiesMessage();
  bool IsSamplePrint();
};

/// The copies spin box of the second basic tab: its text centred vertically.
class CSpinEditBox_Copies_Kestro : public CSpinEditBox_Copies {
 public:
  using CSpinEditBox_Copies::CSpinEditBox_Copies;

  /// The formatting rectangle less trunc((h - t) x 0.5 + 0.5) at top and bottom (h the
  /// client height, t tmHeight x LOGPIXELSY / 96 of the edit's font), then the base.
  bool Init(CToolTip* tip) override;
};

/// The state source of the booklet controls: hides booklet options that the page layout
/// or the booklet finishing leave unavailable.
class CCstHandler_Booklet : public CCstHandler_Override {
 public:
  CCstHandler_Booklet(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}

  /// The wrapped answer (false passed on); for "Booklet" then "On", "OnFold" and
  /// "OnFoldAndStaple" hidden (kind 10) by the poster-booklet button's feature, the page
  /// layout and the booklet finishing.
  bool GetConstrainedOptions(UINT_PTR a, DWORD b, const char* feature,
                             CCstOptionsInfo& info) override;

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  /// A feature state of kind 6, 9 or 10.
  bool IsUnavailable(const std::string& feature);
  /// \p option of \p feature listed in a kind the availability test refuses.
  bool IsOptionUnavailable(UINT_PTR a, DWORD b, const std::string& feature,
                           const std::string& option);

  IDataMgr* m_data;
};

/// The booklet combo box.
class CComboBox_Booklet : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;
  /// The display information goes before its handler.
  ~CComboBox_Booklet() override;

  /// The base, then "Booklet" bound with a CCstHandler_Booklet as its state source.
  bool Init(CToolTip* tip) override;
  /// The state source Init made; null before.
  CCstHandler_Booklet* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_Booklet> m_handler;
};

/// The booklet click icon.
class CClickIconCtrl_Booklet : public CClickIconCtrl {
 public:
  using CClickIconCtrl::CClickIconCtrl;
  ~CClickIconCtrl_Booklet() override;

  /// As CComboBox_Booklet::Init.
  bool Init(CToolTip* tip) override;
  /// The state source Init made; null before.
  CCstHandler_Booklet* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_Booklet> m_handler;
};

/// The dual-colour hue combo box: its pictures stand 13 right and 3 up of the item's
/// corner, its texts where the other iconic boxes have theirs.
class CIconicComboBox_DualColorHue : public CIconicComboBox {
 public:
  using CIconicComboBox::CIconicComboBox;

  /// The picture drawn on a copy of \p item, then \p item moved by the standard 16 and 1.
  void DrawOptionIcon(DRAWITEMSTRUCT& item) override;
  /// 13 right and 3 up at 96 dpi, scaled by LOGPIXELSX and LOGPIXELSY.
  void OffsetOptionIcon(DRAWITEMSTRUCT& item) override;
};

}  // namespace Qvpf
