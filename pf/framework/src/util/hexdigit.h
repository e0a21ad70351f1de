// pf/framework/src/util/hexdigit.h - digit tests and the value of one hexadecimal digit,
// for src/util/
#pragma once

namespace Qvpf {

/// Whether \p c is a decimal digit.
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// 0 to 15 for 0-9, a-f and A-F; -1 for every other code.
constexpr int HexDigitValue(unsigned c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

}  // namespace Qvpf
