// pf/jobticket/src/jclitem_gated.cpp - the shared tests of the setting items

#include "qvjobticket/jclitem_gated.h"

#include "jclitem_reads.h"
#include "qvpf/devicemodelmgr.h"

namespace Qvpf {

bool CJclGatedItem::ReadOption(const std::string& feature, std::string& value) const {
  return jclreads::Read(m_manager, feature.c_str(), value);
}

// Other PDL kinds pass at once. PostScript passes only when the device option is "CSRDecomp".
bool CJclGatedItem::PassesPostScriptGate() const {
  return !IsPostScript() || IsOptionValue("pfsst_PostScript", "CSRDecomp");
}

bool CJclGatedItem::IsTolvarFamily() const { return jclreads::IsTolvar(m_manager); }

// An unset family is not counted as another family, so this is not the plain opposite of
// IsTolvarFamily.
bool CJclGatedItem::IsOtherFamily() const { return !jclreads::IsTolvarOrUnset(m_manager); }

bool CJclGatedItem::IsFeatureAvailable(const char* feature) const {
  auto* manager = dynamic_cast<CDeviceModelMgr*>(m_manager);
  // Selectability is known only to CDeviceModelMgr. With a null manager or another implementation
  // the feature counts as available.
  return manager == nullptr || manager->IsFeatureSelectable(feature);
}

}  // namespace Qvpf
