// pf/ui/src/controls/sliderctrl.cpp - track bars over a value feature
// Line moves answer nothing: the value follows at the TB_ENDTRACK that ends them.
#include "qvui/controls/sliderctrl.h"

#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "win/commctrl.h"
#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Qvpf {

// Couples a track bar to a numeric feature. Values reach the thumb through ValueToPosition, and a
// moved thumb comes back through PositionToValue. Page moves instead step the value itself by
// m_frequency, which UpdateLabel reads before setting the page size and tick spacing. A successful
// write requests an update and answers 1.
int CSliderCtrl::OnInitDone() {
  Update();
  return 0;
}

void CSliderCtrl::UpdateLabel(uint8_t, bool) {
  if (GetTitleId() != 0) SetDlgItemTextW(GetDialogWindow(), GetTitleId(), GetDisplayText().c_str());
  ReadFrequency();
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  HWND slider = GetControlWindow();
  SendMessageW(slider, TBM_SETRANGEMAX, TRUE, ValueToPosition(info->GetMaxValue()));
  SendMessageW(slider, TBM_SETRANGEMIN, TRUE, ValueToPosition(info->GetMinValue()));
  SendMessageW(slider, TBM_SETPAGESIZE, 0, m_frequency);
  SendMessageW(slider, TBM_SETTICFREQ, static_cast<WPARAM>(m_frequency), 0);
}

void CSliderCtrl::UpdateState() {
  if (const CDspInfo* info = GetDspInfo())
    SendMessageW(GetControlWindow(), TBM_SETPOS, TRUE, ValueToPosition(info->GetValue()));
  RefreshShowState();
}

// A failed or empty lookup keeps the earlier frequency. Text after the leading number is ignored,
// and text without one gives 0.
void CSliderCtrl::ReadFrequency() {
  std::vector<std::string> values;
  if (SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Frequency:", values)) &&
      !values.empty())
    m_frequency = static_cast<int32_t>(std::strtol(values.front().c_str(), nullptr, 10));
}

LRESULT CSliderCtrl::OnHScroll(CMsgInfo& message) {
  switch (LOWORD(message.GetWParam())) {
    // A track bar's page up heads for the minimum, hence the step down.
    case TB_PAGEUP: return StepDown(message);
    case TB_PAGEDOWN: return StepUp(message);
    case TB_THUMBPOSITION:
    case TB_THUMBTRACK:
    case TB_ENDTRACK: return OnPositionChanged(message);
    default: return 0;
  }
}

LRESULT CSliderCtrl::OnPositionChanged(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  const int32_t value =
      PositionToValue(static_cast<int32_t>(SendMessageW(GetControlWindow(), TBM_GETPOS, 0, 0)));
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  if (!info->SelectValue(&creator, value)) return 0;
  message.RequestUpdate();
  return 1;
}

// Callers must have checked that display info exists. The value is set first, then the thumb, then
// the value is written.
LRESULT CSliderCtrl::StepTo(CMsgInfo& message, int32_t value) {
  CDspInfo* info = GetDspInfo();
  info->SetValue(value);
  const int32_t position = ValueToPosition(value);
  // The control moves its thumb by itself on a page move and may land elsewhere. The thumb must
  // stand on the stepped value, since the closing TB_ENDTRACK makes OnPositionChanged read it
  // back.
  if (SendMessageW(GetControlWindow(), TBM_GETPOS, 0, 0) != position)
    SendMessageW(GetControlWindow(), TBM_SETPOS, TRUE, position);
  if (!info->WriteValue()) return 0;
  message.RequestUpdate();
  return 1;
}

LRESULT CSliderCtrl::StepUp(CMsgInfo& message) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  // Cut at the maximum: value 95, frequency 10 and maximum 100 give 100, not 105.
  return StepTo(message, std::min(info->GetValue() + m_frequency, info->GetMaxValue()));
}

LRESULT CSliderCtrl::StepDown(CMsgInfo& message) {
  const CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 0;
  // The mirror case: value 5, frequency 10 and minimum 0 give 0, not -5.
  return StepTo(message, std::max(info->GetValue() - m_frequency, info->GetMinValue()));
}

}  // namespace Qvpf
