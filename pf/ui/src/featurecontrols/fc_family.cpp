// pf/ui/src/featurecontrols/fc_family.cpp - what the feature controls share
#include "qvui/featurecontrols/fc_family.h"

#include "qvui/controls/dspinfo.h"
#include "win/error.h"

#include <string>

namespace Qvpf {

// Gives a control its display info, under an empty feature name when the data manager knows none,
// and compares feature options with expected values.
void InstallStateSource(CCtrlBase& control, ICstHandler* source) {
  IDataMgr* data = control.GetDataMgr();
  std::string feature;
  if (!data->GetFeature(control.GetControlName(), feature)) feature.clear();
  control.SetDspInfo(CDspInfo::Create(data, feature, source));
}

bool CtrlFeatureValueEquals(CCtrlBase& control, const std::string& feature,
                            const std::string& value) {
  std::string current;
  // An unreadable option equals nothing, not even an empty value.
  if (FAILED(control.GetDataMgr()->GetOptionString(feature, current))) return false;
  return current == value;
}

}  // namespace Qvpf
