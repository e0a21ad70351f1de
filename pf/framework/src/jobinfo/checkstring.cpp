// pf/framework/src/jobinfo/checkstring.cpp - CCheckStringCode: reading and applying the
// character rules of a feature or option

#include "qvpf/checkstring.h"

#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgr.h"
#include "win/error.h"
#include "win/text.h"

#include <cstdlib>
#include <cstring>

namespace Qvpf {

// Holds a feature's or option's character rules as byte lists and tests text against them. The
// constructors load the lists once through ReadAll and ReadKey, and the checks afterwards only
// read them. CheckText converts UTF-16 text to the device code page and hands the bytes to
// WalkBytes, or goes to CheckUnicode when the driver supports UTF-8, while IsAllowedChars passes
// its bytes to WalkBytes as they are. An empty list mostly means that no such rule exists, so the
// checks look for empty lists before they test ranges.
CCheckStringCode::CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature)
    : m_manager(manager), m_feature(feature) {
  ReadAll();
}

// A non-empty option makes ReadKey ask for the option's keywords instead of the feature's; an
// empty one behaves like the other constructor.
CCheckStringCode::CCheckStringCode(IDeviceModelMgr* manager, const std::string& feature,
                                   const std::string& option)
    : m_manager(manager), m_feature(feature), m_option(option) {
  ReadAll();
}

void CCheckStringCode::ReadAll() {
  ReadKey("*MinMaxSb:", &m_sb);
  ReadKey("*MinMaxDb:", &m_db);
  ReadKey("*MinMaxUnicode:", &m_unicode);
  ReadKey("*InhibitCharsSb:", &m_inhibitSb);
  ReadKey("*InhibitCharsDb:", &m_inhibitDb);
}

// A missing manager or a failed query leaves the list empty, which the checks take as no rule
// given.
void CCheckStringCode::ReadKey(const char* keyword, std::vector<BYTE>* list) {
  list->clear();
  if (m_manager == nullptr) return;
  std::vector<std::string> values;
  HRESULT hr = m_option.empty()
                   ? m_manager->GetFeatureKeywordValue(m_feature, keyword, values)
                   : m_manager->GetOptionKeywordValue(m_feature, m_option, keyword, values);
  if (FAILED(hr)) return;
  for (const std::string& value : values) {
    const char* s = value.c_str();
    // Values are comma-separated hex numbers, one byte each: "20,7E" gives 0x20 and 0x7E. An empty
    // item adds nothing, and anything between a number and the next comma is skipped.
    while (*s != '\0') {
      char* end = nullptr;
      const unsigned long n = std::strtoul(s, &end, 16);
      if (end != s || n != 0) list->push_back(static_cast<BYTE>(n & 0xFF));
      if (*end == '\0') break;
      const char* comma = std::strchr(end, ',');
      if (comma == nullptr) break;
      s = comma + 1;
    }
  }
}

// Each range takes four bytes, low lead and trail, then high lead and trail: 81,40,9F,FC spans
// 0x8140 to 0x9FFC, so 0x82A0 matches. A list that is not made of whole groups of four matches
// nothing. The caller must supply two readable bytes.
bool CCheckStringCode::IsInDoubleByteRange(const BYTE* lead) const {
  if (lead == nullptr || m_db.size() % 4 != 0) return false;
  const unsigned code = lead[0] * 256u + lead[1];
  for (size_t i = 0; i < m_db.size(); i += 4) {
    const unsigned low = m_db[i] * 256u + m_db[i + 1];
    const unsigned high = m_db[i + 2] * 256u + m_db[i + 3];
    if (low <= code && code <= high) return true;
  }
  return false;
}

// Pairs are inclusive bounds: with 20,7E the byte 0x41 passes and 0x80 does not.
bool CCheckStringCode::InSingleByteRange(BYTE b) const {
  for (size_t i = 0; i + 1 < m_sb.size(); i += 2)  // a dangling last byte is no range
    if (m_sb[i] <= b && b <= m_sb[i + 1]) return true;
  return false;
}

bool CCheckStringCode::IsInhibitedSingle(BYTE b) const {
  for (BYTE x : m_inhibitSb)
    if (x == b) return true;
  return false;
}

bool CCheckStringCode::IsInhibitedDouble(BYTE lead, BYTE trail) const {
  for (size_t i = 0; i + 1 < m_inhibitDb.size(); i += 2)
    if (m_inhibitDb[i] == lead && m_inhibitDb[i + 1] == trail) return true;
  return false;
}

bool CCheckStringCode::WalkBytes(const BYTE* p, UINT codePage, bool singleByteOnly) const {
  while (*p != 0) {
    if (IsDBCSLeadByteEx(codePage, *p)) {
      // The test for a zero trail byte comes before the range test, so a lead byte at the very end
      // is refused and the step of two never passes the terminator.
      if (singleByteOnly || p[1] == 0 || !IsInDoubleByteRange(p) || IsInhibitedDouble(p[0], p[1]))
        return false;
      p += 2;
      continue;
    }
    if (!InSingleByteRange(*p) || IsInhibitedSingle(*p)) return false;
    ++p;
  }
  return true;
}

bool CCheckStringCode::CheckText(const WCHAR* text, bool singleByteOnly) {
  if (text == nullptr) return true;
  const UINT codePage = m_manager != nullptr ? GetDeviceCodePage(m_manager) : GetACP();
  // Only the full check takes the Unicode route; a single-byte check stays with the device code
  // page.
  if (!singleByteOnly && IsUtf8SupportedDm(m_manager)) return CheckUnicode(text);
  const bool utf8 = codePage == CP_UTF8;
  // For UTF-8, WideCharToMultiByte fails if given this flag or a used-default pointer, so both are
  // left out.
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = WideCharToMultiByte(codePage, flags, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return true;
  // Without ranges that apply there is nothing to test, and the inhibit lists alone refuse no
  // text.
  if (m_sb.empty() && (m_db.empty() || singleByteOnly)) return true;
  std::string bytes(static_cast<size_t>(size), '\0');
  // Set when a character has no equivalent in the code page. Such text is refused, since otherwise
  // the substitute character would be judged in its place.
  BOOL usedDefault = FALSE;
  if (WideCharToMultiByte(codePage, flags, text, -1, bytes.data(), size, nullptr,
                          utf8 ? nullptr : &usedDefault) != size ||
      usedDefault)
    return false;
  return WalkBytes(reinterpret_cast<const BYTE*>(bytes.c_str()), codePage, singleByteOnly);
}

bool CCheckStringCode::CheckUnicode(const WCHAR* text) {
  if (text == nullptr) return true;
  if (!m_unicode.empty() && text[0] != 0) {
    if (m_unicode.size() % 4 != 0) return false;
    // Each 16-bit unit must lie in some range, so a surrogate pair is tested as two separate
    // values.
    for (const WCHAR* u = text; *u != 0; ++u) {
      bool inRange = false;
      for (size_t i = 0; i < m_unicode.size() && !inRange; i += 4) {
        const unsigned low = m_unicode[i] * 256u + m_unicode[i + 1];
        const unsigned high = m_unicode[i + 2] * 256u + m_unicode[i + 3];
        inRange = low <= *u && *u <= high;
      }
      if (!inRange) return false;
    }
  }
  const int size =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 0 || m_sb.empty()) return true;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, bytes.data(), size, nullptr,
                          nullptr) != size)
    return false;
  const auto* p = reinterpret_cast<const BYTE*>(bytes.c_str());
  while (*p != 0) {
    if (IsDBCSLeadByteEx(CP_ACP, *p)) {  // double-byte characters pass unchecked
      // A lead byte with no trail ends the walk here, because a step of two would jump over the
      // terminator.
      if (p[1] == 0) break;
      p += 2;
      continue;
    }
    if (!InSingleByteRange(*p) || IsInhibitedSingle(*p)) return false;
    ++p;
  }
  return true;
}

bool CCheckStringCode::IsAllowedChars(const char* text) {
  // With double-byte ranges but no single-byte ones the walk still runs, and then every
  // single-byte character is refused.
  if (m_sb.empty() && m_db.empty()) return true;
  if (text == nullptr) return true;
  const UINT codePage = m_manager != nullptr ? GetDeviceCodePage(m_manager) : GetACP();
  return WalkBytes(reinterpret_cast<const BYTE*>(text), codePage, false);
}

}  // namespace Qvpf
