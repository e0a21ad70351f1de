// pf/ui/src/controls/ctrcreator_hooks.cpp - what the name tables take from elsewhere
#include "qvui/controls/ctrcreator_hooks.h"

namespace Qvpf {

CtrCreatorHooks& GetCtrCreatorHooks() {
  static CtrCreatorHooks hooks;
  return hooks;
}

}  // namespace Qvpf
