// pf/framework/src/feature/feature.cpp - CFeature: customisation, lock rule,
// model chain and option lists filtered by constraint macros
#include "qvpf/feature.h"

#include "feature_util.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <cstdlib>
#include <cstring>

namespace Qvpf {

namespace {

// Implements the common behaviour of a printer feature on top of the device models. Construction
// loads the customisation state, which the public calls then consult: reads of a locked feature
// report the customised default, and writes of anything else are refused. What passes goes to a
// second layer, the Query, Read, Write and Load methods, which ask one model by key or try several
// in turn. CFeature_PlugIn replaces parts of that second layer, so the lock rule stays here in one
// place.
bool Equals(const char* a, const char* b) {
  return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

}  // namespace

// name is kept as a pointer, so the string must outlive the feature. LoadCustomizeState runs last
// because it already queries the models through the members set above.
CFeature::CFeature(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
                   int modelKey, BYTE needOptionUpdate)
    : m_container(container),
      m_name(name),
      m_modelKey(modelKey),
      m_manager(manager),
      m_needOptionUpdate(needOptionUpdate),
      m_noneText("None") {
  LoadCustomizeState();
}

CFeature::~CFeature() = default;

// Null without a container, so callers test one pointer for both cases.
CDeviceModel* CFeature::Model(int key) const {
  return m_container != nullptr ? m_container->GetModel(key) : nullptr;
}

// Runs inside the constructor, where QueryFeatureAttribute is still CFeature's version even for a
// CFeature_PlugIn: the model is asked by feature name, not by node.
void CFeature::LoadCustomizeState() {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (FAILED(GetFeatureAttribute("*CustomizeFlag:", &type, &value, &size))) return;
  m_customize.m_flagText = TextOf(value, size);
  ParseResetKeyword(&m_customize.m_state, m_customize.m_flagText.c_str());
  // Without a customised default the value fields keep their initial state and nothing more is
  // queried.
  if (!m_customize.m_state.HasCustomizedDefault()) return;

  // Has to ask for "*CustomizedDefault:". The flag bit is set by now, so "DefaultOption" would be
  // answered from m_customizedDefault, which is not filled yet.
  if (FAILED(GetFeatureAttribute("*CustomizedDefault:", &type, &value, &size))) return;
  std::string text = TextOf(value, size);
  m_customize.m_valueType = static_cast<int32_t>(type);
  m_customize.m_valueSize = static_cast<int32_t>(size);

  DWORD securityType = 0, securitySize = 0;
  const BYTE* security = nullptr;
  if (SUCCEEDED(QueryFeatureAttribute("*Security:", &securityType, &security, &securitySize)) &&
      TextOf(security, securitySize) == "Encrypt") {
    text = DecryptString(text);
    // The decrypted text differs in length from the stored one, so the size is counted anew, with
    // one byte for the null.
    m_customize.m_valueSize = static_cast<int32_t>(text.size() + 1);
  }
  m_customize.m_customizedDefault = std::move(text);
}

// Builds the list on first use and returns a pointer into m_optionList, which stays the feature's
// property. The entries are the model's own string pointers, not copies.
HRESULT CFeature::GetOptionArray(const char* const** names, DWORD* count, DWORD) {
  if (names == nullptr || count == nullptr) return E_INVALIDARG;
  if (m_optionList.empty()) {
    const char* const* all = nullptr;
    DWORD total = 0;
    if (FAILED(LoadOptionNames(&all, &total))) return E_FAIL;
    if (FAILED(BuildOptionList(all, total, &m_optionList))) return E_FAIL;
  }
  *names = m_optionList.data();
  *count = static_cast<DWORD>(m_optionList.size());
  return S_OK;
}

HRESULT CFeature::GetBinaryValue(BYTE* buffer, DWORD* size) {
  return ReadBinaryValue(buffer, size);
}

// The model is read even when the feature is locked: its failure is still reported, and only a
// successful answer is replaced by the customised default.
HRESULT CFeature::GetOption(const char** option) {
  const HRESULT hr = ReadOption(option);
  if (SUCCEEDED(hr) && IsLocked()) *option = m_customize.m_customizedDefault.c_str();
  return hr;
}

HRESULT CFeature::GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) {
  const HRESULT hr = ReadOptionInDevmode(devmode, size, option);
  if (SUCCEEDED(hr) && IsLocked()) *option = m_customize.m_customizedDefault.c_str();
  return hr;
}

HRESULT CFeature::SetOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                      const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                      DWORD* pairsWritten, DWORD* result) {
  // The lock looks at the first pair. Writing the customised default itself is allowed, so
  // applying the locked value again succeeds.
  if (IsLocked() && pairs != nullptr && count > 0 &&
      !Equals(pairs[0].pszOption, m_customize.m_customizedDefault.c_str())) {
    return kLockRefused;
  }
  return WriteOptionsInDevmode(devmode, size, resolveConflicts, pairs, count, pairsWritten, result);
}

HRESULT CFeature::SetBinaryValue(const BYTE* data, DWORD size) {
  // A binary value can't be compared with the customised default text, so a locked feature refuses
  // every one.
  if (IsLocked()) return E_FAIL;
  return WriteBinaryValue(data, size);
}

HRESULT CFeature::SetOption(const char* option, DWORD* result) {
  if (IsLocked() && !Equals(option, m_customize.m_customizedDefault.c_str())) return kLockRefused;
  return WriteOption(option, result);
}

// Answers customisation keywords from m_customize where it can and passes the rest to
// QueryFeatureAttribute. The returned pointers may lead into this object's strings, so callers
// must not keep them beyond the feature's life.
HRESULT CFeature::GetFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                      DWORD* size) {
  if (attribute == nullptr || type == nullptr || value == nullptr || size == nullptr) {
    return E_INVALIDARG;
  }
  const uint16_t flags = m_customize.m_state.GetFlags();
  // Once customised, the default seen by callers is the customised one; "*FactoryDefault:" below
  // still reaches the model's own.
  if (Equals(attribute, "DefaultOption") && m_customize.m_state.HasCustomizedDefault()) {
    *type = static_cast<DWORD>(m_customize.m_valueType);
    *value = reinterpret_cast<const BYTE*>(m_customize.m_customizedDefault.c_str());
    *size = static_cast<DWORD>(m_customize.m_valueSize);
    return S_OK;
  }
  const bool isFlag = Equals(attribute, "*CustomizeFlag:");
  // Reports the text "None" with its null, 5 bytes. It is held in a member because the caller
  // receives a pointer to it.
  const auto answerNone = [&] {
    *type = kADT_ASCII;
    *value = reinterpret_cast<const BYTE*>(m_noneText.c_str());
    *size = static_cast<DWORD>(m_noneText.size() + 1);
    return S_OK;
  };
  if (isFlag) {
    if (flags != 0) {
      *type = kADT_ASCII;
      *value = reinterpret_cast<const BYTE*>(m_customize.m_flagText.c_str());
      *size = static_cast<DWORD>(m_customize.m_flagText.size() + 1);
      return S_OK;
    }
    // With no flag set, the model is asked only if the driver was customised at all.
    // LoadCustomizeState takes this path on its first query.
    if (m_manager == nullptr || !m_manager->IsDriverCustomized()) return answerNone();
  }
  // Goes straight to the query, past the customised answer above.
  const char* asked = Equals(attribute, "*FactoryDefault:") ? "DefaultOption" : attribute;
  const HRESULT hr = QueryFeatureAttribute(asked, type, value, size);
  // A missing flag counts as "not customised", not as an error.
  if (FAILED(hr) && isFlag) return answerNone();
  if (FAILED(hr) && Equals(attribute, "*CustomizedDefault:")) {
    // A flagged feature without a value of its own falls back to the model's default.
    return QueryFeatureAttribute("DefaultOption", type, value, size);
  }
  return hr;
}

// A plain feature has no attribute to open; CFeature_PlugIn supplies this through its node.
HRESULT CFeature::OpenFeatureAttribute(const char*, CDDAttribute*) { return E_FAIL; }

HRESULT CFeature::GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                                     const BYTE** value, DWORD* size) {
  CDeviceModel* model = Model(m_modelKey);
  if (model == nullptr) return E_FAIL;
  return model->GetOptionAttribute(m_name, option, attribute, type, value, size);
}

HRESULT CFeature::OpenOptionAttribute(const char*, const char*, CDDAttribute*) { return E_FAIL; }

int CFeature::GetFeatureType() { return 0; }

int CFeature::GetInputType() { return 11; }

const char* CFeature::GetName() { return m_name; }

HRESULT CFeature::QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                        DWORD* size) {
  // Comes from the feature itself, so it is answered even when the model is missing.
  if (Equals(attribute, "NeedOptionUpdate")) return GetNeedOptionUpdate(type, value, size);
  CDeviceModel* model = Model(m_modelKey);
  if (model == nullptr) return E_FAIL;
  return model->QueryFeatureByName(m_name, attribute, type, value, size);
}

HRESULT CFeature::ReadBinaryValue(BYTE*, DWORD*) { return E_FAIL; }

// The chain: the first of the description, core and public models that answers.
template <typename Call>
HRESULT CFeature::AskModels(Call call) const {
  // Missing models are skipped without touching hr, so the caller gets the refusal of the last
  // model asked, or E_FAIL if there was none.
  HRESULT hr = E_FAIL;
  for (int key : {kModelPlugIn, kModelCore, kModelPublic}) {
    CDeviceModel* model = Model(key);
    if (model == nullptr) continue;
    hr = call(*model);
    if (SUCCEEDED(hr)) return hr;
  }
  return hr;
}

HRESULT CFeature::ReadOption(const char** option) {
  return AskModels([&](CDeviceModel& m) { return m.GetOption(m_name, option); });
}

HRESULT CFeature::ReadOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char** option) {
  return AskModels(
      [&](CDeviceModel& m) { return m.GetOptionInDevmode(devmode, size, m_name, option); });
}

HRESULT CFeature::WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                        const PRINT_FEATURE_OPTION* pairs, DWORD count,
                                        DWORD* pairsWritten, DWORD* result) {
  return AskModels([&](CDeviceModel& m) {
    return m.SetOptionsInDevmode(devmode, size, resolveConflicts, pairs, count, pairsWritten,
                                 result);
  });
}

HRESULT CFeature::WriteBinaryValue(const BYTE*, DWORD) { return E_FAIL; }

HRESULT CFeature::WriteOption(const char* option, DWORD* result) {
  // Lives on the stack and is passed by address, so it is valid only while the models are being
  // asked.
  const PRINT_FEATURE_OPTION pair{m_name, option};
  return AskModels([&](CDeviceModel& m) { return m.SetOption(&pair, result); });
}

HRESULT CFeature::GetNeedOptionUpdate(DWORD* type, const BYTE** value, DWORD* size) {
  if (type == nullptr || value == nullptr || size == nullptr) return E_INVALIDARG;
  *type = kADT_BOOL;
  *value = &m_needOptionUpdate;
  *size = 1;
  return S_OK;
}

HRESULT CFeature::GetFeatureAttributeText(const char* attribute, const BYTE** value) {
  DWORD type = 0, size = 0;
  return QueryFeatureAttribute(attribute, &type, value, &size);
}

HRESULT CFeature::LoadOptionNames(const char* const** names, DWORD* count) {
  CDeviceModel* model = Model(m_modelKey);
  if (model == nullptr) return E_FAIL;
  return model->GetOptionNameArray(m_name, names, count);
}

// Removes the names the macro doesn't allow. If the macro can't be evaluated the list stays whole,
// and that also counts as success.
HRESULT CFeature::FilterOptionsByMacro(const char* suffix, std::vector<const char*>* names) {
  std::vector<std::string> allowed;
  if (!EvaluateOptionMacro(m_manager, std::string("@CM_") + (suffix ? suffix : ""), &allowed)) {
    return S_OK;
  }
  std::erase_if(*names, [&](const char* n) { return !Contains(allowed, n); });
  return S_OK;
}

HRESULT CFeature::BuildOptionList(const char* const* names, DWORD count,
                                  std::vector<const char*>* list) {
  list->clear();
  std::vector<std::string> allowed;
  // The feature "PageSize" looks for the macro "@CM_PageSize". Without a usable macro every option
  // is kept, in the model's order.
  const bool filtered = EvaluateOptionMacro(m_manager, std::string("@CM_") + m_name, &allowed);
  for (DWORD i = 0; i < count; ++i) {
    if (!filtered || Contains(allowed, names[i])) list->push_back(names[i]);
  }
  return S_OK;
}

// Asks the public model for "DMFields" as text. A missing model or text counts as "not set".
bool CFeature::IsDevmodeFieldSet(const DEVMODEW* devmode, DWORD size, DWORD mask) {
  CDeviceModel* model = Model(kModelPublic);
  const char* text = nullptr;
  if (model == nullptr || FAILED(model->GetOptionInDevmode(devmode, size, "DMFields", &text)) ||
      text == nullptr) {
    return false;
  }
  // The text is decimal: "257" is 0x101, so mask 0x100 gives true and mask 0x2 gives false.
  return (static_cast<DWORD>(std::atoi(text)) & mask) != 0;
}

}  // namespace Qvpf
