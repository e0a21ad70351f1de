// pf/ui/src/featurecontrols/fc_pictures.cpp - feature-specific pictures
#include "qvui/featurecontrols/fc_pictures.h"

#include "win/user.h"
#include "qvui/featurecontrols/fc_family.h"

namespace Qvpf {

// A destructor undoes the control's window subclasses before its own members go, so that a
// late message never reaches a freed control or decorator.

}  // namespace Qvpf
