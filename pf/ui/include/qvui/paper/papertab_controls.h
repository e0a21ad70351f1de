// pf/ui/include/qvui/paper/papertab_controls.h - the paper/output tab's small controls
// The layout shift that moves the output and favourites controls up on a device without a
// finisher, and the page's controls by layout name. The output method and colour
// choices, the load-settings button (usable only while the printer has stored favourites)
// and the page's defaults button are declared with the feature controls and built in
// papertab_controls.cpp.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class CCtrlBase;
class CSystemUIInfo;
class IDataMgr;

/// UI string whose leading digits are the shift in vertical dialog units.
inline constexpr UINT kNoFinisherShiftString = 352501;

/// The shift of the output and favourites controls (x always 0): none for "PDLKind"
/// "PLW"; with "Finisher" "None", a feature set other than "QV" and "CoilPunch" not
/// "True", y is the number UI string 352501 begins with (0 when it begins otherwise).
/// \returns whether the shift applies.
bool GetNoFinisherLayoutShift(IDataMgr* data, POINT& offset);
/// Moves \p control's window (and its label with \p withLabel) up by the shift.
/// \returns whether the shift applied.
bool ApplyNoFinisherLayoutShift(CCtrlBase& control, bool withLabel);

/// The control of a paper/output tab entry \p name of this area's classes; null for other
/// names.
CCtrlBase* CreatePaperOutputControl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                    const std::string& name, const std::string& templateName);

}  // namespace Qvpf
