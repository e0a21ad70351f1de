// pf/ui/include/qvui/paper/jobhelpers.h - small questions the paper and job screens share
// Whether the device may be asked for its state, the shortest passcode the device
// accepts, and the window of a layout item.
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>

namespace Qvpf {

class IDataMgr;

/// False when "IsIEProtectedProcess" is "True", when the feature set has no
/// device-information feature, or when that feature does not read "On".
bool IsBidiQueryAllowed(IDataMgr* data);

/// The minimum number of passcode characters from "MinDigitPasscode": "1" to "12" give
/// 1 to 12; any other text, or a setting that cannot be read, gives 0.
int32_t GetMinDigitPasscode(IDataMgr* data);

/// The window of layout item \p name in \p dialog by its \p attribute ("Resource" for the
/// control, "Title" for its label); null when the layout or the dialog has none.
HWND GetLayoutItemWindow(IDataMgr* data, HWND dialog, const std::string& name,
                         const char* attribute);

}  // namespace Qvpf
