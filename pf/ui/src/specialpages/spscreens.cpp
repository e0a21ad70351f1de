// pf/ui/src/specialpages/spscreens.cpp - the special-pages tab
#include "qvui/specialpages/spscreens.h"

#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/sprulechecker.h"

namespace Qvpf {

// Brings the special-pages data up to date when the tab opens, refreshing the constraints before
// the summary values are read, and runs the rule checker when it closes. Both handlers finish in
// the base tab.
LRESULT CTabSepcialPage::OnSetActive(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  CSPConstraintMgr::GetInstance()->Refresh(data);
  CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  if (data != nullptr && model != nullptr) model->ReadSummaryValue(data);
  return CDspTab::OnSetActive(message);
}

LRESULT CTabSepcialPage::OnKillActive(CMsgInfo& message) {
  CSPRuleChecker checker(GetDataMgr());
  checker.Run();
  return CDspTab::OnKillActive(message);
}

}  // namespace Qvpf
