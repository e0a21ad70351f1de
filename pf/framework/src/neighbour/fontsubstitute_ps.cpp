// pf/framework/src/neighbour/fontsubstitute_ps.cpp - CFontSubstitutePS, the core's own table
#include "qvpf/fontsubstitute.h"

#include "qvpf/datamgr.h"
#include "win/gdi.h"
#include "win/spooler.h"

#include <vector>

namespace Qvpf {
namespace {

// The PostScript OpenType mark of NEWTEXTMETRICW's ntmFlags.
constexpr DWORD kPostScriptOpenType = 0x20000;

// GDI callback; param carries the object that started the enumeration. Returning 1 keeps the
// enumeration going, also after a font that was passed over.
int AddTrueTypeFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
  if (type & TRUETYPE_FONTTYPE)
    reinterpret_cast<CFontSubstitutePS*>(param)->AddTrueTypeFont(lf->lfFaceName);
  return 1;
}

int AddPrinterFont(const LOGFONTW* lf, const TEXTMETRICW* tm, DWORD type, LPARAM param) {
  const auto* metrics = reinterpret_cast<const NEWTEXTMETRICW*>(tm);
  // Only fonts of the device itself count: TrueType faces and PostScript OpenType faces are left
  // out even when the device reports them.
  if ((type & DEVICE_FONTTYPE) && !(type & TRUETYPE_FONTTYPE) &&
      !(metrics->ntmFlags & kPostScriptOpenType))
    reinterpret_cast<CFontSubstitutePS*>(param)->AddDeviceFont(
        reinterpret_cast<const ENUMLOGFONTW*>(lf)->elfFullName);
  return 1;
}

}  // namespace

CFontSubstitutePS::CFontSubstitutePS(IDataMgr* dm, HANDLE printer) : CFontSubstitute(dm, printer) {
  DWORD needed = 0;
  // The first call has no buffer and only asks for the size. Each early return leaves m_ic unset,
  // and EnumerateFonts then skips the printer fonts.
  GetPrinterW(printer, 4, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_4W)) return;
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 4, info.data(), needed, &needed)) return;
  const auto* p4 = reinterpret_cast<const PRINTER_INFO_4W*>(info.data());
  // pPrinterName points into the info buffer, so the context must be created while that vector is
  // alive.
  m_ic = CreateICW(nullptr, p4->pPrinterName, nullptr, nullptr);
  if (m_ic != nullptr) SetGraphicsMode(m_ic, GM_ADVANCED);
}

CFontSubstitutePS::~CFontSubstitutePS() {
  if (m_ic != nullptr) DeleteDC(m_ic);
}

// Fills both lists through the callbacks above, which append without looking for duplicates;
// SortUnique then orders each list and removes repeats.
void CFontSubstitutePS::EnumerateFonts() {
  if (m_screen != nullptr)
    EnumFontFamiliesW(m_screen, nullptr, AddTrueTypeFamily, reinterpret_cast<LPARAM>(this));
  SortUnique(m_trueTypeFonts);
  if (m_ic != nullptr)
    EnumFontFamiliesW(m_ic, nullptr, AddPrinterFont, reinterpret_cast<LPARAM>(this));
  SortUnique(m_deviceFonts);
}

HRESULT CFontSubstitutePS::GetSubstituteChoices(FontNameList& out) {
  out.clear();
  std::u16string none;
  NoSubstituteName(none);
  // The "no substitute" name comes first, ahead of the sorted device fonts. The entry is added
  // even when its name cannot be read, and is then empty.
  out.push_back(none);
  out.insert(out.end(), m_deviceFonts.begin(), m_deviceFonts.end());
  return S_OK;
}

HRESULT CFontSubstitutePS::GetSubstitute(const std::u16string& trueType,
                                         std::u16string& substitute) {
  substitute.clear();
  const WCHAR* device = nullptr;
  const HRESULT hr = m_dm->GetFontSubstitution(trueType.c_str(), &device);
  if (FAILED(hr)) return hr;
  // Success with a null device name means that the face has no substitute, which the caller sees
  // as an empty text.
  if (device != nullptr) substitute = device;
  return hr;
}

HRESULT CFontSubstitutePS::SetSubstitute(const std::u16string& trueType,
                                         const std::u16string& substitute) {
  std::u16string none;
  const bool noName = NoSubstituteName(none);
  // Both an empty text and the displayed "no substitute" name remove the substitution, which the
  // data manager takes as a null device font.
  if (substitute.empty() || (noName && substitute == none))
    return m_dm->SetFontSubstitution(trueType.c_str(), nullptr);
  return m_dm->SetFontSubstitution(trueType.c_str(), substitute.c_str());
}

// Looks for the first feature of type 2 that has a non-empty "*PPDKeywordMap:" value, sets its
// option again to the value just read, and stops there. Later features that would also match are
// not touched.
void CFontSubstitutePS::Save() {
  std::vector<std::string> features;
  if (FAILED(m_dm->GetFeatureNames(features))) return;
  for (const std::string& feature : features) {
    if (m_dm->GetFeatureType(feature) != 2) continue;
    std::vector<std::string> map;
    if (FAILED(m_dm->GetFeatureKeywordValue(feature, "*PPDKeywordMap:", map)) || map.empty() ||
        map.front().empty())
      continue;
    std::string option;
    if (SUCCEEDED(m_dm->GetOptionString(feature, option))) m_dm->SetOptionString(feature, option);
    return;
  }
}

}  // namespace Qvpf
