// pf/ui/include/qvui/paper/trimwidth.h - the trim value as the trim controls show it
// The stored trim value and the value shown are each other's mirror about half the long
// edge of the booklet sheet: shown = L / 2 - stored. L comes from the standard paper while
// "BookletTrim" is on, else from "TrimWidthLongEdgeSize" (kept by the trimmer dialog's OK).
// All values count tenths of a millimetre.
#pragma once

#include "qvui/controls/dspinfo.h"
#include "qvui/controls/textformat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CCtrlBase;
class IDataMgr;

/// L / 2 - \p value; 0 when a setting the conversion needs cannot be read.
int32_t ConvertTrimWidthValue(int32_t value, IDataMgr* data);
/// The long edge (max of the "PaperDimension" values, + 50, / 100) of the current option of
/// the feature "StandardPaperSize" names. \returns false when a read fails.
bool ReadStandardLongEdge(IDataMgr* data, int32_t& edge);
/// Tenths of a millimetre in hundredths of an inch, rounded half away from zero.
int32_t TenthMillimetresToHundredthInches(int32_t value);

/// |value| as "%d.%1d" of tenths, "%d.%02d" of hundredths with "Units" "Inches", the
/// point replaced by the "DecimalComma" text. \returns true.
bool FormatTrimRangeValue(CCtrlBase* control, int32_t value, std::u16string& text);
/// \p value as a decimal of one place (two with "Inches") and the "DecimalComma" text,
/// with its sign. \returns true.
bool FormatTrimmingSizeValue(CCtrlBase* control, int32_t value, std::u16string& text);
/// \p format filled as FormatPlaceholders does, at most 127 characters (a 128-character
/// buffer). \returns the number of characters.
int32_t FormatText128(std::u16string& out, std::u16string_view format,
                      const std::vector<FormatInsert>& inserts);

/// The trim value's display information: values pass through ConvertTrimWidthValue, so
/// the range turns round.
class CDspInfo_TrimWidth : public CDspInfo_Value {
 public:
  using CDspInfo_Value::CDspInfo_Value;
  bool ReadValue() override;
  bool WriteValue() override;
  int32_t GetMaxValue() const override;
  int32_t GetMinValue() const override;
};

}  // namespace Qvpf
