// vek/src/core/operation/source/vek_oppixelsengine.cpp - two-image engines: the common frame,
// the 1-bit byte-wise merge and the 8xN sample loops, with their instances
#include "core/operation/source/vek_oppixelsengine.h"

#include <algorithm>
#include <cstring>

namespace vek {

// Combines a base and an overlay image, optionally under a mask, producing one output line per
// execute(). The derived initiate() checks the headers, sizes the blocks and turns the offsets
// into a covered span through set_geometry(); it must succeed before a line is run. run_line()
// then brackets its work: begin_line() puts the base line into the destination block, the overlay
// is merged over the span in place if the line is covered, and end_line() commits the block. The
// steps share m_line as their position, and the overlay and mask sources advance only on covered
// lines.
bool VEK_OpPixelsEngine::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                  const VEK_Vector<VEK_SrcBuffer*>& sources, VEK_DstBuffer* dst) {
  const char* kText = "VEK_OpPixelsEngine::initiate()";
  const char* kFile = "vek_oppixelsengine";
  if (!check_interface(kText, kFile, 50)) return false;
  if (!VEK_MultiInputProcessEngine::initiate(headers, sources, dst)) return false;
  const uint64_t n = input_count();
  bool fits = n == 2 || n == 3;
  if (fits) {
    const VEK_Header& b = *header(0);
    const VEK_Header& o = *header(1);
    fits = b.channels == o.channels && b.bits_per_sample == o.bits_per_sample &&
           b.color_type() == o.color_type() && b.data_type() == o.data_type() && b.is_raw() &&
           o.is_raw() && b.palette.empty() && o.palette.empty();
    // header(2) is touched only once the count is known to be 3. The mask is matched against the
    // overlay, not the base, because the two are read together line for line and walked with the
    // same index.
    if (fits && n == 3) {
      const VEK_Header& m = *header(2);
      fits = m.width == o.width && m.height == o.height && m.channels == o.channels &&
             m.bits_per_sample == o.bits_per_sample && m.is_raw() &&
             m.data_type() == VEK_DataType_u_integer::instance();
    }
  }
  if (!fits) {
    m_manager->report(kStatusUnsupported, kText, kFile, 59);
    return false;
  }
  m_line_bytes = header(0)->line_bytes();
  for (uint64_t k = 0; k < n; ++k) {
    // Each source hands out one of its own lines per block, so a narrow overlay has smaller blocks
    // than the base, while the output block always has the base's line size.
    if (!src_buffer(k)->block_bytes(header(k)->line_bytes())) return false;
  }
  return m_dst->block_bytes(m_line_bytes);
}

void VEK_OpPixelsEngine::set_geometry(uint64_t x, uint64_t y) {
  const VEK_Header& b = *header(0);
  const VEK_Header& o = *header(1);
  // An offset at or past the base's edge is not an error: the empty range 1 to 0 makes covers()
  // false for every line, and the base passes through unchanged.
  if (x >= b.width || y >= b.height) {
    // Nothing lies on the base: no line is covered.
    m_first_line = 1;
    m_last_line = 0;
    return;
  }
  const uint64_t c = b.channels;
  m_first_line = y;
  m_last_line = std::min(b.height, y + o.height) - 1;
  // Both ends are inclusive and count samples, not pixels. With 3 channels, x = 2, a base 10 wide
  // and an overlay 20 wide, the span runs from 6 to 3 * min(10, 22) - 1 = 29, so 24 samples are
  // merged and the overlay's right part is clipped.
  m_first = x * c;
  m_last = c * std::min(b.width, x + o.width) - 1;
}

uint8_t* VEK_OpPixelsEngine::begin_line(bool& ok) {
  ok = false;
  if (m_line >= m_header.height) return nullptr;
  uint8_t* out = m_dst->get();
  if (out == nullptr) return nullptr;
  // The base line is read straight into the output block, so samples outside the span need no
  // further work. On failure the block is given back with 0 bytes and m_line still moves on; a
  // missing destination block, by contrast, leaves m_line where it was.
  if (!src_buffer(0)->get(out, nullptr)) {
    m_dst->release(0);
    ++m_line;
    return nullptr;
  }
  ok = true;
  return out;
}

bool VEK_OpPixelsEngine::end_line(bool ok) {
  // Both releases run before their results are combined, so that a failure of one cannot skip the
  // other. The line is committed and m_line advanced even when ok is false; the failure shows only
  // in the return value.
  const bool released = src_buffer(0)->release();
  const bool committed = m_dst->release(m_line_bytes);
  ++m_line;
  return committed && released && ok;
}

// ---- 1 bit ------------------------------------------------------------------------------

template <class OPBin>
bool VEK_OpPixels1Engine<OPBin>::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                          const VEK_Vector<VEK_SrcBuffer*>& sources,
                                          VEK_DstBuffer* dst, uint64_t x, uint64_t y) {
  using P = VEK_PixelOperator;
  const char* kText = "VEK_OpPixels1Engine::initiate()";
  const char* kFile = "vek_oppixels1engine_templ";
  if (!this->check_interface(kText, kFile, 64)) return false;
  if (!VEK_OpPixelsEngine::initiate(headers, sources, dst)) return false;
  const VEK_Header& b = *header(0);
  bool accepted = b.bits_per_sample == 1;
  if constexpr (std::is_same_v<OPBin, P::MultiplyWithNormalization>) {
    accepted = false;
  } else if constexpr (!std::is_same_v<OPBin, P::Overwrite>) {
    accepted = accepted && b.channels == 1;
  }
  if (!accepted) {
    m_manager->report(kStatusUnsupported, kText, kFile, 74);
    return false;
  }
  set_geometry(x, y);
  // The masks select the covered bits of the two edge bytes, highest bit first. A span of bits 3
  // to 12 gives m_bit = 3, bytes 0 and 1, m_m1 = 0xFF >> 3 = 0x1F, end = 5 and m_m2 = 0xF8. An end
  // of 0 means that the last byte is covered whole.
  m_bit = m_first % 8;
  m_first_byte = m_first / 8;
  m_last_byte = m_last / 8;
  m_m1 = static_cast<uint8_t>(0xFF >> m_bit);
  const uint64_t end = (m_last + 1) % 8;
  m_m2 = end == 0 ? 0xFF : static_cast<uint8_t>(~(0xFF >> end));
  // When the span lies in one byte, m_m1 takes both limits and m_m2 becomes its complement, the
  // bits to keep. Bits 2 to 4 give 0x3F & 0xF8 = 0x38 and 0xC7.
  if (m_first_byte == m_last_byte) {
    m_m1 = static_cast<uint8_t>(m_m1 & m_m2);
    m_m2 = static_cast<uint8_t>(~m_m1);
  }
  m_overlay_bytes = header(1)->line_bytes();
  m_overlay_line = static_cast<uint8_t*>(m_manager->allocate(m_overlay_bytes));
  return m_overlay_line != nullptr;
}

template <class OPBin>
bool VEK_OpPixels1MaskedEngine<OPBin>::initiate(const VEK_Vector<const VEK_Header*>& headers,
                                                const VEK_Vector<VEK_SrcBuffer*>& sources,
                                                VEK_DstBuffer* dst, uint64_t x, uint64_t y) {
  if (!this->check_interface("VEK_OpPixels1Engine::initiate()", "vek_oppixels1engine_templ", 137)) {
    return false;
  }
  if (!VEK_OpPixels1Engine<OPBin>::initiate(headers, sources, dst, x, y)) return false;
  // The shared initiate() also accepts two inputs, so the count has to be checked before header(2)
  // is used.
  if (this->input_count() != 3) {
    // A mask engine needs its mask.
    this->m_manager->report(kStatusUnsupported, "VEK_OpPixelsEngine::initiate()",
                            "vek_oppixelsengine", 59);
    return false;
  }
  this->m_mask_line =
      static_cast<uint8_t*>(this->m_manager->allocate(this->header(2)->line_bytes()));
  return this->m_mask_line != nullptr;
}

template <class OPBin>
void VEK_OpPixels1Engine<OPBin>::free_lines() {
  // The members are cleared before the buffers are freed, so finish() followed by the destructor
  // does not free a line twice.
  uint8_t* lines[2] = {m_overlay_line, m_mask_line};
  m_overlay_line = m_mask_line = nullptr;
  for (uint8_t* line : lines)
    if (line != nullptr) m_manager->free(line);
}

template <class OPBin>
bool VEK_OpPixels1Engine<OPBin>::finish() {
  free_lines();
  return VEK_OpPixelsEngine::finish();
}

template <class OPBin>
void VEK_OpPixels1Engine<OPBin>::combine(uint8_t* out, const uint8_t* v, const uint8_t* m) const {
  constexpr bool kOr = std::is_same_v<OPBin, VEK_PixelOperator::Or>;
  uint8_t* o = out + m_first_byte;
  const uint64_t last = m_last_byte - m_first_byte;  // index of the last covered byte in o
  const unsigned b = static_cast<unsigned>(m_bit);
  const uint64_t lo = m_overlay_bytes;
  // Byte j of a line shifted right by b bits; past the line's lo bytes its own part comes
  // from the output (those bits lie outside the covered span).
  auto shifted = [&](const uint8_t* line, uint64_t j, uint8_t beyond) -> uint8_t {
    if (b == 0) return line[j];
    // With b = 3, output byte 1 takes its top 3 bits from the low bits of line[0] and its other 5
    // from the high bits of line[1]. Byte 0 has no predecessor; its zero bits are those that m_m1
    // leaves out.
    const uint8_t high = j == 0 ? 0 : static_cast<uint8_t>(line[j - 1] << (8 - b));
    // The shift can spill into one byte more than the overlay line has. An 8-bit overlay at bit 3
    // covers bits 3 to 10, so byte 1 is needed while lo is 1, and line[1] must not be read.
    const uint8_t low = j < lo ? static_cast<uint8_t>(line[j] >> b) : beyond;
    return static_cast<uint8_t>(high | low);
  };
  auto merge = [&](uint64_t j, uint8_t sel) {
    const uint8_t a = shifted(v, j, static_cast<uint8_t>(o[j] & m_m1));
    // A set mask bit takes the overlay and a clear one keeps the base. The mask is shifted exactly
    // like the overlay so that their bits stay paired; lo bounds both lines, which relies on the
    // mask having the overlay's size.
    if (m != nullptr) sel = static_cast<uint8_t>(sel & shifted(m, j, 0));
    if constexpr (kOr) {
      o[j] = static_cast<uint8_t>(o[j] | (a & sel));
    } else {
      o[j] = static_cast<uint8_t>((o[j] & ~sel) | (a & sel));
    }
  };
  merge(0, m_m1);
  // This return must come before the last merge: for a single byte m_m2 holds the bits to keep,
  // and merging with it would change bits outside the span.
  if (last == 0) return;
  // The whole bytes between the first and the last (all inside the overlay's lo bytes).
  if (m != nullptr) {
    // Inner bytes are covered whole, so the mask alone selects. This loop replaces bits whatever
    // OPBin is, which suits the masked engine's only instance, Overwrite.
    for (uint64_t j = 1; j < last; ++j) {
      const uint8_t a = b == 0 ? v[j] : static_cast<uint8_t>((v[j - 1] << (8 - b)) | (v[j] >> b));
      const uint8_t s = b == 0 ? m[j] : static_cast<uint8_t>((m[j - 1] << (8 - b)) | (m[j] >> b));
      o[j] = static_cast<uint8_t>((o[j] & ~s) | (a & s));
    }
  } else if (b == 0) {
    if constexpr (kOr) {
      for (uint64_t j = 1; j < last; ++j) o[j] = static_cast<uint8_t>(o[j] | v[j]);
    } else {
      // For a span of two bytes, last is 1 and the length is 0, so only the edge merges write.
      std::memcpy(o + 1, v + 1, last - 1);
    }
  } else {
    const unsigned back = 8 - b;
    for (uint64_t j = 1; j < last; ++j) {
      const uint8_t a = static_cast<uint8_t>((v[j - 1] << back) | (v[j] >> b));
      if constexpr (kOr) {
        o[j] = static_cast<uint8_t>(o[j] | a);
      } else {
        o[j] = a;
      }
    }
  }
  merge(last, m_m2);
}

template <class OPBin>
bool VEK_OpPixels1Engine<OPBin>::run_line(bool with_mask) {
  bool ok = false;
  uint8_t* out = begin_line(ok);
  if (out == nullptr) return false;
  if (covers(m_line)) {
    const bool overlay = src_buffer(1)->get(m_overlay_line, nullptr);
    // The mask is read only after the overlay was obtained. The merge needs both, otherwise the
    // line goes out as plain base and the call returns false.
    const bool mask = with_mask && overlay && src_buffer(2)->get(m_mask_line, nullptr);
    if (overlay && mask == with_mask)
      combine(out, m_overlay_line, with_mask ? m_mask_line : nullptr);
    ok = overlay && mask == with_mask;
    // release() stands on the left so that it runs even when ok is already false; each successful
    // get() is paired with one release.
    if (overlay) ok = src_buffer(1)->release() && ok;
    if (mask) ok = src_buffer(2)->release() && ok;
  }
  return end_line(ok);
}

// The member templates are defined in this source file, so other sources can link only to the
// instances listed here; a new kind needs its own line.
template class VEK_OpPixels1Engine<VEK_PixelOperator::Or>;
template class VEK_OpPixels1Engine<VEK_PixelOperator::Overwrite>;
template class VEK_OpPixels1UnMaskedEngine<VEK_PixelOperator::Or>;
template class VEK_OpPixels1UnMaskedEngine<VEK_PixelOperator::Overwrite>;
template class VEK_OpPixels1MaskedEngine<VEK_PixelOperator::Overwrite>;

// ---- 8, 16, 32 and 64 bits --------------------------------------------------------------

template <class OPBin, class DataType>
bool VEK_OpPixels8xNBitsEngine<OPBin, DataType>::initiate(
    const VEK_Vector<const VEK_Header*>& headers, const VEK_Vector<VEK_SrcBuffer*>& sources,
    VEK_DstBuffer* dst, uint64_t x, uint64_t y) {
  using P = VEK_PixelOperator;
  const char* kText = "VEK_OpPixels8xNBitsEngine::initiate()";
  const char* kFile = "vek_oppixels8xnbitsengine_templ";
  if (!this->check_interface(kText, kFile, 61)) return false;
  if (!VEK_OpPixelsEngine::initiate(headers, sources, dst)) return false;
  const VEK_Header& b = *header(0);
  const uint16_t bits = b.bits_per_sample;
  const bool unsigned_data = b.data_type() == VEK_DataType_u_integer::instance();
  // Every engine reads and writes samples of DataType's size, so that size is required of
  // every kind: a wider type on narrower samples would read past the lines.
  bool accepted = bits == 8 * sizeof(DataType);
  // For these kinds only the sample size is tested, not whether the data is signed, so DataType
  // has to be chosen to match the headers before the engine is built.
  if constexpr (kVekKindIn<OPBin, P::Add, P::Sub, P::Overwrite, P::Multiply>) {
  } else if constexpr (std::is_same_v<OPBin, P::MultiplyWithNormalization>) {
    // VEK_PixelArith allows this kind for unsigned int only, so together with the size test 32
    // bits is the one depth that passes.
    accepted = accepted && (bits == 8 || bits == 16 || bits == 32) && unsigned_data;
  } else {
    accepted = accepted && (bits == 8 || bits == 16) && unsigned_data;
  }
  if (!accepted) {
    m_manager->report(kStatusUnsupported, kText, kFile, 71);
    return false;
  }
  set_geometry(x, y);
  return true;
}

template <class OPBin, class DataType>
bool VEK_OpPixels8xNBitsEngine<OPBin, DataType>::run_line(bool with_mask) {
  bool ok = false;
  uint8_t* out = begin_line(ok);
  if (out == nullptr) return false;
  if (covers(m_line)) {
    // The overlay is read in place from the source's block, without a line buffer, so v and m are
    // valid only until the releases below.
    const uint8_t* v = src_buffer(1)->get_block();
    const bool masked = with_mask && v != nullptr && input_count() > 2;
    const uint8_t* m = masked ? src_buffer(2)->get_block() : nullptr;
    ok = v != nullptr && (m != nullptr) == with_mask;
    if (ok) {
      const uint64_t n = m_last - m_first + 1;
      if (with_mask) {
        if constexpr (std::is_integral_v<DataType>) {
          using U = std::make_unsigned_t<DataType>;
          U* o = reinterpret_cast<U*>(out) + m_first;
          const U* ov = reinterpret_cast<const U*>(v);
          const U* mv = reinterpret_cast<const U*>(m);
          // The selection is bit by bit, not a threshold or a blend: with mask 0xF0, overlay 0xAB
          // and base 0xCD the result is 0xAD. Masks of all ones or all zeros pick whole samples.
          // The unsigned type keeps sign extension out of the bit operations.
          for (uint64_t i = 0; i < n; ++i) o[i] = static_cast<U>((mv[i] & ov[i]) | (~mv[i] & o[i]));
        }
      } else if constexpr (std::is_same_v<OPBin, VEK_PixelOperator::Overwrite>) {
        // The overlay's bits are copied as they are.
        std::memcpy(out + m_first * sizeof(DataType), v, n * sizeof(DataType));
      } else {
        DataType* o = reinterpret_cast<DataType*>(out) + m_first;
        const DataType* ov = reinterpret_cast<const DataType*>(v);
        // The operand order matters for Sub: the base comes first, so the result is base minus
        // overlay, limited to the type's range by VEK_PixelArith.
        for (uint64_t i = 0; i < n; ++i) o[i] = VEK_PixelArith<OPBin, DataType>::apply(o[i], ov[i]);
      }
    }
    if (v != nullptr) ok = src_buffer(1)->release() && ok;
    if (m != nullptr) ok = src_buffer(2)->release() && ok;
  }
  return end_line(ok);
}

#define VEK_OPPIXELS8XN_UNMASKED(KIND, TYPE)                               \
  template class VEK_OpPixels8xNBitsEngine<VEK_PixelOperator::KIND, TYPE>; \
  template class VEK_OpPixels8xNBitsUnMaskedEngine<VEK_PixelOperator::KIND, TYPE>;
#define VEK_OPPIXELS8XN_ARITH(KIND)            \
  VEK_OPPIXELS8XN_UNMASKED(KIND, char)         \
  VEK_OPPIXELS8XN_UNMASKED(KIND, short)        \
  VEK_OPPIXELS8XN_UNMASKED(KIND, int)          \
  VEK_OPPIXELS8XN_UNMASKED(KIND, unsigned int) \
  VEK_OPPIXELS8XN_UNMASKED(KIND, float)        \
  VEK_OPPIXELS8XN_UNMASKED(KIND, double)
// Unsigned char and short are left out for the arithmetic kinds because VEK_PixelArith asserts a
// signed type there. Or and Overwrite do not reach that branch and can add them.
VEK_OPPIXELS8XN_ARITH(Add)
VEK_OPPIXELS8XN_ARITH(Sub)
VEK_OPPIXELS8XN_ARITH(Multiply)
VEK_OPPIXELS8XN_UNMASKED(MultiplyWithNormalization, unsigned int)
VEK_OPPIXELS8XN_UNMASKED(Or, unsigned char)
VEK_OPPIXELS8XN_UNMASKED(Or, unsigned short)
VEK_OPPIXELS8XN_ARITH(Overwrite)
VEK_OPPIXELS8XN_UNMASKED(Overwrite, unsigned char)
VEK_OPPIXELS8XN_UNMASKED(Overwrite, unsigned short)
#undef VEK_OPPIXELS8XN_ARITH
#undef VEK_OPPIXELS8XN_UNMASKED

template class VEK_OpPixels8xNBitsMaskedEngine<VEK_PixelOperator::Overwrite, char>;
// Masked instances exist for integer types only, since run_line() compiles its masked merge just
// for those.
template class VEK_OpPixels8xNBitsMaskedEngine<VEK_PixelOperator::Overwrite, unsigned char>;
template class VEK_OpPixels8xNBitsMaskedEngine<VEK_PixelOperator::Overwrite, short>;
template class VEK_OpPixels8xNBitsMaskedEngine<VEK_PixelOperator::Overwrite, unsigned short>;
template class VEK_OpPixels8xNBitsMaskedEngine<VEK_PixelOperator::Overwrite, int>;
template class VEK_OpPixels8xNBitsMaskedEngine<VEK_PixelOperator::Overwrite, unsigned int>;

}  // namespace vek
