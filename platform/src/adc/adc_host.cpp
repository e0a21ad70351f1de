// platform/src/adc/adc_host.cpp - the scripts of the device-configuration libraries
// They live here, in the one platform library, so that the libraries loaded by the
// system and the tests that script them see the same state.

#include "host/adcdevice.h"

namespace host {
namespace {

struct AdcScripts {
  AdcNetworkScript network;
  AdcLocalScript local;
};

AdcScripts& scripts() {
  static auto* s = new AdcScripts;
  return *s;
}

const bool kAdcResetRegistered = registerReset([] { scripts() = AdcScripts{}; });

}  // namespace

AdcNetworkScript& adcNetwork() { return scripts().network; }
AdcLocalScript& adcLocal() { return scripts().local; }

}  // namespace host
