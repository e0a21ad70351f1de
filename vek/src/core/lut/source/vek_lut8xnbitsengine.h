// vek/src/core/lut/source/vek_lut8xnbitsengine.h - the look-up engines
// Templates over the input sample type In (8 or 16 bits, unsigned or signed) and the
// output sample type Out (that of the table's entries). Each image channel gets a
// pointer into its table at initiate, moved by 2^(bits-1) entries for signed input, so
// a sample costs one indexed load.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vek/vek_engine.h"
#include "vek/vek_lut.h"
#include "vek/vek_wideloop.h"

namespace vek {

template <class In, class Out>
class VEK_Lut8xNbitsEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;
  ~VEK_Lut8xNbitsEngine() override { release(); }

  bool finish() override {
    release();
    return VEK_ProcessLineToLineWSEngine::finish();
  }

  bool process(const void* src_line, void* dst_line) override {
    const In* in = static_cast<const In*>(src_line);
    Out* out = static_cast<Out*>(dst_line);
    if (m_shared) {
      // One table for every channel: the line is one run of samples.
      const uint64_t samples = m_pixels * m_channels;
      if (m_linear) {
        // Entry i is first + i x step, every entry fits 32 bits.
        if constexpr (std::is_integral_v<Out> && sizeof(Out) <= 4)
          vek_widen_linear(in, out, samples, static_cast<uint32_t>(m_first),
                           static_cast<uint32_t>(m_step));
        return true;
      }
      const Out* table = m_pointers[0];
      for (uint64_t s = 0; s < samples; ++s) out[s] = table[in[s]];
      return true;
    }
    for (uint64_t p = 0; p < m_pixels; ++p, in += m_channels, out += m_channels) {
      for (uint16_t k = 0; k < m_channels; ++k) out[k] = m_pointers[k][in[k]];
    }
    return true;
  }

 protected:
  /// The part of initiate shared by unsigned and signed input.
  bool initiate_table(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                      const VEK_LutData* table, const VEK_ColorType* color) {
    const char* kText = "VEK_Lut8xNbitsEngine::initiate()";
    const char* kFile = "vek_lut8xnbitsengine_templ";
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    if (header->bits_per_sample != 8 * sizeof(In) || !header->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 58);
      return false;
    }
    if (table == nullptr || table->data() == nullptr || !table->is_valid() ||
        (table->channels != 1 && table->channels != header->channels) ||
        table->bits != 8 * sizeof(Out)) {
      m_manager->report(kStatusArgument, kText, kFile, 65);
      return false;
    }
    if (table->entries != uint32_t{1} << (8 * sizeof(In))) {
      m_manager->report(kStatusArgument, kText, kFile, 69);
      return false;
    }
    if (color != nullptr) {
      if (table->channels != 1 && !color->accepts(table->channels)) {
        m_manager->report(kStatusArgument, kText, kFile, 75);
        return false;
      }
      if (!m_header.color_type(color)) return false;
    }
    m_header.bits_per_sample = table->bits;
    if (!m_header.data_type(table->data_type)) return false;

    m_entries = table->entries;
    m_pixels = header->width;
    m_channels = header->channels;
    m_table = static_cast<Out*>(m_manager->allocate(table->bytes()));
    m_pointers = static_cast<const Out**>(m_manager->callocate(m_channels * sizeof(Out*)));
    if (m_table == nullptr || m_pointers == nullptr) return false;
    std::memcpy(m_table, table->data(), table->bytes());
    // Signed samples index from -2^(bits-1): the pointer sits at entry 2^(bits-1).
    const uint32_t offset = std::is_signed_v<In> ? uint32_t{1} << (8 * sizeof(In) - 1) : 0;
    for (uint16_t k = 0; k < m_channels; ++k) {
      const uint64_t t = table->channels > 1 ? k : 0;
      m_pointers[k] = m_table + t * m_entries + offset;
    }
    m_shared = table->channels == 1 || m_channels == 1;
    find_linear(offset);
    return m_dst->block_bytes(m_header.line_bytes());
  }

 private:
  /// Whether the one table is first + i x step for every input value i, with integer
  /// entries of at most 32 bits; then the entries need no look-up.
  void find_linear(uint32_t offset) {
    m_linear = false;
    if constexpr (std::is_integral_v<Out> && sizeof(Out) <= 4 && sizeof(In) <= 2) {
      if (!m_shared) return;
      const Out* t = m_pointers[0];
      const int64_t lowest = -static_cast<int64_t>(offset);
      const int64_t first = t[lowest];
      const int64_t step = static_cast<int64_t>(t[lowest + 1]) - first;
      for (uint32_t i = 0; i < m_entries; ++i) {
        const int64_t v = lowest + i;
        if (static_cast<int64_t>(t[v]) != first + (v - lowest) * step) return;
      }
      m_first = first - lowest * step;
      m_step = step;
      m_linear = true;
    }
  }

  void release() {
    if (m_table != nullptr) m_manager->free(m_table);
    if (m_pointers != nullptr) m_manager->free(m_pointers);
    m_table = nullptr;
    m_pointers = nullptr;
  }

  uint32_t m_entries = 0;
  uint64_t m_pixels = 0;
  uint16_t m_channels = 0;
  Out* m_table = nullptr;
  const Out** m_pointers = nullptr;
  bool m_shared = false;
  bool m_linear = false;
  int64_t m_first = 0;  // the entry of input value 0
  int64_t m_step = 0;
};

/// Input of one data type: \p Type names it, the texts name the engine in reports.
template <class In, class Out, class Type, const char* Text, const char* File, int TypeLine>
class VEK_LutTyped8xNbitsEngine : public VEK_Lut8xNbitsEngine<In, Out> {
  using Base = VEK_Lut8xNbitsEngine<In, Out>;

 public:
  using Base::Base;
  using Base::initiate;

  virtual bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                        const VEK_LutData* table, const VEK_ColorType* color) {
    if (!this->check_interface(Text, File, 47)) return false;
    if (!this->initiate_table(header, src, dst, table, color)) return false;
    if (header->data_type() != Type::instance()) {
      this->m_manager->report(kStatusUnsupported, Text, File, TypeLine);
      return false;
    }
    return true;
  }
};

inline constexpr char kLutUText[] = "VEK_LutU8xNbitsEngine::initiate()";
inline constexpr char kLutUFile[] = "vek_lutu8xnbitsengine_templ";
inline constexpr char kLutSText[] = "VEK_LutS8xNbitsEngine::initiate()";
inline constexpr char kLutSFile[] = "vek_luts8xnbitsengine_templ";

/// Unsigned input: needs u_integer data.
template <class In, class Out>
using VEK_LutU8xNbitsEngine =
    VEK_LutTyped8xNbitsEngine<In, Out, VEK_DataType_u_integer, kLutUText, kLutUFile, 54>;

/// Signed input: needs s_integer data.
template <class In, class Out>
using VEK_LutS8xNbitsEngine =
    VEK_LutTyped8xNbitsEngine<In, Out, VEK_DataType_s_integer, kLutSText, kLutSFile, 56>;

namespace detail {

/// Creates and initiates the engine of family \p E for input \p In whose output type
/// follows the table's bits and data type; settles and registers it through \p op.
template <template <class, class> class E, class In>
VEK_Engine* lutEngine(VEK_EngineCreator& op, const VEK_Header* header, VEK_SrcBuffer* src,
                      VEK_DstBuffer* dst, const VEK_LutData* table, const VEK_ColorType* color) {
  VEK_Manager* manager = op.manager();
  bool ok = false;
  auto make = [&](auto* tag) -> VEK_Engine* {
    using Engine = std::remove_pointer_t<decltype(tag)>;
    Engine* e = vek_new<Engine>(manager);
    ok = e != nullptr && e->initiate(header, src, dst, table, color);
    return e;
  };
  const uint16_t bits = table != nullptr ? table->bits : 0;
  const VEK_DataType* type = table != nullptr ? table->data_type : nullptr;
  const bool u_integer = type == VEK_DataType_u_integer::instance();
  VEK_Engine* engine = nullptr;
  if (bits == 8)
    engine = u_integer ? make(static_cast<E<In, uint8_t>*>(nullptr))
                       : make(static_cast<E<In, int8_t>*>(nullptr));
  else if (bits == 16)
    engine = u_integer ? make(static_cast<E<In, uint16_t>*>(nullptr))
                       : make(static_cast<E<In, int16_t>*>(nullptr));
  else if (bits == 32 && u_integer)
    engine = make(static_cast<E<In, uint32_t>*>(nullptr));
  else if (bits == 32 && type == VEK_DataType_s_integer::instance())
    engine = make(static_cast<E<In, int32_t>*>(nullptr));
  else if (bits == 32)
    engine = make(static_cast<E<In, float>*>(nullptr));
  else
    engine = make(static_cast<E<In, double>*>(nullptr));
  if (engine != nullptr && ok) {
    engine->initiated = true;
  } else if (engine != nullptr) {
    engine->end();
    engine = nullptr;
  }
  return op.regist_engine(engine, src, dst);
}

}  // namespace detail
}  // namespace vek
