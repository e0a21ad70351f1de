// pf/jobticket/include/qvjobticket/jclitem_output.h - output bin, offset and output-option items
// Where the sheets leave the device and how they lie there: the output bin with its page
// order, offset stacking (allowed by the paper types and sizes that the description's
// constraint macros list), the tab margin shift and face-up or face-down delivery.
#pragma once

#include "qvjobticket/jclitem.h"
#include "qvjobticket/jclitem_codes.h"

#include <string>

namespace Qvpf {

/// Macros listing the paper types and the paper sizes that allow offset stacking.
inline constexpr char kJclOffsetPaperTypeMacro[] = "@CM_PaperType_CanOffset_OutputMethod";
inline constexpr char kJclOffsetPaperSizeMacro[] = "@CM_PaperSize_CanOffset_OutputMethod";

/// A "PJLOutputBin" name the device takes; PODR is NORMAL unless \p byPageOrder and
/// "PageOrder" reads "BackToFront" (INVERSE).
struct JclOutputBinRow {
  const char* bin;
  bool byPageOrder;
};
inline constexpr JclOutputBinRow kJclOutputBins[] = {
    {"MAINTRAY", false},   {"MAINTRAY2", false},   {"MAINTRAY3", false}, {"SIDETRAY", true},
    {"FOLDERTRAY", false}, {"BOOKLETTRAY", false}, {"OUTBIN1", false},   {"OUTBIN2", false},
    {"OUTBIN3", false},    {"OUTBIN4", false},     {"OUTBIN5", false},   {"OUTBIN6", false},
    {"OUTBIN7", false},    {"OUTBIN8", false},     {"OUTBIN9", false},   {"OUTBIN10", false},
    {"OUTBIN101", false},  {"OUTBIN104", false},   {"OUTBIN107", false},
};

/// One "OffsetStacking" option: its JOBOFFSET value and the OCSN line (the text of
/// \p ocsnFeature, else \p ocsnValue, else none); \p postScript: also for PostScript.
struct JclOffsetRow {
  const char* option;
  const char* jobOffset;
  const char* ocsnFeature;
  const char* ocsnValue;
  bool postScript;
};
inline constexpr JclOffsetRow kJclOffsetStacking[] = {
    {"OffsetPerPage", "PAGES", "PageOffset", nullptr, true},
    {"OffsetPerCollate", "COPIES", "CollateOffset", nullptr, true},
    {"None", "OFF", nullptr, "0", false},
    {"OffsetPerSet", "SET", nullptr, nullptr, false},
    {"OffsetPerJob", "ON", nullptr, nullptr, false},
};

/// "OutputOption" options and their FACE values ("Auto" is decided by the paper).
inline constexpr JclCodePair kJclFaceOptions[] = {
    {"FaceUp", "UP"},
    {"FaceDown", "DOWN"},
    {"FaceUpReverse", "UP_REVERSE"},
    {"FaceDownReverse", "DOWN_REVERSE"},
};

/// PJL OUTBIN and attribute PODR.
class CJclItem_OutputBin : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// PJL JOBOFFSET and attribute OCSN.
class CJclItem_JobOffset : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// Whether the paper type, paper size and finishing allow offset stacking; a macro the
  /// description lacks skips its test, an empty list forbids the offset.
  bool IsOffsetAllowed() const;

 protected:
  void Output(std::string& header) override;

 private:
  /// False when \p macro yields a list without \p option (or an empty one); true when it
  /// holds it or the description has no such macro.
  bool MacroAllows(const char* macro, const std::string& option) const;
};

/// Attribute TABS: the margin shift of tab stock.
class CJclItem_TabMarginShift : public CJclItem {
 public:
  using CJclItem::CJclItem;

 protected:
  void Output(std::string& header) override;
};

/// Attribute FACE: face-up or face-down delivery.
class CJclItem_OutputOption : public CJclItem {
 public:
  using CJclItem::CJclItem;

  /// "Auto": UP for coil punching of tab or coated paper, OFF otherwise.
  void WriteAutoFace(std::string& header);

 protected:
  void Output(std::string& header) override;
};

}  // namespace Qvpf
