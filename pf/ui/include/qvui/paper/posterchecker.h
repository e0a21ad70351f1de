// pf/ui/include/qvui/paper/posterchecker.h - the poster checker
// After a change of one of six watched settings ("PaperSize", "OutputPaperSize",
// "ApplicationZoom", "SpecifyZoomValue", "PageLayout", "PosterMode") on a "PLW" device the
// checker tells whether the zoomed page still fits the poster. A caller makes one on the
// stack, calls BeginCheck, lets the change happen, then calls ShowResult with the same
// texts. The opening check uses the pseudo-setting "DocProp" with "OPEN".
#pragma once

#include "qvpf/cst_action.h"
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
  /// The imageable width and length of a "PaperSize" option. \returns false when the paper
  /// has no paper information or its imageable area cannot be read.
  virtual bool GetImageableSize(const std::string& paper, SIZE& size);
  bool IsOpeningCheck() const { return m_opening; }

  /// The fit of a page of imageable size \p page zoomed by \p zoom percent on the poster
  /// grid \p poster (sheets across in bits 8 to 15, down in bits 0 to 7) of sheets of
  /// imageable size \p sheet: 1, 3 or 4 as Evaluate answers.
  static int32_t EvaluateGrid(int32_t poster, int32_t zoom, SIZE page, SIZE sheet);
  /// A signed integer, base 16 after "0x" or "0X"; 0 without digits.
  static int32_t ParseInteger(const std::string& text);

 private:
  IDataMgr* m_data;
  HWND m_owner;
  bool m_opening = false;
  std::vector<std::pair<std::string, std::string>> m_recorded;
};

/// Applies the choice (directly when no constraint is involved, else through the standard
/// action of its kind), then runs the poster check of the handler.
class CConstraintAction_Poster : public CConstraintAction_SelectionChange {
 public:
  explicit CConstraintAction_Poster(int32_t kind) : m_actionKind(kind) {}
  bool Apply(const char* feature, const char* option, IDeviceModelMgr* manager, CWhyCstInfo& why,
             ICstHandler* handler, CCstMessageCreator* creator) override;
  int32_t GetActionKind() const { return m_actionKind; }

 private:
  int32_t m_actionKind;
};

}  // namespace Qvpf
