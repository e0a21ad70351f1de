// pf/ui/include/qvui/controls/timectrl.h - time-of-day pickers
// A date-and-time picker over one number: the hour (0-23) times 256 plus the minute. A
// change goes into the feature at once, without the constraint engine or a refresh.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

/// The picker's display format: " HH : mm".
inline constexpr char16_t kTimeCtrlFormat[] = u"' 'HH' : 'mm";

class CTimeCtrl : public CCtrlBase {
 public:
  CTimeCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
            int32_t suffixId = 3)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}
  ~CTimeCtrl() override = default;

  /// The picker or its (up-down) child.
  bool IsControlWindow(HWND window) const override;
  int OnInitDone() override;
  /// Writes the picked time. \returns 1.
  LRESULT OnDateTimeChange(CMsgInfo& message) override;
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  void UpdateState() override;

  HWND GetChildWindow() const { return m_child; }

 private:
  HWND m_child = nullptr;
};

}  // namespace Qvpf
