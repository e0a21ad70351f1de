// wia/password/include/qvwia/blowfish.h - the Blowfish block cipher in ECB mode
// The published algorithm (64-bit blocks, 16 rounds, tables from the digits of pi) with a
// byte-order switch for how a block's two halves lie in memory. An object is built, keyed
// and used for one operation; it cannot fail.
#pragma once

#include <cstddef>
#include <cstdint>

class BlowfishContext {
 public:
  /// The initial tables with the byte-order switch off.
  BlowfishContext();

  /// On: each half of a block is read and written most significant byte first, the
  /// convention of the published algorithm and its test vectors. Off: least significant
  /// byte first.
  void SetByteOrderSwitch(uint32_t on) { m_bigEndian = on; }
  uint32_t ByteOrderSwitch() const { return m_bigEndian; }

  /// The standard key schedule over \p length bytes of \p key, read cyclically (a 7-byte
  /// key repeats with period 7). A length of 0 leaves the P-array as the initial one
  /// before the 521 encipherments of the schedule.
  void SetKey(const uint8_t* key, size_t length);

  /// One block in place: \p left points at bytes 0-3, \p right at bytes 4-7.
  void EncryptBlock(uint32_t* left, uint32_t* right) const;
  void DecryptBlock(uint32_t* left, uint32_t* right) const;

  /// Enciphers \p length bytes of \p source into \p destination, zero-padded to whole
  /// blocks; \p destination holds the padded length (so does \p source when it is the same
  /// buffer). \returns the padded length (0 for 0, nothing done).
  size_t EncryptBuffer(const uint8_t* source, uint8_t* destination, size_t length) const;
  /// Deciphers (\p length + 7) / 8 whole blocks of \p source into \p destination (which may
  /// be the same buffer); both hold that many blocks.
  void DecryptBuffer(const uint8_t* source, uint8_t* destination, size_t length) const;

 private:
  uint32_t round(uint32_t x) const;
  void encipher(uint32_t& left, uint32_t& right) const;
  void decipher(uint32_t& left, uint32_t& right) const;
  uint32_t load(const uint32_t* half) const;
  void store(uint32_t* half, uint32_t value) const;

  uint32_t m_p[18];
  uint32_t m_s[4][256];
  uint32_t m_bigEndian = 0;
};
