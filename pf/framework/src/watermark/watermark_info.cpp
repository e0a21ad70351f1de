// pf/framework/src/watermark/watermark_info.cpp - CWatermarkInfo, the wm* settings as a record
// Reading stops at the first setting that cannot be read or holds an unknown option;
// storing attempts every setting.
#include "qvpf/watermark.h"

#include "qvpf/devicemodelmgr.h"
#include "win/crt.h"

#include <algorithm>
#include <cstring>
#include <clocale>
#include <ctime>
#include <iterator>

namespace Qvpf {

namespace wm_info {

// The position in this table is the number the record holds, so the order is fixed: "TimeStamp"
// must stay at 2, the value ReadSettings tests for. StoreSettings repeats the sizes of these
// tables as literals (3, 3, 9 and 8 for the time formats), which have to grow with them.
constexpr const char* kTypes[] = {"Text", "Bitmap", "TimeStamp"};
constexpr const char* kBorders[] = {"Off", "Circle", "Square"};
// Row by row from the top left, so "Center" is 4 and "RightBottom" 8.
constexpr const char* kPositions[] = {"LeftTop", "Top",        "RightTop", "Left",       "Center",
                                      "Right",   "LeftBottom", "Bottom",   "RightBottom"};
struct TimeFormat {
  const char* name;
  const char16_t* pattern;
};
// strftime patterns: %x and %X are the locale's own date and time forms, %a its short weekday and
// %Z the time zone.
constexpr TimeFormat kTimeFormats[] = {
    {"DateAndTime", u"%x %X"},
    {"Date", u"%x"},
    {"Time", u"%X"},
    {"WeekdayDateAndTime", u"%a %x %X"},
    {"WeekdayAndDate", u"%a %x"},
    {"WeekdayDateTimeAndTimeZone", u"%a %x %X %Z"},
    {"DateTimeAndTimeZone", u"%x %X %Z"},
    {"TimeAndTimeZone", u"%X %Z"},
};

/// The index of \p text in \p names (exact match); -1 when absent.
template <size_t N>
int IndexOf(const char* const (&names)[N], const std::string& text) {
  for (size_t i = 0; i < N; ++i)
    if (text == names[i]) return static_cast<int>(i);
  return -1;
}

int TimeFormatIndex(const std::string& text) {
  for (size_t i = 0; i < std::size(kTimeFormats); ++i)
    if (text == kTimeFormats[i].name) return static_cast<int>(i);
  return -1;
}

/// Clears \p field and copies \p text into it, cut to leave room for the terminator.
template <size_t N>
void CopyText(WCHAR (&field)[N], const std::u16string& text) {
  // Clearing the whole field leaves no rest of a longer earlier text and supplies the terminator,
  // which u16string::copy does not write.
  std::fill(std::begin(field), std::end(field), u'\0');
  text.copy(field, std::min(text.size(), N - 1));
}

/// \p field up to its terminator (or its end).
template <size_t N>
std::u16string FieldText(const WCHAR (&field)[N]) {
  // Without a terminator the search ends at the end of the field, so a completely filled field is
  // taken whole and nothing behind it is read.
  return std::u16string(field, std::find(std::begin(field), std::end(field), u'\0'));
}

/// The current local time as \p pattern gives it in the user's locale, at most \p max
/// units. The runtime's locale object serves this call alone: the process's C locale stays
/// as it is, so later "%.2f" texts keep their point.
std::u16string FormatTimeStamp(const char16_t* pattern, size_t max) {
  const __time64_t now = _time64(nullptr);
  std::tm local{};
  if (_localtime64_s(&local, &now) != 0) return {};
  _locale_t user = _wcreate_locale(LC_ALL, u"");
  WCHAR buffer[256] = {};
  // Gives 0 when the text and its terminator do not fit the 256 units; the result is then empty.
  const size_t n = _wcsftime_l(buffer, std::size(buffer), pattern, &local, user);
  if (user != nullptr) _free_locale(user);
  std::u16string text(buffer, buffer + n);
  if (text.size() > max) text.resize(max);
  return text;
}

}  // namespace wm_info

using namespace wm_info;

// Keeps the pointer as it is; with a null one both ReadSettings and StoreSettings return false.
CWatermarkInfo::CWatermarkInfo(IDeviceModelMgr* manager) : m_manager(manager) {}

// Fills m_record field by field as the settings are read, so after a false return the fields
// before the failing one already hold new values.
bool CWatermarkInfo::ReadSettings() {
  if (m_manager == nullptr) return false;
  std::string text;
  if (FAILED(m_manager->GetOptionString("wmType", text)) || IndexOf(kTypes, text) < 0) return false;
  m_record.type = IndexOf(kTypes, text);

  // 2 is "TimeStamp" in kTypes. The time format is read for this type alone; for the others the
  // record's timeFormat stays as it was.
  if (m_record.type == 2) {
    if (FAILED(m_manager->GetOptionString("wmTimeFormat", text)) || TimeFormatIndex(text) < 0)
      return false;
    m_record.timeFormat = TimeFormatIndex(text);
    if (FAILED(m_manager->GetOptionString("wmTimeFormat", text)) || TimeFormatIndex(text) < 0)
      return false;
    // The record gets the finished text, fixed at the moment of reading, and not the pattern. The
    // limit is one unit below the field's size, for the terminator.
    CopyText(m_record.text, FormatTimeStamp(kTimeFormats[TimeFormatIndex(text)].pattern,
                                            std::size(m_record.text) - 1));
  } else {
    std::u16string wide;
    if (FAILED(m_manager->GetOptionWide("wmText", wide))) return false;
    CopyText(m_record.text, wide);
  }

  std::u16string path;
  if (FAILED(m_manager->GetOptionWide("wmBitmap", path))) return false;
  CopyText(m_record.bitmapPath, path);

  // Zeroed first because the buffer is copied whole: bytes the call does not fill reach the record
  // as 0.
  BYTE font[sizeof(LOGFONTW)] = {};
  DWORD size = sizeof font;
  if (FAILED(m_manager->GetBinaryValue("wmLogfont", font, &size))) return false;
  std::memcpy(&m_record.logFont, font, sizeof font);

  int32_t value = 0;
  if (FAILED(m_manager->GetOptionInt("wmColor", value))) return false;
  // The cast keeps the bit pattern, and StoreSettings casts back, so a colour with the top bit set
  // survives the signed setting.
  m_record.color = static_cast<uint32_t>(value);
  if (FAILED(m_manager->GetOptionInt("wmAngle", value))) return false;
  // The record keeps angle, scale and density in 16 bits; values from -32768 to 32767 come through
  // unchanged.
  m_record.angle = static_cast<int16_t>(value);
  if (FAILED(m_manager->GetOptionInt("wmScale", value))) return false;
  m_record.scale = static_cast<int16_t>(value);
  if (FAILED(m_manager->GetOptionInt("wmDensity", value))) return false;
  m_record.density = static_cast<int16_t>(value);

  if (FAILED(m_manager->GetOptionString("wmPosition", text)) || IndexOf(kPositions, text) < 0)
    return false;
  m_record.position = IndexOf(kPositions, text);

  if (FAILED(m_manager->GetOptionInt("wmHorizontal", value))) return false;
  m_record.horizontal = value;
  if (FAILED(m_manager->GetOptionInt("wmVertical", value))) return false;
  m_record.vertical = value;

  if (FAILED(m_manager->GetOptionString("wmBorder", text)) || IndexOf(kBorders, text) < 0)
    return false;
  m_record.border = IndexOf(kBorders, text);

  if (FAILED(m_manager->GetOptionString("wmRepeatOnWholePage", text))) return false;
  // Two spellings are accepted for each state, but StoreSettings writes "On" or "Off", so a "True"
  // that is read and stored again becomes "On".
  if (text == "On" || text == "True")
    m_record.repeatOnWholePage = 1;
  else if (text == "Off" || text == "False")
    m_record.repeatOnWholePage = 0;
  else
    return false;
  return true;
}

bool CWatermarkInfo::GetWatermark(WatermarkRecord* out) {
  // The pointer is tested first, so a null one leaves m_record alone. The caller's record is
  // written after a complete read, never with a partly filled one.
  if (out == nullptr || !ReadSettings()) return false;
  *out = m_record;
  return true;
}

bool CWatermarkInfo::StoreSettings(const WatermarkRecord& record) {
  // The given record replaces the held one before anything is stored, and it stays there even when
  // storing fails.
  m_record = record;
  return StoreSettings();
}

bool CWatermarkInfo::StoreSettings() {
  if (m_manager == nullptr) return false;
  bool stored = true;
  // Remembers a failure without stopping, so one refused setting does not keep the later ones from
  // being written.
  const auto check = [&stored](HRESULT hr) {
    if (FAILED(hr)) stored = false;
  };
  const WatermarkRecord& r = m_record;
  // The range is tested before the number indexes the table. A number outside it leaves the
  // setting untouched and makes the result false.
  if (r.type >= 0 && r.type < 3)
    check(m_manager->SetOptionString("wmType", kTypes[r.type]));
  else
    stored = false;
  check(m_manager->SetOptionWide("wmText", FieldText(r.text)));
  // Unlike the type, a time format outside the table is no failure in itself: an empty text is
  // written instead.
  check(m_manager->SetOptionString("wmTimeFormat", r.timeFormat >= 0 && r.timeFormat < 8
                                                       ? kTimeFormats[r.timeFormat].name
                                                       : ""));
  check(m_manager->SetOptionWide("wmBitmap", FieldText(r.bitmapPath)));
  BYTE font[sizeof(LOGFONTW)];
  std::memcpy(font, &r.logFont, sizeof font);
  check(m_manager->SetBinaryValue("wmLogfont", font, sizeof font));
  check(m_manager->SetOptionInt("wmColor", static_cast<int32_t>(r.color)));
  check(m_manager->SetOptionInt("wmAngle", r.angle));
  check(m_manager->SetOptionInt("wmScale", r.scale));
  check(m_manager->SetOptionInt("wmDensity", r.density));
  if (r.position >= 0 && r.position < 9)
    check(m_manager->SetOptionString("wmPosition", kPositions[r.position]));
  else
    stored = false;
  check(m_manager->SetOptionInt("wmHorizontal", r.horizontal));
  check(m_manager->SetOptionInt("wmVertical", r.vertical));
  if (r.border >= 0 && r.border < 3)
    check(m_manager->SetOptionString("wmBorder", kBorders[r.border]));
  else
    stored = false;
  // Any nonzero value counts as on.
  check(m_manager->SetOptionString("wmRepeatOnWholePage", r.repeatOnWholePage != 0 ? "On" : "Off"));
  return stored;
}

}  // namespace Qvpf
