// scanext/src/vek_devicebrightnessandcontrast.cpp - the correction's operator
#include "scanext/vek_devicebrightnessandcontrast.h"

namespace vek {

// Builds the engine that does the correction, but only for an upstream that has a header and a
// non-null param; otherwise it reports an argument error and returns nullptr.
VEK_Engine* VEK_DeviceBrightnessAndContrast::engine(VEK_Engine* upstream, const Param* param) {
  if (upstream == nullptr || upstream->header() == nullptr || param == nullptr) {
    m_manager->report(kStatusArgument, "VEK_DeviceBrightnessAndContrast::engine()",
                      "vek_devicebrightnessandcontrast", 62);
    return nullptr;
  }
  return make_engine<VEK_DeviceBrightnessAndContrastEngine>(upstream, param);
}

}  // namespace vek
