// pf/ui/src/specialpages/sp_uicmd_default.cpp - the Defaults reset of the special pages
#include "qvui/screens/uicmd_default.h"

#include "qvpf/datamgr.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include <algorithm>
#include <list>
#include <string>

namespace Qvpf {

int64_t CUICmd_Default_SP::Execute() {
  FeatureList features;
  CollectCommandFeatures(features);
  std::list<std::string> tabs;
  m_dataMgr->EnumTabs("DOCPROP", tabs);
  m_dataMgr->EnumTabs("DEVPROP", tabs);
  if (m_screenName != nullptr && std::find(tabs.begin(), tabs.end(), m_screenName) != tabs.end())
    RemoveExternalFeatures(features);
  // The advanced selection is a switch of the screen, not a setting to reset; the page
  // lists of several entries edited at once are not the dialog's to change.
  std::vector<std::string> dropped = {"OpenAdvancedPaperSelection", "OpenSPAdvancedPaperSelection",
                                      "OpenSPAdvancedPaperSelection2nd"};
  const CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  if (model != nullptr && model->IsMultiEdit()) {
    dropped.push_back("InsertPages");
    dropped.push_back("ExceptionPages");
  }
  std::erase_if(features, [&](const std::string& f) {
    return std::find(dropped.begin(), dropped.end(), f) != dropped.end();
  });
  for (int pass = 0; pass < 2; ++pass) {
    FeatureList changed;
    if (CollectChangedFeatures(features, changed) == 0) break;
    ResetFeatures(changed, true);
  }
  return 1;
}

}  // namespace Qvpf
