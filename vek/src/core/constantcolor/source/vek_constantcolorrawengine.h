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
  bool set_block_bytes() { return m_dst->block_bytes(m_header.line_bytes()); }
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

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                const VEK_Vector<T>& values) override {
    const char* kText = "VEK_ConstantColorRaw8xNBitsEngine::initiate()";
    const char* kFile = "vek_constantcolorraw8xnbitsengine_templ";
    if (!this->check_interface(kText, kFile, 44)) return false;
    if (!Base::initiate(header, dst, values)) return false;
    const VEK_Header& h = this->m_header;
    const uint16_t bits = h.bits_per_sample;
    if (bits != 8 && bits != 16 && bits != 32 && bits != 64) {
      this->m_manager->report(kStatusUnsupported, kText, kFile, 53);
      return false;
    }
    if (bits != sizeof(T) * 8 || h.data_type() != sampleType()) {
      this->m_manager->report(kStatusArgument, kText, kFile, 87);
      return false;
    }
    vek_fill_constant_samples(reinterpret_cast<T*>(this->m_line), h.width, h.channels,
                              values.data());
    return this->set_block_bytes();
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

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                const VEK_Vector<T>& values) override {
    const char* kText = "VEK_ConstantColorRaw2xNBitsEngine::initiate()";
    const char* kFile = "vek_constantcolorraw2xnbitsengine_templ";
    if (!this->check_interface(kText, kFile, 46)) return false;
    if (!Base::initiate(header, dst, values)) return false;
    const VEK_Header& h = this->m_header;
    if (h.bits_per_sample != 2 && h.bits_per_sample != 4) {
      this->m_manager->report(kStatusUnsupported, kText, kFile, 55);
      return false;
    }
    if (h.data_type() != VEK_DataType_u_integer::instance()) {
      this->m_manager->report(kStatusArgument, kText, kFile, 68);
      return false;
    }
    vek_fill_constant_packed(this->m_line, h.line_bytes(), h.width, h.channels, h.bits_per_sample,
                             values.data());
    return this->set_block_bytes();
  }
};

/// Unsigned 1-bit samples; any value other than 0 counts as 1.
template <class T>
class VEK_ConstantColorRaw1Engine : public VEK_ConstantColorRawEngine<T> {
  using Base = VEK_ConstantColorRawEngine<T>;

 public:
  using Base::Base;
  using Base::initiate;

  bool initiate(const VEK_Header* header, VEK_DstBuffer* dst,
                const VEK_Vector<T>& values) override {
    const char* kText = "VEK_ConstantColorRaw1Engine::initiate()";
    const char* kFile = "vek_constantcolorraw1engine_templ";
    if (!this->check_interface(kText, kFile, 43)) return false;
    if (!Base::initiate(header, dst, values)) return false;
    const VEK_Header& h = this->m_header;
    if (h.data_type() != VEK_DataType_u_integer::instance() || h.bits_per_sample != 1) {
      this->m_manager->report(kStatusUnsupported, kText, kFile, 52);
      return false;
    }
    vek_fill_constant_1bit(this->m_line, h.line_bytes(), h.width, h.channels, values.data());
    return this->set_block_bytes();
  }
};

}  // namespace vek
