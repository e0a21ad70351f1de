// scanext/src/mash/mashdecoder.cpp - the "mash" line decoder: input window, bit reader,
// move-to-front lists, residual tables and the block modes
#include "scanext/mashdecoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace scanip_mash {

namespace mash_detail {

// Decodes an image line by line from prefix codes, in blocks of 32 pixels. open reads the header,
// allocates the state with its input window and the line above, and fills the window. decode_line
// then passes the blocks from left to right to decodeBlock, which copies from the line above,
// takes raw bytes or has predicted add residuals to a prediction. The bit position, the
// move-to-front lists and a pending copy run carry over between blocks and lines, so lines have to
// be decoded in order. The lookup tables are built at compile time.
constexpr uint64_t kMaxPlane = 0x7FFFFFFF;

/// One entry of the residual table: the codes complete within the next 9 bits.
struct RicePair {
  uint8_t count;  // 0, 1 or 2
  // The residuals are already unmapped. The lengths of both codes add up to at most 9, so one
  // peek(9) covers an entry.
  uint8_t first, first_bits, second, second_bits;
};
static_assert(sizeof(RicePair) == 5);

// Takes the sign from the low bit, modulo 256: 4 gives 2, 3 gives -2 stored as 254, and 256 is
// first cut to 0.
constexpr uint8_t Unmap(uint32_t m) {
  m &= 0xFF;
  return static_cast<uint8_t>((m & 1) ? 0u - ((m + 1) / 2) : m / 2);
}

/// Decodes one Rice code of parameter \p k from the top \p avail bits of \p bits (9 wide).
/// \returns its length, or 0 when the code does not end within them.
constexpr uint32_t RiceInBits(uint32_t bits, uint32_t avail, uint32_t k, uint8_t* residual) {
  uint32_t q = 0;
  while (q < avail && ((bits >> (8 - q)) & 1) == 0) ++q;
  if (q >= 7 || q >= avail) return 0;  // escapes take 16 bits
  const uint32_t length = q + 1 + k;
  if (length > avail) return 0;
  // The k low bits follow the stop bit. With k = 2 and bits 001100000, q is 2, length 5 and r 2,
  // so the mapped value is 10 and the residual 5.
  const uint32_t r = k == 0 ? 0 : (bits >> (9 - length)) & ((1u << k) - 1);
  *residual = Unmap((q << k) + r);
  return length;
}

constexpr std::array<RicePair, 7 * 512> MakeRiceTable() {
  std::array<RicePair, 7 * 512> table{};
  for (uint32_t k = 0; k < 7; ++k) {
    for (uint32_t w = 0; w < 512; ++w) {
      RicePair e{};
      const uint32_t first = RiceInBits(w, 9, k, &e.first);
      if (first != 0) {
        e.count = 1;
        e.first_bits = static_cast<uint8_t>(first);
        // The shift brings in zeros at the bottom, so only 9 - first bits are real; without that
        // limit the zeros could pass for the end of a code.
        const uint32_t second = RiceInBits((w << first) & 0x1FF, 9 - first, k, &e.second);
        if (second != 0) {
          e.count = 2;
          e.second_bits = static_cast<uint8_t>(second);
        }
      }
      table[k * 512 + w] = e;
    }
  }
  return table;
}
constexpr std::array<RicePair, 7 * 512> kRiceTable = MakeRiceTable();

/// Positions of the fixed layouts 4 to 9.
struct FixedLayout {
  uint8_t count;
  uint8_t at[32];
};
// Layout 4 takes the even positions, 5 the odd ones, 6, 7 and 8 every third from 0, 1 and 2, and 9
// all 32.
constexpr std::array<FixedLayout, 6> MakeFixedLayouts() {
  std::array<FixedLayout, 6> layouts{};
  const uint32_t first[6] = {0, 1, 0, 1, 2, 0};
  const uint32_t step[6] = {2, 2, 3, 3, 3, 1};
  for (uint32_t i = 0; i < 6; ++i) {
    uint8_t n = 0;
    for (uint32_t p = first[i]; p < 32; p += step[i]) layouts[i].at[n++] = static_cast<uint8_t>(p);
    layouts[i].count = n;
  }
  return layouts;
}
constexpr std::array<FixedLayout, 6> kFixedLayouts = MakeFixedLayouts();

/// Layout-2 triple codes by their next 4 bits: the marks (bit 0 first position) and length.
struct TripleCode {
  uint8_t marks, bits;
};
// A short code fills every index it is a prefix of: 1 means no marks and takes eight entries, 011
// marks the third position alone and takes two.
constexpr TripleCode kTripleCodes[16] = {
    {7, 4}, {3, 4}, {5, 4}, {1, 4}, {6, 4}, {2, 4}, {4, 3}, {4, 3},
    {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1},
};

/// Prefix codes of list positions, looked up by the next 5 bits.
struct ListCode {
  uint8_t position, bits;
};
struct ListCodes {
  ListCode by_bits[32];
};
/// \p codes: the code of each position as '0' and '1', front first.
template <size_t N>
constexpr ListCodes MakeListCodes(const char* const (&codes)[N]) {
  ListCodes t{};
  for (size_t p = 0; p < N; ++p) {
    uint32_t value = 0, bits = 0;
    for (const char* c = codes[p]; *c != 0; ++c) value = value << 1 | (*c == '1'), ++bits;
    // Puts the code at the top of the 5-bit window and covers all values of the bits below: 0011
    // gives first 6 and count 2, so entries 6 and 7.
    const uint32_t first = value << (5 - bits), count = 1u << (5 - bits);
    for (uint32_t w = first; w < first + count; ++w)
      t.by_bits[w] = {static_cast<uint8_t>(p), static_cast<uint8_t>(bits)};
  }
  return t;
}
// Each of the three code sets is complete, so all 32 entries of its table are filled. A gap would
// leave an entry of length 0, which consumes nothing.
constexpr const char* kModeCodeText[6] = {"1", "01", "0011", "0010", "0001", "0000"};
constexpr const char* kLayoutCodeText[10] = {"1",     "01",    "00111", "00110", "00101",
                                             "00100", "00011", "00010", "00001", "00000"};
constexpr const char* kRiceCodeText[7] = {"1", "01", "001", "00011", "00010", "00001", "00000"};
constexpr ListCodes kModeCodes = MakeListCodes(kModeCodeText);
constexpr ListCodes kLayoutCodes = MakeListCodes(kLayoutCodeText);
constexpr ListCodes kRiceCodes = MakeListCodes(kRiceCodeText);

}  // namespace mash_detail

struct MashDecoderState {
  MashRead read = nullptr;
  void* context = nullptr;
  bool ended = false;

  // Input window: buffer[0, limit) holds delivered bytes from stream offset base on; what
  // the callback did not deliver reads as 0 without being stored.
  uint8_t* buffer = nullptr;
  size_t capacity = 0;
  size_t limit = 0;
  size_t pos = 0;
  uint64_t base = 0;
  uint64_t delivered = 0;

  // Bit reader: the next bits from the top of acc, nbits of them valid.
  uint64_t acc = 0;
  uint32_t nbits = 0;

  // Each list starts as 0, 1, 2 and so on, and moves only reorder it, so a value is never lost or
  // doubled. Each channel has its own Rice list.
  uint8_t mode_list[6];
  uint8_t layout_list[10];
  uint8_t rice_list[4][7];
  // Blocks still to be copied from the line above; it is kept between calls of decode_line, so a
  // run may cross the end of a line.
  uint32_t repeat = 0;
  bool transform_invalid = false;

  uint8_t* previous = nullptr;
  alignas(16) uint8_t residual[4][32];

  // Slides the unread bytes to the front and fills the rest with one read. base grows by what was
  // dropped, so base + pos stays the same stream offset. A read shorter than asked for is taken as
  // the end, and the callback is not called again.
  void topUp() {
    if (ended) return;
    if (pos < limit) {
      std::memmove(buffer, buffer + pos, limit - pos);
      limit -= pos;
    } else {
      limit = 0;
    }
    base += pos;
    pos = 0;
    const size_t wanted = capacity - limit;
    if (wanted == 0) return;
    size_t got = read(buffer + limit, wanted, context);
    // Keeps limit within capacity whatever count the callback returns.
    if (got > wanted) got = wanted;
    limit += got;
    delivered += got;
    if (got < wanted) ended = true;
  }

  void refill() {
    if (pos + 8 > limit && !ended) topUp();
    if (pos + 8 <= limit) {
      uint64_t v = 0;
      for (int i = 0; i < 8; ++i) v = (v << 8) | buffer[pos + static_cast<size_t>(i)];
      // Bits beyond the counted bytes land in acc too, but they are the true next bits, and the
      // next refill ORs the same values over them. With nbits at 5, 7 bytes are counted and nbits
      // becomes 61.
      acc |= v >> nbits;
      const uint32_t bytes = (63 - nbits) >> 3;
      pos += bytes;
      nbits += bytes * 8;
      return;
    }
    // Reached only once the stream has ended. pos goes on counting through the zero bytes past
    // limit, which is what lets withinInput notice the overrun.
    while (nbits <= 56) {
      const uint64_t byte = pos < limit ? buffer[pos] : 0;
      ++pos;
      acc |= byte << (56 - nbits);
      nbits += 8;
    }
  }
  void ensure(uint32_t n) {
    if (nbits < n) refill();
  }
  // n must be 1 to 32; 0 would shift by the full 64 bits, which is undefined, so get returns early
  // for it.
  uint32_t peek(uint32_t n) const { return static_cast<uint32_t>(acc >> (64 - n)); }
  void skip(uint32_t n) {
    acc <<= n;
    nbits -= n;
  }
  uint32_t get(uint32_t n) {
    if (n == 0) return 0;
    ensure(n);
    const uint32_t v = peek(n);
    skip(n);
    return v;
  }
  /// True when the codes read so far lie within the delivered bytes.
  bool withinInput() const {
    // Bits still in acc are loaded but unused, so they are subtracted. With 10 bytes delivered, 12
    // counted and nbits at 20, 76 of 80 bits are used; at nbits 8 it is 88 and the check fails.
    const uint64_t consumed = (base + pos) * 8 - nbits;
    return consumed <= delivered * 8;
  }

  /// Moves the entry holding \p value to the front. \returns false when it is missing.
  template <size_t N>
  static bool moveToFront(uint8_t (&list)[N], uint8_t value) {
    size_t i = 0;
    while (i < N && list[i] != value) ++i;
    if (i == N) return false;
    for (; i > 0; --i) list[i] = list[i - 1];
    list[0] = value;
    return true;
  }

  /// Reads a list position by the list's prefix codes (\p codes: position and length by
  /// the next 5 bits) and takes its value; \p moved names the entry brought to the front.
  template <size_t N, class Moved>
  int decodeList(uint8_t (&list)[N], const mash_detail::ListCodes& codes, Moved moved, int missing,
                 uint32_t* value) {
    ensure(5);
    const mash_detail::ListCode code = codes.by_bits[peek(5)];
    skip(code.bits);
    *value = list[code.position];
    // The value is taken before the list changes. From the initial mode list, code 0011 picks
    // position 2, value 2, and leaves 2, 0, 1, 3, 4, 5.
    return moveToFront(list, moved(static_cast<uint8_t>(*value))) ? kMashOk : missing;
  }

  int decodeMode(uint32_t* mode) {
    return decodeList(
        mode_list, mash_detail::kModeCodes, [](uint8_t v) { return v; }, kMashModeMissing, mode);
  }
  // A step of 3 does not divide 32, so an unbroken pattern changes phase in each block: layout 6
  // ends at position 30, and the next mark, 33, is position 1 of the next block, where layout 7
  // starts. Bringing 7 to the front lets the 1-bit code continue the pattern.
  int decodeLayout(uint32_t* layout) {
    // 6, 7 and 8 bring the next of the three to the front.
    auto moved = [](uint8_t v) -> uint8_t { return v == 6 ? 7 : v == 7 ? 8 : v == 8 ? 6 : v; };
    return decodeList(layout_list, mash_detail::kLayoutCodes, moved, kMashLayoutMissing, layout);
  }
  int decodeRice(uint32_t channel, uint32_t* k) {
    return decodeList(
        rice_list[channel], mash_detail::kRiceCodes, [](uint8_t v) { return v; }, kMashRiceMissing,
        k);
  }

  // Code 1 means one block, 00 and 4 bits mean 2 to 17, and 01 and 6 bits mean 18 to 81. The
  // longest form is the 8 bits ensured here.
  uint32_t repeatCount() {
    ensure(8);
    if (peek(1)) {
      skip(1);
      return 1;
    }
    if (peek(2) == 0) {
      skip(2);
      return get(4) + 2;
    }
    skip(2);
    return get(6) + 18;
  }

  uint8_t riceSlow(uint32_t k) {
    // ensure(32) was done by the caller: an escape takes 16 bits, a long code at most 13.
    if (peek(7) == 0) {
      skip(8);  // seven zeros and a bit that is not examined
      // Adding 1 lets a byte reach every residual: 0 becomes 1 and thus -1, while 255 becomes 256,
      // which Unmap cuts to 0.
      return mash_detail::Unmap(get(8) + 1);
    }
    const uint32_t q = static_cast<uint32_t>(std::countl_zero(acc));
    skip(q + 1);
    return mash_detail::Unmap((q << k) + get(k));
  }

  /// Residuals of parameter \p k into \p out at the \p count positions \p at.
  void residuals(uint32_t k, const uint8_t* at, uint32_t count, uint8_t* out) {
    const mash_detail::RicePair* table = mash_detail::kRiceTable.data() + k * 512;
    uint32_t i = 0;
    while (i < count) {
      ensure(32);
      const mash_detail::RicePair& e = table[peek(9)];
      // At the last position, a second code found in the entry belongs to whatever comes next in
      // the stream, so only the first is consumed.
      if (e.count == 2 && i + 1 < count) {
        out[at[i]] = e.first;
        out[at[i + 1]] = e.second;
        skip(static_cast<uint32_t>(e.first_bits) + e.second_bits);
        i += 2;
      } else if (e.count != 0) {
        out[at[i++]] = e.first;
        skip(e.first_bits);
      } else {
        out[at[i++]] = riceSlow(k);
      }
    }
  }

  // Reads the marked positions, then a Rice parameter and residuals for each channel, undoes the
  // channel transform and adds the prediction. The codes span 32 positions even if n is smaller;
  // the surplus is read to keep the stream in step, and only n pixels are written.
  int predicted(uint32_t mode, uint32_t n, uint32_t c, uint8_t transform, const uint8_t* up,
                uint8_t* out, bool first_block) {
    uint32_t layout = 0;
    if (int rc = decodeLayout(&layout)) return rc;
    // Unmarked positions keep residual 0. Layout 3 marks none and has no Rice parameters in the
    // stream.
    std::memset(residual, 0, sizeof residual);
    if (layout != 3) {
      uint8_t marked[32];
      const uint8_t* at = marked;
      uint32_t count = 0;
      if (layout == 0) {
        ensure(32);
        const uint32_t bits = peek(32);
        skip(32);
        for (uint32_t p = 0; p < 32; ++p)
          if (bits & (0x80000000u >> p)) marked[count++] = static_cast<uint8_t>(p);
      } else if (layout == 1) {
        // One code for each pair of positions: 1 marks neither, 01 the second, 001 the first and
        // 000 both.
        for (uint32_t j = 0; j < 16; ++j) {
          ensure(3);
          const uint32_t b = peek(3);
          const uint8_t p = static_cast<uint8_t>(2 * j);
          if (b & 4) {
            skip(1);
          } else if (b & 2) {
            skip(2);
            marked[count++] = static_cast<uint8_t>(p + 1);
          } else if (b & 1) {
            skip(3);
            marked[count++] = p;
          } else {
            skip(3);
            marked[count++] = p;
            marked[count++] = static_cast<uint8_t>(p + 1);
          }
        }
      } else if (layout == 2) {
        for (uint32_t j = 0; j < 11; ++j) {
          ensure(4);
          const mash_detail::TripleCode t = mash_detail::kTripleCodes[peek(4)];
          skip(t.bits);
          const uint8_t p = static_cast<uint8_t>(3 * j);
          if (t.marks & 1) marked[count++] = p;
          if (t.marks & 2) marked[count++] = static_cast<uint8_t>(p + 1);
          if (t.marks & 4) {
            // Eleven triples span 33 positions; the last starts at 30, so its third mark would be
            // position 32, past the end of the block.
            if (p + 2 >= 32) return kMashLayoutOutside;
            marked[count++] = static_cast<uint8_t>(p + 2);
          }
        }
      } else {
        const mash_detail::FixedLayout& f = mash_detail::kFixedLayouts[layout - 4];
        at = f.at;
        count = f.count;
      }
      for (uint32_t ch = 0; ch < c; ++ch) {
        uint32_t k = 0;
        if (int rc = decodeRice(ch, &k)) return rc;
        residuals(k, at, count, residual[ch]);
      }
    }
    if (c > 1 && (transform & 0x0F) != 0) {
      if (transform_invalid) return kMashBadBaseChannel;
      const uint32_t base_channel = transform >> 4;
      for (uint32_t ch = 0; ch < c; ++ch) {
        // The high four bits name the base channel, the low four the channels that add its
        // residuals, channel 0 at bit 3. 0x1A adds channel 1 to channels 0 and 2. Skipping the
        // base keeps it unchanged for the others.
        if (ch == base_channel || ((transform >> (3 - ch)) & 1) == 0) continue;
        for (uint32_t p = 0; p < 32; ++p)
          residual[ch][p] = static_cast<uint8_t>(residual[ch][p] + residual[base_channel][p]);
      }
    }
    for (uint32_t ch = 0; ch < c; ++ch) {
      const uint8_t* r = residual[ch];
      // The left neighbours lie in the block before, so out and up have to point into contiguous
      // lines. The first block has none and starts from 0.
      uint32_t left = first_block ? 0 : (out - c)[ch];
      uint32_t upper_left = first_block ? 0 : (up - c)[ch];
      const uint8_t* u = up + ch;
      uint8_t* o = out + ch;
      for (uint32_t x = 0; x < n; ++x, u += c, o += c) {
        const uint32_t above = *u;
        uint32_t v;
        if (mode == 0) {
          // Sums wrap modulo 256: left 10, above 20, upper left 15 and residual 254 (-2) make 269,
          // stored as 13.
          v = left + above - upper_left + r[x];
        } else if (mode == 1) {
          v = ((left + above + 1) >> 1) + r[x];
        } else {
          v = left + r[x];
        }
        *o = static_cast<uint8_t>(v);
        // Carries on from the stored byte, not from v; in mode 1 an unwrapped sum would change the
        // next average.
        left = *o;
        upper_left = above;
      }
    }
    return kMashOk;
  }
};

// Numbers are big-endian. The fields are gathered in h, so the caller's header changes only on
// success.
int ParseMashHeader(const uint8_t* bytes, size_t size, MashHeader* header) {
  if (bytes == nullptr || header == nullptr || size < kMashHeaderBytes) return kMashBadHeader;
  if (std::memcmp(bytes, "mash", 4) != 0) return kMashBadHeader;
  auto be32 = [&](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
  };
  MashHeader h;
  h.width = be32(4);
  h.height = be32(8);
  h.bits_per_pixel = static_cast<uint16_t>((bytes[12] << 8) | bytes[13]);
  h.transform = bytes[14];
  if (h.bits_per_pixel != 8 && h.bits_per_pixel != 16 && h.bits_per_pixel != 24 &&
      h.bits_per_pixel != 32)
    return kMashBadHeader;
  h.channels = h.bits_per_pixel / 8u;
  h.line_bytes = uint64_t{h.width} * h.channels;
  // A width of 70 gives 3 blocks, the last one 6 pixels wide.
  h.blocks = (uint64_t{h.width} + 31) / 32;
  h.last_block = h.width % 32 == 0 ? 32 : h.width % 32;
  if (h.width == 0 || h.height == 0 || h.line_bytes * h.height > mash_detail::kMaxPlane)
    return kMashBadSize;
  *header = h;
  return kMashOk;
}

// Closes any earlier stream first and sets header_ and state_ only when everything has succeeded,
// so decode_line refuses to run after a failed open.
int MashDecoder::open(MashRead read, void* context) {
  close();
  header_ = MashHeader{};
  if (read == nullptr) return kMashBadHeader;
  uint8_t bytes[kMashHeaderBytes];
  const size_t got = read(bytes, sizeof bytes, context);
  if (got < sizeof bytes) return kMashBadHeader;
  MashHeader h;
  if (int rc = ParseMashHeader(bytes, sizeof bytes, &h)) return rc;
  if (h.channels < 1 || h.channels > 4) return kMashBadDepth;

  // A predicted block needs at most 4 bits for the mode, 5 for the layout and 48 for the marks, 57
  // in all, and for each channel 5 bits for the parameter and 32 escapes of 16 bits, 517 in all.
  const int64_t by_codes =
      ((int64_t{h.channels} * 517 + 57) * static_cast<int64_t>(h.blocks) + 7) / 8 + 36;
  // Signed, because this turns negative for lines longer than 14376 bytes; the maximum is then
  // by_codes.
  const int64_t by_line = (1797 - static_cast<int64_t>((h.line_bytes + 7) / 8)) * 8;
  const uint64_t capacity = static_cast<uint64_t>(std::max(by_codes, by_line));
  if (static_cast<size_t>(capacity) != capacity) return kMashNoMemory;

  // Plain C allocation: a failure is a result, never an exception.
  void* memory = std::malloc(sizeof(MashDecoderState));
  if (memory == nullptr) return kMashNoMemory;
  auto* s = new (memory) MashDecoderState;
  s->capacity = static_cast<size_t>(capacity);
  s->buffer = static_cast<uint8_t*>(std::malloc(s->capacity));
  s->previous = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(h.line_bytes), 1));
  // free accepts null, so it does not matter which of the two allocations failed.
  if (s->buffer == nullptr || s->previous == nullptr) {
    std::free(s->buffer);
    std::free(s->previous);
    std::free(memory);
    return kMashNoMemory;
  }
  s->read = read;
  s->context = context;
  for (uint8_t i = 0; i < 6; ++i) s->mode_list[i] = i;
  for (uint8_t i = 0; i < 10; ++i) s->layout_list[i] = i;
  for (auto& list : s->rice_list)
    for (uint8_t i = 0; i < 7; ++i) list[i] = i;
  const uint32_t base_channel = h.transform >> 4;
  // Drops the bits of channels the image lacks; with 3 channels the lowest bit is ignored. A bad
  // base channel does not fail open, only a later predicted block that would use it.
  const uint32_t channel_bits = (h.transform & 0x0F) >> (4 - h.channels);
  s->transform_invalid = base_channel >= h.channels && channel_bits != 0;
  s->topUp();
  header_ = h;
  state_ = s;
  return kMashOk;
}

int MashDecoder::decodeBlock(uint32_t n, uint8_t* out, const uint8_t* up, bool first_block) {
  MashDecoderState* s = state_;
  const uint32_t c = header_.channels;
  // While a run is pending no mode code is read and the mode list stays as it is.
  uint32_t mode = 3;
  if (s->repeat == 0) {
    if (int rc = s->decodeMode(&mode)) return rc;
  }
  if (mode == 5) return kMashBadMode;
  if (mode == 3) {
    // The count includes this block: a run of 5 copies now and leaves 4.
    if (s->repeat == 0) s->repeat = s->repeatCount();
    std::memcpy(out, up, size_t{n} * c);
    --s->repeat;
    return kMashOk;
  }
  if (mode == 4) {
    // Raw data covers just the n pixels present, unlike predicted blocks with their 32 coded
    // positions.
    for (uint32_t i = 0; i < n * c; ++i) out[i] = static_cast<uint8_t>(s->get(8));
    return kMashOk;
  }
  return s->predicted(mode, n, c, header_.transform, up, out, first_block);
}

// On an error the blocks already decoded stay in destination, and the reader and lists have moved
// on, so the line cannot be retried.
int MashDecoder::decode_line(uint8_t* destination) {
  MashDecoderState* s = state_;
  if (s == nullptr || destination == nullptr) return kMashBadHeader;
  s->topUp();
  const uint32_t c = header_.channels;
  for (uint64_t b = 0; b < header_.blocks; ++b) {
    const uint32_t n = b + 1 == header_.blocks ? header_.last_block : 32;
    uint8_t* out = destination + b * 32 * c;
    const uint8_t* up = s->previous + b * 32 * c;
    // A code that ran past the input ends the line as such, whatever it decoded to.
    const int rc = decodeBlock(n, out, up, b == 0);
    if (!s->withinInput()) return kMashEndOfStream;
    if (rc != kMashOk) return rc;
  }
  return kMashOk;
}

// May be called repeatedly. The state is freed without a destructor call, which the assertion
// allows only while its type needs none.
void MashDecoder::close() {
  if (state_ == nullptr) return;
  std::free(state_->buffer);
  std::free(state_->previous);
  static_assert(std::is_trivially_destructible_v<MashDecoderState>);
  std::free(state_);
  state_ = nullptr;
}

// The line above, all zeros after open. decode_line reads it but does not store its result there,
// so the caller has to put each finished line here for the next one to build on.
uint8_t* MashDecoder::previous_line() { return state_ != nullptr ? state_->previous : nullptr; }

}  // namespace scanip_mash
