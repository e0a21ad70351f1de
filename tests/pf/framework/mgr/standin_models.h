// tests/pf/framework/mgr/standin_models.h - a description model over the loaded description
// Stands in for the description's device model: features, options and attributes come
// straight from the loaded description; current options live in memory, starting at
// each feature's "*DefaultOption:". Loads, saves and store states are recorded for the
// tests to read.
#pragma once

#include "qvpf/codepage.h"
#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/reshandler.h"
#include "qvpf/textutil.h"
#include "qvpf/vnf_attribute.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace mgrtest {

/// A "PUBDM" feature lives in the public DEVMODE: a description model holds no value of
/// it, as the description's stores hold none.
inline bool KeptInPublicDevmode(Qvpf::CDeviceDescription_PlugIn& d, const char* feature) {
  Qvpf::VnfNodeHandle node;
  const char* text = nullptr;
  uint32_t n = 0;
  return SUCCEEDED(d.FindKeywordValue(nullptr, &node, "*Feature:", feature)) &&
         SUCCEEDED(d.GetAttribute(&node, &text, &n, "*OEMDataType:", 0)) && text != nullptr &&
         std::strcmp(text, "PUBDM") == 0;
}

class StandinDescriptionModel : public Qvpf::CDeviceModel {
 public:
  explicit StandinDescriptionModel(Qvpf::CDeviceDescription_PlugIn* d) : m_d(d) {}

  std::map<std::string, std::string> options;
  std::vector<std::string> sets;  ///< "feature=option" in the order they were made
  std::vector<int32_t> saved, loaded;
  std::map<std::string, int32_t> storeStates;

  HRESULT GetFeatureNodes(std::vector<Qvpf::VnfNodeHandle>* nodes) override {
    return m_d->FindNodes(nullptr, "*Feature:", nodes);
  }
  HRESULT GetOptionNameArrayOfNode(const Qvpf::VnfNodeHandle* node, const char* const** names,
                                   DWORD* count) override {
    uint32_t n = 0;
    const HRESULT hr = m_d->GetValueList(node, names, &n, "*Option:", false);
    *count = n;
    return hr;
  }
  HRESULT GetOption(const char* feature, const char** option) override {
    if (KeptInPublicDevmode(*m_d, feature)) return E_FAIL;
    auto it = options.find(feature);
    if (it == options.end()) {
      const BYTE* value = nullptr;
      DWORD type = 0, size = 0;
      if (FAILED(QueryFeatureByName(feature, "*DefaultOption:", &type, &value, &size))) {
        return E_FAIL;
      }
      it = options.emplace(feature, reinterpret_cast<const char*>(value)).first;
    }
    *option = it->second.c_str();
    return S_OK;
  }
  /// A job DEVMODE's options read as the current ones when set; otherwise the model
  /// answers nothing for a DEVMODE.
  bool devmodeHoldsCurrent = false;
  HRESULT GetOptionInDevmode(const DEVMODEW* devmode, DWORD size, const char* feature,
                             const char** option) override {
    if (!devmodeHoldsCurrent)
      return Qvpf::CDeviceModel::GetOptionInDevmode(devmode, size, feature, option);
    return GetOption(feature, option);
  }
  HRESULT SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override {
    Qvpf::VnfNodeHandle node;
    if (FAILED(m_d->FindKeywordValue(nullptr, &node, "*Feature:", pair->pszFeature)) ||
        KeptInPublicDevmode(*m_d, pair->pszFeature)) {
      return E_FAIL;
    }
    options[pair->pszFeature] = pair->pszOption;
    sets.push_back(std::string(pair->pszFeature) + "=" + pair->pszOption);
    if (result != nullptr) *result = 0;
    return S_OK;
  }
  /// Binary values are kept as lower-case hexadecimal text, as the settings stores keep them.
  HRESULT SetBinaryValue(const char* feature, const BYTE* data, DWORD size) override {
    options[feature] = Qvpf::BytesToHex(data, size);
    return S_OK;
  }
  /// The bytes of a value SetBinaryValue kept; E_FAIL for a feature that has none.
  HRESULT GetBinaryValue(const char* feature, BYTE* buffer, DWORD* size) override {
    const auto it = options.find(feature);
    if (it == options.end() || size == nullptr) return E_FAIL;
    uint32_t capacity = *size;
    const HRESULT hr = Qvpf::HexToBytes(it->second, buffer, &capacity);
    if (hr == E_OUTOFMEMORY) *size = capacity;
    return hr;
  }
  HRESULT GetFeatureAttributeOfNode(const Qvpf::VnfNodeHandle* node, const char* keyword,
                                    DWORD* type, const BYTE** value, DWORD* size) override {
    const std::string k = std::string(keyword) == "DefaultOption" ? "*DefaultOption:" : keyword;
    return Picture(Text(node, k.c_str(), type, value, size), keyword, value, size, false);
  }
  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override {
    Qvpf::VnfNodeHandle node;
    if (FAILED(m_d->FindKeywordValue(nullptr, &node, "*Feature:", feature))) return E_FAIL;
    return GetFeatureAttributeOfNode(&node, keyword, type, value, size);
  }
  HRESULT GetKeywordValue(const char* keyword, DWORD* type, const BYTE** value,
                          DWORD* size) override {
    return Text(nullptr, keyword, type, value, size);
  }
  HRESULT GetOptionAttributeOfNode(const Qvpf::VnfNodeHandle* node, const char* option,
                                   const char* keyword, DWORD* type, const BYTE** value,
                                   DWORD* size) override {
    Qvpf::VnfNodeHandle o;
    if (FAILED(m_d->FindKeywordValue(node, &o, "*Option:", option))) return E_FAIL;
    if (IsWatermarkListText(node, keyword)) return WideText(&o, keyword, type, value, size);
    return Picture(Text(&o, keyword, type, value, size), keyword, value, size, true);
  }
  HRESULT OpenNodeAttribute(const Qvpf::VnfNodeHandle* node, const char* keyword,
                            Qvpf::CDDAttribute* attribute) override {
    Qvpf::VnfNodeHandle found;
    if (FAILED(m_d->FindChild(node, &found, keyword, 0))) return E_FAIL;
    attribute->Init(m_d, found);
    return S_OK;
  }
  HRESULT OpenOptionAttributeOfNode(const Qvpf::VnfNodeHandle* node, const char* option,
                                    const char* keyword, Qvpf::CDDAttribute* attribute) override {
    Qvpf::VnfNodeHandle o;
    if (FAILED(m_d->FindKeywordValue(node, &o, "*Option:", option))) return E_FAIL;
    return OpenNodeAttribute(&o, keyword, attribute);
  }
  HRESULT SaveSettingsOfKind(HANDLE, Qvpf::SettingsKind kind) override {
    saved.push_back(static_cast<int32_t>(kind));
    return S_OK;
  }
  HRESULT LoadSettingsOfKind(HANDLE, Qvpf::SettingsKind kind) override {
    loaded.push_back(static_cast<int32_t>(kind));
    return S_OK;
  }
  int32_t GetFeatureStoreState(Qvpf::StoreIndex, const char* feature) override {
    auto it = storeStates.find(feature);
    return it == storeStates.end() ? 2 : it->second;
  }

 private:
  HRESULT Text(const Qvpf::VnfNodeHandle* node, const char* keyword, DWORD* type,
               const BYTE** value, DWORD* size) {
    const char* text = nullptr;
    uint32_t n = 0;
    if (m_d->GetAttribute(node, &text, &n, keyword, 0) != S_OK) return E_FAIL;
    *type = Qvpf::kAttrTypeText;
    *value = reinterpret_cast<const BYTE*>(text);
    *size = n;
    return S_OK;
  }

  // The predefined watermarks' texts come back wide, a "RESDLL.StringRes." reference as its
  // string, as the description's model answers them.
  bool IsWatermarkListText(const Qvpf::VnfNodeHandle* feature, const char* keyword) {
    const char* name = m_d->GetNodeValue(feature);
    const std::string k = keyword;
    return name != nullptr && std::strcmp(name, "WaterMarkDefaultList") == 0 &&
           (k == "*Name:" || k == "*Text:" || k == "*Bitmap:" || k == "*FontFaceName:");
  }
  HRESULT WideText(const Qvpf::VnfNodeHandle* option, const char* keyword, DWORD* type,
                   const BYTE** value, DWORD* size) {
    if (FAILED(Text(option, keyword, type, value, size))) return E_FAIL;
    const std::string text = reinterpret_cast<const char*>(*value);
    std::u16string wide = Qvpf::Utf8ToWide(text);
    std::u16string libraries;
    uint32_t id = 0;
    if (text.find("RESDLL.StringRes.") != std::string::npos &&
        (!Qvpf::ResolveResDllReference(m_d, text, &libraries, &id) ||
         !Resources().GetStringFrom(libraries, static_cast<int>(id), &wide)))
      return E_FAIL;
    const std::u16string& kept = *m_wideTexts.insert(wide).first;
    *type = Qvpf::kAttrTypeWideText;
    *value = reinterpret_cast<const BYTE*>(kept.c_str());
    *size = static_cast<DWORD>((kept.size() + 1) * sizeof(char16_t));
    return S_OK;
  }

  Qvpf::CResourceHandler& Resources() {
    if (!m_resources) m_resources = std::make_unique<Qvpf::CResourceHandler>(m_d->GetFolder());
    return *m_resources;
  }

  // A picture's "RESDLL.<kind>.<id>" comes back as "<libraries>=<id>", as the
  // description's model answers it. An option's value of another form is no picture
  // (E_FAIL), as there; a feature's is kept as written.
  HRESULT Picture(HRESULT hr, const char* keyword, const BYTE** value, DWORD* size, bool ofOption) {
    const std::string k = keyword;
    if (hr != S_OK || (k != "*Bitmap:" && k != "*Bitmap2:" && k != "*Icon:")) return hr;
    std::u16string libraries;
    uint32_t id = 0;
    if (!Qvpf::ResolveResDllReference(m_d, reinterpret_cast<const char*>(*value), &libraries, &id))
      return ofOption ? E_FAIL : hr;
    const std::string text = Qvpf::WideToUtf8(libraries) + "=" + std::to_string(id);
    const std::string& kept = *m_pictures.insert(text).first;
    *value = reinterpret_cast<const BYTE*>(kept.c_str());
    *size = static_cast<DWORD>(kept.size() + 1);
    return hr;
  }

  Qvpf::CDeviceDescription_PlugIn* m_d;
  std::set<std::string> m_pictures;
  std::set<std::u16string> m_wideTexts;
  std::unique_ptr<Qvpf::CResourceHandler> m_resources;
};

/// The container that makes the stand-in as its description model.
class StandinContainer : public Qvpf::CDeviceModelContainer {
 public:
  HRESULT CreatePlugInModel(Qvpf::CDeviceDescription_PlugIn* description, BYTE*, HANDLE) override {
    if (GetModel(Qvpf::kModelKeyPlugIn) == nullptr) {
      std::unique_ptr<Qvpf::CDeviceModel> model =
          std::make_unique<StandinDescriptionModel>(description);
      AddModel(Qvpf::kModelKeyPlugIn, model);
    }
    return S_OK;
  }
};

/// A manager over the stand-in, with a settable job-check veto.
class TestManager : public Qvpf::CDeviceModelMgr {
 public:
  TestManager() : CDeviceModelMgr(std::make_unique<StandinContainer>()) {}
  int32_t CheckJobVeto() override { return veto; }
  StandinDescriptionModel* Description() {
    return static_cast<StandinDescriptionModel*>(
        GetDeviceModels()->GetModel(Qvpf::kModelKeyPlugIn));
  }
  int32_t veto = 0;
};

}  // namespace mgrtest
