// pf/framework/src/devmodel/devmodel_favorite.cpp - favourites of the core and public models

#include "devmodel_favorite.h"

#include "qvpf/codepage.h"
#include "qvpf/userreg.h"
#include "win/error.h"

namespace Qvpf {

// Copies a model's options to and from a favourite's registry key, one string value per feature,
// skipping features that have no option or no stored value.
void SaveModelFavorite(CDeviceModel& model, HANDLE target, const std::u16string& name,
                       const std::vector<std::string>& features) {
  const std::u16string subKey = GetFavoriteRegSubKey(name);
  for (const std::string& feature : features) {
    const char* option = nullptr;
    // A model may succeed without giving an option, hence the separate null test.
    if (FAILED(model.GetOption(feature.c_str(), &option)) || option == nullptr) continue;
    WriteUserRegString(target, subKey, Utf8ToWide(feature), Utf8ToWide(option));
  }
}

void LoadModelFavorite(CDeviceModel& model, HANDLE target, const std::u16string& name,
                       const std::vector<std::string>& features) {
  const std::u16string subKey = GetFavoriteRegSubKey(name);
  for (const std::string& feature : features) {
    std::u16string value;
    if (!ReadUserRegString(target, subKey, Utf8ToWide(feature), value)) continue;
    const std::string option = WideToUtf8(value);
    // The pair only borrows both texts, which live until this iteration ends.
    const PRINT_FEATURE_OPTION pair{feature.c_str(), option.c_str()};
    DWORD result = 0;
    // The outcome is ignored so that one refused option does not stop the rest.
    model.SetOption(&pair, &result);
  }
}

}  // namespace Qvpf
