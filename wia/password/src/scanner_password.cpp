// wia/password/src/scanner_password.cpp - the stored scanner password

#include "qvwia/scanner_password.h"

#include "qvwia/blowfish.h"
#include "win/text.h"

#include <cstring>

namespace {

BlowfishContext passwordCipher(std::span<const uint8_t> key) {
  BlowfishContext cipher;
  cipher.SetByteOrderSwitch(1);
  cipher.SetKey(key.data(), key.size());
  return cipher;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncryptScannerPassword(std::u16string_view password,
                                                           std::span<const uint8_t> key) {
  size_t length = StoredPasswordLength(password.size());
  std::vector<uint8_t> text(length, 0);
  if (length == 0) return text;
  // The converted text must fit N bytes: a double-byte character would push it past.
  if (WideCharToMultiByte(CP_ACP, 0, password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<LPSTR>(text.data()), static_cast<int>(length), nullptr,
                          nullptr) == 0)
    return std::nullopt;
  passwordCipher(key).EncryptBuffer(text.data(), text.data(), length);
  return text;
}

std::optional<std::u16string> DecryptScannerPassword(std::span<const uint8_t> cipher,
                                                     std::span<const uint8_t> key) {
  if (cipher.empty() || cipher.size() % 8 != 0) return std::nullopt;
  // One byte more than the cipher text, so that a full last block is still terminated.
  std::vector<uint8_t> text(cipher.size() + 1, 0);
  passwordCipher(key).DecryptBuffer(cipher.data(), text.data(), cipher.size());
  auto ansi = reinterpret_cast<LPCSTR>(text.data());
  int bytes = static_cast<int>(std::strlen(ansi));
  std::u16string password;
  if (bytes == 0) return password;
  int chars = MultiByteToWideChar(CP_ACP, 0, ansi, bytes, nullptr, 0);
  password.resize(static_cast<size_t>(chars));
  MultiByteToWideChar(CP_ACP, 0, ansi, bytes, password.data(), chars);
  return password;
}
