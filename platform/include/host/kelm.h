// platform/include/host/kelm.h - stand-in of the outside colour-conversion library
// An in-process library with the seven exports of the device's colour-conversion
// library, registered in the module table under the file name the description's
// "*RMKelmIFDLL:" gives, in the driver folder. Kelm_LoadKelm32 opens the data file it is
// given (a missing file answers 0); Kelm_ColorConvert32 inverts every byte (255 - v).
// Every call is recorded with its arguments; each export answers from its queue of
// scripted results, then 0. resetAll() restores the defaults.
// Implemented by the static library qv_outside_kelm (platform/outside/kelm).
#pragma once

#include "host/host.h"
#include "host/sample_device.h"
#include "win/types.h"

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct KelmCall {
  std::string name;               ///< the export
  uint64_t handle = 0;            ///< the parameter handle it was given (0 for the load)
  std::vector<uint64_t> args;     ///< Begin: batch mode, last; CreateParam and ColorConvert:
                                  ///< width, height, first pixel's three bytes
  const void* context = nullptr;  ///< Begin: the opaque context
};

struct KelmScript {
  uint64_t handle = 0x000000014B454C4Dull;          ///< what a good load answers
  std::vector<std::string> missingExports;          ///< left out by installKelmLibrary
  std::map<std::string, std::deque<WORD>> answers;  ///< per export, taken in call order
  // Calls seen.
  std::vector<KelmCall> calls;
  std::u16string dataPath;  ///< the path the load was given
};

/// The script of the stand-in.
KelmScript& kelmLibrary();

/// Registers the stand-in as \p folder\\\p fileName with the exports the script does not
/// leave out. \returns its Windows path.
std::u16string installKelmLibrary(std::u16string_view fileName = u"kelmif.dll",
                                  std::u16string_view folder = kDriverFolder);

/// The names of the calls seen, in order.
std::vector<std::string> kelmCallNames();

}  // namespace host
