// pf/framework/src/neighbour/fontsubstitute_uni.cpp - CFontSubstituteUni, the stored table
// "FontSubTable" holds pairs of UTF-16 names, each ended by a 0 unit (the TrueType face,
// then the metric file name of its substitute), then one more 0 unit; "FontSubTableSize"
// is its byte size. The settings interface writes the value too, so it is read only within
// its real size.
#include "qvpf/fontsubstitute.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "win/gdi.h"
#include "win/registry.h"
#include "win/spooler.h"

#include <algorithm>
#include <cstring>

namespace Qvpf {
namespace {

// Keeps a table from TrueType face to the display name of its substitute device font, and moves it
// to and from the printer's registry data. The stored form names the metric file instead of the
// display name, so Load and Save each translate through a map from BuildNameMap, in opposite
// directions. ResetToDefaults rebuilds the table from the substitutes the device fonts declare,
// limited to the faces that EnumerateFonts found. The m_keepStored flag decides whether Load
// overwrites faces already in the table and whether a reset is saved at once.
constexpr char16_t kDriverKey[] = u"PrinterDriverData";
constexpr char16_t kTableValue[] = u"FontSubTable";
constexpr char16_t kSizeValue[] = u"FontSubTableSize";

// The wide text of an answer of \p size bytes, without its terminator.
std::u16string WideAnswer(const BYTE* value, DWORD size) {
  // The division drops an odd trailing byte: 7 bytes give 3 units. The text is then cut at the
  // first 0 unit, if there is one.
  std::u16string text(size / sizeof(char16_t), u'\0');
  if (value != nullptr) std::memcpy(text.data(), value, text.size() * sizeof(char16_t));
  if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
  return text;
}

bool DeviceFontDisplayName(IDataMgr* dm, const std::string& font, std::u16string& name) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  if (FAILED(dm->GetDeviceFontAttribute(font.c_str(), "DisplayName", &type, &value, &size)) ||
      value == nullptr)
    return false;
  name = WideAnswer(value, size);
  return true;
}

// A GDI callback gets a single LPARAM, and the family callback needs both the target object and
// the context for its inner enumeration.
struct FaceCollector {
  CFontSubstituteUni* self;
  HDC dc;
};

int AddFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
  if (type & TRUETYPE_FONTTYPE)
    reinterpret_cast<CFontSubstituteUni*>(param)->AddTrueTypeFont(
        reinterpret_cast<const ENUMLOGFONTW*>(lf)->elfFullName);
  return 1;
}

int AddFamilyFaces(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
  if (type & TRUETYPE_FONTTYPE) {
    const auto* c = reinterpret_cast<const FaceCollector*>(param);
    // Enumerating by family name reports the single styles of that family, so the list receives
    // full face names rather than family names.
    EnumFontFamiliesW(c->dc, lf->lfFaceName, AddFace, reinterpret_cast<LPARAM>(c->self));
  }
  return 1;
}

void AppendName(std::vector<char16_t>& out, const std::u16string& name) {
  out.insert(out.end(), name.begin(), name.end());
  out.push_back(u'\0');
}

}  // namespace

void CFontSubstituteUni::EnumerateFonts() {
  if (m_screen != nullptr) {
    FaceCollector c{this, m_screen};
    EnumFontFamiliesW(m_screen, nullptr, AddFamilyFaces, reinterpret_cast<LPARAM>(&c));
  }
  SortUnique(m_trueTypeFonts);
}

HRESULT CFontSubstituteUni::GetSubstituteChoices(FontNameList& out) {
  out.clear();
  std::u16string none;
  NoSubstituteName(none);
  out.push_back(none);
  std::vector<std::string> fonts;
  if (FAILED(m_dm->GetDeviceFontNames(fonts))) return E_FAIL;
  for (const std::string& font : fonts) {
    std::u16string name;
    // One font without a display name fails the whole call; the names added before it stay in out.
    if (!DeviceFontDisplayName(m_dm, font, name)) return E_FAIL;
    out.push_back(std::move(name));
  }
  return S_OK;
}

HRESULT CFontSubstituteUni::GetSubstitute(const std::u16string& trueType,
                                          std::u16string& substitute) {
  if (const auto it = m_table.find(trueType); it != m_table.end()) {
    substitute = it->second;
    return S_OK;
  }
  // A face without an entry is reported by the "no substitute" name, so callers can show the
  // answer directly.
  return NoSubstituteName(substitute) ? S_OK : E_FAIL;
}

HRESULT CFontSubstituteUni::SetSubstitute(const std::u16string& trueType,
                                          const std::u16string& substitute) {
  std::u16string none;
  // Choosing "no substitute" is kept as the absence of an entry, which GetSubstitute turns back
  // into that name.
  if (NoSubstituteName(none) && substitute == none)
    m_table.erase(trueType);
  else
    m_table[trueType] = substitute;
  return S_OK;
}

HRESULT CFontSubstituteUni::BuildNameMap(std::map<std::u16string, std::u16string>& map,
                                         int direction) {
  map.clear();
  std::vector<std::string> fonts;
  if (FAILED(m_dm->GetDeviceFontNames(fonts))) return E_FAIL;
  for (const std::string& font : fonts) {
    std::u16string display;
    if (!DeviceFontDisplayName(m_dm, font, display)) return E_FAIL;
    std::vector<std::string> metric;
    // A font without a metric file name is merely skipped, while one without a display name ends
    // the build with E_FAIL.
    if (FAILED(m_dm->GetDeviceFontAttribute(font, "*XFMName:", metric)) || metric.empty()) continue;
    const std::u16string wide = Utf8ToWide(metric.front());
    // When two fonts share a key, the later one wins.
    if (direction == kMetricToDisplay)
      map[wide] = display;
    else
      map[display] = wide;
  }
  return S_OK;
}

void CFontSubstituteUni::Save() {
  std::map<std::u16string, std::u16string> metrics;
  BuildNameMap(metrics, kDisplayToMetric);
  std::vector<char16_t> table;
  for (const auto& [face, display] : m_table) {
    // An empty face would end the stored table before the pairs after it.
    if (face.empty()) continue;
    AppendName(table, face);
    const auto it = metrics.find(display);
    // A display name with no known metric file is written as an empty name. The 0 unit still
    // follows it, so the names after it keep their places as face and metric.
    AppendName(table, it != metrics.end() ? it->second : std::u16string());
  }
  table.push_back(u'\0');
  // The size counts bytes, including the closing 0 unit. Face "A" with metric "m" makes 5 units,
  // so 10 bytes.
  const DWORD size = static_cast<DWORD>(table.size() * sizeof(char16_t));
  SetPrinterDataExW(m_printer, kDriverKey, kTableValue, REG_BINARY,
                    reinterpret_cast<const BYTE*>(table.data()), size);
  SetPrinterDataExW(m_printer, kDriverKey, kSizeValue, REG_DWORD,
                    reinterpret_cast<const BYTE*>(&size), sizeof size);
}

std::vector<std::pair<std::u16string, std::u16string>> CFontSubstituteUni::ParseStoredTable(
    std::span<const BYTE> bytes) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
  // Copying into a string of whole units avoids reading the byte buffer as char16_t, whatever its
  // alignment.
  if (!units.empty()) std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
  size_t at = 0;
  while (at < units.size()) {
    const size_t faceEnd = units.find(u'\0', at);
    // An empty face marks the end of the table. With the units A 0 m 0 0, the first pass yields
    // the pair (A, m) and moves to index 4, where the 0 found at once ends the loop.
    if (faceEnd == std::u16string::npos || faceEnd == at) break;
    const size_t metricEnd = units.find(u'\0', faceEnd + 1);
    // A metric name without its 0 unit is cut off, so its pair is dropped; an empty but terminated
    // metric name is accepted.
    if (metricEnd == std::u16string::npos) break;
    pairs.emplace_back(units.substr(at, faceEnd - at),
                       units.substr(faceEnd + 1, metricEnd - faceEnd - 1));
    at = metricEnd + 1;
  }
  return pairs;
}

void CFontSubstituteUni::Load() {
  DWORD type = 0, needed = 0;
  const DWORD probe =
      GetPrinterDataExW(m_printer, kDriverKey, kTableValue, &type, nullptr, 0, &needed);
  // The call without a buffer only asks for the size; both codes are accepted as long as a size
  // came back.
  if ((probe != ERROR_MORE_DATA && probe != ERROR_SUCCESS) || needed == 0) return;
  std::vector<BYTE> value(needed);
  DWORD got = 0;
  if (GetPrinterDataExW(m_printer, kDriverKey, kTableValue, &type, value.data(), needed, &got) !=
      ERROR_SUCCESS)
    return;
  // The value may have become shorter between the two calls, so only the bytes reported by the
  // second one are parsed.
  value.resize(std::min(got, needed));
  std::map<std::u16string, std::u16string> displays;
  BuildNameMap(displays, kMetricToDisplay);
  for (const auto& [face, metric] : ParseStoredTable(value)) {
    const auto it = displays.find(metric);
    const std::u16string display = it != displays.end() ? it->second : std::u16string();
    // With m_keepStored set, the stored pair replaces an entry for the same face; otherwise
    // emplace leaves the existing entry alone.
    if (m_keepStored)
      m_table[face] = display;
    else
      m_table.emplace(face, display);
  }
}

void CFontSubstituteUni::ResetToDefaults() {
  FontNameList installed;
  GetTrueTypeFonts(installed);
  m_table.clear();
  std::vector<std::string> fonts;
  if (SUCCEEDED(m_dm->GetDeviceFontNames(fonts))) {
    for (const std::string& font : fonts) {
      std::vector<std::u16string> faces;
      m_dm->GetDeviceFontSubstitute(font, faces);
      std::u16string display;
      if (!DeviceFontDisplayName(m_dm, font, display)) continue;
      // A face declared by several device fonts ends up with the last of them. Faces that are not
      // installed are passed over.
      for (const std::u16string& face : faces)
        if (std::find(installed.begin(), installed.end(), face) != installed.end())
          m_table[face] = display;
    }
  }
  // An empty result is not written, so the stored table then stays as it was.
  if (!m_table.empty() && !m_keepStored) Save();
}

void CFontSubstituteUni::CopyTableTo(FontSubstTable& out) {
  if (&out == &m_table) return;
  out = m_table;
}

void CFontSubstituteUni::SetTable(FontSubstTable& table) {
  if (&table != &m_table) m_table = table;
  // The caller's table is left empty: the contents have been copied into m_table, and the swap
  // releases the original.
  FontSubstTable().swap(table);
}

}  // namespace Qvpf
