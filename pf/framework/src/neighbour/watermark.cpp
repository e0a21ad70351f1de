// pf/framework/src/neighbour/watermark.cpp - the predefined watermarks
// The list loads the watermark's type and text with "wmName".
#include "qvpf/watermark.h"

#include "qvpf/codepage.h"
#include "qvpf/curuserreg.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_cache.h"

#include <algorithm>
#include <memory>

namespace Qvpf {

namespace wm_lists {

/// \p option's \p keyword in "WaterMarkDefaultList" as wide text (wide or narrow
/// attributes); empty when none.
std::u16string OptionAttribute(IDataMgr* dm, const std::string& option, const char* keyword) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  if (FAILED(dm->GetOptionAttribute("WaterMarkDefaultList", option.c_str(), keyword, &type, &value,
                                    &size)) ||
      value == nullptr) {
    return {};
  }
  if (type == kAttrTypeWideText) {
    const auto* text = reinterpret_cast<const WCHAR*>(value);
    // The size is in bytes. The search for the terminator stops at this bound, so an attribute
    // without a 0 unit is taken whole.
    const size_t units = size / sizeof(WCHAR);
    return std::u16string(text, std::find(text, text + units, u'\0'));
  }
  const auto* text = reinterpret_cast<const char*>(value);
  return Utf8ToWide(std::string(text, std::find(text, text + size, '\0')));
}

}  // namespace wm_lists

using namespace wm_lists;

// --- CWaterMarkPreDef ---------------------------------------------------------------------

CWaterMarkPreDef::CWaterMarkPreDef(IDataMgr* dm) {
  // m_names and m_options are filled in step: the same index gives a watermark's name and its
  // option. Load depends on that.
  std::vector<std::string> options;
  if (dm == nullptr || FAILED(dm->GetOptionNames("WaterMarkDefaultList", options))) return;
  for (const std::string& option : options) {
    const std::u16string name = OptionAttribute(dm, option, "*Name:");
    // Options without a name are skipped, and of several options with one name only the first is
    // kept, so a name leads to exactly one option.
    if (name.empty() || Contains(name)) continue;
    m_names.push_back(name);
    m_options.push_back(option);
  }
}

CWaterMarkPreDef* CWaterMarkPreDef::GetInstance(IDataMgr* dm) {
  // The list is built once, from the dm of the first call; later calls get the same object
  // whatever dm they pass.
  static std::unique_ptr<CWaterMarkPreDef> instance;
  if (instance == nullptr) instance = std::make_unique<CWaterMarkPreDef>(dm);
  return instance.get();
}

bool CWaterMarkPreDef::Contains(const std::u16string& name) const {
  return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

HRESULT CWaterMarkPreDef::Load(IDataMgr* dm, const std::u16string& name) {
  const auto it = std::find(m_names.begin(), m_names.end(), name);
  // Both checks come before the first write, so a failed load leaves the current watermark options
  // as they were.
  if (dm == nullptr || it == m_names.end()) return E_FAIL;
  const std::string& option = m_options[static_cast<size_t>(it - m_names.begin())];
  const std::u16string type = OptionAttribute(dm, option, "*Type:");
  // A watermark that declares no type is loaded as "Text".
  dm->SetOptionString("wmType", type.empty() ? "Text" : WideToUtf8(type));
  // The text is written even when the attribute is missing; an empty value then replaces the text
  // of the watermark loaded before.
  dm->SetOptionWide("wmText", OptionAttribute(dm, option, "*Text:"));
  dm->SetOptionWide("wmName", name);
  return S_OK;
}

}  // namespace Qvpf
