// pf/ui/include/qvui/controls/checkbox.h - check boxes
// A two-state box over a feature's "On"/"True" and "Off"/"False" options; its label is
// written into the box itself. A choice the rules refuse is put back by the refresh.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

class CCheckBox : public CCtrlBase {
 public:
  CCheckBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
            int32_t suffixId = 0)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}

  /// The first option named "On" or "True" (\p set) or "Off" or "False" (clear), each
  /// option tried against both names; 0 when none matches.
  virtual uint32_t FindStateOption(bool set) const;
  int OnInitDone() override;
  /// Selects the option of the box's new state and asks one refresh. \returns 1.
  LRESULT OnCommand(CMsgInfo& message) override;
  void UpdateState() override;
  int32_t GetTitleId() const override { return GetControlId(); }
  void ApplyTitleFont() override {}
  virtual HWND GetButtonWindow() const { return GetControlWindow(); }
};

}  // namespace Qvpf
