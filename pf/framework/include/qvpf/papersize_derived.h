// pf/framework/include/qvpf/papersize_derived.h - features whose options are paper sizes
// of "PaperSize"
// The output size of a job, the custom-size width and length, the paper sizes of the six
// margin entries, the sizes of two previews and the sizes of perfect binding. Each takes
// its option list from "PaperSize" through the manager (GetOptionArray with selection
// flags: 0x01 standard sizes, 0x02 the custom size "SpecifySize", 0x04 common forms, 0x08
// local forms, 0x20 without the "@CM_PaperSize" filter) and answers most option
// attributes by asking "PaperSize" about the same option, so geometry, display names and
// form numbers live in one place.
//
// The option names these features answer are their own copies: "PaperSize" rebuilds its
// form records at every list request, so its pointers would not outlive the next one.
// Lengths are micrometres unless said otherwise.
#pragma once

#include "qvpf/feature.h"
#include "qvpf/featurefactory.h"
#include "qvpf/papersize.h"
#include "win/types.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

namespace Qvpf {

/// Whether CreateDerivedPaperSizeFeature builds the class \p kind: the paper-size classes
/// of the features that take their sizes from "PaperSize" and of the custom-size limits.
bool IsDerivedPaperSizeClass(FeatureClass kind);
/// A new feature of the class and flag \p choice over \p node; null for a class
/// IsDerivedPaperSizeClass refuses or when memory runs out.
CFeature* CreateDerivedPaperSizeFeature(const FeatureChoice& choice, IDeviceModelMgr* manager,
                                        CDeviceModelContainer* container, const char* name,
                                        const VnfNodeHandle& node);

/// A width and a length, in the order of a "PaperDimension" answer.
using PaperExtent = std::array<int32_t, 2>;

/// Option names copied out of other features' answers; the copies keep their address
/// until Clear.
class COptionTexts {
 public:
  /// Forgets every copy (and so invalidates the pointers Keep gave).
  void Clear() { m_texts.clear(); }
  /// A copy of \p name that lives until the next Clear.
  const char* Keep(const std::string& name) { return m_texts.emplace_back(name).c_str(); }

 private:
  std::deque<std::string> m_texts;
};

/// "OutputPaperSize": the sheet the job is printed on, "SameAsPaperSize" or a size of
/// "PaperSize". Remembers the check value of the chosen form's name, so that a form
/// deleted meanwhile falls back to the factory default on the next read.
class CFeature_OutputPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  /// "SameAsPaperSize", the standard sizes that can be output (not listed by
  /// "@CM_PaperSize_Fixed_CannotOutput"), filtered by "@CM_OutputPaperSize", then the
  /// forms within the custom-page limits. E_FAIL when a "PaperSize" list or the limits
  /// cannot be had; "SameAsPaperSize" stays in the list then.
  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;
  /// "SameAsPaperSize": "DisplayName" is UI string 23052, "FormName" the text "\",
  /// anything else the current "PaperSize" option's. "SpecifySize" standing for a local
  /// form under the settings interface: "PaperDimension" is the stored local-form size.
  /// Otherwise the same option of "PaperSize" ("DisplayName" asked as "DisplayNameBase").
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  /// "DefaultOption" is "SameAsPaperSize" when "@CM_OutputPaperSize" yields it, else the
  /// country default.
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 protected:
  /// Takes over an "*InheritFrom:" feature's value, reads the stored option, answers
  /// "SpecifySize" for a local form under the settings interface, and falls back to
  /// "*FactoryDefault:" when the stored form check value no longer matches.
  HRESULT ReadOption(const char** option) override;
  /// The description feature's write; on success "SelectedOutputFormCRC" and, for a local
  /// form, "SelectedLocalFormWidth" / "SelectedLocalFormLength" of the current settings.
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;

 private:
  void RecordChoice(const char* option);
  bool FormNameCrc(const char* option, uint16_t* crc);

  std::u16string m_sameAsText;
  PaperExtent m_localForm = {0, 0};  // width, length
  COptionTexts m_texts;
};

/// "CustomPageWidth" and "CustomPageLength": the limits "*MinValue:" and "*MaxValue:" (in
/// tenths of a millimetre) come from the description, or under the PostScript core with a
/// description older than "*VNFSpecVersion:" 1.2 from the core's custom page size.
class CFeature_CustomSize : public CFeature_PlugIn {
 public:
  using CFeature_PlugIn::CFeature_PlugIn;

  /// "*MinValue:" and "*MaxValue:" as decimal text (type 7, size without terminator),
  /// filled once and kept; E_FAIL when either cannot be had. Other attributes as the
  /// description feature answers them.
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

 private:
  bool LimitsFromDescription();
  HRESULT FillFromCore();
  HRESULT FillFromDescription();

  std::string m_minText;
  std::string m_maxText;
};

/// "MarginsEntry1_PaperSize" .. "MarginsEntry6_PaperSize": the stored value is a paper
/// number as decimal text, "0" for "NotDefined", the "*DdmMap:" value for a standard size,
/// 20000 to 65535 (a check value of the display name) for a common form.
class CFeature_MarginsPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  /// The standard sizes filtered by the feature's own macro, the common forms within the
  /// custom-page limits, then "NotDefined". E_FAIL when a list or the limits cannot be had.
  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;
  /// "DisplayName" of "NotDefined" is UI string 35409; everything else is the same option
  /// of "PaperSize" ("DisplayName" asked as "DisplayNameBase").
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;
  /// "DefaultOption" is "NotDefined", except for "MarginsEntry1_PaperSize" (country default).
  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;

  /// The form number of \p option: a check value of its "PaperSize" display name up to the
  /// last "(", at least 20000; 0 when that "(" starts the name. \returns false when the
  /// display name cannot be had or holds no "(".
  bool GetFormNumber(const char* option, uint16_t* number);

 protected:
  /// The option the stored number names; "NotDefined" when none does (S_OK), or with the
  /// failure of the stored value's read.
  HRESULT ReadOption(const char** option) override;
  /// Stores the number of the first pair's option through the description model and on
  /// success records its form name. E_FAIL, nothing stored, for an option without number.
  HRESULT WriteOptionsInDevmode(DEVMODEW* devmode, DWORD size, BOOL resolveConflicts,
                                const PRINT_FEATURE_OPTION* pairs, DWORD count, DWORD* pairsWritten,
                                DWORD* result) override;
  HRESULT WriteOption(const char* option, DWORD* result) override;

 private:
  bool NumberText(const char* option, std::string* text);
  void RecordFormName(const char* option);

  std::u16string m_notDefinedText;
  std::string m_readOption;
  COptionTexts m_texts;
};

/// "wmPreviewPaperSize": the sizes of "PaperSize" (standard, custom, forms) without those
/// "@CM_PaperSize_LONGX" names and without "SpecifySize".
class CFeature_wmPreviewPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;
  /// The same option of "PaperSize" ("DisplayName" asked as "DisplayNameBase").
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;

 private:
  COptionTexts m_texts;
};

/// "EnvowizPaperSize", the envelope guide's paper size: the list and answers of
/// CFeature_wmPreviewPaperSize.
class CFeature_EnvowizPaperSize : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;

 private:
  COptionTexts m_texts;
};

/// "BodyPaperSize": the sizes of "PaperSize" filtered by the feature's own macro; the
/// standard sizes measure by their "*MMDimensions:".
class CFeature_PaperSize_PerfectBinding : public CFeature_PaperSize_Common {
 public:
  using CFeature_PaperSize_Common::CFeature_PaperSize_Common;

  HRESULT GetOptionArray(const char* const** names, DWORD* count, DWORD flags) override;
  /// "PaperDimension" of a standard size with "*MMDimensions:" (x,y) is (x, y) x 100 (type
  /// 8, 8 bytes); everything else is the same option of "PaperSize".
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;

 private:
  void BuildDimensionMap();

  std::map<std::string, PaperExtent> m_dimensions;
  COptionTexts m_texts;
};

/// "CoverPaperSize": as "BodyPaperSize", defaulting to "Tabloid" where paper defaults to
/// "Letter", else "A3".
class CFeature_PaperSize_PerfectBinding_CoverPaperSize : public CFeature_PaperSize_PerfectBinding {
 public:
  using CFeature_PaperSize_PerfectBinding::CFeature_PaperSize_PerfectBinding;

  HRESULT QueryFeatureAttribute(const char* attribute, DWORD* type, const BYTE** value,
                                DWORD* size) override;
  const char* GetLocaleDefaultOption() override;
};

/// "FinishingSize": as "BodyPaperSize"; "PaperDimension" of "SpecifySize" is the size
/// after trimming, computed from "CutMethod".
class CFeature_PaperSize_PerfectBinding_FinishingSize : public CFeature_PaperSize_PerfectBinding {
 public:
  /// Reads the limits "*MinValue:" / "*MaxValue:" of "FinishingSizeWidth" and
  /// "FinishingSizeLength"; they apply only when all four can be read.
  CFeature_PaperSize_PerfectBinding_FinishingSize(IDeviceModelMgr* manager,
                                                  CDeviceModelContainer* container,
                                                  const char* name, const VnfNodeHandle& node,
                                                  BYTE needOptionUpdate);

  /// "PaperDimension" of "SpecifySize": cut "CutMinForeEdge" / "CutMinThreeEdges" trims
  /// the current "BodyPaperSize" by the cut's "*MinLength:" / "*MaxLength:" (hundredths of
  /// a tenth of a millimetre) and clamps to the limits; "Auto" takes "FinishingSizeWidth"
  /// and "FinishingSizeLength"; any other cut gives 0 x 0. Type 8, 8 bytes.
  HRESULT GetOptionAttribute(const char* option, const char* attribute, DWORD* type,
                             const BYTE** value, DWORD* size) override;

 private:
  PaperExtent m_finishingSize = {0, 0};
  bool m_hasLimits = false;
  int32_t m_minLength = 0;
  int32_t m_maxLength = 0;
  int32_t m_minWidth = 0;
  int32_t m_maxWidth = 0;
};

}  // namespace Qvpf
