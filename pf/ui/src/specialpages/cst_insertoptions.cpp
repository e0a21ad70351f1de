// pf/ui/src/specialpages/cst_insertoptions.cpp - the rule of the insert position
#include "qvui/specialpages/cst_insertoptions.h"

#include "qvpf/cst.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"

namespace Qvpf {

int32_t CCstHandler_InsertOptions::GetFeatureState(const char* feature) {
  const CSP_ListViewDisplayInfo* model = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  // While the model reports multi-edit, the feature asked for is dimmed without consulting the
  // base handler; with no model the base handler decides.
  if (model != nullptr && model->IsMultiEdit()) return kCstDimOut;
  return CCstHandler_Override::GetFeatureState(feature);
}

}  // namespace Qvpf
