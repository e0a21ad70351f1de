// platform/include/host/jobowner.h - stand-in of the printer's job-owner helper library
// A real shared library of five exports (platform/outside/jobowner, built as tvjobowner),
// installed under the file name the description's "*DHDLL:" gives, in the driver folder.
// It answers a text form of its own (platform/README.md) and is scripted here; resetAll()
// restores the defaults. The script lives in the platform library; installJobOwnerHelper
// and loadDriverModuleStandIn in the static library qv_outside_jobowner.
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

/// Installs the stand-in as \p folder\\\p fileName with the exports the script does not
/// leave out (all, or all but "DHGetBJCLStringOfHostAddress"). \returns its Windows path,
/// empty when it cannot be installed or no build leaves out what the script names.
std::u16string installJobOwnerHelper(std::u16string_view fileName,
                                     std::u16string_view folder = kDriverFolder);

/// Registers a module without exports as \p folder\\\p fileName (the UI plug-in's own
/// module file, "pdui.dll") and loads it. \returns its handle.
HMODULE loadDriverModuleStandIn(std::u16string_view fileName = u"pdui.dll",
                                std::u16string_view folder = kDriverFolder);

}  // namespace host
