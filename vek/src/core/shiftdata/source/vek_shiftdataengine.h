// vek/src/core/shiftdata/source/vek_shiftdataengine.h - wrapping and saturating shift engines
// Both engines exist for the 36 (source, destination) pairs of the six integer sample
// types; everything that depends on types and shift is settled at initiate.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek/vek_engine.h"

namespace vek {

/// Calls \p f with std::type_identity of the shift sample type for (\p bits, \p type):
/// 8, 16 or any other width as 32 bits; unsigned for VEK_DataType_u_integer, else signed.
template <class F>
decltype(auto) vek_with_shift_type(uint16_t bits, const VEK_DataType* type, F&& f) {
  const bool u = type == VEK_DataType_u_integer::instance();
  switch (bits) {
    case 8: return u ? f(std::type_identity<uint8_t>{}) : f(std::type_identity<int8_t>{});
    case 16: return u ? f(std::type_identity<uint16_t>{}) : f(std::type_identity<int16_t>{});
    default: return u ? f(std::type_identity<uint32_t>{}) : f(std::type_identity<int32_t>{});
  }
}

/// Where a shift engine reports its refusals.
struct VEK_ShiftReports {
  const char* text;
  const char* file;
  int32_t version, input, bits, type, shift;
};

/// The checks of a shift engine's initiate after the base initiate.
inline bool vek_shift_accepts(VEK_Manager* manager, const VEK_Header* header,
                              const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift,
                              const VEK_ShiftReports& r) {
  const VEK_DataType* u = VEK_DataType_u_integer::instance();
  const VEK_DataType* s = VEK_DataType_s_integer::instance();
  const uint16_t bits = header->bits_per_sample;
  auto whole = [](uint16_t b) { return b == 8 || b == 16 || b == 32; };
  if ((header->data_type() != u && header->data_type() != s) || !whole(bits) ||
      !header->palette.empty()) {
    manager->report(kStatusUnsupported, r.text, r.file, r.input);
    return false;
  }
  if (!whole(dst_bits)) {
    manager->report(kStatusUnsupported, r.text, r.file, r.bits);
    return false;
  }
  if (dst_type != u && dst_type != s) {
    manager->report(kStatusUnsupported, r.text, r.file, r.type);
    return false;
  }
  if (shift < -31 || shift > 31) {
    manager->report(kStatusArgument, r.text, r.file, r.shift);
    return false;
  }
  return true;
}

/// Common part of the two shift engines: checks, header and block size.
class VEK_ShiftDataEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::initiate;
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;

 protected:
  bool start(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
             const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift,
             const VEK_ShiftReports& r) {
    if (!check_interface(r.text, r.file, r.version)) return false;
    if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
    if (!vek_shift_accepts(m_manager, header, dst_type, dst_bits, shift, r)) return false;
    m_shift_amount = static_cast<uint16_t>(shift < 0 ? -shift : shift);
    m_left = shift >= 0 ? 1 : 0;
    m_samples = header->width * header->channels;
    return true;
  }
  bool finish_output(const VEK_DataType* dst_type, uint16_t dst_bits) {
    if (!m_header.data_type(dst_type)) return false;
    m_header.bits_per_sample = dst_bits;
    return m_dst->block_bytes((m_samples * dst_bits + 7) / 8);
  }

  uint16_t m_shift_amount = 0;
  uint8_t m_left = 1;
  uint64_t m_samples = 0;
};

/// v x 2^shift rounded with halves away from zero, reduced modulo 2^(bits of D).
template <class S, class D>
class VEK_ShiftDataNLEngine : public VEK_ShiftDataEngine {
 public:
  using VEK_ShiftDataEngine::initiate;
  using VEK_ShiftDataEngine::VEK_ShiftDataEngine;

  bool process(const void* src_line, void* dst_line) override {
    const S* in = static_cast<const S*>(src_line);
    D* out = static_cast<D*>(dst_line);
    const unsigned n = m_shift_amount;
    if (n == 0) {
      for (uint64_t i = 0; i < m_samples; ++i) out[i] = static_cast<D>(in[i]);
    } else if (m_left != 0) {
      for (uint64_t i = 0; i < m_samples; ++i)
        out[i] = static_cast<D>(static_cast<uint64_t>(static_cast<int64_t>(in[i])) << n);
    } else {
      const int64_t round = static_cast<int64_t>(m_round_offset);
      for (uint64_t i = 0; i < m_samples; ++i) {
        const int64_t v = in[i];
        int64_t c;
        if constexpr (std::is_signed_v<S>) {
          c = v >= 0 ? (v >> n) + ((v >> (n - 1)) & 1) : (v + round) >> n;
        } else {
          c = (v >> n) + ((v >> (n - 1)) & 1);
        }
        out[i] = static_cast<D>(c);
      }
    }
    return true;
  }

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift) {
    static constexpr VEK_ShiftReports kReports = {
        "VEK_ShiftDataNLEngine::initiate()", "vek_shiftdatanlengine", 174, 184, 192, 199, 206};
    if (!start(header, src, dst, dst_type, dst_bits, shift, kReports)) return false;
    if (m_left == 0) m_round_offset = (uint64_t{1} << (m_shift_amount - 1)) - 1;
    return finish_output(dst_type, dst_bits);
  }

 private:
  uint64_t m_round_offset = 0;
};

/// v x 2^shift rounded with halves away from zero, clamped to the range of D; the work is
/// done on 32-bit words.
template <class S, class D>
class VEK_ShiftDataWLEngine : public VEK_ShiftDataEngine {
  using Wide = std::conditional_t<std::is_signed_v<S>, int32_t, uint32_t>;

 public:
  using VEK_ShiftDataEngine::initiate;
  using VEK_ShiftDataEngine::VEK_ShiftDataEngine;

  bool process(const void* src_line, void* dst_line) override {
    const S* in = static_cast<const S*>(src_line);
    D* out = static_cast<D*>(dst_line);
    const unsigned n = m_shift_amount;
    const uint32_t hi = m_max_value;
    const int32_t lo = m_min_value;
    const uint32_t mask = static_cast<uint32_t>(m_overflow_mask);
    const uint32_t half = static_cast<uint32_t>(m_half);
    const int32_t half_minus_one = m_half_minus_one;
    // Results are 32-bit words; storing one as D keeps its low bits, which hold the value.
    auto run = [&](auto f) {
      for (uint64_t i = 0; i < m_samples; ++i) {
        const uint32_t u = static_cast<uint32_t>(static_cast<Wide>(in[i]));
        out[i] = static_cast<D>(f(u, static_cast<int32_t>(u)));
      }
    };
    auto top = [hi](uint32_t c) { return c < hi ? c : hi; };
    auto bottom = [lo](int32_t c) { return static_cast<uint32_t>(c > lo ? c : lo); };
    auto left = [=](uint32_t u) { return (u & mask) != 0 ? hi : top(u << n); };
    auto right = [=](uint32_t u) { return top((u + half) >> n); };
    switch (m_mode) {
      case 0: run([=](uint32_t u, int32_t) { return top(u); }); break;
      case 1: run([=](uint32_t u, int32_t s) { return s <= 0 ? 0u : top(u); }); break;
      case 2: run([=](uint32_t u, int32_t s) { return s > 0 ? top(u) : bottom(s); }); break;
      case 3: run([=](uint32_t u, int32_t) { return left(u); }); break;
      case 4: run([=](uint32_t u, int32_t s) { return s <= 0 ? 0u : left(u); }); break;
      case 5:
        run([=](uint32_t u, int32_t s) {
          if (s >= 0) return left(u);
          return (u & mask) == mask ? bottom(static_cast<int32_t>(u << n)) : bottom(lo);
        });
        break;
      case 6: run([=](uint32_t u, int32_t) { return top((u >> n) + ((u >> (n - 1)) & 1)); }); break;
      case 7: run([=](uint32_t u, int32_t s) { return s <= 0 ? 0u : right(u); }); break;
      default:
        run([=](uint32_t u, int32_t s) {
          return s > 0 ? right(u) : bottom((s + half_minus_one) >> n);
        });
        break;
    }
    return true;
  }

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift,
                        uint8_t sign_class) {
    static constexpr VEK_ShiftReports kReports = {
        "VEK_ShiftDataWLEngine::initiate()", "vek_shiftdatawlengine", 379, 389, 397, 404, 411};
    if (!start(header, src, dst, dst_type, dst_bits, shift, kReports)) return false;
    m_max_value = static_cast<uint32_t>(std::numeric_limits<D>::max());
    m_min_value = static_cast<int32_t>(std::numeric_limits<D>::lowest());
    const unsigned n = m_shift_amount;
    if (shift == 0) {
      m_mode = sign_class;
    } else if (shift > 0) {
      m_mode = sign_class + 3;
      const bool to_unsigned = dst_type == VEK_DataType_u_integer::instance();
      m_overflow_mask = static_cast<int32_t>(0x80000000u) >> (to_unsigned ? n - 1 : n);
    } else {
      m_mode = sign_class + 6;
      m_half = static_cast<int32_t>(1u << (n - 1));
      m_half_minus_one = m_half - 1;
    }
    return finish_output(dst_type, dst_bits);
  }

 private:
  int32_t m_mode = 0;
  int32_t m_half = 0;
  int32_t m_half_minus_one = 0;
  uint32_t m_max_value = 0;
  int32_t m_min_value = 0;
  int32_t m_overflow_mask = static_cast<int32_t>(0x80000000u);
};

/// Flags \p engine when \p ok, otherwise ends it. \returns the engine or null.
inline VEK_Engine* vek_settle_shift_engine(VEK_Engine* engine, bool ok) {
  if (engine == nullptr) return nullptr;
  if (!ok) {
    engine->end();
    return nullptr;
  }
  engine->initiated = true;
  return engine;
}

/// The steps of both shift operators: a null upstream or header reported as (\p text,
/// \p file, \p line); the upstream itself when nothing changes; otherwise buffers,
/// \p make(std::type_identity<S>, header, source, destination) for the source type S of
/// the upstream header, and registration.
template <class Make>
VEK_Engine* vek_shift_pipe(VEK_EngineCreator& op, VEK_Manager* manager, const char* text,
                           const char* file, int32_t line, VEK_Engine* upstream,
                           const VEK_DataType* dst_type, uint16_t dst_bits, int16_t shift,
                           Make make) {
  if (upstream == nullptr || upstream->header() == nullptr) {
    manager->report(kStatusArgument, text, file, line);
    return nullptr;
  }
  const VEK_Header* h = upstream->header();
  if (dst_type == h->data_type() && dst_bits == h->bits_per_sample && shift == 0) return upstream;
  VEK_SrcBuffer* src = upstream->src_buffer();
  VEK_DstBuffer* dst = manager->create_dst_proxy();
  VEK_Engine* engine = vek_with_shift_type(h->bits_per_sample, h->data_type(),
                                           [&](auto type) { return make(type, h, src, dst); });
  return op.regist_engine(engine, src, dst);
}

}  // namespace vek
