// pf/ui/src/paper/posterchecker.cpp - the poster checker
// The settings are recorded as the poster screens need them. The evaluation of the poster
// grid belongs to the poster screens, which are not built yet: until then a "PLW" check
// reports that the values it needs are not available, and nothing is shown.
#include "qvui/paper/posterchecker.h"

#include "qvpf/datamgr.h"
#include "win/error.h"

namespace Qvpf {
namespace {

constexpr const char* kPosterWatched[] = {"PaperSize",        "OutputPaperSize", "ApplicationZoom",
                                          "SpecifyZoomValue", "PageLayout",      "PosterMode"};

bool IsPlwDevice(IDataMgr* data) {
  std::string kind;
  return data != nullptr && SUCCEEDED(data->GetOptionString("PDLKind", kind)) && kind == "PLW";
}

}  // namespace

bool CCstPosterChecker::BeginCheck(const std::string& feature, const std::string& option) {
  m_recorded.clear();
  if (!IsPlwDevice(m_data)) return true;
  m_opening = feature == "DocProp" && option == "OPEN";
  for (const char* watched : kPosterWatched) {
    std::string value = option;
    if (feature != watched && FAILED(m_data->GetOptionString(watched, value))) return false;
    m_recorded.emplace_back(watched, value);
  }
  return true;
}

int32_t CCstPosterChecker::Evaluate() {
  if (!IsPlwDevice(m_data)) return 1;
  return 2;
}

void CCstPosterChecker::ShowResult(const std::string&, const std::string&) {
  const int32_t result = Evaluate();
  if (result == 1 || result == 2) return;
}

std::string CCstPosterChecker::GetRecordedOption(const std::string& feature) const {
  for (const auto& [name, value] : m_recorded)
    if (name == feature) return value;
  return {};
}

}  // namespace Qvpf
