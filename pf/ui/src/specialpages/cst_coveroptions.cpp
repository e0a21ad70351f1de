// pf/ui/src/specialpages/cst_coveroptions.cpp - the rule of the cover choice
// Front and back on the same paper: going to "Both" from a choice whose second paper may
// differ brings the first paper's settings to the second, without a message.
#include "qvui/featurecontrols/fc_decorators.h"

#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "win/error.h"

#include <cstring>
#include <string>

namespace Qvpf {

bool CCstHandler_CoverOptions::IsCopyingChange(const char* feature, const char* option) {
  if (feature == nullptr || option == nullptr || std::strcmp(feature, "CoverOptions") != 0 ||
      std::strcmp(option, "Both") != 0)
    return false;
  std::string current;
  if (FAILED(m_data->GetOptionString("CoverOptions", current))) return false;
  return current == "FrontOnly" || current == "BothDifferent";
}

bool CCstHandler_CoverOptions::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                           const char* option, CWhyCstInfo& why, bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  if (IsCopyingChange(feature, option)) why.SetState(1);
  return true;
}

bool CCstHandler_CoverOptions::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                                 const char* option,
                                                 CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_Override::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  if (!IsCopyingChange(feature, option)) return true;
  static constexpr const char* kPairs[][2] = {
      {"SPPaperSize2nd", "SPPaperSize"},
      {"SPPaperType2nd", "SPPaperType"},
      {"SPPaperColor2nd", "SPPaperColor"},
      {"SPTray8Inserter2nd", "SPTray8Inserter"},
      {"OpenSPAdvancedPaperSelection2nd", "OpenSPAdvancedPaperSelection"},
  };
  for (const auto& pair : kPairs) {
    std::string value;
    if (SUCCEEDED(m_data->GetOptionString(pair[1], value))) solutions.SetSolution(pair[0], value);
  }
  return true;
}

}  // namespace Qvpf
