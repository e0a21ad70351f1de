// pf/framework/src/papersize/papersize_uni.cpp - "PaperSize" under the Unidrv core
// The GPD's keywords ("*PageDimensions:", "*PrintableOrigin:", ...) are read from the
// description's "PaperSize" through the manager, in master units, and converted to
// micrometres in 64 bits. The custom size's printable width is centred when the device
// cannot print as wide as its printable origin allows; the settings can make any size
// borderless or give it margins of its own.
#include "qvpf/papersize_core.h"

#include "feature/feature_util.h"
#include "papersize/papersize_core_util.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"

#include <cstdlib>
#include <string>

namespace Qvpf {

namespace {

// Turns paper keywords and margin settings into sizes and printable areas for form records.
// Keyword text is fetched, parsed into integers and scaled by one shared conversion, then stored
// as edges measured from the top-left corner. Standard sizes use their own origin and area, while
// the custom size and forms share the centring calculation. The resolution behind every conversion
// is read on first use and kept in the object.
constexpr char kUniCustomOption[] = "SpecifySize";
/// Below this many units per inch the conversion's divisor (units / 100) would be 0.
constexpr int32_t kLowestMasterUnits = 100;
// Upper bound for the numbered margin entries probed when looking for one that matches a paper
// size.
constexpr int kLastMarginsEntry = 99;

struct NumberPair {
  int32_t x = 0;
  int32_t y = 0;
};

/// "(x,y)": x after the first "(", y after the first "," that follows it.
NumberPair ParseNumberPair(const std::string& text) {
  // Missing parts stay 0: text without a parenthesis gives (0,0), and "(600)" gives (600,0).
  NumberPair pair;
  const size_t open = text.find('(');
  if (open == std::string::npos) return pair;
  // atoi stops at the comma, so the text needs no splitting.
  pair.x = std::atoi(text.c_str() + open + 1);
  const size_t comma = text.find(',', open + 1);
  if (comma != std::string::npos) pair.y = std::atoi(text.c_str() + comma + 1);
  return pair;
}

/// The custom size's printable area: the origin's margins, or the maximum printable width
/// centred on the sheet when that leaves wider margins.
PrintableArea CentredArea(DWORD width, DWORD length, DWORD originX, DWORD originY, DWORD maxWidth) {
  DWORD left = originX;
  // With width 210000, origin 5000 and maximum 190000, the origin would leave 200000, so left
  // becomes 10000 and the right edge 200000. The vertical margins are never centred.
  if (maxWidth < width - 2 * left) left = (width - maxWidth) / 2;
  return {static_cast<LONG>(left), static_cast<LONG>(length - originY),
          static_cast<LONG>(width - left), static_cast<LONG>(originY)};
}

// False also when the manager is null or the setting cannot be read, so callers that continue only
// on true may use the manager without testing it again.
bool IsSetting(IDeviceModelMgr* manager, const std::string& name, const char* expected) {
  std::string value;
  return manager != nullptr && SUCCEEDED(manager->GetOptionString(name, value)) &&
         value == expected;
}

}  // namespace

int32_t CFeature_PaperSize_Uni::GetMasterUnits() {
  // 0 marks a value not read yet; the fallback is cached too, so the keyword is queried only once
  // per object.
  if (m_masterUnits != 0) return m_masterUnits;
  std::string text;
  int32_t units = 0;
  if (m_manager != nullptr && SUCCEEDED(m_manager->GetKeywordString("*MasterUnits:", text))) {
    units = ParseNumberPair(text).x;
  }
  // The lower limit keeps the divisor in MasterUnitsToMicrons at 1 or more.
  m_masterUnits = units >= kLowestMasterUnits ? units : kDefaultMasterUnits;
  return m_masterUnits;
}

int64_t CFeature_PaperSize_Uni::MasterUnitsToMicrons(int64_t value) {
  // An inch is 25400 micrometres; dividing both factors by 100 gives 254 and units / 100. At 1200
  // units per inch, 10200 becomes 10200 * 254 / 12 = 215900. Fractions of a micrometre are cut
  // off.
  return value * 254 / (GetMasterUnits() / 100);
}

// Reads from the fixed feature name "PaperSize", not from m_name. On failure the output text is
// left unchanged, and a successful call with a null value counts as failure.
bool CFeature_PaperSize_Uni::GetPaperSizeText(const char* option, const char* keyword,
                                              std::string* text) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (m_manager == nullptr ||
      FAILED(m_manager->GetOptionAttribute("PaperSize", option, keyword, &type, &value, &size)) ||
      value == nullptr) {
    return false;
  }
  *text = TextOf(value, size);
  return true;
}

HRESULT CFeature_PaperSize_Uni::SetCustomSizeInDevmode(DEVMODEW* devmode, DWORD size, int32_t width,
                                                       int32_t length, DWORD* result) {
  return SetUserSizeInDevmode(devmode, size, width, length, result);
}

HRESULT CFeature_PaperSize_Uni::GetPaperDimensionOfOption(const char* option, int32_t* width,
                                                          int32_t* length) {
  std::string text;
  if (!GetPaperSizeText(option, "*PageDimensions:", &text)) return E_FAIL;
  // At 1200 units per inch "(10200,13200)" gives 215900 by 279400 micrometres.
  const NumberPair pair = ParseNumberPair(text);
  *width = static_cast<int32_t>(MasterUnitsToMicrons(pair.x));
  *length = static_cast<int32_t>(MasterUnitsToMicrons(pair.y));
  return S_OK;
}

// Asks under this feature's own name, m_name, unlike the keyword reads above. WideTextOf uses the
// returned type to accept either wide or narrow names.
bool CFeature_PaperSize_Uni::GetFormNameOfOption(const char* option, std::u16string* name) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (m_manager == nullptr ||
      FAILED(m_manager->GetOptionAttribute(m_name, option, "*rcRegisterNameID:", &type, &value,
                                           &size)) ||
      value == nullptr) {
    return false;
  }
  *name = WideTextOf(type, value, size);
  return true;
}

HRESULT CFeature_PaperSize_Uni::ReadCoreOptionInDevmode(const DEVMODEW* devmode, DWORD size,
                                                        const char** option) {
  if (FAILED(CFeature_PaperSize::ReadCoreOptionInDevmode(devmode, size, option))) return E_FAIL;
  // The paper number in the DEVMODE overrides the option the base class found, so this test must
  // come after the base call.
  if (GetDmPaperSize(devmode, size) == static_cast<int32_t>(kUserPaperNumber)) {
    *option = kUniCustomOption;
  }
  return S_OK;
}

// These keywords hold one plain number rather than a pair, so atoi reads the text directly: "150"
// at 600 units per inch gives 150 * 254 / 6 = 6350.
bool CFeature_PaperSize_Uni::ReadCustomSizeMicrons(const char* keyword, DWORD* microns) {
  std::string text;
  if (!GetPaperSizeText(kUniCustomOption, keyword, &text)) return false;
  *microns = static_cast<DWORD>(MasterUnitsToMicrons(std::atoi(text.c_str())));
  return true;
}

// Folds an unreadable keyword into 0, which callers cannot tell from a real 0; use
// ReadCustomSizeMicrons where the difference matters.
DWORD CFeature_PaperSize_Uni::GetCustomSizeAttributeMicrons(const char* keyword) {
  DWORD microns = 0;
  return ReadCustomSizeMicrons(keyword, &microns) ? microns : 0;
}

DWORD CFeature_PaperSize_Uni::GetCustomPrintableOriginX() {
  return GetCustomSizeAttributeMicrons("*CustPrintableOriginX:");
}

DWORD CFeature_PaperSize_Uni::GetCustomPrintableOriginY() {
  return GetCustomSizeAttributeMicrons("*CustPrintableOriginY:");
}

DWORD CFeature_PaperSize_Uni::GetMaxPrintableWidth() {
  return GetCustomSizeAttributeMicrons("*MaxPrintableWidth:");
}

bool CFeature_PaperSize_Uni::UpdateCustomImageableArea() {
  DWORD x = 0, y = 0, maxWidth = 0;
  // All three values must be readable before m_customArea is assigned; otherwise the previous area
  // stays in place.
  if (!ReadCustomSizeMicrons("*CustPrintableOriginX:", &x) ||
      !ReadCustomSizeMicrons("*CustPrintableOriginY:", &y) ||
      !ReadCustomSizeMicrons("*MaxPrintableWidth:", &maxWidth)) {
    return false;
  }
  m_customArea = CentredArea(static_cast<DWORD>(m_customWidth), static_cast<DWORD>(m_customLength),
                             x, y, maxWidth);
  return true;
}

// Uses the custom size's origin and maximum width, but the form's own width and length.
bool CFeature_PaperSize_Uni::ComputeFormImageableArea(FormEntry& entry) {
  SetPrintableArea(entry, CentredArea(entry.width, entry.length, GetCustomPrintableOriginX(),
                                      GetCustomPrintableOriginY(), GetMaxPrintableWidth()));
  return true;
}

bool CFeature_PaperSize_Uni::ComputeStandardImageableArea(FormEntry& entry) {
  std::string originText, areaText;
  const char* option = entry.optionName.c_str();
  // Both keywords are read before the record is touched, so a failure leaves its area as it was.
  if (!GetPaperSizeText(option, "*PrintableOrigin:", &originText) ||
      !GetPaperSizeText(option, "*PrintableArea:", &areaText)) {
    return false;
  }
  const NumberPair origin = ParseNumberPair(originText);
  const NumberPair area = ParseNumberPair(areaText);
  const auto x = static_cast<LONG>(MasterUnitsToMicrons(origin.x));
  const auto y = static_cast<LONG>(MasterUnitsToMicrons(origin.y));
  const auto w = static_cast<LONG>(MasterUnitsToMicrons(area.x));
  const auto h = static_cast<LONG>(MasterUnitsToMicrons(area.y));
  // The second pair is an extent, not a corner, so it is added to the origin. Origin (6350,6350)
  // with extent (203200,266700) gives right 209550 and bottom 273050.
  SetPrintableArea(entry, {x, y + h, x + w, y});
  return true;
}

bool CFeature_PaperSize_Uni::ApplyBorderlessMargins(FormEntry& entry) {
  // False means the setting does not apply and the record is unchanged.
  if (!IsSetting(m_manager, "Margins", "None")) return false;
  // The area covers the whole sheet, from 0 to the record's full width and length.
  SetPrintableArea(entry, {0, static_cast<LONG>(entry.length), static_cast<LONG>(entry.width), 0});
  return true;
}

bool CFeature_PaperSize_Uni::ApplySpecifiedMargins(FormEntry& entry) {
  if (!IsSetting(m_manager, "SpecifyMargins", "On")) return false;
  std::string prefix;
  // The prefix must be settled before the four reads below, since each setting name is the prefix
  // plus a side, such as Margins_Left.
  GetMarginsSettingPrefix(&prefix, entry);
  // Tenths of a millimetre; a setting that cannot be read counts 0.
  const auto margin = [&](const char* side) {
    int32_t value = 0;
    m_manager->GetOptionInt(prefix + side, value);
    // Tenths of a millimetre times 100 are micrometres: 50 means 5 mm, or 5000.
    return static_cast<LONG>(value) * 100;
  };
  const LONG left = margin("_Left");
  const LONG right = margin("_Right");
  const LONG top = margin("_Top");
  const LONG bottom = margin("_Bottom");
  // Right and bottom margins are turned into edge positions: on a 210000 by 297000 sheet, margins
  // of 5000 put them at 205000 and 292000.
  SetPrintableArea(entry, {left, static_cast<LONG>(entry.length) - bottom,
                           static_cast<LONG>(entry.width) - right, top});
  return true;
}

// Chooses between margins specific to this paper size and the general ones. A match on the third
// entry gives MarginsEntry3; with no match, or with the per-size setting off, the prefix is
// Margins.
void CFeature_PaperSize_Uni::GetMarginsSettingPrefix(std::string* prefix, const FormEntry& entry) {
  if (IsSetting(m_manager, "SpecifyMarginsPaperSize", "On")) {
    for (int n = 1; n <= kLastMarginsEntry; ++n) {
      const std::string entryName = "MarginsEntry" + std::to_string(n);
      std::string value;
      // The first unreadable entry ends the search, so entries must be numbered from 1 without
      // gaps.
      if (FAILED(m_manager->GetOptionString(entryName + "_PaperSize", value))) break;
      // The first match wins, so a later duplicate for the same option has no effect.
      if (value == entry.optionName) {
        *prefix = entryName;
        return;
      }
    }
  }
  *prefix = "Margins";
}

DWORD CFeature_PaperSize_Uni::GetCustomPaperNumber() { return GetUserPaperNumber(); }

}  // namespace Qvpf
