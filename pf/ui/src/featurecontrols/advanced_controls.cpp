// pf/ui/src/featurecontrols/advanced_controls.cpp - the advanced tab's own objects
#include "qvui/featurecontrols/advanced_controls.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/quenlib.h"
#include "win/error.h"

#include <cstring>
#include <utility>

namespace Qvpf {
namespace {

// Opens the job-management library and closes it again at once.
bool JobLibraryOpens() {
  QuenlibDll* binding = QuenlibLoader_Init(nullptr);
  if (binding == nullptr) return false;
  QuenlibLoader_Uninit(binding);
  return true;
}

}  // namespace

// --- CCstHandler_Tobrin ------------------------------------------------------------------------

CCstHandler_Tobrin::CCstHandler_Tobrin(ICstHandler* handler)
    : CCstHandler_Override(handler),
      m_libraryPresent(JobLibraryOpens()) {}

// Hides the job-management feature when its library could not be opened, and passes every other
// question to the wrapped handler. The library is tried once, in the constructor, so the answer
// stays the same for this object's whole life. A null name skips the comparison and is passed on.
int32_t CCstHandler_Tobrin::GetFeatureState(const char* feature) {
  if (!m_libraryPresent && feature != nullptr && std::strcmp(feature, kJobManagementFeature) == 0)
    return kCstHide;
  ICstHandler* wrapped = GetWrappedHandler();
  // Without a wrapped handler the state is 0.
  return wrapped != nullptr ? wrapped->GetFeatureState(feature) : 0;
}

// --- CButton_Advanced ----------------------------------------------------------------------------

CButton_Advanced::CButton_Advanced(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                   const std::string& name, std::string templateName, int32_t id,
                                   HWND window)
    : CButton(owner, data, dialog, name, std::move(templateName)), m_id(id), m_window(window) {}

int64_t CButton_Advanced::ResetToDefault() {
  std::string pdl;
  // Only "PS" and "PCL" take the special reset. Any other kind, and a kind that cannot be read,
  // falls back to the plain button's reset.
  if (SUCCEEDED(GetDataMgr()->GetOptionString("PDLKind", pdl)) && (pdl == "PS" || pdl == "PCL"))
    return ResetToDefaultFuncID1646();
  return CButton::ResetToDefault();
}

}  // namespace Qvpf
