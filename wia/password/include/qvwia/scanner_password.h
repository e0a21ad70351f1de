// wia/password/include/qvwia/scanner_password.h - the stored scanner password
// The property page and the TWAIN data source keep the scanner password as Blowfish
// cipher text (ECB, byte-order switch on) under ScannerPasswordKey, which the scanner
// driver holds too. The plain text is the password in the ANSI code page, zero-padded to
// its character count rounded up to 8 bytes. This keeps the password out of plain sight;
// with the key in the package it is no protection against someone who has the package.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t kScannerPasswordKeyLength = 7;

/// The configured cipher key (the build setting QV_SCANNER_PASSWORD_KEY).
std::span<const uint8_t, kScannerPasswordKeyLength> ScannerPasswordKey();

/// The stored length N for a password of \p characters UTF-16 characters: the count
/// rounded up to a multiple of 8 (0 for none).
constexpr size_t StoredPasswordLength(size_t characters) { return (characters + 7) / 8 * 8; }

/// The N-byte cipher text of \p password under \p key; empty for an empty password. A
/// password of exactly N characters is stored without its terminating zero.
/// \returns nothing when the ANSI form of \p password does not fit N bytes.
std::optional<std::vector<uint8_t>> EncryptScannerPassword(
    std::u16string_view password, std::span<const uint8_t> key = ScannerPasswordKey());

/// The password stored as \p cipher under \p key, read as ANSI text up to its first zero.
/// \returns nothing (no password) when the length is 0 or not a multiple of 8.
std::optional<std::u16string> DecryptScannerPassword(
    std::span<const uint8_t> cipher, std::span<const uint8_t> key = ScannerPasswordKey());
