// vek/src/core/constantcolor/source/vek_constantcolorrawengine.h - constant-plane engines
// The line is prepared once at initiate; every execute copies it into one output block.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/constantcolor/source/vek_constantcolor_line.h"
#include "vek/vek_engine.h"

namespace vek {

/// Common part of the constant-plane engines over value type T.
template <class T>
class VEK_ConstantColorRawEngine : public VEK_GenerateEngine {
 public:
  using VEK_GenerateEngine::initiate;
  using VEK_GenerateEngine::VEK_GenerateEngine;
  ~VEK_ConstantColorRawEngine() override { release_line(); }

  /// One prepared line per call, (height) calls; then false.
  bool execute() override {
    if (m_lines >= m_header.height) return false;
    uint8_t* block = m_dst->get();
    if (block == nullptr) return false;
    std::memcpy(block, m_line, m_header.line_bytes());
    m_dst->release(m_header.line_bytes());
    ++m_lines;
    return true;
  }
  bool finish() override {
    release_line();
    return VEK_GenerateEngine::finish();
  }
  /// The generator initiate, then raw encoding, enough values and the line memory.
  virtual bool initiate(const VEK_Header* header, VEK_DstBuffer* dst, const VEK_Vector<T>& values) {
    const char* kText = "VEK_ConstantColorRawEngine::initiate()";
    const char* kFile = "vek_constantcolorrawengine_templ";
    if (!check_interface(kText, kFile, 43)) return false;
    if (!VEK_GenerateEngine::initiate(header, dst)) return false;
    if (!m_header.is_raw()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 52);
      return false;
    }
    if (values.size() < m_header.channels) {
      m_manager->report(kStatusArgument, kText, kFile, 59);
      return false;
    }
    m_line = static_cast<uint8_t*>(m_manager->allocate(m_header.line_bytes()));
    return m_line != nullptr;
  }

 protected:
  /// What a derived check refuses: a status code (0: nothing) and the report line.
  struct Refusal {
    int32_t code = 0;
    int32_t line = 0;
  };
  /// The steps of a derived initiate: the interface check at \p line, this initiate, then
  /// \p check of the header (a refusal is reported as \p text in \p file), \p fill of the
  /// line and the block size.
  template <class Check, class Fill>
  bool initiate_line(const char* text, const char* file, int32_t line, const VEK_Header* header,
                     VEK_DstBuffer* dst, const VEK_Vector<T>& values, Check check, Fill fill) {
    if (!this->check_interface(text, file, line)) return false;
    if (!VEK_ConstantColorRawEngine::initiate(header, dst, values)) return false;
    const Refusal refusal = check(m_header);
    if (refusal.code != 0) {
      m_manager->report(refusal.code, text, file, refusal.line);
      return false;
    }
    fill(m_header);
    return m_dst->block_bytes(m_header.line_bytes());
  }
  void release_line() {
    if (m_line != nullptr) m_manager->free(m_line);
    m_line = nullptr;
  }

  uint8_t* m_line = nullptr;
  uint64_t m_lines = 0;
};

/// Whole samples of 8, 16, 32 or 64 bits whose format is that of T.
template <class T>
class VEK_ConstantColorRaw8xNBitsEngine : public VEK_ConstantColorRawEngine<T> {
  using Base = VEK_ConstantColorRawEngine<T>;
  using Refusal = typename Base::Refusal;

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                const VEK_Vector<T>& values) override {
    return this->initiate_line(
        "VEK_ConstantColorRaw8xNBitsEngine::initiate()", "vek_constantcolorraw8xnbitsengine_templ",
        44, header, dst, values,
        [](const VEK_Header& h) -> Refusal {
          const uint16_t bits = h.bits_per_sample;
          if (bits != 8 && bits != 16 && bits != 32 && bits != 64) return {kStatusUnsupported, 53};
          if (bits != sizeof(T) * 8 || h.data_type() != sampleType()) return {kStatusArgument, 87};
          return {};
        },
        [&](const VEK_Header& h) {
          vek_fill_constant_samples(reinterpret_cast<T*>(this->m_line), h.width, h.channels,
                                    values.data());
        });
  }

 private:
  static const VEK_DataType* sampleType() {
    if constexpr (std::is_floating_point_v<T>)
      return VEK_DataType_floating::instance();
    else if constexpr (std::is_signed_v<T>)
      return VEK_DataType_s_integer::instance();
    else
      return VEK_DataType_u_integer::instance();
  }
};

/// Unsigned samples of 2 or 4 bits, packed from the most significant bit.
template <class T>
class VEK_ConstantColorRaw2xNBitsEngine : public VEK_ConstantColorRawEngine<T> {
  using Base = VEK_ConstantColorRawEngine<T>;
  using Refusal = typename Base::Refusal;

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                const VEK_Vector<T>& values) override {
    return this->initiate_line(
        "VEK_ConstantColorRaw2xNBitsEngine::initiate()", "vek_constantcolorraw2xnbitsengine_templ",
        46, header, dst, values,
        [](const VEK_Header& h) -> Refusal {
          if (h.bits_per_sample != 2 && h.bits_per_sample != 4) return {kStatusUnsupported, 55};
          if (h.data_type() != VEK_DataType_u_integer::instance()) return {kStatusArgument, 68};
          return {};
        },
        [&](const VEK_Header& h) {
          vek_fill_constant_packed(this->m_line, h.line_bytes(), h.width, h.channels,
                                   h.bits_per_sample, values.data());
        });
  }
};

/// Unsigned 1-bit samples; any value other than 0 counts as 1.
template <class T>
class VEK_ConstantColorRaw1Engine : public VEK_ConstantColorRawEngine<T> {
  using Base = VEK_ConstantColorRawEngine<T>;
  using Refusal = typename Base::Refusal;

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                const VEK_Vector<T>& values) override {
    return this->initiate_line(
        "VEK_ConstantColorRaw1Engine::initiate()", "vek_constantcolorraw1engine_templ", 43, header,
        dst, values,
        [](const VEK_Header& h) -> Refusal {
          if (h.data_type() != VEK_DataType_u_integer::instance() || h.bits_per_sample != 1)
            return {kStatusUnsupported, 52};
          return {};
        },
        [&](const VEK_Header& h) {
          vek_fill_constant_1bit(this->m_line, h.line_bytes(), h.width, h.channels, values.data());
        });
  }
};

}  // namespace vek
