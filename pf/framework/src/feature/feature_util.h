// pf/framework/src/feature/feature_util.h - small helpers of the feature classes
#pragma once

#include "win/types.h"

#include <string>
#include <vector>

namespace Qvpf {

class IDeviceModelMgr;

/// The narrow text of a typed answer (at most \p size bytes, up to its terminator); empty
/// for a null value.
std::string TextOf(const void* value, DWORD size);

/// Whether \p names holds \p name exactly.
bool Contains(const std::vector<std::string>& names, const char* name);

/// Evaluates the constraint macro \p macro for the manager's description, with no feature.
/// \returns false, \p options untouched, when it is no macro or cannot be evaluated.
bool EvaluateOptionMacro(IDeviceModelMgr* manager, const std::string& macro,
                         std::vector<std::string>* options);

}  // namespace Qvpf
