// pf/framework/src/neighbour/watermark.cpp - the two watermark lists
// The lists load and store the watermark's type and text with "wmName".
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
  std::vector<std::string> options;
  if (dm == nullptr || FAILED(dm->GetOptionNames("WaterMarkDefaultList", options))) return;
  for (const std::string& option : options) {
    const std::u16string name = OptionAttribute(dm, option, "*Name:");
    if (name.empty() || Contains(name)) continue;
    m_names.push_back(name);
    m_options.push_back(option);
  }
}

CWaterMarkPreDef* CWaterMarkPreDef::GetInstance(IDataMgr* dm) {
  static std::unique_ptr<CWaterMarkPreDef> instance;
  if (instance == nullptr) instance = std::make_unique<CWaterMarkPreDef>(dm);
  return instance.get();
}

bool CWaterMarkPreDef::Contains(const std::u16string& name) const {
  return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

HRESULT CWaterMarkPreDef::Load(IDataMgr* dm, const std::u16string& name) {
  const auto it = std::find(m_names.begin(), m_names.end(), name);
  if (dm == nullptr || it == m_names.end()) return E_FAIL;
  const std::string& option = m_options[static_cast<size_t>(it - m_names.begin())];
  const std::u16string type = OptionAttribute(dm, option, "*Type:");
  dm->SetOptionString("wmType", type.empty() ? "Text" : WideToUtf8(type));
  dm->SetOptionWide("wmText", OptionAttribute(dm, option, "*Text:"));
  dm->SetOptionWide("wmName", name);
  return S_OK;
}

// --- CWaterMarkUserDef --------------------------------------------------------------------

CWaterMarkUserDef::CWaterMarkUserDef(IDataMgr* dm) : m_limit(0xFFFFFFFFu) {
  HANDLE printer = dm != nullptr ? dm->GetPrinterHandle() : nullptr;
  if (printer != nullptr) m_path = GetDriverRegKeyPath(printer) + u"\\WaterMark";
  std::vector<std::string> options;
  if (dm != nullptr && SUCCEEDED(dm->GetOptionNames("Watermark", options)) && !options.empty()) {
    m_limit = static_cast<DWORD>(options.size() - 1);
  }
}

CWaterMarkUserDef* CWaterMarkUserDef::GetInstance(IDataMgr* dm) {
  static std::unique_ptr<CWaterMarkUserDef> instance;
  if (instance == nullptr) instance = std::make_unique<CWaterMarkUserDef>(dm);
  return instance.get();
}

DWORD CWaterMarkUserDef::GetCount() {
  std::vector<std::u16string> keys;
  if (m_path.empty() || !CCurrentUserRegAccess(m_path).EnumSubKeys(keys)) return 0;
  return static_cast<DWORD>(keys.size());
}

HRESULT CWaterMarkUserDef::GetNames(std::vector<std::u16string>& names) {
  names.clear();
  std::vector<std::u16string> keys;
  if (m_path.empty() || !CCurrentUserRegAccess(m_path).KeyExists()) return S_OK;
  if (!CCurrentUserRegAccess(m_path).EnumSubKeys(keys)) return E_FAIL;
  names.assign(keys.size(), std::u16string());
  for (const std::u16string& key : keys) {
    DWORD order = 0;
    CCurrentUserRegAccess(m_path + u"\\" + key).ReadDword(u"Order", order);
    if (order < names.size()) names[order] = HexToWString(key);
  }
  return S_OK;
}

bool CWaterMarkUserDef::Contains(const std::u16string& name) {
  std::vector<std::u16string> names;
  GetNames(names);
  return std::find(names.begin(), names.end(), name) != names.end();
}

HRESULT CWaterMarkUserDef::Load(IDataMgr* dm, const std::u16string& name) {
  if (dm == nullptr || !Contains(name)) return E_FAIL;
  CCurrentUserRegAccess entry(m_path + u"\\" + Utf8ToWide(WStringToHex(name)));
  std::u16string type;
  std::u16string text;
  if (!entry.ReadString(u"wmType", type) || !entry.ReadString(u"wmText", text)) return E_FAIL;
  dm->SetOptionString("wmType", WideToUtf8(type));
  dm->SetOptionWide("wmText", text);
  dm->SetOptionWide("wmName", name);
  return S_OK;
}

HRESULT CWaterMarkUserDef::Store(IDataMgr* dm, const std::u16string& name) {
  if (dm == nullptr || m_path.empty() || name.empty()) return E_FAIL;
  CCurrentUserRegAccess entry(m_path + u"\\" + Utf8ToWide(WStringToHex(name)));
  if (!Contains(name)) {
    const DWORD count = GetCount();
    if (count >= m_limit || !entry.WriteDword(u"Order", count)) return E_FAIL;
  }
  std::string type;
  if (SUCCEEDED(dm->GetOptionString("wmType", type)))
    entry.WriteString(u"wmType", Utf8ToWide(type));
  std::u16string text;
  if (SUCCEEDED(dm->GetOptionWide("wmText", text))) entry.WriteString(u"wmText", text);
  return S_OK;
}

HRESULT CWaterMarkUserDef::Delete(const std::u16string& name) {
  std::vector<std::u16string> names;
  if (FAILED(GetNames(names))) return E_FAIL;
  const auto it = std::find(names.begin(), names.end(), name);
  if (it == names.end()) return E_FAIL;
  if (!CCurrentUserRegAccess(m_path).DeleteSubKey(Utf8ToWide(WStringToHex(name)))) return E_FAIL;
  for (auto later = it + 1; later != names.end(); ++later) {
    CCurrentUserRegAccess(m_path + u"\\" + Utf8ToWide(WStringToHex(*later)))
        .WriteDword(u"Order", static_cast<DWORD>(later - names.begin() - 1));
  }
  return S_OK;
}

}  // namespace Qvpf
