// pf/ui/src/specialpages/pagelist.cpp - page lists of inserts and exceptions
#include "qvui/specialpages/pagelist.h"

#include "qvpf/checkstring.h"
#include "qvpf/codepage.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "win/error.h"
#include "win/user.h"

namespace Qvpf {

namespace {

// An option that cannot be read counts as not set to the given value.
bool SPOptionIs(IDataMgr* data, const char* feature, const char* option) {
  std::string current;
  return SUCCEEDED(data->GetOptionString(feature, current)) && current == option;
}

bool IsPageBlank(char c) { return c == ' ' || c == '\t'; }
bool IsPageDigit(char c) { return c >= '0' && c <= '9'; }

/// The decimal number at \p at, saturated at 2147483647; \p at moves past its digits
/// (none: 0, \p at unchanged).
int32_t ReadPageNumber(const std::string& word, size_t& at) {
  int64_t value = 0;
  for (; at < word.size() && IsPageDigit(word[at]); ++at) {
    value = value * 10 + (word[at] - '0');
    // Clamping after each digit keeps the next multiplication far inside 64 bits, however many
    // digits follow: "99999999999" gives 2147483647.
    if (value > kPageOpenEnd) value = kPageOpenEnd;
  }
  return static_cast<int32_t>(value);
}

/// The comma-separated items of \p text: leading blanks and commas skipped, empty items
/// dropped.
std::vector<std::string> PageListItems(const std::string& text) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (IsPageBlank(text[at]) || text[at] == ',')) ++at;
    if (at >= text.size()) break;
    // The item runs up to the next comma and keeps its trailing blanks. The comma itself is
    // skipped in the next round, so "1, ,3" gives "1" and "3".
    const size_t end = text.find(',', at);
    items.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end == std::string::npos ? text.size() : end;
  }
  return items;
}

/// "3 - 5" becomes "3-5": blanks after a "-" go first, then blanks before one.
std::string JoinPageDashes(const std::string& item) {
  // Two passes are needed, one for each side of the dash: "3 - 5" is "3 -5" after the first and
  // "3-5" after the second. Blanks not next to a dash stay, as they separate words.
  std::string after;
  for (size_t i = 0; i < item.size(); ++i) {
    after.push_back(item[i]);
    if (item[i] != '-') continue;
    while (i + 1 < item.size() && IsPageBlank(item[i + 1])) ++i;
  }
  std::string joined;
  for (char c : after) {
    if (c == '-')
      while (!joined.empty() && IsPageBlank(joined.back())) joined.pop_back();
    joined.push_back(c);
  }
  return joined;
}

// A bound after a "-" is read only where a digit follows: a dash before any other
// character leaves its end open, so no page 0 is made up from a text without its digits.
void ParsePageWord(const std::string& word, std::vector<PageRange>& ranges) {
  // Examples: "7" gives 7 to 7, "3-5" gives 3 to 5, "-5" runs from the open start to 5, and "3-"
  // from 3 to the open end.
  size_t at = 0;
  while (at < word.size()) {
    const char c = word[at];
    if (c == '-') {
      if (at + 1 < word.size() && IsPageDigit(word[at + 1])) {
        ++at;
        ranges.push_back({kPageOpenStart, ReadPageNumber(word, at)});
      } else {
        // Both bounds are open here, so a single such dash is enough for CheckPageItems to report
        // two open bounds.
        ranges.push_back({kPageOpenStart, kPageOpenEnd});
        ++at;
      }
    } else if (IsPageDigit(c)) {
      const int32_t first = ReadPageNumber(word, at);
      if (at < word.size() && word[at] == '-') {
        ++at;
        if (at < word.size() && IsPageDigit(word[at]))
          ranges.push_back({first, ReadPageNumber(word, at)});
        else
          ranges.push_back({first, kPageOpenEnd});
      } else {
        ranges.push_back({first, first});
      }
    } else {
      // Any other character is stepped over and only ends a number: "3a5" gives the single pages 3
      // and 5.
      ++at;
    }
  }
}

void ParsePageItem(const std::string& item, std::vector<PageRange>& ranges) {
  // Dashes are joined before the split at blanks, or "1 3 - 5" would fall into four words; joined,
  // it is "1" and "3-5".
  const std::string joined = JoinPageDashes(item);
  size_t at = 0;
  while (at < joined.size()) {
    while (at < joined.size() && IsPageBlank(joined[at])) ++at;
    size_t end = at;
    while (end < joined.size() && !IsPageBlank(joined[end])) ++end;
    if (end > at) ParsePageWord(joined.substr(at, end - at), ranges);
    at = end;
  }
}

/// Per comma-separated item, at its first faulty range: 4 for a range ending before it
/// starts, 5 for a second open bound in the item; else 0.
int32_t CheckPageItems(const std::string& text) {
  for (const std::string& item : PageListItems(text)) {
    // The ranges and the count of open bounds start afresh for each item: "-3,5-" passes with one
    // open bound in each, while "-3 5-" is one item with two and gives 5.
    std::vector<PageRange> ranges;
    ParsePageItem(item, ranges);
    int open = 0;
    for (const PageRange& r : ranges) {
      if (r.last < r.first) return kPagesReversed;
      open += (r.first == kPageOpenStart) + (r.last == kPageOpenEnd);
      if (open > 1) return kPagesTwoOpenBounds;
    }
  }
  return kPagesValid;
}

bool HasItemWithTwoOpenBounds(const std::string& text) {
  return CheckPageItems(text) == kPagesTwoOpenBounds;
}

}  // namespace

// Ranges are appended in text order; what the vector already holds stays, and duplicates or
// overlaps are not merged.
void ParsePageList(const std::string& text, std::vector<PageRange>& ranges) {
  for (const std::string& item : PageListItems(text)) ParsePageItem(item, ranges);
}

int32_t ValidatePageList(const std::u16string& text, CCheckStringCode* checker, int32_t lowest,
                         int32_t highest) {
  // The first failing test decides the code: refused text, no digit, a number outside the limits,
  // then the order and open bounds of the ranges. An empty text passes here; whether pages are
  // required is decided by PageListOkState.
  if (text.empty()) return kPagesValid;
  const std::string narrow = WideToAnsi(text);
  if (checker != nullptr && !checker->CheckText(text.c_str(), true)) return kPagesTextRefused;
  // A text of dashes only ("-", "--") names open ranges without a digit: it is judged by
  // its open bounds (5); any other text without a digit is 2.
  if (narrow.find_first_of("0123456789") == std::string::npos)
    return HasItemWithTwoOpenBounds(narrow) ? kPagesTwoOpenBounds : kPagesNoDigit;
  for (size_t at = 0; at < narrow.size();) {
    if (!IsPageDigit(narrow[at])) {
      ++at;
      continue;
    }
    const int32_t n = ReadPageNumber(narrow, at);
    // Each run of digits is tested by itself, with both limits allowed. With limits 1 to 10,
    // "12-3" is therefore reported as out of range and not as reversed.
    if (n < lowest || n > highest) return kPagesOutOfRange;
  }
  return CheckPageItems(narrow);
}

int32_t ShowPageListMessage(int32_t code, IDataMgr* data, const std::string& feature, HWND owner) {
  UINT caption = 0;
  UINT body = 0;
  switch (code) {
    case kPagesTextRefused:
    case kPagesNoDigit:
    case kPagesOutOfRange: caption = 4051, body = 4052; break;
    case kPagesReversed: caption = 4053, body = 4054; break;
    case kPagesTwoOpenBounds: caption = 4055, body = 4056; break;
    // The valid code and unknown codes show no message and return 0.
    default: return 0;
  }
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessage_90 message(data, libraries, owner, feature);
  return message.ShowMessage(caption, body);
}

bool CommitPageListText(CDspInfo& info, CCheckStringCode* checker, HWND dialog, int editId) {
  const int32_t code =
      ValidatePageList(info.GetText(), checker, info.GetMinPage(), info.GetMaxPage());
  if (code == kPagesValid) {
    info.WriteValue();
    return true;
  }
  IDataMgr* data = info.GetDataMgr();
  // For a refused list the box goes back to the stored value, or to empty if that cannot be read,
  // before the message appears. The focus is set last, after the message has been shown, so that
  // it ends in the box.
  std::u16string current;
  if (FAILED(data->GetOptionWide(info.GetFeatureName(), current))) current.clear();
  SetDlgItemTextW(dialog, editId, current.c_str());
  ShowPageListMessage(code, data, info.GetFeatureName(), dialog);
  SetFocus(GetDlgItem(dialog, editId));
  return false;
}

bool IsPageListValidAtOk(CDspInfo& info, CCheckStringCode* checker, HWND dialog, int editId) {
  // A box that is hidden or disabled is neither checked nor written, and so cannot block OK.
  if (info.GetDisplayState() != kDspNormal) return true;
  return CommitPageListText(info, checker, dialog, editId);
}

bool ClearPagesBeforeFirstPage(IDataMgr* data, HWND edit) {
  // Inserts placed before the first page take no page list, so both the box and the stored
  // InsertPages are emptied. The second condition limits this to the time the add-inserts dialog
  // is open.
  if (!SPOptionIs(data, "InsertOptions", "Before") ||
      !SPOptionIs(data, "IsOpenAddInsertsDialog", "True"))
    return false;
  // The window may be null; the stored setting is cleared all the same.
  if (edit != nullptr) SetWindowTextW(edit, u"");
  data->SetOptionWide("InsertPages", u"");
  return true;
}

int32_t PageListOkState(IDataMgr* data, HWND dialog, const std::string& buttonName, int32_t state) {
  // Any button other than BTN_D036_OK is paired with the exception page box.
  const char* edit =
      buttonName == "BTN_D036_OK" ? "EDT_D036_InsertPages" : "EDT_D037_ExceptionPages";
  std::u16string libraries;
  uint32_t id = 0;
  // Zeroed so that a failed resource lookup counts as an empty box. Only the first character is
  // tested below, so cutting at 511 characters does no harm.
  WCHAR text[512] = {};
  if (data->GetResource(edit, "Resource", libraries, id))
    GetDlgItemTextW(dialog, static_cast<int>(id), text, 512);
  // Inserts need pages only with "After", exceptions in every case. Once there is text, or no
  // pages are needed, the caller's state is passed through.
  const bool needsPages = (SPOptionIs(data, "IsOpenAddInsertsDialog", "True") &&
                           SPOptionIs(data, "InsertOptions", "After")) ||
                          SPOptionIs(data, "IsOpenAddExceptionsDialog", "True");
  return text[0] == 0 && needsPages ? kDspDisabled : state;
}

bool CDspInfo_Pages::SetFeature(const std::string& name) {
  if (!CDspInfo_Text::SetFeature(name)) return false;
  // Reset first, so that limits of a previous feature do not survive when a keyword is missing;
  // the missing limit is then 0.
  m_maxPage = 0;
  m_minPage = 0;
  std::vector<std::string> values;
  if (SUCCEEDED(m_data->GetFeatureKeywordValue(m_feature, "*MaxValue:", values)) && !values.empty())
    m_maxPage = StringToLong(values.front());
  // Emptied so that front() below cannot be the maximum read above.
  values.clear();
  if (SUCCEEDED(m_data->GetFeatureKeywordValue(m_feature, "*MinValue:", values)) && !values.empty())
    m_minPage = StringToLong(values.front());
  return true;
}

}  // namespace Qvpf
