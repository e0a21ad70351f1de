// pf/ui/include/qvui/paper/papertab_controls.h - the paper/output tab's small controls
// The output method and colour choices, the load-settings button (usable only while the
// printer has stored favourites), the page's defaults button and the layout shift that
// moves the output and favourites controls up on a device without a finisher.
// CreatePaperOutputControl makes this area's controls by layout name.
#pragma once

#include "qvpf/cst_handler.h"
#include "qvui/controls/bitmapctrl.h"
#include "qvui/controls/button.h"
#include "qvui/controls/combobox.h"
#include "qvui/controls/radiobuttons.h"

#include <memory>
#include <string>

namespace Qvpf {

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

/// The output method combo; CComboBox_OutputColor is the same control for the colour.
class CComboBox_OutputMethod : public CComboBox {
 public:
  using CComboBox::CComboBox;
  /// The shift (once, with the label); then the base Init when available, else hidden
  /// and disabled. \returns whether it is available.
  bool Init(CToolTip* tip) override;

 private:
  bool m_shifted = false;
};

class CComboBox_OutputColor : public CComboBox_OutputMethod {
 public:
  using CComboBox_OutputMethod::CComboBox_OutputMethod;
};

/// The output colour picture: a click steps to the next colour.
class CBitmapCtrl_OutputColor : public CSelectOptionBitmap {
 public:
  using CSelectOptionBitmap::CSelectOptionBitmap;
  /// The shift (once; no label), then the base Init.
  bool Init(CToolTip* tip) override;

 private:
  bool m_shifted = false;
};

/// The general tab's output colour group: bound once, no shift.
class CRadioButtons_OutputColor : public CRadioButtons {
 public:
  using CRadioButtons::CRadioButtons;
  bool Init(CToolTip* tip) override;
};

/// State 9 for every feature while the printer has no favourite stored.
class CCstHandler_OpenLoadSetting : public CCstHandler_Override {
 public:
  CCstHandler_OpenLoadSetting(ICstHandler* handler, IDataMgr* data)
      : CCstHandler_Override(handler), m_data(data) {}
  int32_t GetFeatureState(const char* feature) override;

 private:
  IDataMgr* m_data;
};

class CButton_OpenLoadSetting : public CButton {
 public:
  using CButton::CButton;
  /// The display information goes before its state source.
  ~CButton_OpenLoadSetting() override;
  /// Bound with a CCstHandler_OpenLoadSetting as state source, registered with \p tip,
  /// shifted once; hidden and disabled when not available.
  bool Init(CToolTip* tip) override;
  CCstHandler_OpenLoadSetting* GetConstraintHandler() const { return m_handler.get(); }

 private:
  std::unique_ptr<CCstHandler_OpenLoadSetting> m_handler;
  bool m_shifted = false;
};

/// The page's defaults button: "PCL", "PLW" and "HBPL" clear "FavoriteCurrentSelName";
/// "PS", "PCL" and "HBPL" reset with the FuncID1646 command, the others plainly.
class CButton_DefaultPaperOutput : public CButton {
 public:
  using CButton::CButton;
  int64_t ResetToDefault() override;
};

}  // namespace Qvpf
