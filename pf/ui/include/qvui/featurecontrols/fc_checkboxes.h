// pf/ui/include/qvui/featurecontrols/fc_checkboxes.h - feature-specific check boxes
// The check boxes of particular features, each a CCheckBox with the members it keeps. The two
// custom-form boxes borrow the process-wide custom-forms store and make their decorators over
// it.
#pragma once

#include "qvui/controls/checkbox.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "win/gdi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CToolTip;

class CCheckBox_AddCustomForm : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  ~CCheckBox_AddCustomForm() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// The box's state through the add/share rule and its messages; when adding now, a new
  /// name and no list selection (the size stays). \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }
  /// The decorator, null until Init.
  CCstHandler_AddCustomForm* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
  std::unique_ptr<CCstHandler_AddCustomForm> m_handler;
};

class CCheckBox_AppZoom : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  /// The base click; when ticked now, the focus to "EDT_T020_SpecifyZoomValue",
  /// "AppZoomValue" 100 and item 28317 "100". \returns the base's answer.
  LRESULT OnCommand(CMsgInfo& message) override;
};

class CCheckBox_HFFontBoldItalic : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  ~CCheckBox_HFFontBoldItalic() override;
  /// The box gets a 10-point bold font of face 20555 (italic for "HFFontItalic"), made
  /// once; then the update.
  int OnInitDone() override;

  /// The font its drawing makes (none at first), deleted with the box.
  HFONT GetFont() const { return m_font; }

 private:
  HFONT m_font = nullptr;
};

class CCheckBox_ShareCustomForm : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  ~CCheckBox_ShareCustomForm() override;
  /// The family's Init, then the decorator as the state source.
  bool Init(CToolTip* tip) override;
  /// The default share value "On", then the family's update.
  bool Update() override;
  /// The box's state through the add/share rule and its messages. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;

  /// The process-wide custom-forms store (not owned).
  CForm* GetForms() const { return m_forms; }
  /// The decorator, null until Init.
  CCstHandler_ShareCustomForm* GetConstraintHandler() const { return m_handler.get(); }

 private:
  CForm* m_forms = CForm::GetInstance(GetDataMgr()->GetDeviceModelMgr());
  std::unique_ptr<CCstHandler_ShareCustomForm> m_handler;
};

class CCheckBox_TonerSave : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  /// Its title text ("TXT_T005_TonerSave" bound to "TonerSaveTitle") follows it.
  void RefreshShowState() override;
};

/// "BookletTrim": ticked with "PS" and a paper the trimmer cannot take as it is, the
/// booklet's output paper becomes "Tabloid" in the Letter countries, else "A3".
class CCheckBox_TrimWidth : public CCheckBox {
 public:
  using CCheckBox::CCheckBox;
  /// \returns 1, or 0 when "PDLKind" or "PaperSize" cannot be read.
  LRESULT OnCommand(CMsgInfo& message) override;
};

}  // namespace Qvpf
