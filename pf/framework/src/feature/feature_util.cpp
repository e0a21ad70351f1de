// pf/framework/src/feature/feature_util.cpp - small helpers of the feature
// classes
#include "feature_util.h"

#include "qvpf/cst.h"
#include "qvpf/devicemodelmgr.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {

// Turns untyped feature answers into strings, looks names up in lists, and evaluates constraint
// macros against the manager's own device description.
std::string TextOf(const void* value, DWORD size) {
  if (value == nullptr) return {};
  const char* text = static_cast<const char*>(value);
  // A size bounds the scan, so no terminator is needed within it; size 0 relies on one.
  return size > 0 ? std::string(text, strnlen(text, size)) : std::string(text);
}

bool Contains(const std::vector<std::string>& names, const char* name) {
  // The null test comes first because comparing a std::string with a null pointer is undefined.
  return name != nullptr && std::find(names.begin(), names.end(), name) != names.end();
}

bool EvaluateOptionMacro(IDeviceModelMgr* manager, const std::string& macro,
                         std::vector<std::string>* options) {
  if (manager == nullptr) return false;
  return EvaluateConstraintMacro(manager->GetDeviceDescription(), manager, macro, "", *options);
}

}  // namespace Qvpf
