// pf/framework/src/feature/feature_plugin.cpp - CFeature_PlugIn: a description
// feature, mapped through its keyword map onto a core feature when it has one
// Under PostScript a mapped feature is the core feature: a refusal of the core
// model is the answer. Under Unidrv the core is tried first and the description
// and public models take the option when it refuses.
#include "qvpf/feature.h"

#include "feature_util.h"
#include "qvpf/devicemodel.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

namespace {

// Serves a feature that is described by a node of the plug-in model and may stand for a core
// feature under another name. The constructor reads the core feature's name and, if there is one,
// a table from own option names to core ones. From then on writes translate the option to the core
// name before the call, and reads translate the core's answer back. Features without a mapping use
// CFeature's model chain. CFeature's public methods call these overrides, so its lock rule has
// been applied by the time a write arrives here.
const char* KeywordMapOf(const CDeviceModelContainer* container) {
  return container != nullptr && container->IsUnidrv() ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
}

}  // namespace

// The base constructor has finished before m_node is set, so the customisation state was loaded
// without the node.
CFeature_PlugIn::CFeature_PlugIn(IDeviceModelMgr* manager, CDeviceModelContainer* container,
                                 const char* name, const VnfNodeHandle& node, BYTE needOptionUpdate)
    : CFeature(manager, container, name, kModelPlugIn, needOptionUpdate), m_node(node) {
  CDeviceModel* plugIn = Model(kModelPlugIn);
  if (plugIn == nullptr) return;
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (SUCCEEDED(plugIn->GetFeatureAttributeOfNode(&m_node, KeywordMapOf(container), &type, &value,
                                                  &size))) {
    m_coreFeature = TextOf(value, size);
  }
  // Must follow the assignment of m_coreFeature, which decides whether there is anything to map.
  // The table is built once, here.
  if (IsMapped()) BuildKeywordMap(container);
}

CFeature_PlugIn::~CFeature_PlugIn() = default;

bool CFeature_PlugIn::IsUnidrvCore() const {
  return m_container != nullptr && m_container->IsUnidrv();
}

// Asks the plug-in model alone; the core feature is not consulted for opened attributes.
HRESULT CFeature_PlugIn::OpenFeatureAttribute(const char* keyword, CDDAttribute* attribute) {
  CDeviceModel* plugIn = Model(kModelPlugIn);
  if (plugIn == nullptr) return E_FAIL;
  return plugIn->OpenNodeAttribute(&m_node, keyword, attribute);
}

// The node's own attribute wins. For a mapped feature the core model is asked next, under the
// core's feature and option names.
HRESULT CFeature_PlugIn::GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                                            const BYTE** value, DWORD* size) {
  CDeviceModel* plugIn = Model(kModelPlugIn);
  const HRESULT hr = plugIn != nullptr ? plugIn->GetOptionAttributeOfNode(
                                             &m_node, option, attribute, type, value, size)
                                       : E_FAIL;
  if (SUCCEEDED(hr) || !IsMapped()) return hr;
  CDeviceModel* core = Model(kModelCore);
  // Without a core model the plug-in's own error is returned.
  if (core == nullptr) return hr;
  std::string coreOption;
  // The result may be ignored: an option without a mapping arrives in coreOption under its own
  // name.
  MapOptionToCore(option, &coreOption);
  return core->GetOptionAttribute(m_coreFeature.c_str(), coreOption.c_str(), attribute, type, value,
                                  size);
}

HRESULT CFeature_PlugIn::OpenOptionAttribute(const char* option, const char* keyword,
                                             CDDAttribute* attribute) {
  CDeviceModel* plugIn = Model(kModelPlugIn);
  if (plugIn == nullptr) return E_FAIL;
  return plugIn->OpenOptionAttributeOfNode(&m_node, option, keyword, attribute);
}

// Gives 2 for "PRINTER_PROPERTY" and 1 for any other text or none, where the base class gives 0.
int CFeature_PlugIn::GetFeatureType() {
  const BYTE* value = nullptr;
  if (SUCCEEDED(GetFeatureAttributeText("*Featuretype:", &value)) &&
      TextOf(value, 0) == "PRINTER_PROPERTY") {
    return 2;
  }
  return 1;
}

// "*InputType:" decides first: 2 for "Integer", 7 for "Text", 6 for other text. Only when it is
// absent does "*Action:" count, giving 8 if present and 6 if not.
int CFeature_PlugIn::GetInputType() {
  const BYTE* value = nullptr;
  if (SUCCEEDED(GetFeatureAttributeText("*InputType:", &value))) {
    const std::string text = TextOf(value, 0);
    if (text == "Integer") return 2;
    if (text == "Text") return 7;
    return 6;
  }
  return SUCCEEDED(GetFeatureAttributeText("*Action:", &value)) ? 8 : 6;
}

HRESULT CFeature_PlugIn::QueryFeatureAttribute(const char* attribute, DWORD* type,
                                               const BYTE** value, DWORD* size) {
  if (attribute != nullptr && std::strcmp(attribute, "NeedOptionUpdate") == 0) {
    return GetNeedOptionUpdate(type, value, size);
  }
  CDeviceModel* plugIn = Model(kModelPlugIn);
  if (plugIn == nullptr) return E_FAIL;
  // Asks by node, where CFeature asks by name.
  const HRESULT hr = plugIn->GetFeatureAttributeOfNode(&m_node, attribute, type, value, size);
  // The core is asked in one case: the query for "DisplayName" failed and left the text "unknown"
  // behind. That is seven letters and a null at two bytes each, 16 bytes. The size is compared
  // before memcmp, so no shorter value is read past its end.
  if (SUCCEEDED(hr) || !IsMapped() || attribute == nullptr ||
      std::strcmp(attribute, "DisplayName") != 0 || value == nullptr || *value == nullptr ||
      size == nullptr || *size != sizeof(u"unknown") ||
      std::memcmp(*value, u"unknown", sizeof(u"unknown")) != 0) {
    return hr;
  }
  // The description names no display text: the core feature's own is shown.
  CDeviceModel* core = Model(kModelCore);
  if (core == nullptr) return hr;
  return core->QueryFeatureByName(m_coreFeature.c_str(), attribute, type, value, size);
}

// Binary values stay with the plug-in model under the feature's own name, mapped or not.
HRESULT CFeature_PlugIn::ReadBinaryValue(BYTE* buffer, DWORD* size) {
  CDeviceModel* plugIn = Model(kModelPlugIn);
  if (plugIn == nullptr) return E_FAIL;
  return plugIn->GetBinaryValue(m_name, buffer, size);
}

HRESULT CFeature_PlugIn::ReadOption(const char** option) {
  if (!IsMapped()) return CFeature::ReadOption(option);
  CDeviceModel* core = Model(kModelCore);
  if (core == nullptr) return E_FAIL;
  // A mapped feature reads from the core alone; the other models are not tried if it fails.
  const HRESULT hr = core->GetOption(m_coreFeature.c_str(), option);
  // Callers know the feature's own option names, so the core's answer is translated before it is
  // returned.
  if (SUCCEEDED(hr)) MapOptionFromCore(option);
  return hr;
}

// Works as ReadOption does, but on the DEVMODE passed in.
HRESULT CFeature_PlugIn::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                             const char** option) {
  if (!IsMapped()) return CFeature::ReadOptionInDevmode(devmode, size, option);
  CDeviceModel* core = Model(kModelCore);
  if (core == nullptr) return E_FAIL;
  const HRESULT hr = core->GetOptionInDevmode(devmode, size, m_coreFeature.c_str(), option);
  if (SUCCEEDED(hr)) MapOptionFromCore(option);
  return hr;
}

HRESULT CFeature_PlugIn::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                               const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                               DWORD* pairsWritten, DWORD* result) {
  // Without a pair there is nothing to translate, so such a call goes to the chain unchanged.
  if (IsMapped() && pairs != nullptr && count > 0) {
    HRESULT hr = E_FAIL;
    if (CDeviceModel* core = Model(kModelCore)) {
      std::string coreOption;
      MapOptionToCore(pairs[0].pszOption, &coreOption);
      // Only borrows the two strings, so coreOption has to live until the call returns. One
      // translated pair is sent, with a count of 1.
      const PRINT_FEATURE_OPTION pair{m_coreFeature.c_str(), coreOption.c_str()};
      hr = core->SetOptionsInDevmode(devmode, size, resolveConflicts, &pair, 1, pairsWritten,
                                     result);
    }
    // A missing core model leaves hr at E_FAIL and is treated like a refusal. When the code goes
    // on, the chain receives the caller's original pairs with the untranslated names.
    if (!IsUnidrvCore() || SUCCEEDED(hr)) return hr;
  }
  return CFeature::WriteOptionsInDevmode(devmode, size, resolveConflicts, pairs, count,
                                         pairsWritten, result);
}

HRESULT CFeature_PlugIn::WriteBinaryValue(const BYTE* data, DWORD size) {
  CDeviceModel* plugIn = Model(kModelPlugIn);
  if (plugIn == nullptr) return E_FAIL;
  return plugIn->SetBinaryValue(m_name, data, size);
}

// Follows the same order as WriteOptionsInDevmode, for a single option.
HRESULT CFeature_PlugIn::WriteOption(const char* option, DWORD* result) {
  if (IsMapped()) {
    HRESULT hr = E_FAIL;
    if (CDeviceModel* core = Model(kModelCore)) {
      std::string coreOption;
      MapOptionToCore(option, &coreOption);
      const PRINT_FEATURE_OPTION pair{m_coreFeature.c_str(), coreOption.c_str()};
      hr = core->SetOption(&pair, result);
    }
    if (!IsUnidrvCore() || SUCCEEDED(hr)) return hr;
  }
  // The chain gets the option under its own name, not the core's.
  return CFeature::WriteOption(option, result);
}

HRESULT CFeature_PlugIn::LoadOptionNames(const char* const** names, DWORD* count) {
  return IsMapped() ? LoadMappedOptionNames(names, count) : LoadOwnOptionNames(names, count);
}

// Sets core in every case: to the mapped name with true, or to the option itself with false. A
// null option gives an empty string.
bool CFeature_PlugIn::MapOptionToCore(const char* option, std::string* core) {
  *core = option != nullptr ? option : "";
  if (option == nullptr) return false;
  const auto it = m_optionMap.find(option);
  if (it == m_optionMap.end()) return false;
  *core = it->second;
  return true;
}

const std::string& CFeature_PlugIn::GetCoreFeatureName() { return m_coreFeature; }

// Collects the core name of each option that carries the map keyword. Options without it get no
// entry and keep their own name in both directions.
HRESULT CFeature_PlugIn::BuildKeywordMap(CDeviceModelContainer* container) {
  CDeviceModel* plugIn = container != nullptr ? container->GetModel(kModelPlugIn) : nullptr;
  if (plugIn == nullptr) return E_FAIL;
  const char* const* options = nullptr;
  DWORD count = 0;
  const HRESULT hr = plugIn->GetOptionNameArrayOfNode(&m_node, &options, &count);
  if (FAILED(hr)) return hr;
  const char* keyword = KeywordMapOf(container);
  for (DWORD i = 0; i < count; ++i) {
    DWORD type = 0, size = 0;
    const BYTE* value = nullptr;
    if (SUCCEEDED(
            plugIn->GetOptionAttributeOfNode(&m_node, options[i], keyword, &type, &value, &size))) {
      m_optionMap.emplace(options[i], TextOf(value, size));
    }
  }
  return S_OK;
}

// Offers the options that the core feature really has, under the names of the description. The
// list is built on first use and kept.
HRESULT CFeature_PlugIn::LoadMappedOptionNames(const char* const** names, DWORD* count) {
  if (m_mappedOptionList.empty()) {
    CDeviceModel* plugIn = Model(kModelPlugIn);
    CDeviceModel* core = Model(kModelCore);
    if (plugIn == nullptr || core == nullptr) return E_FAIL;
    const char* const* coreOptions = nullptr;
    DWORD coreCount = 0;
    if (FAILED(core->GetOptionNameArray(m_coreFeature.c_str(), &coreOptions, &coreCount))) {
      return E_FAIL;
    }
    const char* const* options = nullptr;
    DWORD optionCount = 0;
    if (FAILED(plugIn->GetOptionNameArrayOfNode(&m_node, &options, &optionCount)) ||
        optionCount == 0) {
      // A description without options of its own takes over the core's list, with the core's
      // names.
      m_mappedOptionList.assign(coreOptions, coreOptions + coreCount);
    } else {
      const char* keyword = KeywordMapOf(m_container);
      for (DWORD i = 0; i < optionCount; ++i) {
        DWORD type = 0, size = 0;
        const BYTE* value = nullptr;
        // The keyword's text names the core option. If neither the node nor the core answers, the
        // option is looked up under its own name.
        const std::string coreOption =
            SUCCEEDED(GetOptionAttribute(options[i], keyword, &type, &value, &size))
                ? TextOf(value, size)
                : std::string(options[i]);
        // With "A" mapped to "X" and "B" to "Y", and a core that offers "X" and "Z", the list
        // becomes just "A".
        const bool offered = std::any_of(coreOptions, coreOptions + coreCount,
                                         [&](const char* c) { return coreOption == c; });
        // Keeps the model's pointer, not a copy of the name.
        if (offered) m_mappedOptionList.push_back(options[i]);
      }
    }
  }
  *names = m_mappedOptionList.data();
  *count = static_cast<DWORD>(m_mappedOptionList.size());
  return S_OK;
}

// Shares m_mappedOptionList with LoadMappedOptionNames. LoadOptionNames picks one of the two by
// IsMapped, so the cache follows the feature's kind.
HRESULT CFeature_PlugIn::LoadOwnOptionNames(const char* const** names, DWORD* count) {
  if (m_mappedOptionList.empty()) {
    CDeviceModel* plugIn = Model(kModelPlugIn);
    if (plugIn == nullptr) return E_FAIL;
    const char* const* options = nullptr;
    DWORD optionCount = 0;
    if (FAILED(plugIn->GetOptionNameArrayOfNode(&m_node, &options, &optionCount))) return E_FAIL;
    m_mappedOptionList.assign(options, options + optionCount);
  }
  *names = m_mappedOptionList.data();
  *count = static_cast<DWORD>(m_mappedOptionList.size());
  return S_OK;
}

// Replaces the core name by the own name that maps to it. If several own options share a core
// option, the first in the map's order is returned; a core name without a match stays as it is.
void CFeature_PlugIn::MapOptionFromCore(const char** option) {
  if (*option == nullptr) return;
  // Bound by reference: the pointer handed out below leads to the key inside m_optionMap and would
  // dangle if it came from a copy.
  for (const auto& [own, core] : m_optionMap) {
    if (core == *option) {
      *option = own.c_str();
      return;
    }
  }
}

}  // namespace Qvpf
