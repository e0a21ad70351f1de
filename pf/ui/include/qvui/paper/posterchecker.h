// pf/ui/include/qvui/paper/posterchecker.h - the poster checker
// After a change of one of six watched settings ("PaperSize", "OutputPaperSize",
// "ApplicationZoom", "SpecifyZoomValue", "PageLayout", "PosterMode") on a "PLW" device the
// checker tells whether the zoomed page still fits the poster. A caller makes one on the
// stack, calls BeginCheck, lets the change happen, then calls ShowResult with the same
// texts. The opening check uses the pseudo-setting "DocProp" with "OPEN".
#pragma once

#include "win/types.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Qvpf {

class IDataMgr;

class CCstPosterChecker {
 public:
  /// \p owner (may be null) owns the message boxes.
  CCstPosterChecker(IDataMgr* data, HWND owner) : m_data(data), m_owner(owner) {}
  virtual ~CCstPosterChecker() = default;

  /// Records the watched settings as they will be once \p feature is \p option. Nothing is
  /// recorded unless "PDLKind" is "PLW". \returns false when a watched setting cannot be
  /// read.
  bool BeginCheck(const std::string& feature, const std::string& option);
  /// Shows the message that the recorded settings call for, if any.
  void ShowResult(const std::string& feature, const std::string& option);
  /// 1 nothing to report, 2 the values needed are not available, 3 the zoomed page is
  /// larger than the poster, 4 it leaves a whole sheet blank.
  int32_t Evaluate();
  /// The recorded option of a watched feature; empty when it was not recorded.
  std::string GetRecordedOption(const std::string& feature) const;
  bool IsOpeningCheck() const { return m_opening; }

 private:
  IDataMgr* m_data;
  [[maybe_unused]] HWND m_owner;  // the owner of the full check's message boxes
  bool m_opening = false;
  std::vector<std::pair<std::string, std::string>> m_recorded;
};

}  // namespace Qvpf
