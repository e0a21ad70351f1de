// pf/framework/src/log/log_private.cpp - dumps of a few private settings
// The same four features through the plug-in device model or through the
// manager. A feature whose value is kept encrypted ("*Security:" "Encrypt") is
// never dumped.

#include "qvpf/devicemodel.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/log.h"

#include "win/error.h"

#include <functional>

namespace Qvpf {

namespace {

constexpr const char* kDumpedFeatures[] = {"OutputBin", "OutputMethod", "OutputColor",
                                           "BypassPaperType"};

using AttributeQuery = std::function<HRESULT(const char* feature, const char* keyword, DWORD* type,
                                             const BYTE** value, DWORD* size)>;
using OptionQuery = std::function<HRESULT(const char* feature, const char** option)>;

/// Whether the feature's attribute \p keyword is the narrow text \p expected.
bool AttributeIs(const AttributeQuery& query, const char* feature, const char* keyword,
                 const char* expected) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (query(feature, keyword, &type, &value, &size) != S_OK || value == nullptr ||
      (type != 5 && type != 7))
    return false;
  const char* text = reinterpret_cast<const char*>(value);
  size_t n = 0;
  while (n < size && text[n] != '\0') ++n;
  return std::string(text, n) == expected;
}

void DumpSettings(CLog& log, const AttributeQuery& attribute, const OptionQuery& option) {
  log << "<PrivateDevmode>" << '\n';
  log.flush();
  for (const char* feature : kDumpedFeatures) {
    if (std::string(feature) == "BypassPaperType" &&
        AttributeIs(attribute, "PDLKind", "DefaultOption", "PS"))
      continue;
    if (AttributeIs(attribute, feature, "*Security:", "Encrypt")) continue;
    const char* value = nullptr;
    if (option(feature, &value) != S_OK || value == nullptr) {
      log << "Failed to get the setting of " << feature << '\n';
      log.flush();
      continue;
    }
    WriteDumpLine(log, feature, value);
  }
}

}  // namespace

void DumpPrivateDevmode(CLog& log, CDeviceModel& model) {
  DumpSettings(
      log, [&](auto... a) { return model.QueryFeatureByName(a...); },
      [&](auto... a) { return model.GetOption(a...); });
}

void DumpPrivateDevmodeDm(CLog& log, IDeviceModelMgr& manager) {
  DumpSettings(
      log, [&](auto... a) { return manager.GetFeatureAttribute(a...); },
      [&](auto... a) { return manager.GetOption(a...); });
}

}  // namespace Qvpf
