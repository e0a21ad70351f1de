// vek/src/core/rotate/source/vek_rotate90.cpp - quarter-turn operators and engines
#include "core/rotate/source/vek_rotate90.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "core/rotate/source/vek_rotate90qvrle.h"

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace vek {
namespace {

template <class R, class... A>
R* makeRotator(VEK_Manager* manager, A&&... args) {
  void* p = manager->allocate(sizeof(R));
  return p == nullptr ? nullptr : new (p) R(std::forward<A>(args)...);
}

template <class T>
void dropRotator(VEK_Manager* manager, Rotate90Block<T>*& rotator) {
  if (rotator == nullptr) return;
  rotator->~Rotate90Block<T>();
  manager->free(rotator);
  rotator = nullptr;
}

void swapSize(VEK_Header& h, uint64_t angle) {
  if (angle == 90 || angle == 270) std::swap(h.width, h.height);
}

}  // namespace

namespace {

// Transposes the 8 x 8 bit block \p x: byte r (r = 0 the most significant) is row r, its
// most significant bit column 0. Afterwards byte j holds column j, row 0 in its top bit.
inline uint64_t transpose8x8(uint64_t x) {
  uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  return x ^ t ^ (t << 28);
}

// Transposes the 8 x 8 bytes of \p w: afterwards byte (significance) r of w[j] is what
// byte j of w[r] was.
inline void transposeBytes(uint64_t* w) {
  for (unsigned r = 0; r < 8; r += 2) {
    const uint64_t t = ((w[r] >> 8) ^ w[r + 1]) & 0x00FF00FF00FF00FFull;
    w[r + 1] ^= t;
    w[r] ^= t << 8;
  }
  for (unsigned r : {0u, 1u, 4u, 5u}) {
    const uint64_t t = ((w[r] >> 16) ^ w[r + 2]) & 0x0000FFFF0000FFFFull;
    w[r + 2] ^= t;
    w[r] ^= t << 16;
  }
  for (unsigned r = 0; r < 4; ++r) {
    const uint64_t t = ((w[r] >> 32) ^ w[r + 4]) & 0x00000000FFFFFFFFull;
    w[r + 4] ^= t;
    w[r] ^= t << 32;
  }
}

// ORs the 8 bits of \p v (top bit first) into \p row at bit columns c .. c + 7; columns
// below 0 or from \p bytes x 8 on are dropped (they only ever get zero bits).
inline void orBits(uint8_t* row, int64_t c, uint64_t bytes, unsigned v) {
  if (c < 0) {
    row[0] = static_cast<uint8_t>(row[0] | (v << -c));
    return;
  }
  const uint64_t b = static_cast<uint64_t>(c) >> 3;
  const unsigned sh = static_cast<unsigned>(c & 7);
  row[b] = static_cast<uint8_t>(row[b] | (v >> sh));
  if (sh != 0 && b + 1 < bytes) row[b + 1] = static_cast<uint8_t>(row[b + 1] | (v << (8 - sh)));
}

// The 8 x 8 block of lines k0 .. k0 + 7 (of which the first \p g exist) at byte \p b:
// byte r is line k0 + 7 - r clockwise, else line k0 + r.
inline uint64_t loadBlock(const uint8_t* at, uint64_t stride, uint64_t g, bool clockwise) {
  uint64_t x = 0;
  for (uint64_t r = 0; r < 8; ++r) {
    const uint64_t k = clockwise ? 7 - r : r;
    if (k < g) x |= uint64_t{at[k * stride]} << (56 - 8 * r);
  }
  return x;
}

// Turns a strip a quarter: the strip is cut into blocks of 8 lines x 8 pixels, each
// transposed at once. Clockwise, strip line first + k becomes output column H - 1 -
// (first + k) and input column x output row x; else column first + k and row W - 1 - x.
// Lines of a block under the strip's end count as 0; pad bits move to the columns past
// the width, which are not written. This form ORs every block into place.
void turnStripAnyColumn(const VEK_Rotate1Layout& l, const uint8_t* in, uint64_t first,
                        uint64_t lines, uint8_t* out, bool clockwise) {
  for (uint64_t k0 = 0; k0 < lines; k0 += 8) {
    const uint64_t g = lines - k0 < 8 ? lines - k0 : 8;
    const uint8_t* base = in + k0 * l.in_bytes;
    // Clockwise the block's top bit is its last line, which lands in the left-most column.
    const int64_t column = clockwise ? static_cast<int64_t>(l.height - first - k0) - 8
                                     : static_cast<int64_t>(first + k0);
    for (uint64_t b = 0; b < l.in_bytes; ++b) {
      uint64_t x = loadBlock(base + b, l.in_bytes, g, clockwise);
      if (x == 0) continue;
      x = transpose8x8(x);
      const uint64_t n = b * 8 + 8 <= l.width ? 8 : l.width - b * 8;
      for (uint64_t j = 0; j < n; ++j) {
        const unsigned v = static_cast<unsigned>(x >> (56 - 8 * j)) & 0xFF;
        if (v == 0) continue;
        const uint64_t row = clockwise ? b * 8 + j : l.width - 1 - (b * 8 + j);
        orBits(out + row * l.out_bytes, column, l.out_bytes, v);
      }
    }
  }
}

// The full 8 x 8 block at \p at, lines in the order of loadBlock.
template <bool Clockwise>
inline uint64_t loadFullBlock(const uint8_t* at, uint64_t stride) {
  uint64_t x = 0;
  for (unsigned r = 0; r < 8; ++r)
    x |= uint64_t{at[(Clockwise ? 7 - r : r) * stride]} << (56 - 8 * r);
  return x;
}

// Writes the transposed blocks \p t of input byte column \p b into the output rows:
// output byte column col0 - q (clockwise) or col0 + q gets byte j of t[q].
template <bool Clockwise>
inline void writeBlocks(const VEK_Rotate1Layout& l, uint64_t b, const uint64_t* t, uint64_t groups,
                        uint64_t col0, uint8_t* out) {
  const uint64_t n = b * 8 + 8 <= l.width ? 8 : l.width - b * 8;
  if (groups == 8 && std::endian::native == std::endian::little) {
    // Byte j of the eight blocks side by side is one more byte transpose: word 7 - j then
    // holds group q's byte at significance q, which is memory order for rising columns.
    uint64_t w[8];
    std::memcpy(w, t, sizeof w);
    transposeBytes(w);
    for (uint64_t j = 0; j < n; ++j) {
      const uint64_t row = Clockwise ? b * 8 + j : l.width - 1 - (b * 8 + j);
      const uint64_t v = Clockwise ? __builtin_bswap64(w[7 - j]) : w[7 - j];
      std::memcpy(out + row * l.out_bytes + (Clockwise ? col0 - 7 : col0), &v, 8);
    }
    return;
  }
  for (uint64_t j = 0; j < n; ++j) {
    const uint64_t row = Clockwise ? b * 8 + j : l.width - 1 - (b * 8 + j);
    uint8_t* o = out + row * l.out_bytes;
    const unsigned shift = static_cast<unsigned>(56 - 8 * j);
    for (uint64_t q = 0; q < groups; ++q)
      o[Clockwise ? col0 - q : col0 + q] = static_cast<uint8_t>(t[q] >> shift);
  }
}

// The same where every block fills whole output bytes: up to eight blocks down the strip
// are transposed together and each output row gets their bytes side by side, so that the
// rows are written a cache line at a time rather than a byte at a time. The lines are
// read eight bytes at a time, and blank stretches of 64 x 64 pixels are passed over.
template <bool Clockwise>
void turnStripWholeBytes(const VEK_Rotate1Layout& l, const uint8_t* in, uint64_t first,
                         uint64_t lines, uint8_t* out) {
  for (uint64_t k0 = 0; k0 < lines; k0 += 64) {
    const uint64_t groups = lines - k0 < 64 ? (lines - k0) / 8 : 8;
    // Output byte column of group q: descending clockwise, ascending otherwise.
    const uint64_t col0 = Clockwise ? (l.height - first - k0) / 8 - 1 : (first + k0) / 8;
    const uint8_t* strip = in + k0 * l.in_bytes;
    uint64_t b = 0;
    for (; b + 8 <= l.in_bytes; b += 8) {
      uint64_t w[8][8], any = 0;  // [group][byte r of its blocks]
      for (uint64_t q = 0; q < groups; ++q) {
        for (unsigned r = 0; r < 8; ++r) {
          std::memcpy(&w[q][r], strip + (8 * q + (Clockwise ? 7 - r : r)) * l.in_bytes + b, 8);
          any |= w[q][r];
        }
      }
      if (any == 0) continue;
      for (uint64_t q = 0; q < groups; ++q) transposeBytes(w[q]);
      for (unsigned i = 0; i < 8; ++i) {
        // Memory byte i of the loaded lines, now one word with line r at significance r.
        const unsigned at = std::endian::native == std::endian::little ? i : 7 - i;
        uint64_t t[8];
        for (uint64_t q = 0; q < groups; ++q) t[q] = transpose8x8(__builtin_bswap64(w[q][at]));
        writeBlocks<Clockwise>(l, b + i, t, groups, col0, out);
      }
    }
    for (; b < l.in_bytes; ++b) {
      uint64_t t[8], any = 0;
      for (uint64_t q = 0; q < groups; ++q) {
        t[q] = transpose8x8(loadFullBlock<Clockwise>(strip + 8 * q * l.in_bytes + b, l.in_bytes));
        any |= t[q];
      }
      if (any != 0) writeBlocks<Clockwise>(l, b, t, groups, col0, out);
    }
  }
}

void turnStrip(const VEK_Rotate1Layout& l, const uint8_t* in, uint64_t first, uint64_t lines,
               uint8_t* out, bool clockwise) {
  if (lines % 8 != 0 || (clockwise && (l.height - first - lines) % 8 != 0)) {
    turnStripAnyColumn(l, in, first, lines, out, clockwise);
  } else if (clockwise) {
    turnStripWholeBytes<true>(l, in, first, lines, out);
  } else {
    turnStripWholeBytes<false>(l, in, first, lines, out);
  }
}

}  // namespace

void Rotate90Block1_90::rotate(const unsigned char* in, uint64_t first, uint64_t lines, uint64_t,
                               uint64_t, unsigned char* out) {
  turnStrip(m_l, in, first, lines, out, true);
  m_clear = false;
}

void Rotate90Block1_270::rotate(const unsigned char* in, uint64_t first, uint64_t lines, uint64_t,
                                uint64_t, unsigned char* out) {
  turnStrip(m_l, in, first, lines, out, false);
  m_clear = false;
}

Rotate90Block1_180::Rotate90Block1_180(const VEK_Rotate1Layout& l) : m_l(l) {
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = 0;
    for (unsigned b = 0; b < 8; ++b) r |= ((i >> b) & 1u) << (7 - b);
    m_table[i] = static_cast<uint8_t>(r);
  }
}

void Rotate90Block1_180::rotate(const unsigned char* in, uint64_t first, uint64_t lines, uint64_t,
                                uint64_t, unsigned char* out) {
  const uint64_t n = m_l.in_bytes;
  const unsigned pad = static_cast<unsigned>(n * 8 - m_l.width);
  const uint8_t last_mask = static_cast<uint8_t>(0xFF << pad);
  for (uint64_t k = 0; k < lines; ++k) {
    const uint8_t* line = in + k * n;
    uint8_t* q = out + (m_l.height - 1 - (first + k)) * m_l.out_bytes;
    // Reversed byte j is input byte n - 1 - j bit-reversed; the pad bits, now in front,
    // are shifted out to the left.
    auto reversed = [&](uint64_t j) -> unsigned {
      uint8_t b = line[n - 1 - j];
      if (j == 0) b &= last_mask;
      return m_table[b];
    };
    if (pad == 0) {
      for (uint64_t j = 0; j < n; ++j) q[j] = static_cast<uint8_t>(reversed(j));
      continue;
    }
    for (uint64_t j = 0; j + 1 < n; ++j) {
      q[j] = static_cast<uint8_t>((reversed(j) << pad) | (reversed(j + 1) >> (8 - pad)));
    }
    q[n - 1] = static_cast<uint8_t>(reversed(n - 1) << pad);
  }
  m_clear = false;
}

VEK_Rotate90_1Engine::~VEK_Rotate90_1Engine() { dropRotator(m_manager, m_rotator); }

bool VEK_Rotate90_1Engine::finish() {
  dropRotator(m_manager, m_rotator);
  return VEK_ProcessEngine::finish();
}

bool VEK_Rotate90_1Engine::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                    VEK_DstBuffer* dst, int64_t angle, uint64_t block) {
  if (!check_interface("VEK_Rotate90_1Engine::initiate()", "vek_rotate90_1engine", 60)) {
    return false;
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  if (header->bits_per_sample != 1 || header->channels != 1 ||
      header->data_type() != VEK_DataType_u_integer::instance() || !header->is_raw()) {
    m_manager->report(kStatusUnsupported, "VEK_Rotate90_1Engine::initiate()",
                      "vek_rotate90_1engine", 67);
    return false;
  }
  m_angle = vek_normal_angle(angle);
  if (block == 0 || (block % 8 != 0 && block != header->height) || m_angle % 90 != 0) {
    m_manager->report(kStatusArgument, "VEK_Rotate90_1Engine::initiate()", "vek_rotate90_1engine",
                      73);
    return false;
  }
  m_width = header->width;
  m_height = header->height;
  m_strip = block;
  m_in_bytes = header->line_bytes();
  swapSize(m_header, m_angle);
  m_out_bytes = m_header.line_bytes();
  VEK_Rotate1Layout layout{m_width, m_height, m_in_bytes, m_out_bytes};
  if (m_angle == 90) m_rotator = makeRotator<Rotate90Block1_90>(m_manager, layout);
  if (m_angle == 180) m_rotator = makeRotator<Rotate90Block1_180>(m_manager, layout);
  if (m_angle == 270) m_rotator = makeRotator<Rotate90Block1_270>(m_manager, layout);
  if (m_rotator == nullptr) return false;
  return src->block_bytes(m_strip * m_in_bytes) && dst->block_bytes(m_header.height * m_out_bytes);
}

bool VEK_Rotate90_1Engine::execute() {
  if (m_done) return false;
  m_done = true;
  uint8_t* plane = m_dst->get();
  if (plane == nullptr) return false;
  const uint64_t plane_bytes = m_header.height * m_out_bytes;
  // A half turn writes every byte; the quarter turns OR blocks into a cleared plane.
  if (m_angle != 180) std::memset(plane, 0, plane_bytes);
  bool ok = true;
  for (uint64_t y = 0; ok && y < m_height; y += m_strip) {
    const uint64_t lines = m_height - y < m_strip ? m_height - y : m_strip;
    uint64_t got = 0;
    const uint8_t* strip = m_src->get_block(&got);
    if (strip == nullptr) {
      ok = false;
      break;
    }
    if (got == lines * m_in_bytes) {
      m_rotator->rotate(strip, y, lines, m_width, m_in_bytes, plane);
    } else {
      ok = false;
    }
    ok = m_src->release() && ok;
  }
  bool written = m_dst->release(ok ? plane_bytes : 0);
  return ok && written;
}

template <class T>
VEK_Rotate90_8xNEngine<T>::~VEK_Rotate90_8xNEngine() {
  dropRotator(m_manager, m_rotator);
  if (m_tile_buffer != nullptr) m_manager->free(m_tile_buffer);
  m_tile_buffer = nullptr;
}

template <class T>
bool VEK_Rotate90_8xNEngine<T>::finish() {
  if (m_tile_buffer != nullptr) m_manager->free(m_tile_buffer);
  m_tile_buffer = nullptr;
  dropRotator(m_manager, m_rotator);
  return VEK_ProcessEngine::finish();
}

template <class T>
bool VEK_Rotate90_8xNEngine<T>::initiate(const VEK_Header* header, VEK_SrcBuffer* src,
                                         VEK_DstBuffer* dst, int64_t angle, uint64_t block) {
  if (!check_interface("VEK_Rotate90_8xNEngine::initiate()", "vek_rotate90_8xnengine_templ", 80)) {
    return false;
  }
  if (!VEK_ProcessEngine::initiate(header, src, dst)) return false;
  const VEK_DataType* t = header->data_type();
  if (!header->is_raw() ||
      (t != VEK_DataType_u_integer::instance() && t != VEK_DataType_s_integer::instance()) ||
      header->bits_per_sample != sizeof(T) * 8) {
    m_manager->report(kStatusUnsupported, "VEK_Rotate90_8xNEngine::initiate()",
                      "vek_rotate90_8xnengine_templ", 88);
    return false;
  }
  m_angle = vek_normal_angle(angle);
  if (block < 2 || block % 8 != 0 || m_angle % 90 != 0) {
    m_manager->report(kStatusArgument, "VEK_Rotate90_8xNEngine::initiate()",
                      "vek_rotate90_8xnengine_templ", 94);
    return false;
  }
  m_width = header->width;
  m_height = header->height;
  m_channels = header->channels;
  m_tile = block;
  m_in_samples = m_width * m_channels;
  swapSize(m_header, m_angle);
  m_out_samples = m_header.width * m_channels;
  // A half turn takes the input plane as one block, read in place where the source keeps
  // its memory, and writes one line a time; a quarter turn takes strips of tile lines and
  // fills the whole output plane.
  uint64_t src_block = header->plane_bytes(), dst_block = m_header.line_bytes();
  if (m_angle != 180) {
    if (m_angle == 90) m_rotator = makeRotator<Rotate90Block8xN90<T>>(m_manager, m_channels);
    if (m_angle == 270) m_rotator = makeRotator<Rotate90Block8xN270<T>>(m_manager, m_channels);
    if (m_rotator == nullptr) return false;
    m_tile_buffer = static_cast<T*>(m_manager->allocate(block * block * m_channels * sizeof(T)));
    if (m_tile_buffer == nullptr) return false;
    src_block = header->line_bytes() * block;
    dst_block = m_header.plane_bytes();
  }
  return src->block_bytes(src_block) && dst->block_bytes(dst_block);
}

namespace {

// Eight bytes in reverse order, or four 2-byte units in reverse order.
inline uint64_t reverseBytes(uint64_t x) { return __builtin_bswap64(x); }
inline uint64_t reverseUnits16(uint64_t x) {
  x = __builtin_bswap64(x);
  return ((x & 0x00FF00FF00FF00FFull) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFull);
}

#if defined(__x86_64__) || defined(__i386__)
// Output pixels 1 .. of a line of 3-byte pixels, five with one byte shuffle: sixteen input
// bytes from one before the five pixels, reordered, of which the last is overwritten by
// the next pixel. Every read and write stays inside the line. \returns the next pixel.
__attribute__((target("ssse3"))) uint64_t reverseTriples(const uint8_t* p, uint8_t* q,
                                                         uint64_t width) {
  const __m128i order = _mm_setr_epi8(13, 14, 15, 10, 11, 12, 7, 8, 9, 4, 5, 6, 1, 2, 3, 0);
  uint64_t x = 1;
  for (; x + 6 <= width; x += 5) {
    const uint8_t* s = p + (width - x - 5) * 3 - 1;
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q + x * 3), _mm_shuffle_epi8(v, order));
  }
  return x;
}

bool haveSsse3() {
  static const bool have = __builtin_cpu_supports("ssse3");
  return have;
}
#endif

// Output pixel x of the line is input pixel width - 1 - x. Pixels of one byte or one 2-byte
// sample go eight bytes at a time; 3- and 6-byte pixels as 4- and 8-byte copies in rising
// output order, the spare bytes overwritten by the next pixel; other pixels sample by
// sample with a constant step; 3-byte pixels go five at a time where the processor shuffles
// bytes.
template <class T, uint16_t C>
void reversePixels(const T* in, T* out, uint64_t width, uint16_t channels) {
  constexpr uint64_t kPixelBytes = sizeof(T) * C;
  uint64_t x = 0;
  if constexpr (kPixelBytes == 1 || (kPixelBytes == 2 && C == 1)) {
    const auto* p = reinterpret_cast<const uint8_t*>(in);
    auto* q = reinterpret_cast<uint8_t*>(out);
    constexpr uint64_t kPer = 8 / kPixelBytes;
    for (; x + kPer <= width; x += kPer) {
      uint64_t v;
      std::memcpy(&v, p + (width - x - kPer) * kPixelBytes, 8);
      v = kPixelBytes == 1 ? reverseBytes(v) : reverseUnits16(v);
      std::memcpy(q + x * kPixelBytes, &v, 8);
    }
  } else if constexpr (kPixelBytes == 3 || kPixelBytes == 6) {
    // The first output pixel reads the line's last one, which has no spare bytes behind it.
    constexpr uint64_t kCopy = kPixelBytes == 3 ? 4 : 8;
    const auto* p = reinterpret_cast<const uint8_t*>(in);
    auto* q = reinterpret_cast<uint8_t*>(out);
    if (width >= 3) {
      std::memcpy(q, p + (width - 1) * kPixelBytes, kPixelBytes);
      x = 1;
#if defined(__x86_64__) || defined(__i386__)
      if constexpr (kPixelBytes == 3) {
        if (haveSsse3()) x = reverseTriples(p, q, width);
      }
#endif
      for (; x + 1 < width; ++x)
        std::memcpy(q + x * kPixelBytes, p + (width - 1 - x) * kPixelBytes, kCopy);
    }
  }
  const uint64_t n = C == 0 ? channels : C;
  for (; x < width; ++x) vek_copy_pixel<T, C>(in + (width - 1 - x) * n, out + x * n, channels);
}

}  // namespace

template <class T>
bool VEK_Rotate90_8xNEngine<T>::turn_half_lines(bool run) {
  if (m_line >= m_height) return false;
  if (m_line == 0) {
    uint64_t got = 0;
    m_plane = reinterpret_cast<const T*>(m_src->get_block(&got));
    if (m_plane == nullptr) return false;
    if (got != m_in_samples * m_height * sizeof(T)) {
      m_src->release();
      m_plane = nullptr;
      return false;
    }
  }
  const uint64_t line_bytes = m_header.line_bytes();
  uint64_t room = line_bytes;
  uint8_t* out = run ? m_dst->get_run(&room) : m_dst->get();
  if (out == nullptr) return false;
  // Output line y is input line H - 1 - y, its pixels from the right.
  const uint64_t lines = std::min(room / line_bytes, m_height - m_line);
  vek_with_channels(m_channels, [&](auto c) {
    for (uint64_t i = 0; i < lines; ++i) {
      const T* in = m_plane + (m_height - 1 - (m_line + i)) * m_in_samples;
      reversePixels<T, decltype(c)::value>(in, reinterpret_cast<T*>(out + i * line_bytes), m_width,
                                           m_channels);
    }
  });
  m_line += lines;
  bool ok = m_dst->release(lines * line_bytes);
  if (m_line == m_height) {
    ok = m_src->release() && ok;
    m_plane = nullptr;
  }
  return ok;
}

template <class T>
bool VEK_Rotate90_8xNEngine<T>::turn_quarter(T* plane) {
  const uint64_t pixel = m_channels * sizeof(T);
  for (uint64_t y = 0; y < m_height; y += m_tile) {
    const uint64_t lines = m_height - y < m_tile ? m_height - y : m_tile;
    uint64_t got = 0;
    const T* strip = reinterpret_cast<const T*>(m_src->get_block(&got));
    if (strip == nullptr) return false;
    bool complete = got == lines * m_in_samples * sizeof(T);
    for (uint64_t x = 0; complete && x < m_width; x += m_tile) {
      const uint64_t columns = m_width - x < m_tile ? m_width - x : m_tile;
      m_rotator->rotate(strip + x * m_channels, y, lines, columns, m_in_samples, m_tile_buffer);
      // The tile is `columns` output rows of `lines` pixels each.
      uint64_t row0 = m_angle == 90 ? x : m_width - x - columns;
      uint64_t col0 = m_angle == 90 ? m_height - y - lines : y;
      for (uint64_t i = 0; i < columns; ++i) {
        std::memcpy(plane + (row0 + i) * m_out_samples + col0 * m_channels,
                    m_tile_buffer + i * lines * m_channels, lines * pixel);
      }
    }
    if (!m_src->release() || !complete) return false;
  }
  return true;
}

template <class T>
bool VEK_Rotate90_8xNEngine<T>::execute() {
  if (m_angle == 180) return turn_half_lines(true);
  if (m_done) return false;
  m_done = true;
  T* plane = reinterpret_cast<T*>(m_dst->get());
  if (plane == nullptr) return false;
  bool ok = turn_quarter(plane);
  bool written = m_dst->release(ok ? m_header.plane_bytes() : 0);
  return ok && written;
}

template <class T>
bool VEK_Rotate90_8xNEngine<T>::skip() {
  return m_angle == 180 ? turn_half_lines(false) : execute();
}

template class VEK_Rotate90_8xNEngine<unsigned char>;
template class VEK_Rotate90_8xNEngine<unsigned short int>;

VEK_Engine* VEK_Rotate90::engine(VEK_Engine* upstream, int64_t angle) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Rotate90::engine()", "vek_rotate90", 50);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  if (h->bits_per_sample != 1) return VEK_Rotate90_8xN(m_manager).engine(upstream, angle, 200);
  if (h->is_raw()) return VEK_Rotate90_1(m_manager).engine(upstream, angle, 64);
  if (h->encode_type() == VEK_EncodeType_qv_rle::instance()) {
    return VEK_Rotate90QVRLE(m_manager).engine(upstream, angle);
  }
  m_manager->report(kStatusUnsupported, "VEK_Rotate90::engine()", "vek_rotate90", 61);
  return nullptr;
}

VEK_Engine* VEK_Rotate90_1::engine(VEK_Engine* upstream, int64_t angle, uint64_t block) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Rotate90_1::engine()", "vek_rotate90_1", 50);
    return nullptr;
  }
  if (angle % 360 == 0) return upstream;
  return make_engine<VEK_Rotate90_1Engine>(upstream, angle, block);
}

VEK_Engine* VEK_Rotate90_8xN::engine(VEK_Engine* upstream, int64_t angle, uint64_t block) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    m_manager->report(kStatusArgument, "VEK_Rotate90_8xN::engine()", "vek_rotate90_8xn", 50);
    return nullptr;
  }
  if (angle % 360 == 0) return upstream;
  uint16_t bits = upstream->header()->bits_per_sample;
  if (bits == 8) return make_engine<VEK_Rotate90_8xNEngine<unsigned char>>(upstream, angle, block);
  if (bits == 16) {
    return make_engine<VEK_Rotate90_8xNEngine<unsigned short int>>(upstream, angle, block);
  }
  m_manager->report(kStatusUnsupported, "VEK_Rotate90_8xN::engine()", "vek_rotate90_8xn", 58);
  return nullptr;
}

}  // namespace vek
