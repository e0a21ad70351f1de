// pf/ui/src/controls/textformat.cpp - texts of the description used as formats
#include "qvui/controls/textformat.h"

#include <string>

namespace Qvpf {
namespace {

std::u16string DecimalText(int64_t number, bool asUnsigned) {
  std::string digits;
  if (asUnsigned && number < 0)
    digits = std::to_string(static_cast<uint32_t>(number));
  else
    digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string FormatPlaceholders(std::u16string_view format,
                                  const std::vector<FormatInsert>& inserts, size_t limit) {
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size() && out.size() <= limit; ++i) {
    const char16_t c = format[i];
    if (c != u'%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    const char16_t kind = format[i + 1];
    if (kind == u'%') {
      out += u'%';
      ++i;
      continue;
    }
    const bool wantsText = kind == u's';
    const bool wantsNumber = kind == u'd' || kind == u'u';
    if ((!wantsText && !wantsNumber) || next >= inserts.size() ||
        inserts[next].isText != wantsText) {
      out += c;  // the sequence stays; its next character follows as plain text
      continue;
    }
    const FormatInsert& insert = inserts[next++];
    out += wantsText ? insert.text : DecimalText(insert.number, kind == u'u');
    ++i;
  }
  if (out.size() > limit) {
    // A pair cut in two loses its first half as well.
    const bool splitsPair = limit > 0 && out[limit - 1] >= 0xD800 && out[limit - 1] <= 0xDBFF &&
                            out[limit] >= 0xDC00 && out[limit] <= 0xDFFF;
    out.resize(splitsPair ? limit - 1 : limit);
  }
  return out;
}

}  // namespace Qvpf
