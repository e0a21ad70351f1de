// pf/ui/src/specialpages/sptexts.cpp - position, kind and paper texts of the elements
#include "qvui/specialpages/sptexts.h"

#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/specialpages/spelement.h"
#include "win/error.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace Qvpf {

namespace {

// Turns a special-pages element into the position, kind and paper texts shown for it. The element
// classes choose which settings make up each text, and the helpers above them fetch display names
// and strings from the data manager or print sizes. Cover and insert elements share one path that
// names either the inserter or the paper, while exceptions describe the paper directly. A name or
// string that cannot be fetched becomes empty text, so a description is still built from the
// remaining pieces.
constexpr int32_t kConstraintHidden = 10;

std::u16string Widen(std::string_view text) { return {text.begin(), text.end()}; }

std::u16string Number(int32_t value) { return Widen(std::to_string(value)); }

std::u16string OptName(IDataMgr* data, const std::string& feature, const std::string& option) {
  std::u16string name;
  if (!data->GetOptionDisplayName(feature, option, name)) name.clear();
  return name;
}

std::u16string FeatName(IDataMgr* data, const std::string& feature) {
  std::u16string name;
  if (!data->GetFeatureDisplayName(feature, name)) name.clear();
  return name;
}

std::u16string Str(IDataMgr* data, uint32_t id) {
  std::u16string text;
  if (!data->LoadString(id, text)) text.clear();
  return text;
}

/// \p value printed with \p format into a bounded buffer, its first "." replaced by
/// \p separator.
std::u16string FormatNumber(const char* format, double value, const std::u16string& separator) {
  char buffer[257] = {};
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  // A negative count means the number could not be printed, and the text is then empty. Otherwise
  // the buffer is terminated, so Widen stops at the end of the number.
  if (n < 0) return {};
  std::u16string text = Widen(buffer);
  const size_t dot = text.find(u'.');
  if (dot != std::u16string::npos) text.replace(dot, 1, separator);
  return text;
}

/// Hundredths of an inch, rounded half up, the sign kept.
int32_t TenthMmToHundredthInch(int32_t v) {
  // The work is done in 64 bits, so neither the magnitude of the smallest int32_t nor the product
  // overflows. For 2100 tenths of a millimetre, 2100000 / 254 gives 8267, and (8267 + 5) / 10
  // gives 827, printed as 8.27.
  const int64_t magnitude = std::llabs(static_cast<int64_t>(v));
  const int64_t h = (magnitude * 1000 / 254 + 5) / 10;
  return static_cast<int32_t>(v < 0 ? -h : h);
}

}  // namespace

std::u16string FormatCustomSize(int32_t width, int32_t length, const std::string& units,
                                IDataMgr* data) {
  std::u16string separator;
  if (FAILED(data->GetOptionWide("DecimalComma", separator))) separator.clear();
  const char* format = nullptr;
  const char16_t* unitText = nullptr;
  double w = 0;
  double l = 0;
  // Sizes arrive in tenths of a millimetre. With a comma as separator, 2100 by 2970 becomes "210,0
  // x 297,0 mm".
  if (units == "Millimeter") {
    format = "%.1f";
    unitText = u"mm";
    w = width / 10.0;
    l = length / 10.0;
  } else if (units == "Inches") {
    format = "%.2f";
    unitText = u"Inches";
    w = TenthMmToHundredthInch(width) / 100.0;
    l = TenthMmToHundredthInch(length) / 100.0;
  } else if (units == "Point") {
    // Points are printed without decimals, so FormatNumber finds no dot to replace.
    format = "%.0f";
    unitText = u"Points";
    w = TenthMmToPoints(width);
    l = TenthMmToPoints(length);
  } else {
    // Unknown units give empty text, and PaperDescription then starts with its first ", ".
    return {};
  }
  return FormatNumber(format, w, separator) + u" x " + FormatNumber(format, l, separator) + u" " +
         unitText;
}

std::u16string FormatTabPaperLabel(const CSPElement& element, IDataMgr* data) {
  static constexpr std::string_view kTabTypes[] = {"Tab1", "Tab2",          "Tab3",
                                                   "Tab4", "Tab1Exception", "Tab2Exception"};
  const std::string type = element.GetPaperType();
  bool tab = false;
  for (std::string_view t : kTabTypes) tab = tab || type == t;
  if (!tab) return {};
  int32_t number = 0;
  // The number comes from the data manager and not from the element; it falls back to 0 when it
  // cannot be read.
  if (FAILED(data->GetOptionInt("NumberInSequence", number))) number = 0;
  return FeatName(data, "Parentheses_Left") + Number(number) + FeatName(data, "Parentheses_Right");
}

// --- the element texts ---------------------------------------------------------------

std::u16string CSPElement::GetPositionText(IDataMgr*) const { return {}; }
std::u16string CSPElement::GetKindText(IDataMgr*) const { return {}; }
std::u16string CSPElement::GetPaperText(IDataMgr*) const { return {}; }

std::u16string CSPElement::PaperDescription(IDataMgr* data) const {
  std::u16string text;
  // A custom size has no option name to look up, so it is printed from the element's own width,
  // length and units.
  if (GetPaperSize() == "SpecifySize") {
    text = FormatCustomSize(GetCustomWidth(), GetCustomLength(), GetUnits(), data);
  } else {
    text = OptName(data, "SPPaperSize", GetPaperSize());
  }
  text += u", ";
  const std::string colour = GetPaperColor();
  // The match is on a part of the option name, so any colour containing "Custom" gets the prefix
  // before its own display name. The paper type below is treated the same way.
  if (colour.find("Custom") != std::string::npos) text += Str(data, kSPStrCustomColor);
  text += OptName(data, "SPPaperColor", colour) + u", ";
  const std::string type = GetPaperType();
  if (type.find("Custom") != std::string::npos) text += Str(data, kSPStrCustomType);
  return text + OptName(data, "SPPaperType", type) + FormatTabPaperLabel(*this, data);
}

std::u16string CSPElement::InserterOrPaper(IDataMgr* data, const std::string& inserter) const {
  // An inserter that is switched on but hidden by a constraint is not named; the paper is
  // described instead.
  if (inserter == "On" && data->GetConstraintState("SPTray8Inserter") != kConstraintHidden)
    return FeatName(data, "SPTray8Inserter");
  return PaperDescription(data);
}

std::u16string CSP_CoverElement::GetPositionText(IDataMgr* data) const {
  if (GetKind() == kSPFrontCover) return Str(data, kSPStrFrontCover);
  if (GetKind() == kSPBackCover) return Str(data, kSPStrBackCover);
  return {};
}

std::u16string CSP_CoverElement::GetKindText(IDataMgr* data) const {
  return Str(data, kSPStrCoverKind);
}

std::u16string CSP_CoverElement::GetPaperText(IDataMgr* data) const {
  return OptName(data, "CoverPrintingOptions", GetCoverPrintingOption()) + u"; " +
         InserterOrPaper(data, GetTray8Inserter());
}

std::u16string CSP_InsertElement::GetPositionText(IDataMgr* data) const {
  // Page numbers start at 1, so 0 or less stands for an insert ahead of the first page and shows
  // the "Before" option.
  if (GetInsertPage() >= 1) return Number(GetInsertPage());
  return OptName(data, "InsertOptions", "Before");
}

std::u16string CSP_InsertElement::GetKindText(IDataMgr* data) const {
  return Str(data, kSPStrInsertKind);
}

std::u16string CSP_InsertElement::GetPaperText(IDataMgr* data) const {
  return Str(data, kSPStrSheetsLabel) + Number(GetInsertQuantity()) + u"; " +
         InserterOrPaper(data, GetTray8Inserter());
}

std::u16string CSP_ExceptionElement::GetPositionText(IDataMgr*) const {
  // Pages 3 to 7 give "3-7". Equal pages, or a last page below the first, give the first page
  // alone.
  if (GetFirstPage() < GetLastPage()) return Number(GetFirstPage()) + u"-" + Number(GetLastPage());
  return Number(GetFirstPage());
}

std::u16string CSP_ExceptionElement::GetKindText(IDataMgr* data) const {
  return Str(data, kSPStrExceptionKind);
}

std::u16string CSP_ExceptionElement::GetPaperText(IDataMgr* data) const {
  std::u16string text;
  if (GetExceptionDuplex() != "None")
    text = OptName(data, "ExceptionDuplex", GetExceptionDuplex()) + u"; ";
  return text + PaperDescription(data);
}

}  // namespace Qvpf
