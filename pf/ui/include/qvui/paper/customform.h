// pf/ui/include/qvui/paper/customform.h - the settings of the custom paper-size dialog
// The dialog keeps its state in its own settings ("CustomFormName", "CustomFormWidth",
// "CustomFormLength" in tenths of a millimetre, "ShareCustomForm", "AddCustomForm",
// "CustomFormListView", "CustomFormSizeInfo", "SaveCustomForm"). These functions fill them
// from a saved form, reset them for a new form and keep the length at least the width.
#pragma once

#include "win/types.h"

#include <string>

namespace Qvpf {

class IDataMgr;
struct FormEntry;

/// UI string of the name a new form gets.
inline constexpr UINT kNewFormNameString = 20504;
/// The dialog's items that the commands focus or clear.
inline constexpr int kCustomFormWidthItem = 20464;
inline constexpr int kCustomFormLengthItem = 20466;
inline constexpr int kCustomFormListItem = 20484;
inline constexpr int kCustomFormNameItem = 20491;

/// The dialog settings of saved form \p form: its name, its size in tenths of a millimetre,
/// its store, its option name and size text; Save disabled and Add off.
void FillCustomFormSettings(IDataMgr* data, const FormEntry& form);
/// The dialog settings of a new form of 210 x 297 mm, Save disabled; Add untouched.
void ResetCustomFormSettings(IDataMgr* data);
/// Width not above length: otherwise CCstMessage_87 owned by \p owner and the two stored
/// swapped. \returns false when swapped or when either cannot be read.
bool CheckCustomFormPortrait(IDataMgr* data, HWND owner);

/// The share value a new form gets on a "Tolvar" device; "On" when the process starts.
const std::string& GetDefaultShareValue();
void SetDefaultShareValue(const std::string& value);
/// Whether "pfsst_DevicePF" is "Tolvar".
bool IsTolvarDevice(IDataMgr* data);

}  // namespace Qvpf
