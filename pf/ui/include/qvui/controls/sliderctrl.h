// pf/ui/include/qvui/controls/sliderctrl.h - track bars over a value feature
// The range, page size and ticks follow the feature at every rebinding, the thumb its value
// at every change. Thumb moves go through the constraint engine; page steps stay inside the
// range and write the feature directly.
#pragma once

#include "qvui/controls/ctrlbase.h"

#include <string>

namespace Qvpf {

class CSliderCtrl : public CCtrlBase {
 public:
  CSliderCtrl(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
              int32_t suffixId = 3)
      : CCtrlBase(owner, data, dialog, name, suffixId) {}

  int OnInitDone() override;
  /// TB_PAGEUP steps down, TB_PAGEDOWN up; thumb moves and the end of a track select the
  /// thumb's value. \returns 1 when a change was made, else 0.
  LRESULT OnHScroll(CMsgInfo& message) override;
  /// The label, the frequency, then range, page size and tick frequency.
  void UpdateLabel(uint8_t flags, bool valueChanged) override;
  void UpdateState() override;

  virtual LRESULT OnPositionChanged(CMsgInfo& message);
  virtual int32_t PositionToValue(int32_t position) { return position; }
  virtual int32_t ValueToPosition(int32_t value) { return value; }
  virtual LRESULT StepUp(CMsgInfo& message);
  virtual LRESULT StepDown(CMsgInfo& message);
  /// The feature's "*Frequency:" as a decimal number; kept as it was without one.
  virtual void ReadFrequency();
  virtual int32_t GetFrequency() const { return m_frequency; }

 private:
  LRESULT StepTo(CMsgInfo& message, int32_t value);

  int32_t m_frequency = 1;
};

}  // namespace Qvpf
