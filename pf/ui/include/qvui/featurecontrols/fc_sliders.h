// pf/ui/include/qvui/featurecontrols/fc_sliders.h - feature-specific sliders
// The slider of the application zoom value.
#pragma once

#include "qvui/controls/sliderctrl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Qvpf {

class CSliderCtrl_AppZoomValue : public CSliderCtrl {
 public:
  using CSliderCtrl::CSliderCtrl;
  /// Items 10533 to 10537 of the dialog take the slider's show state with it.
  void RefreshShowState() override;
};

}  // namespace Qvpf
