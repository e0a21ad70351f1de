// tests/pf/framework/feature/sample_models.h - the sample printer's device models
// The core model is the real one over the host's core helper of the sample GPD or PPD.
// The description model stands in for the description's own model: it answers
// attributes and option names from the compiled sample description and keeps the values
// it is given in memory, as the settings stores would.
#pragma once

#include "mgr/standin_models.h"
#include "qvpf/devicemodel.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace pftest {

// Answers option names, current options and attributes by finding the feature as a "*Feature:"
// node of the compiled description, with the values given to it layered on top in memory. The
// methods that take a feature name find the node first and hand over to the ones that take a node.
// SetOption fills the map that GetOption reads before it falls back to "*DefaultOption:", and both
// refuse a feature that KeptInPublicDevmode reports. The description is held by reference, so it
// must outlive the model.
class SampleDescriptionModel : public Qvpf::CDeviceModel {
 public:
  explicit SampleDescriptionModel(Qvpf::CDeviceDescription_PlugIn_bin& desc) : m_desc(desc) {}

  /// The value each feature holds; a feature not set yet holds its "*DefaultOption:".
  std::map<std::string, std::string> values;
  std::map<std::string, std::vector<BYTE>> binaries;
  // Counts accepted SetOption calls; a refused call or a direct write to the map leaves it alone.
  int setCalls = 0;

  HRESULT GetOptionNameArrayOfNode(const Qvpf::VnfNodeHandle* node, const char* const** names,
                                   DWORD* count) override {
    // A local count bridges uint32_t and DWORD, and lets the caller's count be written even when
    // the lookup fails.
    uint32_t n = 0;
    const HRESULT hr = m_desc.GetValueList(node, names, &n, "*Option:", false);
    *count = n;
    return hr;
  }
  HRESULT GetOptionNameArray(const char* feature, const char* const** names,
                             DWORD* count) override {
    Qvpf::VnfNodeHandle node;
    if (FAILED(m_desc.FindKeywordValue(nullptr, &node, "*Feature:", feature))) return E_FAIL;
    return GetOptionNameArrayOfNode(&node, names, count);
  }
  HRESULT GetOption(const char* feature, const char** option) override {
    // Tested before the map, so even a value written straight into the map is not answered for
    // such a feature.
    if (mgrtest::KeptInPublicDevmode(m_desc, feature)) return E_FAIL;
    auto it = values.find(feature);
    // The answer points into the map's own string and goes stale once that value is changed or
    // erased.
    if (it != values.end()) {
      *option = it->second.c_str();
      return S_OK;
    }
    DWORD type = 0, size = 0;
    return QueryFeatureByName(feature, "*DefaultOption:", &type,
                              reinterpret_cast<const BYTE**>(option), &size);
  }
  HRESULT GetOptionInDevmode(const DEVMODEW*, DWORD, const char* feature,
                             const char** option) override {
    return GetOption(feature, option);
  }
  HRESULT SetOption(const PRINT_FEATURE_OPTION* pair, DWORD* result) override {
    Qvpf::VnfNodeHandle node;
    // Both checks come before the first write, so a refusal changes neither the map nor the
    // counter. The option itself is not compared with the feature's "*Option:" entries.
    if (FAILED(m_desc.FindKeywordValue(nullptr, &node, "*Feature:", pair->pszFeature)) ||
        mgrtest::KeptInPublicDevmode(m_desc, pair->pszFeature))
      return E_FAIL;
    ++setCalls;
    values[pair->pszFeature] = pair->pszOption;
    if (result != nullptr) *result = 0;
    return S_OK;
  }
  HRESULT SetOptionsInDevmode(DEVMODEW*, DWORD, BOOL, const PRINT_FEATURE_OPTION* pairs,
                              DWORD count, DWORD* written, DWORD* result) override {
    // One pair is taken per call: with a count of 3, pairs[0] is stored and written becomes 1.
    if (count == 0) return E_FAIL;
    const HRESULT hr = SetOption(&pairs[0], result);
    if (SUCCEEDED(hr) && written != nullptr) *written = 1;
    return hr;
  }
  HRESULT GetBinaryValue(const char* feature, BYTE* buffer, DWORD* size) override {
    auto it = binaries.find(feature);
    // On entry the size is the buffer's capacity, on success the stored length: 92 stored bytes
    // and a capacity of 100 give 92. A buffer that is too small fails before anything is copied.
    if (it == binaries.end() || *size < it->second.size()) return E_FAIL;
    std::memcpy(buffer, it->second.data(), it->second.size());
    *size = static_cast<DWORD>(it->second.size());
    return S_OK;
  }
  HRESULT SetBinaryValue(const char* feature, const BYTE* data, DWORD size) override {
    binaries[feature].assign(data, data + size);
    return S_OK;
  }
  /// "DefaultOption" is the node's "*DefaultOption:"; a feature without "*rcNameID:"
  /// fails "DisplayName" with the text "unknown", as the description's model does.
  HRESULT GetFeatureAttributeOfNode(const Qvpf::VnfNodeHandle* node, const char* keyword,
                                    DWORD* type, const BYTE** value, DWORD* size) override {
    if (std::strcmp(keyword, "DisplayName") == 0) {
      *type = Qvpf::kAnswerWideText;
      *value = reinterpret_cast<const BYTE*>(u"unknown");
      *size = sizeof(u"unknown");
      return E_FAIL;
    }
    // The bare and the starred spelling end at the same keyword, which lets GetOption pass
    // "*DefaultOption:" through here.
    return Text(node, std::strcmp(keyword, "DefaultOption") == 0 ? "*DefaultOption:" : keyword,
                type, value, size);
  }
  HRESULT QueryFeatureByName(const char* feature, const char* keyword, DWORD* type,
                             const BYTE** value, DWORD* size) override {
    Qvpf::VnfNodeHandle node;
    if (FAILED(m_desc.FindKeywordValue(nullptr, &node, "*Feature:", feature))) return E_FAIL;
    return GetFeatureAttributeOfNode(&node, keyword, type, value, size);
  }
  HRESULT GetOptionAttributeOfNode(const Qvpf::VnfNodeHandle* node, const char* option,
                                   const char* keyword, DWORD* type, const BYTE** value,
                                   DWORD* size) override {
    Qvpf::VnfNodeHandle found;
    if (FAILED(m_desc.FindKeywordValue(node, &found, "*Option:", option))) return E_FAIL;
    return Text(&found, keyword, type, value, size);
  }
  HRESULT GetOptionAttribute(const char* feature, const char* option, const char* keyword,
                             DWORD* type, const BYTE** value, DWORD* size) override {
    Qvpf::VnfNodeHandle node;
    if (FAILED(m_desc.FindKeywordValue(nullptr, &node, "*Feature:", feature))) return E_FAIL;
    return GetOptionAttributeOfNode(&node, option, keyword, type, value, size);
  }

 private:
  HRESULT Text(const Qvpf::VnfNodeHandle* node, const char* keyword, DWORD* type,
               const BYTE** value, DWORD* size) {
    const char* text = nullptr;
    uint32_t n = 0;
    // The outputs are written only after the lookup succeeds, so a failed call leaves the caller's
    // variables as they were.
    if (FAILED(m_desc.GetAttribute(node, &text, &n, keyword, 0))) return E_FAIL;
    *type = Qvpf::kAnswerText;
    *value = reinterpret_cast<const BYTE*>(text);
    *size = n;
    return S_OK;
  }

  Qvpf::CDeviceDescription_PlugIn_bin& m_desc;
};

}  // namespace pftest
