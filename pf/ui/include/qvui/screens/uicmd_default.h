// pf/ui/include/qvui/screens/uicmd_default.h - the commands that reset settings to defaults
// CUICmd_DefaultBase holds what the creating screen hands over and the per-feature
// operations: which features keep data, which are texts, and how one feature goes back
// to its first "DefaultOption". CUICmd_Default resets the features of one screen (a tab
// with its children, a dialog with its menus and trees), twice at most so that what the
// first pass's rule solutions moved goes back too; CUICmd_DefaultAll resets every feature
// of the sheet's kind directly and then runs the document's opening rules. Which
// features a command touches comes from the layout and from keyword attributes of the
// features ("*Featuretype:", "*OEMDataType:", "*InvocationFeature:", "*DataType:").
#pragma once

#include "qvui/screens/uicommand.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Qvpf {

class IDataMgr;

/// An ordered list of feature names; the filters erase in place and keep the order.
using FeatureList = std::vector<std::string>;

/// The base of the default and favourite commands.
class CUICmd_DefaultBase : public CUICommand {
 public:
  /// \p propertyKind is 1 for a document-properties screen, another value for the printer
  /// properties; \p flag is 1 for the all-defaults and favourite commands, 0 for the
  /// per-screen ones; \p screenName (not owned) names the screen the command works on.
  CUICmd_DefaultBase(IDataMgr* data, int32_t propertyKind, int32_t flag, const char* screenName)
      : m_dataMgr(data), m_propertyKind(propertyKind), m_flag(flag), m_screenName(screenName) {}

  /// Erase every feature that is an invocation feature, has no data, or is transient.
  virtual void RemoveInvocationFeatures(FeatureList& features);
  virtual void RemoveFeaturesWithoutData(FeatureList& features);
  virtual void RemoveTransientFeatures(FeatureList& features);
  /// A "*GPDKeywordMap:" or "*PPDKeywordMap:", else an "*OEMDataType:" that is not
  /// "TEMPORARY".
  virtual bool IsPersistentFeature(const std::string& feature);
  /// Each feature in order: "SpecialPagesSummary" through the special-pages model, texts
  /// to their default text, others by ResetOptionFeature.
  virtual void ResetFeatures(const FeatureList& features, bool silent);
  /// The "*DataType:" split into more than one item, the first "STR" (text) or "BYTE".
  virtual bool IsTextFeature(const std::string& feature);
  virtual bool IsBinaryFeature(const std::string& feature);
  /// The first "DefaultOption" as text; the empty text without one.
  virtual void ResetTextFeature(const std::string& feature);
  /// The first "DefaultOption" when it differs from the current option (always for
  /// "SpecifyZoomValue"): with \p silent through the constraint engine without messages,
  /// so that rule solutions follow; otherwise set directly. Nothing without a default.
  virtual void ResetOptionFeature(const std::string& feature, bool silent);
  /// A "*GPDKeywordMap:" or "*PPDKeywordMap:", else an "*OEMDataType:" that is not
  /// "NODATA".
  virtual bool HasFeatureData(const std::string& feature);
  /// "*InvocationFeature:" is "True".
  virtual bool IsInvocationFeature(const std::string& feature);

  /// Keeps "PRINTER_PROPERTY" features for a printer-properties command and all others
  /// (also those without "*Featuretype:") for a document-properties one.
  void FilterByPropertyKind(FeatureList& features);
  /// Erases the features whose "*OEMDataType:" is "EXTERNAL".
  void RemoveExternalFeatures(FeatureList& features);
  /// Erases the seventeen header/footer features when "IsEnableChangeHF" reads and is
  /// not "True"; when it cannot be read nothing is erased.
  void RemoveHeaderFooterFeatures(FeatureList& features);

  int32_t GetPropertyKind() const { return m_propertyKind; }
  int32_t GetFlag() const { return m_flag; }

 protected:
  /// The first value of the feature's \p keyword. \returns false when it cannot be read.
  bool ReadKeyword(const std::string& feature, const char* keyword, std::string& value);
  /// The "*DataType:" items of \p feature (the description's list splitter).
  std::vector<std::string> DataTypeItems(const std::string& feature);

  IDataMgr* m_dataMgr;
  int32_t m_propertyKind;
  int32_t m_flag;
  const char* m_screenName;
};

/// Resets the features of one screen: the "Defaults" button of a tab or dialog.
class CUICmd_Default : public CUICmd_DefaultBase {
 public:
  using CUICmd_DefaultBase::CUICmd_DefaultBase;

  /// The screen's features; those off their default reset silently, then once more for
  /// what the rule solutions of that pass moved. \returns 1.
  int64_t Execute() override;

  /// \p screen first; for the PDL kind "PLW" nothing more. A tab of either sheet (the
  /// tabs of the command's own description) brings its layout children, and the insert
  /// and exception dialogs put "DLG_D039_SPAdvancedPaperSelection" in front.
  virtual void CollectScreens(const std::string& screen, std::list<std::string>& screens);
  /// Appends, each once, the features bound to the entries of \p screen, those of nested
  /// menus and trees (layout types 26, 29, 30) first, then the extra features of the
  /// separators, watermark-editor and watermark tab screens.
  virtual void CollectScreenFeatures(const std::string& screen, FeatureList& features);
  /// Appends the features with a "DefaultOption" whose current option reads and differs
  /// from it, and "SpecifyZoomValue" whenever it reads. \returns the number appended.
  virtual size_t CollectChangedFeatures(const FeatureList& features, FeatureList& changed);
  /// The features of the screens of CollectScreens, of the command's property kind, with
  /// data and without the header/footer features that may not change. A screen the
  /// layout does not know gives none.
  virtual void CollectCommandFeatures(FeatureList& features);

 private:
  std::vector<std::string> m_visiting;  ///< the screens being walked, against cycles
};

/// The special-pages dialogs' variant: the screen's features less the "EXTERNAL" ones
/// (for a tab), the advanced-selection switches and, while several entries are edited at
/// once, the page lists.
class CUICmd_Default_SP : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  /// Those features off their default reset, twice at most. \returns 1.
  int64_t Execute() override;
};

/// The watermark and form tab: the name and its layout children, for every PDL kind.
class CUICmd_Default_T014 : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectScreens(const std::string& screen, std::list<std::string>& screens) override;
};

/// As CUICmd_Default, without the "EXTERNAL" features.
class CUICmd_Default_FuncID1646 : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectCommandFeatures(FeatureList& features) override;
};

/// As CUICmd_Default, without "PrintPositionBitmap".
class CUICmd_Default_PrintPosition : public CUICmd_Default {
 public:
  using CUICmd_Default::CUICmd_Default;
  void CollectCommandFeatures(FeatureList& features) override;
};

/// Resets every feature of the sheet's kind: the all-defaults button (flag 1).
class CUICmd_DefaultAll : public CUICmd_DefaultBase {
 public:
  using CUICmd_DefaultBase::CUICmd_DefaultBase;

  /// "PaperTraySelectionMethod", "MetafileSpool" and "DisplayOversizedPaper" silently
  /// through the rules; then the features of CollectAllFeatures directly; then, for the
  /// document properties, the opening rules. \returns 1.
  int64_t Execute() override;

  /// Every feature of the device less invocation features, features without data, the
  /// other property kind, "EXTERNAL" features, eight fixed ones and the header/footer
  /// features that may not change.
  virtual void CollectAllFeatures(FeatureList& features);
  /// For the document properties: the pass of "DocProp" "OPEN" and its final solutions
  /// set in order.
  virtual void ApplyOpenConstraints();
};

}  // namespace Qvpf
