// pf/ui/include/qvui/featurecontrols/fc_rowclasses.h - classes the name tables build
// The controls and menu entries that the control name tables name and that no family
// header has yet: each is its base with the values its table row gives (a flag, a kept
// object, an owned object); the screens they belong to add their behaviour.
#pragma once

#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/button.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/editbox.h"
#include "qvui/controls/editcombobox.h"
#include "qvui/controls/listview.h"
#include "qvui/controls/menu.h"
#include "qvui/controls/numeditbox.h"
#include "qvui/controls/statictext.h"
#include "qvui/layout/finishingpreview.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class GDIInfo;

// --- Pictures ------------------------------------------------------------------------------

/// The mixed-size preview of the first pattern; its code table maps a code to a picture.
class CBitmapCtrl_MixBitmap : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;

  /// Fills the code table once; the factory runs it right after construction.
  void LoadCodeTable();

  std::map<uint32_t, uint32_t>& GetCodeTable() { return m_codes; }
  const std::map<uint32_t, uint32_t>& GetCodeTable() const { return m_codes; }

 private:
  std::map<uint32_t, uint32_t> m_codes;
};

/// The mixed-size preview of the page-description language "PLW", drawn in layers.
class CBitmapCtrl_MixBitmap_PLW : public CFinishingBitmap {
 public:
  using CFinishingBitmap::CFinishingBitmap;
};

/// The common base of the perfect-binding pictures.
/// A step picture of the envelope guide; the control name tells the step.
class CBitmapCtrl_StatusStep : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

class CBitmapCtrl_WatermarkPreview : public CBitmapCtrl {
 public:
  using CBitmapCtrl::CBitmapCtrl;
};

// --- Buttons -------------------------------------------------------------------------------

class CButton_FaxExeTool : public CButton_DOT {
 public:
  using CButton_DOT::CButton_DOT;
};

/// The stamp font button; it owns the screen's resolution for the font dialog.
class CButton_OpenStampFont : public CButton {
 public:
  CButton_OpenStampFont(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                        std::string templateName);
  ~CButton_OpenStampFont() override;

  GDIInfo* GetGDIInfo() const { return m_gdi.get(); }

 private:
  std::unique_ptr<GDIInfo> m_gdi;
};

/// The paper summary's select button of the paper tab.
class CButton_SelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;
};

/// The select-paper buttons of the special-pages dialogs.
class CButton_SPSelectPaper : public CButtonSummary {
 public:
  using CButtonSummary::CButtonSummary;
};

// --- Boxes ---------------------------------------------------------------------------------

/// A tray list; the job-paper flag tells the job's own trays from the special pages'.
class CComboBox_InputBinAndPaperInfo : public CComboBox {
 public:
  CComboBox_InputBinAndPaperInfo(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                 const std::string& name, bool jobPaper)
      : CComboBox(owner, data, dialog, name), m_jobPaper(jobPaper) {}

  bool IsJobPaper() const { return m_jobPaper; }

 private:
  bool m_jobPaper;
};

class CEditBox_SheetsPerSubsets : public CEditBox_Value {
 public:
  using CEditBox_Value::CEditBox_Value;
};

class CEditBox_SeparatorLocations : public CEditBoxSBCS {
 public:
  using CEditBoxSBCS::CEditBoxSBCS;
};

class CSpinEditBox_SheetsPerSubsets : public CSpinEditBox {
 public:
  using CSpinEditBox::CSpinEditBox;
};

// --- Lists ---------------------------------------------------------------------------------

/// The custom-form list of the custom-form dialog.
class CListView_FormList : public CListView {
 public:
  using CListView::CListView;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
};

/// The special-pages summary list.
class CListView_SP_Summary : public CListView {
 public:
  using CListView::CListView;
};

// --- Static texts --------------------------------------------------------------------------

class CStaticText_CenterMarginInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

class CStaticText_FormSizeInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
};

class CStaticText_GuidanceText : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

class CStaticText_MixPageInfo : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

/// A step text of the envelope guide.
class CStaticText_StatusStep : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

class CStaticText_StatusText : public CStaticText {
 public:
  using CStaticText::CStaticText;
};

// --- Menu entries --------------------------------------------------------------------------

/// The tray items of the paper menu; it keeps the duplicate-size list made for it.
class CMenuItems_InputBin : public CMenuItems {
 public:
  CMenuItems_InputBin(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                      uint16_t firstId, std::u16string duplicateSizes)
      : CMenuItems(owner, data, dialog, name, firstId),
        m_duplicateSizes(std::move(duplicateSizes)) {}

  /// "|name|" for every paper size loaded in more than one tray.
  const std::u16string& GetDuplicateSizes() const { return m_duplicateSizes; }

 private:
  std::u16string m_duplicateSizes;
};

/// The papers loaded in the device's trays.
class CMenuItems_PaperInDevice : public CMenuItems {
 public:
  using CMenuItems::CMenuItems;
};

/// The same for the special pages.
class CMenuItems_SPPaperInDevice : public CMenuItems_PaperInDevice {
 public:
  using CMenuItems_PaperInDevice::CMenuItems_PaperInDevice;
};

}  // namespace Qvpf
