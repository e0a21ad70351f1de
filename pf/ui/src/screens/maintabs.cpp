// pf/ui/src/screens/maintabs.cpp - the main tab pages of the printer's sheet
#include "qvui/screens/maintabs.h"

#include "qvpf/bidiexe.h"
#include "qvpf/datamgr.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/paper/jobhelpers.h"
#include "qvui/screens/dspcreator.h"
#include "win/error.h"

#include <string>

namespace Qvpf {
namespace {

// Carries out the main tabs' dialog steps: opening, applying, validating, and tracking whether the
// edge-erase page is open. Opening can start the bidi program, and applying saves the current
// settings as the previous favorite before the base class applies. Setting tests here count a null
// data manager or a failed read as no match.
bool MainTabSettingIs(IDataMgr* data, const char* feature, const char* option) {
  std::string value;
  return data != nullptr && SUCCEEDED(data->GetOptionString(feature, value)) && value == option;
}

}  // namespace

void CBidiADCInitializer::StartBidiProgram() {
  if (m_data == nullptr) return;
  BidiRegKey key;
  key.printer = m_data->GetPrinterHandle();
  // The registry values go in before the program is set up, and stay there even if Init fails.
  WriteBidiRegistryValues(key, m_data);
  CBidiExe program;
  if (program.Init(m_data)) program.Run(false);
}

void StorePreviousFavorite(IDataMgr* data) {
  if (data == nullptr || MainTabSettingIs(data, "PDLKind", "PS") ||
      MainTabSettingIs(data, "IsIEProtectedProcess", "True"))
    return;
  CUICmd_Favorite store(data);
  const std::u16string name = store.GetPreviousName();
  // Old values are removed first, so a feature that can't be read below ends up with no stored
  // value instead of a stale one.
  store.RemoveValues(name);
  for (const std::string& feature : store.GetFeatureScope()) {
    std::u16string value;
    if (FAILED(data->GetOptionWide(feature, value))) continue;
    store.StoreValue(name, feature, value);
  }
}

LRESULT RunMainTabInitDialog(CDspTab& tab, CBidiADCInitializer& starter, CMsgInfo& message) {
  // The qualified call runs CDspTab's own version even if the tab's class overrides it. A 0 from
  // it ends the step before the bidi check.
  if (tab.CDspTab::OnInitDialog(message) == 0) return 0;
  IDataMgr* data = tab.GetDataMgr();
  if (IsBidiQueryAllowed(data) && MainTabSettingIs(data, "pfsst_FeatureSet", "MN"))
    starter.StartBidiProgram();
  return 1;
}

LRESULT RunMainTabApply(CDspTab& tab, CMsgInfo& message) {
  StorePreviousFavorite(tab.GetDataMgr());
  return tab.CDspTab::OnApply(message);
}

bool RunMainTabValidate(CDspBasic& tab, CMsgInfo& message) {
  // The job type check runs only once the controls hold valid input.
  if (!tab.AreControlsValid()) return false;
  if (CheckJobTypeSettings(tab.GetDataMgr(), tab.GetUIInfo(), tab.GetWindow())) return true;
  message.RequestUpdate();
  return false;
}

// --- CPropPageEdgeErase --------------------------------------------------------------------

LRESULT CPropPageEdgeErase::OnSetActive(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("IsOpenEdgeErasePropPage", "True");
  return CDspPropPage::OnSetActive(message);
}

LRESULT CPropPageEdgeErase::OnKillActive(CMsgInfo& message) {
  const LRESULT answer = CDspPropPage::OnKillActive(message);
  // A nonzero answer keeps the page active, so the flag must stay "True".
  if (answer != 0) return answer;
  if (IDataMgr* data = GetDataMgr()) data->SetOptionString("IsOpenEdgeErasePropPage", "False");
  return 0;
}

}  // namespace Qvpf
