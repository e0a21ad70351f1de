// platform/outside/jobowner/jobowner_install.cpp - installing the job-owner helper's builds
// The built libraries' paths come from the build (QV_JOBOWNER_BUILT and
// QV_JOBOWNER_NOADDRESS_BUILT).

#include "host/jobowner.h"

#include "host/module.h"
#include "win/module.h"

#include <string>

namespace host {

std::u16string installJobOwnerHelper(std::u16string_view fileName, std::u16string_view folder) {
  const auto& missing = jobOwnerHelper().missingExports;
  const char* built = QV_JOBOWNER_BUILT;
  if (missing.size() == 1 && missing[0] == "DHGetBJCLStringOfHostAddress")
    built = QV_JOBOWNER_NOADDRESS_BUILT;
  else if (!missing.empty())
    return {};  // no such build
  std::u16string path = std::u16string(folder) + u"\\" + std::u16string(fileName);
  if (!installLibrary(built, path)) return {};
  return path;
}

HMODULE loadDriverModuleStandIn(std::u16string_view fileName, std::u16string_view folder) {
  std::u16string path = std::u16string(folder) + u"\\" + std::u16string(fileName);
  registerModule({std::u16string(fileName), path, {}, u""});
  return LoadLibraryW(path.c_str());
}

}  // namespace host
