// vek/src/core/colorspace/source/vek_colorspaceengine.h - the two engines of the colour-space
// conversion: the per-pixel converter (sRGB/HSL) and the gray-to-sRGB widener
// The per-pixel engine shares its point converter by a count in manager memory; the last
// holder to let go destroys the converter and frees the count.
#pragma once

#include <cstdint>

#include "core/colorspace/source/vek_cspointconverter.h"
#include "vek/vek_engine.h"

namespace vek {

/// A counted reference to a point converter in manager memory.
template <class T>
class VEK_CsConverterRef {
 public:
  /// A first reference to \p converter; false (and \p converter destroyed) without memory.
  bool adopt(VEK_CsPointConverter<T>* converter) {
    // The count comes from the converter's own manager, the one release() gives it back to. The
    // converter must not be null, and this reference should be empty, since a hold it already has
    // is not released first.
    m_count = static_cast<uint64_t*>(converter->manager()->allocate(sizeof(uint64_t)));
    if (m_count == nullptr) {
      // Ownership passes to adopt() even when it fails, so the caller must not touch the converter
      // after a false result.
      VEK_Utility::destroy(converter);
      return false;
    }
    *m_count = 1;
    m_converter = converter;
    return true;
  }
  /// Another reference to what \p other holds.
  void share(const VEK_CsConverterRef& other) {
    // Lets go of the current hold before copying, so other must be a different object: sharing
    // with itself would clear the fields it is about to copy. An empty other leaves this one
    // empty.
    release();
    m_converter = other.m_converter;
    m_count = other.m_count;
    if (m_count != nullptr) ++*m_count;
  }
  // Safe to repeat, because the pointers are cleared at the end. The count is a plain integer, so
  // holders of one converter must not share or release at the same time on different threads.
  void release() {
    if (m_count != nullptr && --*m_count == 0) {
      // Fetched before the converter is destroyed, as it could not be asked for its manager
      // afterwards and the count still has to be freed.
      VEK_Manager* manager = m_converter->manager();
      VEK_Utility::destroy(m_converter);
      manager->free(m_count);
    }
    m_converter = nullptr;
    m_count = nullptr;
  }
  VEK_CsPointConverter<T>* get() const { return m_converter; }

 private:
  VEK_CsPointConverter<T>* m_converter = nullptr;
  uint64_t* m_count = nullptr;
};

template <class T>
class VEK_ColorSpaceConverterPtoPEngine : public VEK_ProcessLineToLineEngine {
 public:
  using VEK_ProcessLineToLineEngine::initiate;
  using VEK_ProcessLineToLineEngine::VEK_ProcessLineToLineEngine;
  // The reference does not release itself, so the engine has to do it, including after an initiate
  // that failed once the share was taken.
  ~VEK_ColorSpaceConverterPtoPEngine() override { m_converter.release(); }

  /// Takes a reference to \p converter; the output gets \p color and its channel count.
  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst,
                const VEK_CsConverterRef<T>& converter, const VEK_ColorType* color) {
    const char* kText = "VEK_ColorSpaceConverterPtoPEngine::initiate()";
    const char* kFile = "vek_colorspaceconverterptopengine";
    if (!check_interface(kText, kFile, 163)) return false;
    if (!VEK_ProcessLineToLineEngine::initiate(header, src, dst)) return false;
    const bool type = header->data_type() == VEK_DataType_u_integer::instance() ||
                      header->data_type() == VEK_DataType_floating::instance();
    // process() walks the line in units of T, so a depth that differs from T would make it step
    // over the wrong number of bytes.
    if (!type || header->bits_per_sample != sizeof(T) * 8 || !header->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 172);
      return false;
    }
    if (converter.get() == nullptr || color == nullptr) {
      m_manager->report(kStatusArgument, kText, kFile, 178);
      return false;
    }
    m_converter.share(converter);
    m_in_channels = header->channels;
    m_out_channels = color->channel_count();
    m_pixels = header->width;
    m_header.channels = m_out_channels;
    if (!m_header.color_type(color)) return false;
    // Bits per line rounded up to whole bytes: 5 pixels of 8 bits in 3 channels are 120 bits, and
    // (120 + 7) / 8 gives 15.
    return m_dst->block_bytes((m_header.width * m_header.bits_per_sample * m_out_channels + 7) / 8);
  }

  bool process(const void* src_line, void* dst_line) override {
    const T* in = static_cast<const T*>(src_line);
    T* out = static_cast<T*>(dst_line);
    VEK_CsPointConverter<T>* converter = m_converter.get();
    // Input and output advance by their own channel counts, so the converter sees the start of one
    // pixel on each side.
    for (uint64_t x = 0; x < m_pixels; ++x, in += m_in_channels, out += m_out_channels)
      converter->convert(in, out);
    return true;
  }

 private:
  uint16_t m_in_channels = 0;
  uint16_t m_out_channels = 0;
  uint64_t m_pixels = 0;
  VEK_CsConverterRef<T> m_converter;
};

// Widens one gray sample to three equal sRGB samples. Its initiate accepts only raw, unsigned,
// single-channel gray without a palette, which lets process() copy values without any arithmetic.
template <class T>
class VEK_ColorSpaceGrayToRGBEngine : public VEK_ProcessLineToLineWSEngine {
 public:
  using VEK_ProcessLineToLineWSEngine::initiate;
  using VEK_ProcessLineToLineWSEngine::VEK_ProcessLineToLineWSEngine;

  bool initiate(const VEK_Header* header, VEK_SrcBuffer* src, VEK_DstBuffer* dst) override {
    const char* kText = "VEK_ColorSpaceGrayToRGBEngine::initiate()";
    const char* kFile = "vek_colorspacegraytorgbengine";
    if (!check_interface(kText, kFile, 135)) return false;
    if (!VEK_ProcessLineToLineWSEngine::initiate(header, src, dst)) return false;
    const uint16_t bits = header->bits_per_sample;
    if ((bits != 8 && bits != 16) || bits != sizeof(T) * 8 ||
        header->data_type() != VEK_DataType_u_integer::instance() ||
        header->color_type() != VEK_ColorType_gray::instance() || header->channels != 1 ||
        header->encode_type() != VEK_EncodeType_raw::instance() || !header->palette.empty()) {
      m_manager->report(kStatusUnsupported, kText, kFile, 145);
      return false;
    }
    // The channel count and colour type go into the output header first, because line_bytes()
    // below sizes the output block from that header.
    m_header.channels = 3;
    if (!m_header.color_type(VEK_ColorType_s_rgb::instance())) return false;
    m_pixels = header->width;
    return m_dst->block_bytes(m_header.line_bytes());
  }

  bool process(const void* src_line, void* dst_line) override {
    const T* in = static_cast<const T*>(src_line);
    T* out = static_cast<T*>(dst_line);
    for (uint64_t x = 0; x < m_pixels; ++x, out += 3) out[0] = out[1] = out[2] = in[x];
    return true;
  }

 private:
  uint64_t m_pixels = 0;
};

}  // namespace vek
