// pf/ui/src/specialpages/sp_settings.h - current settings as the list operations read them
// A setting that cannot be read counts as "" or 0.
#pragma once

#include "qvpf/datamgr.h"
#include "win/error.h"

#include <cstdint>
#include <string>

namespace Qvpf {

inline std::string SPSetting(IDataMgr* data, const char* feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

inline int32_t SPIntSetting(IDataMgr* data, const char* feature) {
  int32_t value = 0;
  if (FAILED(data->GetOptionInt(feature, value))) value = 0;
  return value;
}

}  // namespace Qvpf
