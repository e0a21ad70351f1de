// pf/ui/include/qvui/paper/jobhelpers.h - small questions the paper and job screens share
// Whether the device may be asked for its state, and the shortest passcode the device
// accepts. Both read settings through the data manager only.
#pragma once

#include <cstdint>

namespace Qvpf {

class IDataMgr;

/// False when "IsIEProtectedProcess" is "True", when the feature set has no
/// device-information feature, or when that feature does not read "On".
bool IsBidiQueryAllowed(IDataMgr* data);

/// The minimum number of passcode characters from "MinDigitPasscode": "1" to "12" give
/// 1 to 12; any other text, or a setting that cannot be read, gives 0.
int32_t GetMinDigitPasscode(IDataMgr* data);

}  // namespace Qvpf
