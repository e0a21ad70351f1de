// pf/framework/src/neighbour/fontsubstitute.cpp - font substitution: base and factory
#include "qvpf/fontsubstitute.h"

#include "qvpf/datamgr.h"
#include "win/gdi.h"

#include <algorithm>

namespace Qvpf {

// Holds what both font substitution variants share: the data manager, the printer handle, a screen
// device context owned until destruction, and the TrueType list. Create picks the variant from the
// "PluginType" option, falling back to the Uni one, and fills the font lists before handing the
// object out.
CFontSubstitute::CFontSubstitute(IDataMgr* dm, HANDLE printer)
    : m_dm(dm), m_printer(printer), m_screen(GetDC(GetDesktopWindow())) {}

CFontSubstitute::~CFontSubstitute() {
  if (m_screen != nullptr) ReleaseDC(GetDesktopWindow(), m_screen);
}

std::unique_ptr<CFontSubstitute> CFontSubstitute::Create(IDataMgr* dm, HANDLE printer) {
  if (dm == nullptr) return nullptr;
  std::string core;
  std::unique_ptr<CFontSubstitute> subst;
  if (SUCCEEDED(dm->GetOptionString("PluginType", core)) && core == "PScript")
    subst = std::make_unique<CFontSubstitutePS>(dm, printer);
  else
    subst = std::make_unique<CFontSubstituteUni>(dm, printer);
  // Must follow construction, since a virtual call made in the base constructor would not reach
  // the derived override.
  subst->EnumerateFonts();
  return subst;
}

HRESULT CFontSubstitute::GetTrueTypeFonts(FontNameList& out) {
  if (m_trueTypeFonts.empty()) return E_FAIL;
  // Appends to the caller's list, whose earlier entries stay.
  out.insert(out.end(), m_trueTypeFonts.begin(), m_trueTypeFonts.end());
  return S_OK;
}

void CFontSubstitute::EnumerateFonts() { SortUnique(m_trueTypeFonts); }

bool CFontSubstitute::NoSubstituteName(std::u16string& name) const {
  name.clear();
  return m_dm != nullptr && m_dm->GetFeatureDisplayName(kDontSubstitute, name);
}

void CFontSubstitute::SortUnique(FontNameList& names) {
  std::sort(names.begin(), names.end());
  // std::unique drops only adjacent equals, hence the sort first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace Qvpf
