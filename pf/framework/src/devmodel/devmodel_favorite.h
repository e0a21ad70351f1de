// pf/framework/src/devmodel/devmodel_favorite.h - favourites of the core and public models
#pragma once

#include "qvpf/devicemodel.h"

#include <string>
#include <vector>

namespace Qvpf {

/// Writes the current option of each of \p features as a REG_SZ value named after it
/// below the favourite's sub-key of the printer's user key.
void SaveModelFavorite(CDeviceModel& model, HANDLE target, const std::u16string& name,
                       const std::vector<std::string>& features);
/// Sets each of \p features that the favourite holds with the model's SetOption.
void LoadModelFavorite(CDeviceModel& model, HANDLE target, const std::u16string& name,
                       const std::vector<std::string>& features);

}  // namespace Qvpf
