// pf/ui/src/controls/numeditbox.cpp - numeric, decimal and spin edit boxes
// Lengths are stored in tenths of a millimetre (or in the unit of the configured scale);
// the conversions to inches and points run in 64-bit integers on the magnitude, the sign
// put back at the end, so that a text and its stored value round the same way both ways.
#include "qvui/controls/numeditbox.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/textformat.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace Qvpf {
namespace {

// Reads, checks and shows numbers in edit boxes, with or without a spin control, and converts
// between the shown and the stored value. Text goes through ReadShownValue into a shown number,
// WriteShownValue converts that and stores it in the feature, and ShowStoredValue takes the way
// back. The decimal classes replace the conversion, parsing and formatting steps, while the base
// keeps the order of steps. Limits are kept in stored units and converted by GetDisplayRange for
// messages, text lengths and spin ranges. In the decimal classes m_current holds the last accepted
// shown number, which the spin arithmetic starts from.
constexpr int32_t kUnitMillimetres = 0;
constexpr int32_t kUnitInches = 1;
constexpr int32_t kUnitPoints = 2;
constexpr size_t kRangeTextLimit = 127;
constexpr size_t kLabelLimit = 255;
// A whole part above this gives no 32-bit value with any scale.
constexpr int64_t kWholeLimit = std::numeric_limits<int32_t>::max();

int32_t SaturateToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// log10 of a scale: the fraction digits it holds (0 for 1; a scale that is no power of
// ten counts its whole tens).
int32_t ScaleDigits(int64_t scale) {
  int32_t digits = 0;
  // 1000 gives 3, while 25 gives 1.
  for (; scale >= 10; scale /= 10) ++digits;
  return digits;
}

int64_t PowerOfTen(int32_t n) {
  // Zero or a negative count gives 1.
  int64_t p = 1;
  for (int32_t i = 0; i < n; ++i) p *= 10;
  return p;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The digits of \p part as a number, saturating beyond what any 32-bit value needs.
// False for a part with anything but digits.
bool ReadDigits(std::u16string_view part, int64_t& out) {
  out = 0;
  for (char16_t c : part) {
    if (!IsDigit(c)) return false;
    // The number stops growing once it passes 2^40, so a text of any length fits 64 bits and still
    // fails the 32-bit checks. The remaining characters are still tested for being digits.
    if (out < (int64_t{1} << 40)) out = out * 10 + (c - u'0');
  }
  return true;
}

std::u16string AsciiText(const std::string& text) {
  // Widening byte by byte is right for ASCII only, which is what std::to_string gives.
  return std::u16string(text.begin(), text.end());
}

std::u16string RangeMessageLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// The setting's name for the range message: its variant for the control without
// accelerator marks, cut at "[%s]", then at "%s", trailing blanks dropped.
std::u16string RangeMessageName(CCtrlBase& box) {
  std::u16string name;
  box.SelectTextForControl(name, box.GetFeatureText());
  name = RemoveAcceleratorMarks(name);
  // The bracketed form has to be cut first: "Width [%s]" becomes "Width", whereas cutting "%s"
  // first would leave the bracket behind.
  for (std::u16string_view cut : {std::u16string_view(u"[%s]"), std::u16string_view(u"%s")})
    if (const size_t at = name.find(cut); at != std::u16string::npos) name.erase(at);
  while (!name.empty() && (name.back() == u' ' || name.back() == u'\u3000')) name.pop_back();
  return name;
}

// Spin-box parts both spin classes share, over the up-down's item id.
HWND SpinWindow(const CCtrlBase& box, int32_t spinId) {
  // Spin id 0 stands for a box without a spin control.
  return spinId != 0 ? GetDlgItem(box.GetDialogWindow(), spinId) : nullptr;
}

int32_t ReadSpinId(IDataMgr* data, const std::string& name) {
  std::u16string libraries;
  uint32_t id = 0;
  // A missing resource gives 0, which the other helpers read as no spin control.
  if (!data->GetResource(name, "SubResource", libraries, id)) return 0;
  return static_cast<int32_t>(id);
}

void HideSpinWhenUnavailable(CCtrlBase& box, int32_t spinId) {
  if (HWND spin = SpinWindow(box, spinId))
    box.SetShowState(kDspHidden, spin);
  else
    box.SetShowState(kDspHidden, nullptr);
}

bool FocusOnSpinBox(const CCtrlBase& box) {
  HWND focus = GetFocus();
  // IsControlWindow is overridden by the spin classes, so focus on the edit or on the spin control
  // both count.
  return focus != nullptr && box.IsControlWindow(focus);
}

void SetSpinRange(HWND spin, int32_t minimum, int32_t maximum) {
  if (spin == nullptr) return;
  // Going through INT_PTR extends the sign, so a negative minimum survives in a 64-bit WPARAM.
  SendMessageW(spin, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(minimum)),
               static_cast<LPARAM>(maximum));
}

NMUPDOWN* UpDownOf(CMsgInfo& message) {
  if (message.GetMessage() != WM_NOTIFY) return nullptr;
  auto* header = reinterpret_cast<NMHDR*>(message.GetLParam());
  if (header == nullptr || header->code != UDN_DELTAPOS) return nullptr;
  // NMUPDOWN begins with the NMHDR, so the header's address is also that of the whole structure.
  // The code was checked first, since other notifications carry other structures.
  return reinterpret_cast<NMUPDOWN*>(header);
}

}  // namespace

// --- Shared text functions -----------------------------------------------------------------

bool ParseDecimalText(const std::u16string& text, int32_t& value, int32_t scale, int32_t places,
                      const std::u16string& separator, bool allowMoreDigits) {
  // Turns text into a number counted in units of 1 / scale: with scale 100, "12.5" gives 12 * 100
  // + 50 = 1250. value is written only on success.
  if (scale < 1 || text.empty()) return false;
  const size_t at = separator.empty() ? std::u16string::npos : text.find(separator);
  const size_t fractionStart = at == std::u16string::npos ? text.size() : at + separator.size();
  // More fraction digits than places are refused rather than rounded, unless the caller allows
  // them.
  if (at != std::u16string::npos && !allowMoreDigits &&
      text.size() - fractionStart > static_cast<size_t>(std::max(places, 0)))
    return false;
  // The sign is put aside and the digits are read as a magnitude, so the fraction is added the
  // right way for negative numbers too: "-1.5" with scale 10 is -(10 + 5).
  const bool negative = text.front() == u'-';
  const size_t start = negative ? 1 : 0;
  int64_t magnitude = 0;
  if (at == std::u16string::npos) {
    int64_t whole = 0;
    if (start == text.size() || !ReadDigits(std::u16string_view(text).substr(start), whole) ||
        whole > kWholeLimit)
      return false;
    magnitude = whole * scale;
  } else {
    // A text that begins with the separator is refused.
    if (at == 0) return false;
    // A second separator: a separator character after the first separator's own.
    const size_t last = text.find_last_of(separator);
    // In "1.2.3" the last separator is at 3 and the fraction starts at 2, so the text is refused.
    if (last >= fractionStart) return false;
    int64_t whole = 0, fraction = 0;
    const std::u16string_view typed = std::u16string_view(text).substr(fractionStart);
    // The fraction padded with zeros or cut to the digits the scale holds.
    std::u16string digits(typed.substr(0, static_cast<size_t>(ScaleDigits(scale))));
    // With scale 100 the fraction "5" becomes "50" and "567" is cut to "56".
    digits.append(static_cast<size_t>(ScaleDigits(scale)) - digits.size(), u'0');
    // The typed fraction is read only to prove that all its characters are digits, including those
    // cut off; the second read replaces its value with the padded one.
    if (!ReadDigits(std::u16string_view(text).substr(start, at - start), whole) ||
        whole > kWholeLimit || !ReadDigits(typed, fraction) || !ReadDigits(digits, fraction))
      return false;
    magnitude = whole * scale + fraction;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  // whole can be as large as the 32-bit maximum, so its product with the scale has to be checked
  // again.
  if (signedValue < std::numeric_limits<int32_t>::min() ||
      signedValue > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(signedValue);
  return true;
}

std::u16string FormatDecimalText(int32_t value, int32_t scale, int32_t places,
                                 const std::u16string& separator, bool dropZeroFraction) {
  const int64_t s = std::max(scale, 1);
  // Places beyond the digits of the scale are dropped, which also keeps the divisor below from
  // becoming 0.
  const int32_t p = std::min(std::max(places, 0), ScaleDigits(s));
  if (p == 0) return AsciiText(std::to_string(value / s));
  // Widened before the negation, because the lowest 32-bit value has no positive counterpart in 32
  // bits.
  const int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  const int64_t whole = magnitude / s;
  // Digits past the shown places are cut, not rounded: -1234 with scale 100 and one place gives
  // whole 12, fraction 34 / 10 = 3 and the text "-12.3". RoundForDisplay does any rounding
  // beforehand.
  const int64_t fraction = (magnitude % s) / (s / PowerOfTen(p));
  std::u16string out = value < 0 ? u"-" : u"";
  out += AsciiText(std::to_string(whole));
  if (fraction == 0 && dropZeroFraction) return out;
  std::string digits = std::to_string(fraction);
  // Restores leading zeros: 1205 with scale 100 and two places has fraction 5, which must read
  // "05" to give "12.05". The min keeps the unsigned subtraction from wrapping.
  digits.insert(0, static_cast<size_t>(p) - std::min(digits.size(), static_cast<size_t>(p)), '0');
  return out + separator + AsciiText(digits);
}

// --- CEditBox_Value ------------------------------------------------------------------------

int32_t CEditBox_Value::ToInternal(int32_t shown) {
  // The product is formed in 64 bits and then held at the 32-bit limits, so a huge input can't
  // wrap into the valid range.
  return SaturateToInt32(static_cast<int64_t>(shown) * m_scale);
}

// Division cuts toward zero: with scale 10 a stored 297 shows as 29.
int32_t CEditBox_Value::ToDisplay(int32_t value) { return m_scale != 0 ? value / m_scale : value; }

void CEditBox_Value::SetValueText(int32_t number) {
  SetEditText(AsciiText(std::to_string(number)));
}

void CEditBox_Value::GetDisplayRange(int32_t& maximum, int32_t& minimum) {
  maximum = ToDisplay(GetMaximum());
  minimum = ToDisplay(GetMinimum());
}

std::u16string CEditBox_Value::FormatValue(int32_t number) {
  return AsciiText(std::to_string(number));
}

int32_t CEditBox_Value::GetMinimum() {
  CDspInfo* info = GetDspInfo();
  return info != nullptr ? info->GetMinValue() : 0;
}

int32_t CEditBox_Value::GetMaximum() {
  CDspInfo* info = GetDspInfo();
  return info != nullptr ? info->GetMaxValue() : 0;
}

// Accepts an optional minus sign and digits only, then tests the converted number against the
// stored limits. number changes only on success.
bool CEditBox_Value::ParseWholeText(const std::u16string& text, int32_t& number) {
  if (text.empty()) return false;
  const size_t start = text.front() == u'-' ? 1 : 0;
  if (start == text.size()) return false;
  int64_t magnitude = 0;
  if (!ReadDigits(std::u16string_view(text).substr(start), magnitude)) return false;
  if (start == 1 && magnitude == 0) return false;  // "-0"
  // Beyond the 32-bit range the number reads as its nearest limit.
  const int32_t n = SaturateToInt32(start == 1 ? -magnitude : magnitude);
  // GetMaximum and GetMinimum are in stored units, so the number is converted before it is
  // compared.
  const int32_t v = ToInternal(n);
  if (v > GetMaximum() || v < GetMinimum()) return false;
  number = n;
  return true;
}

bool CEditBox_Value::IsInvalidValueText(const std::u16string& text) {
  int32_t number = 0;
  return !ParseWholeText(text, number);
}

bool CEditBox_Value::ReadShownValue(int32_t& shown) { return ParseWholeText(GetText(), shown); }

void CEditBox_Value::WriteShownValue(int32_t shown) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  info->SetValue(ToInternal(shown));
  info->WriteValue();
}

void CEditBox_Value::ShowStoredValue() {
  if (CDspInfo* info = GetDspInfo()) SetValueText(ToDisplay(info->GetValue()));
}

// Writes a readable text to the feature and otherwise reports the error, restores the stored value
// and returns the focus. The check therefore also changes the stored value.
bool CEditBox_Value::IsValid() {
  if (GetDspInfo() == nullptr) return true;
  // A marked box's text is not read: nothing is written from it.
  if (GetDisplayState() == kDspMarked) return true;
  int32_t shown = 0;
  if (!ReadShownValue(shown)) {
    // The message box and SetFocus both cause focus messages, so the busy mark spans them and is
    // cleared only after the focus is back.
    SetBusy(true);
    ShowInputError();
    ShowStoredValue();
    SetFocus(GetControlWindow());
    SetBusy(false);
    return false;
  }
  WriteShownValue(shown);
  return true;
}

bool CEditBox_Value::Commit() {
  // The text is taken from the stored value, so an edit that was never written is lost here.
  ShowStoredValue();
  SetCommitted(true);
  return true;
}

void CEditBox_Value::UpdateLabel(uint8_t flags, bool valueChanged) {
  CEditBox::UpdateLabel(flags, valueChanged);
  if (GetDspInfo() == nullptr) return;
  if (GetTitleId() != 0) SetDlgItemTextW(GetDialogWindow(), GetTitleId(), GetDisplayText().c_str());
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  // The longer of the two limit texts decides how much can be typed: a range of -50 to 1000 allows
  // four characters.
  const size_t limit = std::max(FormatValue(maximum).size(), FormatValue(minimum).size());
  SendMessageW(GetControlWindow(), EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void CEditBox_Value::UpdateState() {
  ShowStoredValue();
  RefreshShowState();
}

void CEditBox_Value::ApplyChanges(uint8_t flags, bool valueChanged) {
  // The label step also sets the text limit, and both steps run whatever the flags say.
  UpdateLabel(flags, valueChanged);
  UpdateState();
}

LRESULT CEditBox_Value::OnKillFocus(CMsgInfo& message) {
  if (GetDspInfo() == nullptr) return 1;
  int32_t shown = 0;
  if (ReadShownValue(shown)) {
    WriteShownValue(shown);
    // Showing the stored value again tidies the text: "007" turns into "7".
    ShowStoredValue();
    message.RequestUpdate();
    return 1;
  }
  // When the loss of focus is not to be tested, an unreadable text stays in the box and nothing is
  // written.
  if (!ShouldTestFocusLoss(&message)) return 1;
  ShowInputError();
  // Once the message is closed the stored value replaces the bad text, so the user returns to a
  // valid one.
  ShowStoredValue();
  SetFocus(GetControlWindow());
  return 1;
}

void CEditBox_Value::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  CCstMessage_01 box(data, RangeMessageLibraries(data), GetDialogWindow());
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  // GetDisplayRange gives the maximum first, while the message takes the minimum first.
  box.ShowMessage(RangeMessageName(*this), FormatValue(minimum), FormatValue(maximum));
}

// --- CSpinEditBox --------------------------------------------------------------------------

CSpinEditBox::CSpinEditBox(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                           const std::string& name)
    : CEditBox_Value(owner, data, dialog, name, 1), m_spinId(ReadSpinId(data, name)) {}

bool CSpinEditBox::Init(CToolTip* tip) {
  const bool available = CEditBox_Value::Init(tip);
  // The base knows nothing of the spin control, so it has to be hidden separately.
  if (!available) HideSpinWhenUnavailable(*this, m_spinId);
  return available;
}

void CSpinEditBox::RefreshShowState() {
  CEditBox_Value::RefreshShowState();
  if (HWND spin = SpinWindow(*this, m_spinId)) ApplyShowState(spin);
}

bool CSpinEditBox::IsControlId(int32_t id) const {
  // Id 0 is excluded, or a box without a spin control would claim it.
  return CEditBox_Value::IsControlId(id) || (id != 0 && id == m_spinId);
}

bool CSpinEditBox::IsControlWindow(HWND window) const {
  return CEditBox_Value::IsControlWindow(window) ||
         (window != nullptr && window == SpinWindow(*this, m_spinId));
}

// Computes the step itself and returns 1, which stops the spin control from moving its own
// position. The change then reaches the box through the stored value.
LRESULT CSpinEditBox::OnDeltaPos(CMsgInfo& message) {
  NMUPDOWN* step = UpDownOf(message);
  CDspInfo* info = GetDspInfo();
  if (step == nullptr || info == nullptr || !FocusOnSpinBox(*this)) return 0;
  int32_t shown = 0;
  // If the text can't be read, the step starts from the stored value.
  const int32_t v = ReadShownValue(shown) ? ToInternal(shown) : info->GetValue();
  step->iPos = v;
  if (HWND spin = SpinWindow(*this, m_spinId))
    SendMessageW(spin, UDM_SETPOS32, 0, static_cast<LPARAM>(v));
  // The sum is formed in 64 bits, so a large step can't overflow: 98 plus 5 with maximum 100 gives
  // 100. The inner min keeps the lower bound from exceeding the upper one, which std::clamp
  // requires.
  const int64_t next = std::clamp<int64_t>(static_cast<int64_t>(v) + step->iDelta,
                                           std::min(GetMinimum(), GetMaximum()), GetMaximum());
  info->SetValue(static_cast<int32_t>(next));
  if (info->WriteValue()) message.RequestUpdate();
  return 1;
}

void CSpinEditBox::UpdateLabel(uint8_t flags, bool valueChanged) {
  CEditBox_Value::UpdateLabel(flags, valueChanged);
  SetSpinRange(SpinWindow(*this, m_spinId), ToDisplay(GetMinimum()), ToDisplay(GetMaximum()));
}

// Cleans up the text after an edit. Commas are removed, so "1,200" becomes "1200"; a text out of
// range is taken back instead.
LRESULT CSpinEditBox::ApplyTextToFeature(CMsgInfo&) {
  HWND edit = GetControlWindow();
  if (edit == nullptr || GetDspInfo() == nullptr) return 1;
  const std::u16string text = GetText();
  std::u16string digits = text;
  digits.erase(std::remove(digits.begin(), digits.end(), u','), digits.end());
  if (IsValueInRange(digits)) {
    // Rewriting only a changed text leaves the edit alone when there was no comma.
    if (digits != text) SetEditText(digits);
  } else {
    SendMessageW(edit, EM_UNDO, 0, 0);
  }
  // EM_UNDO can itself be undone, so without this the rejected text could come back.
  SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

// --- CEditBox_Decimal ------------------------------------------------------------------------

CEditBox_Decimal::CEditBox_Decimal(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                   const std::string& name, int16_t places, int32_t scale,
                                   bool followUnit)
    : CEditBox_Value(owner, data, dialog, name, scale), m_places(places), m_followUnit(followUnit) {
  if (FAILED(data->GetOptionWide("DecimalComma", m_separator))) m_separator.clear();
  // Without a separator a stored fraction would read as more whole digits.
  if (m_separator.empty()) m_separator = u".";
}

int32_t CEditBox_Decimal::GetConversionUnit() {
  return m_followUnit ? GetUnitCode() : kUnitMillimetres;
}

int32_t CEditBox_Decimal::GetDecimalPlaces() {
  switch (GetConversionUnit()) {
    // An inch is much longer than a millimetre, so it gets one more place: with m_places 1,
    // millimetres show one place, inches two and points none.
    case kUnitInches: return m_places + 1;
    case kUnitPoints: return std::max(m_places - 1, 0);  // 0 places in points: whole points
    default: return m_places;
  }
}

// Goes with GetDecimalPlaces: a scale of 10 becomes 100 for inches and 1 for points, so 827 in
// inches reads 8.27.
int32_t CEditBox_Decimal::GetEffectiveScale() {
  switch (GetConversionUnit()) {
    case kUnitInches: return SaturateToInt32(static_cast<int64_t>(GetScale()) * 10);
    case kUnitPoints: return std::max(GetScale() / 10, 1);
    default: return GetScale();
  }
}

int32_t CEditBox_Decimal::ToInternal(int32_t shown) {
  const int64_t m = shown < 0 ? -static_cast<int64_t>(shown) : shown;
  int64_t v = 0;
  switch (GetConversionUnit()) {
    // Hundredths of an inch to tenths of a millimetre, rounded by the + 5: 827 gives 210058 / 10 =
    // 21005, then 21010 / 10 = 2101.
    case kUnitInches: v = (m * 254 / 10 + 5) / 10; break;
    // 72 points give 1000, then 2540, and (2540 + 5) / 10 = 254, which is 25.4 mm.
    case kUnitPoints: v = (m * 1000 / 72 * 254 / 100 + 5) / 10; break;
    default: return shown;
  }
  return SaturateToInt32(shown < 0 ? -v : v);
}

int32_t CEditBox_Decimal::ToDisplay(int32_t value) {
  switch (GetConversionUnit()) {
    case kUnitInches: {
      const int64_t m = value < 0 ? -static_cast<int64_t>(value) : value;
      // The reverse of the inch conversion: 2100 gives 2100000 / 254 = 8267, then 8272 / 10 = 827.
      const int64_t v = (m * 1000 / 254 + 5) / 10;
      return SaturateToInt32(value < 0 ? -v : v);
    }
    case kUnitPoints: return TenthMmToPoints(value);
    default: return value;
  }
}

void CEditBox_Decimal::GetDisplayRange(int32_t& maximum, int32_t& minimum) {
  maximum = ToDisplay(GetMaximum());
  minimum = ToDisplay(GetMinimum());
}

std::u16string CEditBox_Decimal::FormatValue(int32_t number) {
  return FormatDecimalText(number, GetEffectiveScale(), GetDecimalPlaces(), m_separator, false);
}

// Prepares a number for FormatDecimalText, which cuts digits off. Adding half of the last shown
// place turns that cut into rounding: with scale 100 and one place, 1236 becomes 1241 and shows as
// 12.4, while 1234 becomes 1239 and shows as 12.3.
int32_t CEditBox_Decimal::RoundForDisplay(int32_t value, int32_t maximum, int32_t minimum,
                                          int32_t scale, int32_t places) {
  int64_t v = value;
  if (v > maximum) v = maximum;
  if (v < minimum) v = minimum;
  const int32_t digits = ScaleDigits(std::max(scale, 1));
  // When every digit of the scale is shown nothing is cut, so nothing is added.
  if (v == 0 || places >= digits) return static_cast<int32_t>(v);
  const int64_t half = 5 * PowerOfTen(digits - std::max(places, 0) - 1);
  // The half is left out where it would cross a limit, so the shown text does not go past the
  // range.
  if (v > 0 && v + half <= maximum) return static_cast<int32_t>(v + half);
  if (v < 0 && v - half >= minimum) return static_cast<int32_t>(v - half);
  return static_cast<int32_t>(v);
}

void CEditBox_Decimal::SetValueText(int32_t number) {
  if (m_followUnit) {
    int32_t maximum = 0, minimum = 0;
    GetDisplayRange(maximum, minimum);
    number = RoundForDisplay(number, maximum, minimum, GetEffectiveScale(), GetDecimalPlaces());
  }
  SetEditText(FormatValue(number));
}

// Besides testing the text this stores an accepted number in m_current, on which ReadShownValue
// and ComputeSpinValue rely. A rejected text leaves m_current as it was.
bool CEditBox_Decimal::IsInvalidValueText(const std::u16string& text) {
  if (text.empty()) return true;
  const std::string bytes = WideToUtf8(text);
  const std::string separator = WideToUtf8(m_separator);
  const size_t start = !bytes.empty() && bytes.front() == '-' ? 1 : 0;
  if (bytes.empty() || start == bytes.size()) return true;
  // Past a leading minus, each byte has to be a digit or belong to the separator; a minus further
  // in is refused.
  for (size_t i = start; i < bytes.size(); ++i)
    if ((bytes[i] < '0' || bytes[i] > '9') && separator.find(bytes[i]) == std::string::npos)
      return true;
  int32_t value = 0;
  if (!ParseDecimalText(text, value, GetEffectiveScale(), GetDecimalPlaces(), m_separator, false))
    return true;
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  // Both sides are in shown units here, unlike in ParseWholeText, which compares stored units.
  if (value > maximum || value < minimum) return true;
  m_current = value;
  return false;
}

bool CEditBox_Decimal::ReadShownValue(int32_t& shown) {
  if (IsInvalidValueText(GetText())) return false;
  shown = m_current;
  return true;
}

// Converts and stores an accepted number. A stored maximum of 2100 shows as 827 hundredths of an
// inch, and 827 converts back to 2101, so the result is clamped to 2100.
void CEditBox_Decimal::WriteShownValue(int32_t shown) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  m_current = shown;
  // The unit conversion rounds: a shown limit may lie just past the stored one.
  const int64_t v =
      std::clamp<int64_t>(ToInternal(shown), std::min(GetMinimum(), GetMaximum()), GetMaximum());
  info->SetValue(static_cast<int32_t>(v));
  info->WriteValue();
}

void CEditBox_Decimal::ShowStoredValue() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  // m_current keeps the converted number before SetValueText rounds it, so a later spin step
  // starts from the more exact one.
  m_current = ToDisplay(info->GetValue());
  SetValueText(m_current);
}

void CEditBox_Decimal::UpdateState() {
  ShowStoredValue();
  RefreshShowState();
}

std::u16string CEditBox_Decimal::GetDisplayText() {
  m_label = CCtrlBase::GetDisplayText();
  // Only a label with a placeholder gets the range; another is returned unchanged.
  if (m_label.find(u"%s") == std::u16string::npos) return m_label;
  IDataMgr* data = GetDataMgr();
  const char* unitName = "Units_Millimeter";
  if (const int32_t unit = GetUnitCode(); unit == kUnitPoints)
    unitName = "Units_Points";
  else if (unit == kUnitInches)
    unitName = "Units_Inches";
  std::u16string unit, rangeFormat;
  if (!data->GetFeatureDisplayName(unitName, unit)) unit.clear();
  if (!data->GetFeatureDisplayName("InputRange", rangeFormat)) rangeFormat.clear();
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  // The range text is built first from minimum, maximum and unit, in that order, and then put into
  // the label's placeholder. Both results have a length limit.
  const std::u16string range =
      FormatPlaceholders(rangeFormat,
                         {FormatInsert::Text(FormatValue(minimum)),
                          FormatInsert::Text(FormatValue(maximum)), FormatInsert::Text(unit)},
                         kRangeTextLimit);
  m_label = FormatPlaceholders(m_label, {FormatInsert::Text(range)}, kLabelLimit);
  return m_label;
}

LRESULT CEditBox_Decimal::OnKillFocus(CMsgInfo& message) {
  if (GetDspInfo() == nullptr) return 1;
  int32_t shown = 0;
  if (ReadShownValue(shown)) {
    WriteShownValue(shown);
    // The text is not rewritten here as it is in the base class; an update is requested instead.
    message.RequestUpdate();
    return 1;
  }
  if (!ShouldTestFocusLoss(&message)) return 1;
  ShowInputError();
  ShowStoredValue();
  SetFocus(GetControlWindow());
  return 1;
}

// --- CSpinEditBox_Decimal ----------------------------------------------------------------

CSpinEditBox_Decimal::CSpinEditBox_Decimal(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                           const std::string& name, int16_t places, int32_t scale,
                                           bool followUnit)
    : CEditBox_Decimal(owner, data, dialog, name, places, scale, followUnit),
      m_spinId(ReadSpinId(data, name)) {}

bool CSpinEditBox_Decimal::Init(CToolTip* tip) {
  const bool available = CEditBox_Decimal::Init(tip);
  if (!available) HideSpinWhenUnavailable(*this, m_spinId);
  return available;
}

void CSpinEditBox_Decimal::RefreshShowState() {
  CEditBox_Decimal::RefreshShowState();
  if (HWND spin = SpinWindow(*this, m_spinId)) ApplyShowState(spin);
}

bool CSpinEditBox_Decimal::IsControlId(int32_t id) const {
  return CEditBox_Decimal::IsControlId(id) || (id != 0 && id == m_spinId);
}

bool CSpinEditBox_Decimal::IsControlWindow(HWND window) const {
  return CEditBox_Decimal::IsControlWindow(window) ||
         (window != nullptr && window == SpinWindow(*this, m_spinId));
}

bool CSpinEditBox_Decimal::IsValid() {
  if (GetDspInfo() == nullptr) return true;
  int32_t shown = 0;
  if (!ReadShownValue(shown)) {
    // The stored value is back in the box before the message opens, the reverse of the base
    // class's order.
    ShowStoredValue();
    ShowInputError();
    SetFocus(GetControlWindow());
    return false;
  }
  WriteShownValue(shown);
  return true;
}

// Works out the shown number after a spin step, starting from the typed text if it is acceptable
// and from the previous m_current if not.
int32_t CSpinEditBox_Decimal::ComputeSpinValue(CMsgInfo& message) {
  IsInvalidValueText(GetText());  // a taken text becomes the current shown value
  const NMUPDOWN* step = UpDownOf(message);
  // One step moves the last shown digit: scale 100 with one place gives 100 / 10 = 10, so 12.30
  // goes to 12.40. The max below keeps the step at 1 or more.
  const int64_t unit = GetEffectiveScale() / PowerOfTen(GetDecimalPlaces());
  const int64_t c = static_cast<int64_t>(GetCurrentValue()) +
                    std::max<int64_t>(unit, 1) * (step ? step->iDelta : 0);
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  // The sum is 64 bits wide and is held at the shown limits before it is narrowed.
  if (c > maximum) return maximum;
  if (c < minimum) return minimum;
  return static_cast<int32_t>(c);
}

LRESULT CSpinEditBox_Decimal::OnDeltaPos(CMsgInfo& message) {
  if (UpDownOf(message) == nullptr || GetDspInfo() == nullptr || !FocusOnSpinBox(*this)) return 0;
  // The step was made in shown units, so WriteShownValue still converts it and clamps it to the
  // stored limits.
  WriteShownValue(ComputeSpinValue(message));
  message.RequestUpdate();
  return 1;
}

void CSpinEditBox_Decimal::UpdateLabel(uint8_t flags, bool valueChanged) {
  CEditBox_Decimal::UpdateLabel(flags, valueChanged);
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  // Set again with each label update, because the shown limits change with the unit.
  SetSpinRange(SpinWindow(*this, m_spinId), minimum, maximum);
}

}  // namespace Qvpf
