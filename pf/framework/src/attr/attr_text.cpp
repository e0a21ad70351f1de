// pf/framework/src/attr/attr_text.cpp - display texts, text variants and cutting texts
#include "qvpf/attrquery.h"

#include "qvpf/codepage.h"
#include "qvpf/reshandler.h"
#include "qvpf/vnf_access.h"
#include "qvpf/vnf_cache.h"
#include "win/memory.h"
#include "win/system.h"
#include "win/text.h"

#include <algorithm>
#include <exception>
#include <string>

namespace Qvpf {
namespace {

// Builds display texts and cuts texts to a length. Form sizes go from a printer's resource strings
// through number formatting into one pattern, with each dimension first reduced to tenths of the
// display unit. A separate routine picks one variant out of a CR-separated text. The cutting
// routines shorten a text in place, and the byte-limited one calls the character-boundary one
// repeatedly for UTF-8. Formatting failures show up as empty strings, not as errors.
constexpr char16_t kCR = u'\r';

bool IsHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

/// FormatMessageW of \p pattern with the wide-text inserts that follow it. Empty when the
/// formatting fails.
std::u16string FormatInserts(const char16_t* pattern, ...) {
  // The inserts travel as a va_list, so each must be a wide string pointer that outlives the call,
  // and there must be one for every insert the pattern names.
  va_list args;
  va_start(args, pattern);
  LPWSTR buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and writes its address into
  // buffer, hence the cast of a pointer to the pointer. LocalFree must release it.
  const DWORD n =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING, pattern,
                     0, 0, reinterpret_cast<LPWSTR>(&buffer), 0, &args);
  va_end(args);
  std::u16string text;
  if (n != 0 && buffer != nullptr) text.assign(buffer, n);
  if (buffer != nullptr) LocalFree(buffer);
  return text;
}

std::u16string Decimal(uint32_t value) { return Utf8ToWide(std::to_string(value)); }

/// Bytes of \p text in \p codePage, without terminator.
int EncodedLength(const std::u16string& text, UINT codePage) {
  // WideCharToMultiByte fails for a length of 0, so empty text is answered here.
  if (text.empty()) return 0;
  return WideCharToMultiByte(codePage, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                             nullptr, nullptr);
}

}  // namespace

std::u16string FormatTenthsText(IResourceHandler* resources, const std::u16string& libraries,
                                const std::u16string& separator, uint32_t tenths) {
  const uint32_t whole = tenths / 10;
  const uint32_t tenth = tenths % 10;
  // Whole values need no resource string: 110 gives "11" even when resources is null. Only a value
  // such as 85, split into 8 and 5, needs the pattern.
  if (tenth == 0) return Decimal(whole);
  std::u16string pattern;
  if (resources == nullptr || !resources->GetStringFrom(libraries, kTenthsStringId, &pattern))
    return {};
  // Only the first dot of the pattern gives way to the caller's separator.
  if (const size_t dot = pattern.find(u'.'); dot != std::u16string::npos)
    pattern.replace(dot, 1, separator);
  return FormatInserts(pattern.c_str(), Decimal(whole).c_str(), Decimal(tenth).c_str());
}

std::u16string FormatFormSizeText(HANDLE printer, const std::u16string& formName,
                                  const std::u16string& separator, uint32_t width,
                                  uint32_t length) {
  CDeviceDescription_PlugIn* description = nullptr;
  try {
    description = CVNFSingleton::GetInstance()->Get(printer);
  } catch (const std::exception&) {
    return {};  // no description: no strings to format with
  }
  if (description == nullptr) return {};
  CResourceHandler resources(description->GetFolder());
  CVNFAccess access(description);
  std::u16string libraries;
  GetDefaultResourceDllCached(&access, u"String", &libraries);

  // One digit plus terminator. If the call fails, the zeroed buffer makes metric false and the
  // inch branch is taken.
  WCHAR measure[2] = {};
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_IMEASURE, measure, 2);
  const bool metric = measure[0] == u'0';
  // Metric sizes are whole millimetres; U.S. sizes thousandths of an inch rounded to tenths.
  const auto tenthsOf = [metric](uint32_t um) {
    // A width of 215900 gives 215 * 10 = 2150 in metric, shown as "215". In inches it becomes
    // 2159, then 8500, then 8505 / 100 = 85, shown as 8 and 5 around the separator. Dividing by
    // 100 before multiplying keeps the product within 32 bits for paper sizes.
    return metric ? um / 1000 * 10 : ((um / 100) * 1000 / 254 + 5) / 100;
  };
  std::u16string pattern;
  if (!resources.GetStringFrom(libraries, metric ? kFormSizeMetricStringId : kFormSizeInchStringId,
                               &pattern))
    return {};
  const std::u16string w = FormatTenthsText(&resources, libraries, separator, tenthsOf(width));
  const std::u16string l = FormatTenthsText(&resources, libraries, separator, tenthsOf(length));
  return FormatInserts(pattern.c_str(), formName.c_str(), w.c_str(), l.c_str());
}

// The layout is a head text followed by key and text pairs, all separated by CR. For
// "Tray\rA\rUpper\r\rLower", key "A" gives "Upper", and key "B" gives "Lower" through the entry
// with the empty key. Without that entry the head "Tray" is returned.
std::u16string SelectTextVariant(const std::string& key, const std::u16string& text) {
  const size_t headEnd = text.find(kCR);
  if (headEnd == std::u16string::npos) return text;
  std::u16string fallback;
  size_t pos = headEnd + 1;  // start of the next key
  while (true) {
    const size_t keyEnd = text.find(kCR, pos);
    if (keyEnd == std::u16string::npos) break;  // the key is the last piece: no text
    // A last text without a closing CR makes find return npos, which min turns into the end of the
    // string.
    const size_t textEnd = std::min(text.find(kCR, keyEnd + 1), text.size());
    const std::u16string entryKey = text.substr(pos, keyEnd - pos);
    const std::u16string entryText = text.substr(keyEnd + 1, textEnd - keyEnd - 1);
    if (WideToUtf8(entryKey) == key) return entryText;
    if (entryKey.empty()) fallback = entryText;
    if (textEnd == text.size()) break;  // no CR after the text: no further key
    pos = textEnd + 1;
  }
  // An empty fallback text counts as none, so the head is used.
  if (!fallback.empty()) return fallback;
  return text.substr(0, headEnd);
}

// Walks back from the cut and removes surrogate halves that have no partner in the kept part.
// Returns true exactly when text became shorter; a limit of 0 leaves it untouched. With 'A', a
// surrogate pair and 'B', limit 2 falls inside the pair: the high half goes too and "A" remains.
bool TruncateAtCharBoundary(std::u16string& text, size_t limit, bool force) {
  const size_t original = text.size();
  size_t c = std::min(limit, original);
  if (c == 0) return false;
  for (size_t f = c; f-- > 0;) {
    const char16_t u = text[f];
    if (!IsHighSurrogate(u) && !IsLowSurrogate(u)) continue;
    if (IsLowSurrogate(u)) {
      // The low half belongs to a pair; the next step looks at its high half.
      if (f > 0 && IsHighSurrogate(text[f - 1])) continue;
      text.erase(f, 1);
      --c;
      continue;
    }
    if (text.size() < limit && !force) continue;
    // Comparing with c rather than the text size makes a pair split by the cut count as lone.
    if (f + 1 < c && IsLowSurrogate(text[f + 1])) continue;  // a whole pair
    // A lone high half; the first half of a variation selector or tag character takes the
    // character it modifies along.
    size_t from = f;
    if (u == 0xDB40 && f >= 2 && IsHighSurrogate(text[f - 2]) && IsLowSurrogate(text[f - 1]))
      from = f - 2;
    else if (u == 0xDB40 && f >= 1)
      from = f - 1;
    text.erase(from, f - from + 1);
    c -= f - from + 1;
    f = from;
  }
  if (c >= original) return false;
  text.resize(c);
  return true;
}

bool TruncateToByteLength(std::u16string& text, UINT codePage, size_t limit) {
  bool removed = false;
  // The text is encoded anew after each cut because the bytes per character vary.
  while (!text.empty() && static_cast<size_t>(EncodedLength(text, codePage)) > limit) {
    const size_t before = text.size();
    if (codePage == CP_UTF8)
      TruncateAtCharBoundary(text, text.size() - 1, true);
    else
      text.pop_back();
    // A single remaining unit gives a limit of 0, which TruncateAtCharBoundary leaves alone;
    // without this line the loop would not end.
    if (text.size() == before) text.pop_back();  // always progress
    removed = true;
  }
  return removed;
}

// Empty text counts as blank. Only the ordinary and the ideographic space qualify, so a tab does
// not.
bool IsBlankText(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char16_t u) { return u == u' ' || u == u'\u3000'; });
}

}  // namespace Qvpf
