// pf/ui/include/qvui/controls/textformat.h - texts of the description used as formats
// Display names and UI strings that hold placeholders ("%s", "%d") are filled here, never
// handed to printf: a text from a resource library or a description file may hold any
// "%" sequence, and only the inserts the caller declares are ever read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Qvpf {

/// One declared insert: a text for "%s" or a number for "%d" and "%u".
struct FormatInsert {
  static FormatInsert Text(std::u16string_view text) { return {true, std::u16string(text), 0}; }
  static FormatInsert Number(int64_t number) { return {false, {}, number}; }

  bool isText = true;
  std::u16string text;
  int64_t number = 0;
};

/// \p format with its placeholders filled from \p inserts in order: "%s" takes the next
/// insert when it is a text, "%d" and "%u" when it is a number ("%u" shows a negative
/// number as its 32-bit unsigned form); "%%" becomes "%". A placeholder whose insert is
/// missing or of the other kind, and every other "%" sequence (widths, "%n", "%1", a "%"
/// at the end), stays as it stands. The result is cut to at most \p limit UTF-16 units,
/// never inside a surrogate pair.
std::u16string FormatPlaceholders(std::u16string_view format,
                                  const std::vector<FormatInsert>& inserts, size_t limit);

}  // namespace Qvpf
