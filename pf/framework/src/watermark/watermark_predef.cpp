// pf/framework/src/watermark/watermark_predef.cpp - CWaterMarkPreDef, the predefined watermarks
// The options of "WaterMarkDefaultList", each named by its "*Name:"; an option's missing
// keyword falls back to the "DefaultOption" of the setting it stands for.
#include "qvpf/watermark.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace Qvpf {

namespace wm_predef {

// The feature whose options are the predefined watermarks; the attribute lookups below all go
// through it.
constexpr char kList[] = "WaterMarkDefaultList";

/// The font constants of the descriptions, with the values of the GDI names.
const std::map<std::string, int32_t>& FontConstants() {
  // Built on the first call and shared afterwards. The family values leave the low four bits free
  // for the pitch, so ParseFlagList can combine the two with OR.
  static const std::map<std::string, int32_t> table = {
      {"FW_DONTCARE", 0},
      {"FW_THIN", 100},
      {"FW_EXTRALIGHT", 200},
      {"FW_ULTRALIGHT", 200},
      {"FW_LIGHT", 300},
      {"FW_NORMAL", 400},
      {"FW_REGULAR", 400},
      {"FW_MEDIUM", 500},
      {"FW_SEMIBOLD", 600},
      {"FW_DEMIBOLD", 600},
      {"FW_BOLD", 700},
      {"FW_EXTRABOLD", 800},
      {"FW_ULTRABOLD", 800},
      {"FW_HEAVY", 900},
      {"FW_BLACK", 900},
      {"ANSI_CHARSET", 0},
      {"BALTIC_CHARSET", 186},
      {"CHINESEBIG5_CHARSET", 136},
      {"DEFAULT_CHARSET", 1},
      {"EASTEUROPE_CHARSET", 238},
      {"GB2312_CHARSET", 134},
      {"GREEK_CHARSET", 161},
      {"HANGUL_CHARSET", 129},
      {"MAC_CHARSET", 77},
      {"OEM_CHARSET", 255},
      {"RUSSIAN_CHARSET", 204},
      {"SHIFTJIS_CHARSET", 128},
      {"SYMBOL_CHARSET", 2},
      {"TURKISH_CHARSET", 162},
      {"VIETNAMESE_CHARSET", 163},
      {"JOHAB_CHARSET", 130},
      {"ARABIC_CHARSET", 178},
      {"HEBREW_CHARSET", 177},
      {"THAI_CHARSET", 222},
      {"OUT_CHARACTER_PRECIS", 2},
      {"OUT_DEFAULT_PRECIS", 0},
      {"OUT_DEVICE_PRECIS", 5},
      {"OUT_OUTLINE_PRECIS", 8},
      {"OUT_PS_ONLY_PRECIS", 10},
      {"OUT_RASTER_PRECIS", 6},
      {"OUT_STRING_PRECIS", 1},
      {"OUT_STROKE_PRECIS", 3},
      {"OUT_TT_ONLY_PRECIS", 7},
      {"OUT_TT_PRECIS", 4},
      {"CLIP_CHARACTER_PRECIS", 1},
      {"CLIP_DEFAULT_PRECIS", 0},
      {"CLIP_DFA_DISABLE", 64},
      {"CLIP_EMBEDDED", 128},
      {"CLIP_LH_ANGLES", 16},
      {"CLIP_MASK", 15},
      {"CLIP_DFA_OVERRIDE", 64},
      {"CLIP_STROKE_PRECIS", 2},
      {"CLIP_TT_ALWAYS", 32},
      {"ANTIALIASED_QUALITY", 4},
      {"CLEARTYPE_QUALITY", 5},
      {"DEFAULT_QUALITY", 0},
      {"DRAFT_QUALITY", 1},
      {"NONANTIALIASED_QUALITY", 3},
      {"PROOF_QUALITY", 2},
      {"DEFAULT_PITCH", 0},
      {"FIXED_PITCH", 1},
      {"VARIABLE_PITCH", 2},
      {"FF_DECORATIVE", 80},
      {"FF_DONTCARE", 0},
      {"FF_MODERN", 48},
      {"FF_ROMAN", 16},
      {"FF_SCRIPT", 64},
      {"FF_SWISS", 32},
  };
  return table;
}

/// The decimal number \p text starts with (blanks and a sign allowed); 0 when none.
int32_t LeadingNumber(const std::string& text) {
  // Parsed in 64 bits and then narrowed, so an unsigned 32-bit number keeps its bits: "4294967295"
  // becomes -1 and is not clamped to 2147483647. "12pt" gives 12.
  return static_cast<int32_t>(std::strtoll(text.c_str(), nullptr, 10));
}

/// The raw attribute as wide text (wide or UTF-8 attributes); false when missing.
bool RawAttribute(IDataMgr* dm, const std::string& option, const char* keyword,
                  std::u16string& out) {
  DWORD type = 0;
  const BYTE* value = nullptr;
  DWORD size = 0;
  // A successful call with a null value counts as missing too, so the code below can read the
  // bytes without another test.
  if (FAILED(dm->GetOptionAttribute(kList, option.c_str(), keyword, &type, &value, &size)) ||
      value == nullptr)
    return false;
  if (type == kAttrTypeWideText) {
    // The size is in bytes, so an odd last byte is dropped: 7 bytes give 3 units. The bytes are
    // copied because a byte pointer promises no alignment for WCHAR.
    std::u16string text(size / sizeof(WCHAR), u'\0');
    std::memcpy(text.data(), value, text.size() * sizeof(WCHAR));
    // Cuts at the first NUL; when there is none, find gives npos and substr keeps the whole text.
    out = text.substr(0, text.find(u'\0'));
    return true;
  }
  const auto* text = reinterpret_cast<const char*>(value);
  // The search is bounded by the size, so the value needs no terminator. Every type other than
  // wide text is taken as UTF-8 here.
  out = Utf8ToWide(std::string(text, std::find(text, text + size, '\0')));
  return true;
}

}  // namespace wm_predef

using namespace wm_predef;

// Collects the names that can be chosen. The keyword table serves DefaultOf and holds no font
// keywords, which is why ReadLogFont has no defaults to fall back on. A null manager or a failed
// listing leaves the lists empty, and Load then fails for any name.
CWaterMarkPreDef::CWaterMarkPreDef(IDataMgr* dm)
    : m_settings{{"*Name:", "wmName"},
                 {"*Type:", "wmType"},
                 {"*Text:", "wmText"},
                 {"*Bitmap:", "wmBitmap"},
                 {"*TimeFormat:", "wmTimeFormat"},
                 {"*Color:", "wmColor"},
                 {"*Angle:", "wmAngle"},
                 {"*Density:", "wmDensity"},
                 {"*Scale:", "wmScale"},
                 {"*Position:", "wmPosition"},
                 {"*Horizontal:", "wmHorizontal"},
                 {"*Vertical:", "wmVertical"},
                 {"*IsRepeatOnWholePage:", "wmRepeatOnWholePage"},
                 {"*Border:", "wmBorder"}} {
  std::vector<std::string> options;
  if (dm == nullptr || FAILED(dm->GetOptionNames(kList, options))) return;
  for (const std::string& option : options) {
    std::u16string name;
    // An option without a name cannot be chosen.
    if (!RawAttribute(dm, option, "*Name:", name) || name.empty() || Contains(name)) continue;
    // The two lists run in parallel: Load uses a name's position to find its option. They must
    // grow together. As names already listed are skipped, the first option of a name wins.
    m_names.push_back(name);
    m_options.push_back(option);
  }
}

// The first call's manager fills the lists; later calls get the same object and their argument is
// not looked at. The reading methods therefore take the manager again as a parameter.
CWaterMarkPreDef* CWaterMarkPreDef::GetInstance(IDataMgr* dm) {
  static std::unique_ptr<CWaterMarkPreDef> instance;
  if (instance == nullptr) instance = std::make_unique<CWaterMarkPreDef>(dm);
  return instance.get();
}

bool CWaterMarkPreDef::Contains(const std::u16string& name) const {
  return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

// Goes from the keyword to its setting and from there to the first value of that setting's
// "DefaultOption". An unknown keyword, a failed call or an empty list gives an empty text, which
// GetAttributeInt turns into 0.
std::string CWaterMarkPreDef::DefaultOf(IDataMgr* dm, const std::string& keyword) const {
  const auto it = m_settings.find(keyword);
  std::vector<std::string> values;
  if (it == m_settings.end() ||
      FAILED(dm->GetFeatureKeywordValue(it->second, "DefaultOption", values)) || values.empty())
    return {};
  return values.front();
}

std::string CWaterMarkPreDef::GetAttributeText(IDataMgr* dm, const std::string& option,
                                               const std::string& keyword) {
  std::vector<std::string> values;
  // The default steps in when the keyword is absent or has no values; a value that is there but
  // empty is returned as it is.
  if (SUCCEEDED(dm->GetOptionKeywordValue(kList, option, keyword, values)) && !values.empty())
    return values.front();
  return DefaultOf(dm, keyword);
}

bool CWaterMarkPreDef::GetAttributeBool(IDataMgr* dm, const std::string& option,
                                        const std::string& keyword) {
  // The comparison is exact: "On", "true" or an empty text give false.
  return GetAttributeText(dm, option, keyword) == "True";
}

std::u16string CWaterMarkPreDef::GetAttributeWide(IDataMgr* dm, const std::string& option,
                                                  const std::string& keyword) {
  std::u16string text;
  // Read raw, since the attribute may be UTF-16, while the default comes as a narrow text and
  // needs converting. An attribute that is present but empty does not fall back to the default.
  if (RawAttribute(dm, option, keyword.c_str(), text)) return text;
  return Utf8ToWide(DefaultOf(dm, keyword));
}

int32_t CWaterMarkPreDef::GetAttributeInt(IDataMgr* dm, const std::string& option,
                                          const std::string& keyword) {
  return LeadingNumber(GetAttributeText(dm, option, keyword));
}

// The names come first, then plain numbers: "FW_BOLD" gives 700, "650" gives 650, and a name not
// in the table gives 0.
int32_t CWaterMarkPreDef::ParseGdiConstant(const std::string& text) {
  const auto& table = FontConstants();
  const auto it = table.find(text);
  return it != table.end() ? it->second : LeadingNumber(text);
}

// Combines the parts between the bars with OR. "VARIABLE_PITCH|FF_SWISS" has its bar at 14, giving
// 2; the next part runs from 15 to the end at 23, giving 32; the result is 34. Parts are not
// trimmed, so a name with a blank beside the bar is not found and adds 0.
int32_t CWaterMarkPreDef::ParseFlagList(const std::string& text) {
  int32_t flags = 0;
  size_t at = 0;
  while (at <= text.size()) {
    const size_t bar = std::min(text.find('|', at), text.size());
    // Skips empty parts, as in an empty text or after a closing bar.
    if (bar > at) flags |= ParseGdiConstant(text.substr(at, bar - at));
    at = bar + 1;
  }
  return flags;
}

// Font keywords have no default: a missing one reads as an empty text, which makes numbers and
// flags 0 and the switches off.
void CWaterMarkPreDef::ReadLogFont(IDataMgr* dm, const std::string& option, LOGFONTW& out) {
  out = LOGFONTW{};
  const auto text = [&](const char* keyword) {
    std::vector<std::string> values;
    if (SUCCEEDED(dm->GetOptionKeywordValue(kList, option, keyword, values)) && !values.empty())
      return values.front();
    return std::string();
  };
  // These fields of LOGFONTW are one byte wide, so the low 8 bits are kept.
  const auto byte = [](int32_t value) { return static_cast<BYTE>(value & 0xFF); };
  out.lfHeight = LeadingNumber(text("*FontHeight:"));
  out.lfWidth = LeadingNumber(text("*FontWidth:"));
  out.lfEscapement = LeadingNumber(text("*FontEscapement:"));
  out.lfOrientation = LeadingNumber(text("*FontOrientation:"));
  out.lfWeight = ParseGdiConstant(text("*FontWeight:"));
  out.lfItalic = text("*FontItalic:") == "True" ? 1 : 0;
  out.lfUnderline = text("*FontUnderline:") == "True" ? 1 : 0;
  out.lfStrikeOut = text("*FontStrikeOut:") == "True" ? 1 : 0;
  out.lfCharSet = byte(ParseGdiConstant(text("*FontCharSet:")));
  out.lfOutPrecision = byte(ParseGdiConstant(text("*FontOutPrecision:")));
  out.lfClipPrecision = byte(ParseFlagList(text("*FontClipPrecision:")));
  out.lfQuality = byte(ParseGdiConstant(text("*FontQuality:")));
  out.lfPitchAndFamily = byte(ParseFlagList(text("*FontPitchAndFamily:")));
  std::u16string face;
  // At most 31 units are copied; the structure was zeroed above, so the 32nd remains as the
  // terminator.
  if (RawAttribute(dm, option, "*FontFaceName:", face))
    face.copy(out.lfFaceName, std::min<size_t>(face.size(), LF_FACESIZE - 1));
}

// Copies the named watermark into the current wm* settings. E_FAIL comes before any setting is
// touched. S_OK tells that the name was found; the results of the individual setters do not enter
// into it.
HRESULT CWaterMarkPreDef::Load(IDataMgr* dm, const std::u16string& name) {
  const auto it = std::find(m_names.begin(), m_names.end(), name);
  if (dm == nullptr || it == m_names.end()) return E_FAIL;
  // The position of the name is the position of its option in the parallel list.
  const std::string& option = m_options[static_cast<size_t>(it - m_names.begin())];
  LOGFONTW font;
  ReadLogFont(dm, option, font);
  BYTE fontBytes[sizeof(LOGFONTW)];
  // The setting is binary, so the structure is handed over as its bytes, the form in which
  // CWatermarkInfo reads it back.
  std::memcpy(fontBytes, &font, sizeof fontBytes);
  // The getter follows the kind of setting: wide for free texts, narrow for option names, numbers
  // for the rest. Each falls back to the default of its own setting.
  dm->SetOptionWide("wmName", GetAttributeWide(dm, option, "*Name:"));
  dm->SetOptionString("wmType", GetAttributeText(dm, option, "*Type:"));
  dm->SetOptionWide("wmText", GetAttributeWide(dm, option, "*Text:"));
  dm->SetOptionWide("wmBitmap", GetAttributeWide(dm, option, "*Bitmap:"));
  dm->SetOptionString("wmTimeFormat", GetAttributeText(dm, option, "*TimeFormat:"));
  dm->SetBinaryValue("wmLogfont", fontBytes, sizeof fontBytes);
  dm->SetOptionInt("wmColor", GetAttributeInt(dm, option, "*Color:"));
  dm->SetOptionInt("wmAngle", GetAttributeInt(dm, option, "*Angle:"));
  dm->SetOptionInt("wmDensity", GetAttributeInt(dm, option, "*Density:"));
  dm->SetOptionInt("wmScale", GetAttributeInt(dm, option, "*Scale:"));
  dm->SetOptionString("wmPosition", GetAttributeText(dm, option, "*Position:"));
  dm->SetOptionInt("wmHorizontal", GetAttributeInt(dm, option, "*Horizontal:"));
  dm->SetOptionInt("wmVertical", GetAttributeInt(dm, option, "*Vertical:"));
  // Passed on as text without conversion, so the description has to use a spelling that
  // ReadSettings accepts.
  dm->SetOptionString("wmRepeatOnWholePage", GetAttributeText(dm, option, "*IsRepeatOnWholePage:"));
  dm->SetOptionString("wmBorder", GetAttributeText(dm, option, "*Border:"));
  return S_OK;
}

}  // namespace Qvpf
