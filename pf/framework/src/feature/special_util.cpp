// pf/framework/src/feature/special_util.cpp - helpers of the specialised features
#include "special_util.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/preconfig.h"
#include "win/error.h"

#include <cstring>

namespace Qvpf {

// Stateless helpers that recognise the default-option query, hand out text through optional
// out-pointers, and compare or look up options through the manager. The lookups answer false for a
// null manager.
bool IsDefaultOptionAttribute(const char* attribute) {
  return attribute != nullptr && std::strcmp(attribute, "DefaultOption") == 0;
}

HRESULT AnswerText(const std::string& text, DWORD* type, const BYTE** value, DWORD* size) {
  if (type != nullptr) *type = kAttrTypeText;
  // The pointer refers to the caller's string, nothing is copied. For "abc" the size below is 4.
  if (value != nullptr) *value = reinterpret_cast<const BYTE*>(text.c_str());
  if (size != nullptr) *size = static_cast<DWORD>(text.size() + 1);
  return S_OK;
}

bool CurrentOptionIs(IDeviceModelMgr* manager, const char* feature, const char* value) {
  std::string current;
  // An option that cannot be read counts as different, so false does not prove another value is
  // set.
  return manager != nullptr && SUCCEEDED(manager->GetOptionString(feature, current)) &&
         current == value;
}

bool PreConfiguredOption(IDeviceModelMgr* manager, const std::string& feature,
                         std::string* option) {
  if (manager == nullptr) return false;
  const CPreConfigInfo preConfig(manager->GetPrinterHandle());
  // The enforced value is only asked for when no default was found.
  return preConfig.GetDefaultValue(feature, *option) ||
         preConfig.GetEnforcedValue(feature, *option);
}

}  // namespace Qvpf
