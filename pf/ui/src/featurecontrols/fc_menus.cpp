// pf/ui/src/featurecontrols/fc_menus.cpp - feature-specific menu entries
#include "qvui/featurecontrols/fc_menus.h"

#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {}  // namespace Qvpf
