// pf/render/src/context/rm_devfont.cpp - the device fonts of a render context

#include "qvrender/rm_devfont.h"

namespace Qvpf {

int RmBuildDeviceFonts(RenderPDev*) { return 0; }

}  // namespace Qvpf
