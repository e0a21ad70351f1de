// pf/ui/src/paper/traytexts.cpp - what the device reports loaded in each tray, as text
#include "qvui/paper/traytexts.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvui/controls/ctrlbase.h"
#include "win/error.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

namespace Qvpf {
namespace {

// Turns the values of the per-tray features into readable text for size, feed direction, paper
// type and colour. CountTrayPaperSizes collects the short size names that more than one tray
// shows, and MakeTrayPaperSizeText takes that list to decide between a short and a full name, so
// the count has to come first. Size, type and colour exist in two forms: Menu refuses an empty
// value, while Summary goes on to look it up. The text makers clear their output before anything
// else, so a failure leaves it empty.
constexpr std::string_view kCustomSizePrefix = "*Size:";
constexpr char16_t kUnknownName[] = u"unknown";

// A null data manager is treated like a failed read, so the text makers may call this before they
// test the pointer.
bool ReadTrayValue(IDataMgr* data, const std::string& feature, std::string& value) {
  if (data == nullptr || FAILED(data->GetOptionString(feature, value))) {
    value.clear();
    return false;
  }
  return true;
}

// Digits only, above zero, small enough that ten times the value still fits.
bool ParseSizeNumber(std::string_view text, int64_t& value) {
  if (text.empty()) return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    // Testing before the multiplication keeps n from overflowing; the limit is a tenth of the
    // maximum because FormatTrayCustomSize multiplies by 10 again.
    if (n > (std::numeric_limits<int64_t>::max() / 10 - digit) / 10) return false;
    n = n * 10 + digit;
  }
  if (n <= 0) return false;
  value = n;
  return true;
}

std::u16string AsciiToWide(const char* text) {
  std::u16string out;
  // Each byte becomes one character, which is right only for ASCII, as in the formatted sizes.
  for (const char* p = text; *p != '\0'; ++p) out.push_back(static_cast<char16_t>(*p));
  return out;
}

bool UnitsAreInches(IDataMgr* data, bool& inches) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue("Units", "DefaultOption", values))) return false;
  // False from this function means the keyword could not be read; an empty list or another unit is
  // a success with inches set to false.
  inches = !values.empty() && values.front() == "Inches";
  return true;
}

bool GetPaperSizeName(IDataMgr* data, const std::string& option, TrayTextForm form,
                      std::u16string& name) {
  // The summary uses the option's display name, while the menu form uses the separate
  // "DisplayNameBase" attribute.
  const bool found = form == TrayTextForm::Summary
                         ? data->GetOptionDisplayName("PaperSize", option, name)
                         : GetDisplayNameBase(data, option, name);
  return found && !name.empty() && name != kUnknownName;
}

bool IsListedTwice(const std::u16string& duplicates, const std::u16string& name) {
  // The bars on both sides force a match of the whole name: "A4" is not found in "|A4 Wide|".
  return duplicates.find(u"|" + name + u"|") != std::u16string::npos;
}

// The type and colour texts: a custom name as it stands, else the option's display name.
bool MakeTrayMediaText(IDataMgr* data, const std::string& feature, TrayTextForm form,
                       const char* optionFeature, UINT brackets, std::u16string& out) {
  out.clear();
  std::string value;
  ReadTrayValue(data, feature, value);
  if (data == nullptr || (value.empty() && form == TrayTextForm::Menu)) return false;
  std::u16string name;
  // A value starting with "Custom" that has no custom name falls through to the ordinary lookup.
  if (value.rfind("Custom", 0) == 0 && GetFeatureCustomName(data, value, name)) {
    out = std::move(name);
    return true;
  }
  if (!data->GetOptionDisplayName(optionFeature, value, name) || name.empty() ||
      name == kUnknownName)
    return false;
  // An id of 0 means that brackets are part of the name and stay in it, as the colour text asks.
  if (brackets != 0) StripBracketedPart(name, brackets, data);
  out = std::move(name);
  return !out.empty();
}

}  // namespace

bool GetDisplayNameBase(IDataMgr* data, const std::string& option, std::u16string& name) {
  DWORD type = 0, size = 0;
  const BYTE* bytes = nullptr;
  if (FAILED(data->GetOptionAttribute("PaperSize", option.c_str(), "DisplayNameBase", &type, &bytes,
                                      &size)) ||
      bytes == nullptr)
    return false;
  if (type == kAttrTypeWideText) {
    // The size is in bytes, hence the halving; an odd last byte is dropped. Copying bytewise makes
    // no assumption about alignment.
    std::u16string text(size / 2, u'\0');
    std::copy_n(bytes, text.size() * 2, reinterpret_cast<BYTE*>(text.data()));
    // The text ends at the first null character, or runs to the full length if there is none.
    name = text.substr(0, text.find(u'\0'));
  } else if (type == kAttrTypeText) {
    std::string text(reinterpret_cast<const char*>(bytes), size);
    name = AnsiToWide(text.substr(0, text.find('\0')));
  } else {
    return false;
  }
  return true;
}

std::string TrayFeatureName(std::string_view prefix, uint32_t tray) {
  return std::string(prefix) + std::to_string(tray);
}

void StripBracketedPart(std::u16string& text, UINT stringId, IDataMgr* data) {
  std::u16string pair;
  // The string resource holds the opening and the closing bracket as its first two characters; if
  // it cannot be loaded, the text stays as it is.
  if (data == nullptr || !data->LoadString(stringId, pair) || pair.size() < 2) return;
  // Searching from the end picks the last bracket of each kind. With the pair "()", "A4 (Wide)"
  // becomes "A4".
  const size_t open = text.rfind(pair[0]);
  const size_t close = text.rfind(pair[1]);
  if (open == std::u16string::npos || close == std::u16string::npos || open >= close) return;
  std::u16string before = text.substr(0, open);
  if (!before.empty() && before.back() == u' ') before.pop_back();
  // Text after the closing bracket is kept: "Plain (1) thick" becomes "Plain thick", with one
  // space removed before the bracket.
  text = before + text.substr(close + 1);
}

bool FormatTrayCustomSize(std::string_view value, bool inches, std::u16string& out) {
  out.clear();
  // After this test the colon is known to be the one in the prefix, so the width starts right
  // behind it.
  if (value.substr(0, kCustomSizePrefix.size()) != kCustomSizePrefix) return false;
  const size_t colon = value.find(':');
  const size_t comma = value.find(',');
  if (colon == std::string_view::npos || comma == std::string_view::npos || colon >= comma)
    return false;
  int64_t w = 0, h = 0;
  if (!ParseSizeNumber(value.substr(colon + 1, comma - colon - 1), w) ||
      !ParseSizeNumber(value.substr(comma + 1), h))
    return false;
  char text[kTraySizeTextLimit + 1] = {};
  int written = 0;
  if (inches) {
    // Thousandths of an inch, then whole inches and the tenths digit.
    const int64_t mw = w * 10 / 254, mh = h * 10 / 254;
    const int64_t ww = mw / 1000, wh = mh / 1000;
    written =
        std::snprintf(text, sizeof text, "%lld.%lldx%lld.%lld\"", static_cast<long long>(ww),
                      static_cast<long long>((mw - ww * 1000) / 100), static_cast<long long>(wh),
                      static_cast<long long>((mh - wh * 1000) / 100));
  } else {
    written = std::snprintf(text, sizeof text, "%lldx%lldmm", static_cast<long long>(w / 1000),
                            static_cast<long long>(h / 1000));
  }
  if (written <= 0) return false;
  out = AsciiToWide(text);
  return true;
}

// Accepts the same form as FormatTrayCustomSize but returns the raw numbers. Width and length are
// left untouched on failure.
bool ParseTrayCustomSize(std::string_view value, int32_t& width, int32_t& length) {
  if (value.substr(0, kCustomSizePrefix.size()) != kCustomSizePrefix) return false;
  const size_t colon = value.find(':');
  const size_t comma = value.find(',');
  if (colon == std::string_view::npos || comma == std::string_view::npos || colon >= comma)
    return false;
  int64_t w = 0, l = 0;
  // Both numbers must fit in 32 bits before the casts below, since ParseSizeNumber allows far
  // larger ones.
  if (!ParseSizeNumber(value.substr(colon + 1, comma - colon - 1), w) ||
      !ParseSizeNumber(value.substr(comma + 1), l) || w > std::numeric_limits<int32_t>::max() ||
      l > std::numeric_limits<int32_t>::max())
    return false;
  width = static_cast<int32_t>(w);
  length = static_cast<int32_t>(l);
  return true;
}

bool MakeTrayPaperSizeText(IDataMgr* data, const std::string& feature,
                           const std::u16string& duplicates, TrayTextForm form,
                           std::u16string& out) {
  out.clear();
  std::string value;
  ReadTrayValue(data, feature, value);
  if (data == nullptr || (value.empty() && form == TrayTextForm::Menu)) return false;
  if (value.rfind(kCustomSizePrefix, 0) == 0) {
    bool inches = false;
    std::u16string text;
    // The first formatting only checks the value, so a malformed size is refused before the units
    // are read.
    if (!FormatTrayCustomSize(value, false, text) || !UnitsAreInches(data, inches)) return false;
    return FormatTrayCustomSize(value, inches, out);
  }
  std::u16string full;
  if (!GetPaperSizeName(data, value, form, full)) return false;
  std::u16string shortName = full;
  StripBracketedPart(shortName, kPaperSizeBracketsString, data);
  // If several trays share the short name, the full one with its bracketed part is used to tell
  // them apart.
  out = IsListedTwice(duplicates, shortName) ? full : shortName;
  return !out.empty();
}

bool MakeTrayPaperTypeText(IDataMgr* data, const std::string& feature, TrayTextForm form,
                           std::u16string& out) {
  return MakeTrayMediaText(data, feature, form, "PaperType", kPaperTypeBracketsString, out);
}

bool MakeTrayPaperColorText(IDataMgr* data, const std::string& feature, TrayTextForm form,
                            std::u16string& out) {
  // The 0 turns bracket stripping off, unlike the type text.
  return MakeTrayMediaText(data, feature, form, "PaperColor", 0, out);
}

bool GetTrayPaperSizeText(const std::string& feature, std::u16string& out, IDataMgr* data,
                          const std::u16string& duplicates) {
  return MakeTrayPaperSizeText(data, feature, duplicates, TrayTextForm::Menu, out);
}

bool GetTrayFeedDirectionText(const std::string& feature, std::u16string& out, IDataMgr* data) {
  out.clear();
  std::string feed, direction;
  ReadTrayValue(data, "pfsst_FeedDirection", feed);
  ReadTrayValue(data, feature, direction);
  if (data == nullptr || (direction != "LEF" && direction != "SEF")) return false;
  const bool frontBack = feed == "FB";
  // LEF under "FB" and SEF without it take string 2, the other two pairs string 1. An unreadable
  // setting counts as not "FB".
  const UINT id = (direction == "LEF") == frontBack ? kFeedDirectionString2 : kFeedDirectionString1;
  std::u16string text;
  if (!data->LoadString(id, text) || text.empty()) return false;
  out = std::move(text);
  return true;
}

bool GetTrayPaperTypeText(const std::string& feature, std::u16string& out, IDataMgr* data) {
  return MakeTrayPaperTypeText(data, feature, TrayTextForm::Menu, out);
}

bool GetTrayPaperColorText(const std::string& feature, std::u16string& out, IDataMgr* data) {
  return MakeTrayPaperColorText(data, feature, TrayTextForm::Menu, out);
}

void CountTrayPaperSizes(std::u16string& duplicates, IDataMgr* data) {
  duplicates.clear();
  std::vector<std::string> bins;
  // The list is already cleared here, so without bins every size keeps its short name.
  if (data == nullptr || FAILED(data->GetOptionNames("InputBin", bins))) return;
  CCstOptionsInfo constrained;
  data->GetConstrainedOptions(0, 0, "InputBin", constrained);
  std::vector<std::string> hidden;
  for (const auto& entry : constrained.GetList())
    if (entry.state == kCstHide) hidden.push_back(entry.option);

  std::vector<std::pair<std::u16string, int>> counts;  // in order of first sight
  // Trays are numbered from 1, and Bypass uses up a number although its size is not counted: Auto,
  // Tray1, Bypass, Tray2 gives Tray1 the position 1 and Tray2 the position 3.
  uint32_t position = 1;
  for (const std::string& bin : bins) {
    // Automatic and hidden bins are skipped before the position advances, so they take no number.
    if (bin == "Auto" || bin == "Auto_Type_Color" ||
        std::find(hidden.begin(), hidden.end(), bin) != hidden.end())
      continue;
    if (bin != "Bypass") {
      std::string value;
      std::u16string name;
      const uint32_t tray = AdjustTrayNumber(data, position);
      // Unreadable, custom and unnamed sizes are left out of the count.
      if (ReadTrayValue(data, TrayFeatureName("PaperSize_Tray", tray), value) &&
          value.rfind(kCustomSizePrefix, 0) != 0 &&
          GetPaperSizeName(data, value, TrayTextForm::Summary, name)) {
        // The bracketed part goes before the comparison, so "A4 (Wide)" and "A4" count as the same
        // name.
        StripBracketedPart(name, kPaperSizeBracketsString, data);
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& entry) { return entry.first == name; });
        if (it == counts.end())
          counts.emplace_back(name, 1);
        else
          ++it->second;
      }
    }
    ++position;
  }
  // Each name gets bars of its own, as in "|A4||B5|", which is the form IsListedTwice searches
  // for.
  for (const auto& [name, count] : counts)
    if (count >= 2) duplicates += u"|" + name + u"|";
}

}  // namespace Qvpf
