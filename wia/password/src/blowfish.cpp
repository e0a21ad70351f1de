// wia/password/src/blowfish.cpp - the Blowfish block cipher in ECB mode

#include "qvwia/blowfish.h"

#include "blowfish_tables.h"

#include <cstring>
#include <utility>

// Enciphers and deciphers 8-byte blocks independently of each other, using a P-array and four
// S-boxes held in the object. SetKey fills these tables from the key and has to run before the
// block or buffer calls, which only read them. Buffer calls go block by block through EncryptBlock
// or DecryptBlock, where load and store apply the byte order around the 16 rounds.
BlowfishContext::BlowfishContext() {
  std::memcpy(m_p, kBlowfishInitialP, sizeof m_p);
  std::memcpy(m_s, kBlowfishInitialS, sizeof m_s);
}

uint32_t BlowfishContext::round(uint32_t x) const {
  // The top byte of x picks from box 0, the lowest from box 3; the sums wrap modulo 2^32, as the
  // cipher requires.
  return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 255]) ^ m_s[2][(x >> 8) & 255]) + m_s[3][x & 255];
}

void BlowfishContext::encipher(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (int i = 0; i < 16; ++i) {
    l ^= m_p[i];
    r ^= round(l);
    std::swap(l, r);
  }
  // Undoes the swap of the last round, so that the two remaining P words meet the right halves.
  std::swap(l, r);
  r ^= m_p[16];
  l ^= m_p[17];
  left = l;
  right = r;
}

void BlowfishContext::decipher(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  // Same network with the P words in reverse: 17 down to 2 in the rounds, then 1 and 0.
  for (int i = 17; i > 1; --i) {
    l ^= m_p[i];
    r ^= round(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= m_p[1];
  l ^= m_p[0];
  left = l;
  right = r;
}

void BlowfishContext::SetKey(const uint8_t* key, size_t length) {
  // Starting from the initial tables again keeps an earlier key from mixing into the new one.
  std::memcpy(m_p, kBlowfishInitialP, sizeof m_p);
  std::memcpy(m_s, kBlowfishInitialS, sizeof m_s);
  if (length > 0) {
    size_t at = 0;
    for (uint32_t& word : m_p) {
      uint32_t data = 0;
      for (int k = 0; k < 4; ++k) {
        // Key bytes are taken most significant first whatever the byte-order switch says. With 7
        // bytes, the first word takes bytes 0-3 and the second 4, 5, 6, 0.
        data = (data << 8) | key[at];
        at = (at + 1) % length;
      }
      word ^= data;
    }
  }
  uint32_t l = 0, r = 0;
  // Each result is the next input and replaces table words that later encipherments already use,
  // so the order is fixed: 9 calls here, then 512 for the boxes.
  for (int i = 0; i < 18; i += 2) {
    encipher(l, r);
    m_p[i] = l;
    m_p[i + 1] = r;
  }
  for (auto& box : m_s)
    for (int i = 0; i < 256; i += 2) {
      encipher(l, r);
      box[i] = l;
      box[i + 1] = r;
    }
}

uint32_t BlowfishContext::load(const uint32_t* half) const {
  uint8_t b[4];
  std::memcpy(b, half, 4);
  // Bytes 01 02 03 04 load as 0x01020304 here and as 0x04030201 below.
  if (m_bigEndian) return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
  return uint32_t{b[3]} << 24 | uint32_t{b[2]} << 16 | uint32_t{b[1]} << 8 | b[0];
}

void BlowfishContext::store(uint32_t* half, uint32_t value) const {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) {
    int shift = m_bigEndian ? 24 - 8 * i : 8 * i;
    b[i] = static_cast<uint8_t>(value >> shift);
  }
  std::memcpy(half, b, 4);
}

void BlowfishContext::EncryptBlock(uint32_t* left, uint32_t* right) const {
  uint32_t l = load(left), r = load(right);
  encipher(l, r);
  store(left, l);
  store(right, r);
}

void BlowfishContext::DecryptBlock(uint32_t* left, uint32_t* right) const {
  uint32_t l = load(left), r = load(right);
  decipher(l, r);
  store(left, l);
  store(right, r);
}

namespace {

// A block of a byte buffer as its two halves; the buffers need not be word-aligned.
template <class F>
void withBlockHalves(uint8_t* block, F&& f) {
  uint32_t halves[2];
  std::memcpy(halves, block, 8);
  f(&halves[0], &halves[1]);
  std::memcpy(block, halves, 8);
}

}  // namespace

size_t BlowfishContext::EncryptBuffer(const uint8_t* source, uint8_t* destination,
                                      size_t length) const {
  size_t padded = (length + 7) / 8 * 8;
  for (size_t at = 0; at < padded; at += 8) {
    // For length 10, padded is 16: the second block has 2 bytes of data and gets 6 zeros. A full
    // block gets none.
    size_t have = length - at < 8 ? length - at : 8;
    uint8_t* block = destination + at;
    if (source != destination) std::memmove(block, source + at, have);
    std::memset(block + have, 0, 8 - have);
    withBlockHalves(block, [this](uint32_t* l, uint32_t* r) { EncryptBlock(l, r); });
  }
  return padded;
}

void BlowfishContext::DecryptBuffer(const uint8_t* source, uint8_t* destination,
                                    size_t length) const {
  // The length is rounded up as in EncryptBuffer, and padding zeros stay in the output, so the
  // caller must know where its data ends.
  for (size_t at = 0; at < (length + 7) / 8 * 8; at += 8) {
    uint8_t* block = destination + at;
    if (source != destination) std::memmove(block, source + at, 8);
    withBlockHalves(block, [this](uint32_t* l, uint32_t* r) { DecryptBlock(l, r); });
  }
}
