// platform/include/host/jobowner.h - stand-in of the printer's job-owner helper library
// An in-process library of five exports, registered in the module table under the file
// name the description's "*DHDLL:" gives, in the driver folder. It answers a text form of
// its own (platform/README.md) and is scripted here; resetAll() restores the defaults.
// Implemented by the static library qv_outside_jobowner (platform/outside/jobowner).
#pragma once

#include "host/host.h"
#include "host/sample_device.h"
#include "win/types.h"

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct JobOwnerHelperScript {
  std::string hostAddress = "192.0.2.10";   ///< what "HA:" answers
  std::vector<std::string> missingExports;  ///< left out by installJobOwnerHelper
  std::vector<std::string> failingCalls;    ///< these exports answer 0
  bool unterminated = false;                ///< answers fill the whole buffer, no terminator
  // Calls seen.
  std::vector<std::string> calls;  ///< export names in call order
  std::vector<WORD> sizes;         ///< the buffer size each call was given
  std::u16string lastOwner;        ///< owner name of the last "...FromInputW" call
};

/// The script of the stand-in.
JobOwnerHelperScript& jobOwnerHelper();

/// Registers the stand-in as \p folder\\\p fileName with the exports the script does not
/// leave out. \returns its Windows path.
std::u16string installJobOwnerHelper(std::u16string_view fileName,
                                     std::u16string_view folder = kDriverFolder);

/// Registers a module without exports as \p folder\\\p fileName (the UI plug-in's own
/// module file, "pdui.dll") and loads it. \returns its handle.
HMODULE loadDriverModuleStandIn(std::u16string_view fileName = u"pdui.dll",
                                std::u16string_view folder = kDriverFolder);

}  // namespace host
