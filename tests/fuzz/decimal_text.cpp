// tests/fuzz/decimal_text.cpp - typed numbers and description formats through the
// decimal parser and the placeholder formatter
// Byte 0 picks the scale (1, 10, 100, 1000 or an odd one), byte 1 the places (-2 to 5),
// byte 2 the flags (allow more digits, drop a zero fraction), byte 3 the separator's
// length (0 to 2 units); then the separator and the text, two bytes a unit. A taken text
// must format back into a text that reads as the same value; the formatter's result
// never passes its limit and never reads an insert that was not declared.

#include "qvui/controls/numeditbox.h"
#include "qvui/controls/textformat.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  constexpr int32_t kScales[] = {1, 10, 100, 1000, 25, 0, -10, 1000000000};
  const int32_t scale = kScales[data[0] % 8];
  const int32_t places = static_cast<int32_t>(data[1] % 8) - 2;
  const bool allowMore = (data[2] & 1) != 0;
  const bool dropZero = (data[2] & 2) != 0;
  const size_t separatorLength = data[3] % 3;
  std::u16string units;
  for (size_t i = 4; i + 1 < size; i += 2)
    units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  if (units.size() < separatorLength) return 0;
  const std::u16string separator = units.substr(0, separatorLength);
  const std::u16string text = units.substr(separatorLength);

  int32_t value = 0;
  if (Qvpf::ParseDecimalText(text, value, scale, places, separator, allowMore)) {
    if (scale < 1) std::abort();
    // All the scale's digits shown: the text reads back as the same value.
    int32_t digits = 0;
    for (int32_t s = scale; s >= 10 && s % 10 == 0; s /= 10) ++digits;
    const std::u16string shown = Qvpf::FormatDecimalText(
        value, scale, digits, separator.empty() ? u"." : separator, dropZero);
    int32_t again = 0;
    if (!separator.empty() && separator.find_first_of(u"-0123456789") == std::u16string::npos &&
        (scale == 1 || scale == 10 || scale == 100 || scale == 1000 || scale == 1000000000) &&
        (!Qvpf::ParseDecimalText(shown, again, scale, digits, separator, false) || again != value))
      std::abort();
  }
  (void)Qvpf::FormatDecimalText(static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                     static_cast<uint32_t>(data[3]) << 24),
                                scale, places, separator, dropZero);

  const size_t limit = data[2] >> 2;
  const std::vector<Qvpf::FormatInsert> inserts = {Qvpf::FormatInsert::Text(separator),
                                                   Qvpf::FormatInsert::Number(value)};
  const std::u16string filled = Qvpf::FormatPlaceholders(text, inserts, limit);
  if (filled.size() > limit) std::abort();
  // Without inserts nothing but "%%" changes, and only to shorten the text.
  if (Qvpf::FormatPlaceholders(text, {}, 4096).size() > text.size()) std::abort();
  return 0;
}
