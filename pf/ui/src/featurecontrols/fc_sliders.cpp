// pf/ui/src/featurecontrols/fc_sliders.cpp - feature-specific sliders
#include "qvui/featurecontrols/fc_sliders.h"

#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {}  // namespace Qvpf
