// pf/jobticket/src/jclitem_gated.cpp - the shared tests of the setting items

#include "qvjobticket/jclitem_gated.h"

#include "qvpf/devicemodelmgr.h"

namespace Qvpf {

bool CJclGatedItem::ReadOption(const std::string& feature, std::string& value) const {
  value.clear();
  if (m_manager == nullptr || m_manager->GetOptionString(feature, value) != S_OK) {
    value.clear();
    return false;
  }
  return true;
}

bool CJclGatedItem::PassesPostScriptGate() const {
  return !IsPostScript() || IsOptionValue("pfsst_PostScript", "CSRDecomp");
}

bool CJclGatedItem::IsTolvarFamily() const { return IsOptionValue("pfsst_DevicePF", "Tolvar"); }

bool CJclGatedItem::IsOtherFamily() const {
  std::string family;
  return ReadOption("pfsst_DevicePF", family) && family != "Tolvar";
}

bool CJclGatedItem::IsFeatureAvailable(const char* feature) const {
  auto* manager = dynamic_cast<CDeviceModelMgr*>(m_manager);
  return manager == nullptr || manager->IsFeatureSelectable(feature);
}

}  // namespace Qvpf
