// pf/ui/include/qvui/screens/maintabs.h - the main tab pages of the printer's sheet
// The paper/output, basic and general tabs share two operations: on opening, the device
// status program is started on devices of feature set "MN" that may be queried; on apply,
// the current settings are saved as the favourite "Previous" before the tab's own apply;
// the page is neither left nor applied while the job type lacks its entries.
// The general and basic tabs always want tool tips. The edge-erase page of a modal sheet
// records in "IsOpenEdgeErasePropPage" that it is the active page. CTabTrayOutput is a
// plain tab that always wants tool tips.
#pragma once

#include "qvui/screens/dsptab.h"

namespace Qvpf {

class IDataMgr;

/// The starter of the device-status link of a main tab.
class CBidiADCInitializer {
 public:
  explicit CBidiADCInitializer(IDataMgr* data) : m_data(data) {}
  virtual ~CBidiADCInitializer() = default;

  /// Writes the printer's "Printer Bidi" values (polling interval 10), then starts the
  /// status program without the update flag; a failed write still starts it.
  virtual void StartBidiProgram();

  IDataMgr* GetDataMgr() const { return m_data; }

 private:
  IDataMgr* m_data;
};

/// The current settings as the favourite "Previous": its stored values removed, then
/// every feature of the favourites' scope stored (defaults stay absent). Nothing with
/// "PDLKind" "PS" or "IsIEProtectedProcess" "True".
void StorePreviousFavorite(IDataMgr* data);

/// The main tabs' opening: \p tab's CDspTab::OnInitDialog (0 when it fails), then the
/// status program through \p starter when IsBidiQueryAllowed and "pfsst_FeatureSet" is
/// "MN". \returns 1.
LRESULT RunMainTabInitDialog(CDspTab& tab, CBidiADCInitializer& starter, CMsgInfo& message);
/// The main tabs' apply: "Previous" saved, then CDspTab::OnApply. \returns its answer.
LRESULT RunMainTabApply(CDspTab& tab, CMsgInfo& message);
/// The main tabs' validation: the controls valid, then the job type's entries
/// (CheckJobTypeSettings); a missing entry asks for the screen's update. \returns false
/// when the page is to stay.
bool RunMainTabValidate(CDspBasic& tab, CMsgInfo& message);

class CTabPaperOutput : public CDspTab {
 public:
  CTabPaperOutput(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                  bool mayChange)
      : CDspTab(info, data, templateName, mayChange), m_bidi(data) {}

  LRESULT OnInitDialog(CMsgInfo& message) override {
    return RunMainTabInitDialog(*this, m_bidi, message);
  }
  LRESULT OnApply(CMsgInfo& message) override { return RunMainTabApply(*this, message); }
  /// The leaving and the apply test the job type's entries as well.
  bool Validate(CMsgInfo& message) override { return ValidateControls(message); }
  bool ValidateControls(CMsgInfo& message) { return RunMainTabValidate(*this, message); }

  CBidiADCInitializer& GetBidiInitializer() { return m_bidi; }

 private:
  CBidiADCInitializer m_bidi;
};

class CTabBasic : public CDspTab {
 public:
  CTabBasic(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange)
      : CDspTab(info, data, templateName, mayChange), m_bidi(data) {}

  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
  LRESULT OnInitDialog(CMsgInfo& message) override {
    return RunMainTabInitDialog(*this, m_bidi, message);
  }
  LRESULT OnApply(CMsgInfo& message) override { return RunMainTabApply(*this, message); }
  /// The leaving and the apply test the job type's entries as well.
  bool Validate(CMsgInfo& message) override { return ValidateControls(message); }
  bool ValidateControls(CMsgInfo& message) { return RunMainTabValidate(*this, message); }

  CBidiADCInitializer& GetBidiInitializer() { return m_bidi; }

 private:
  CBidiADCInitializer m_bidi;
};

class CTabGeneral : public CDspTab {
 public:
  CTabGeneral(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName, bool mayChange)
      : CDspTab(info, data, templateName, mayChange), m_bidi(data) {}

  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
  LRESULT OnInitDialog(CMsgInfo& message) override {
    return RunMainTabInitDialog(*this, m_bidi, message);
  }
  LRESULT OnApply(CMsgInfo& message) override { return RunMainTabApply(*this, message); }
  /// The leaving and the apply test the job type's entries as well.
  bool Validate(CMsgInfo& message) override { return ValidateControls(message); }
  bool ValidateControls(CMsgInfo& message) { return RunMainTabValidate(*this, message); }

 private:
  CBidiADCInitializer m_bidi;
};

class CTabTrayOutput : public CDspTab {
 public:
  using CDspTab::CDspTab;
  /// True whatever "pfsst_UseToolTip" says.
  bool IsToolTipEnabled() override { return true; }
};

class CPropPageEdgeErase : public CDspPropPage {
 public:
  using CDspPropPage::CDspPropPage;
  /// "IsOpenEdgeErasePropPage" "True", then the page's activation.
  LRESULT OnSetActive(CMsgInfo& message) override;
  /// The page's leaving; "IsOpenEdgeErasePropPage" "False" once the page may be left.
  LRESULT OnKillActive(CMsgInfo& message) override;
};

}  // namespace Qvpf
