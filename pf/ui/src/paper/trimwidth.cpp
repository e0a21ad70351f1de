// pf/ui/src/paper/trimwidth.cpp - the trim value as the trim controls show it
#include "qvui/paper/trimwidth.h"

#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvpf/paperinfo.h"
#include "qvui/controls/ctrlbase.h"
#include "qvui/controls/numeditbox.h"
#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace Qvpf {
namespace {

// Turns a stored trim width into the number the controls show and back, and writes such numbers as
// text. Half the long edge of the paper minus the value gives the other side, so one formula
// serves ReadValue, WriteValue and both limits. Lengths count tenths of a millimetre; for inches a
// caller converts to hundredths before formatting, as the formatters place the decimal sign but
// change no unit.
constexpr size_t kText128Limit = 127;

std::string OptionOf(IDataMgr* data, const std::string& feature, bool& ok) {
  std::string option;
  ok = data != nullptr && SUCCEEDED(data->GetOptionString(feature, option));
  return option;
}

bool IsInches(IDataMgr* data) {
  bool ok = false;
  // The left side must run first: it sets ok, which is still false before the call.
  return OptionOf(data, "Units", ok) == "Inches" && ok;
}

std::u16string DecimalComma(IDataMgr* data) {
  std::u16string comma;
  if (data == nullptr || FAILED(data->GetOptionWide("DecimalComma", comma))) comma = u".";
  return comma;
}

}  // namespace

bool ReadStandardLongEdge(IDataMgr* data, int32_t& edge) {
  bool ok = false;
  const std::string feature = OptionOf(data, "StandardPaperSize", ok);
  if (!ok) return false;
  const std::string paper = OptionOf(data, feature, ok);
  if (!ok) return false;
  IDeviceModelMgr* manager = data->GetDeviceModelMgr();
  std::unique_ptr<CPaperInfo> info(CPaperInfo::Create(&manager, paper));
  // A standard paper without a readable size counts as a failed lookup.
  if (info == nullptr || info->GetWidth() <= 0 || info->GetLength() <= 0) return false;
  // Rounds to the nearest hundred units: 297049 gives 2970 and 297050 gives 2971.
  edge = (std::max(info->GetWidth(), info->GetLength()) + 50) / 100;
  return true;
}

// Works as its own inverse while the options stay the same: with an edge of 2970, 100 becomes 1385
// and 1385 becomes 100. A failed lookup returns 0, which a caller cannot tell from a real 0.
int32_t ConvertTrimWidthValue(int32_t value, IDataMgr* data) {
  bool ok = false;
  const std::string trim = OptionOf(data, "BookletTrim", ok);
  if (!ok) return 0;
  int32_t edge = 0;
  if (trim != "Off") {
    if (!ReadStandardLongEdge(data, edge)) return 0;
  } else if (FAILED(data->GetOptionInt("TrimWidthLongEdgeSize", edge))) {
    return 0;
  }
  return edge / 2 - value;
}

int32_t TenthMillimetresToHundredthInches(int32_t value) {
  // Rounds halves away from zero: 100 gives 393, then 398 / 10 = 39, so 10.0 mm is 0.39 inch. 64
  // bits keep the product from overflowing.
  const int64_t magnitude = (std::llabs(int64_t{value}) * 1000 / 254 + 5) / 10;
  return static_cast<int32_t>(value < 0 ? -magnitude : magnitude);
}

bool FormatTrimRangeValue(CCtrlBase* control, int32_t value, std::u16string& text) {
  IDataMgr* data = control != nullptr ? control->GetDataMgr() : nullptr;
  const bool inches = IsInches(data);
  const int64_t magnitude = std::llabs(int64_t{value});
  const int64_t scale = inches ? 100 : 10;
  std::u16string fraction;
  for (int64_t rest = magnitude % scale, digits = inches ? 2 : 1; digits > 0; --digits) {
    fraction.insert(fraction.begin(), static_cast<char16_t>(u'0' + rest % 10));
    rest /= 10;
  }
  std::u16string whole;
  // The empty test yields one digit even for zero, so 5 tenths read 0.5.
  for (int64_t rest = magnitude / scale; whole.empty() || rest > 0; rest /= 10)
    whole.insert(whole.begin(), static_cast<char16_t>(u'0' + rest % 10));
  text = whole + DecimalComma(data) + fraction;
  return true;
}

bool FormatTrimmingSizeValue(CCtrlBase* control, int32_t value, std::u16string& text) {
  IDataMgr* data = control != nullptr ? control->GetDataMgr() : nullptr;
  const bool inches = IsInches(data);
  text = FormatDecimalText(value, inches ? 100 : 10, inches ? 2 : 1, DecimalComma(data), false);
  return true;
}

int32_t FormatText128(std::u16string& out, std::u16string_view format,
                      const std::vector<FormatInsert>& inserts) {
  out = FormatPlaceholders(format, inserts, kText128Limit);
  return static_cast<int32_t>(out.size());
}

// --- CDspInfo_TrimWidth ------------------------------------------------------------------

bool CDspInfo_TrimWidth::ReadValue() {
  int32_t stored = 0;
  if (FAILED(m_data->GetOptionInt(m_feature, stored))) return false;
  const int32_t shown = ConvertTrimWidthValue(stored, m_data);
  if (shown == m_value) return false;
  m_value = shown;
  return true;
}

bool CDspInfo_TrimWidth::WriteValue() {
  int32_t stored = 0;
  // Compares shown values, so an unchanged number is not written again; if the option cannot be
  // read, the write is still tried.
  if (SUCCEEDED(m_data->GetOptionInt(m_feature, stored)) &&
      ConvertTrimWidthValue(stored, m_data) == m_value)
    return false;
  return SUCCEEDED(m_data->SetOptionInt(m_feature, ConvertTrimWidthValue(m_value, m_data)));
}

// The subtraction reverses the order, so the smallest stored value gives the largest shown one:
// for an edge of 2970, 0 gives 1485.
int32_t CDspInfo_TrimWidth::GetMaxValue() const {
  return ConvertTrimWidthValue(CDspInfo_Value::GetMinValue(), m_data);
}

int32_t CDspInfo_TrimWidth::GetMinValue() const {
  return ConvertTrimWidthValue(CDspInfo_Value::GetMaxValue(), m_data);
}

}  // namespace Qvpf
