// pf/ui/src/paper/jobhelpers.cpp - small questions the paper and job screens share
#include "qvui/paper/jobhelpers.h"

#include "qvpf/attrquery.h"
#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/user.h"

#include <string>

namespace Qvpf {

// Each helper reads settings or the layout and reduces them to one plain answer; a null data gives
// false, 0 or a null window.
bool IsBidiQueryAllowed(IDataMgr* data) {
  if (data == nullptr) return false;
  std::string value;
  if (SUCCEEDED(data->GetOptionString("IsIEProtectedProcess", value)) && value == "True")
    return false;
  std::string feature;
  if (GetBidiFeatureName(data, &feature) != S_OK) return false;
  return SUCCEEDED(data->GetOptionString(feature, value)) && value == "On";
}

int32_t GetMinDigitPasscode(IDataMgr* data) {
  std::string value;
  if (data == nullptr || FAILED(data->GetOptionString("MinDigitPasscode", value))) return 0;
  // The whole text has to match, so "4" gives 4 while "04", "13" or a word gives 0, which means no
  // minimum.
  for (int32_t digits = 1; digits <= 12; ++digits)
    if (value == std::to_string(digits)) return digits;
  return 0;
}

HWND GetLayoutItemWindow(IDataMgr* data, HWND dialog, const std::string& name,
                         const char* attribute) {
  std::u16string libraries;
  uint32_t id = 0;
  // The layout name is resolved to a resource id first; either lookup can fail and give null.
  if (data == nullptr || !data->GetResource(name, attribute, libraries, id)) return nullptr;
  return GetDlgItem(dialog, static_cast<int>(id));
}

}  // namespace Qvpf
