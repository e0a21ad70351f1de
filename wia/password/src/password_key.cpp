// wia/password/src/password_key.cpp - the configured scanner password key
// The key comes from the build setting QV_SCANNER_PASSWORD_KEY (14 hexadecimal digits),
// which the configuration checks; it is shared with the scanner driver.

#include "qvwia/scanner_password.h"

#include <array>

#ifndef QV_SCANNER_PASSWORD_KEY
#error "QV_SCANNER_PASSWORD_KEY is set by the build configuration"
#endif

namespace {

constexpr uint8_t keyNibble(char c) {
  return static_cast<uint8_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

constexpr std::array<uint8_t, kScannerPasswordKeyLength> parseKey(const char (&digits)[15]) {
  std::array<uint8_t, kScannerPasswordKeyLength> key{};
  for (size_t i = 0; i < key.size(); ++i)
    key[i] = static_cast<uint8_t>(keyNibble(digits[2 * i]) << 4 | keyNibble(digits[2 * i + 1]));
  return key;
}

constexpr auto kConfiguredKey = parseKey(QV_SCANNER_PASSWORD_KEY);

}  // namespace

std::span<const uint8_t, kScannerPasswordKeyLength> ScannerPasswordKey() { return kConfiguredKey; }
