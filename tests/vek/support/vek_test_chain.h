// tests/vek/support/vek_test_chain.h - runs one image through memory reader -> step -> writer
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "support/vek_test_support.h"
#include "vek/vek.h"
#include "vek/vek_memory.h"

namespace vek::test {

/// Describes the image: width, height, bits per sample, channels, data type.
struct Image {
  uint64_t width = 0, height = 0;
  uint16_t bits = 8, channels = 1;
  const VEK_DataType* type = VEK_DataType_u_integer::instance();
  std::vector<uint8_t> data;
  /// The colour type; null: sRGB for three channels, else gray.
  const VEK_ColorType* color = nullptr;

  void header(VEK_Header& h) const {
    const VEK_ColorType* c = color;
    if (c == nullptr) {
      c = channels == 3 ? static_cast<const VEK_ColorType*>(VEK_ColorType_s_rgb::instance())
                        : VEK_ColorType_gray::instance();
    }
    setHeader(h, width, height, bits, channels, type, c);
  }
};

/// A random image of the layout with the bits behind the last pixel of each line cleared.
inline Image randomImage(uint64_t w, uint64_t h, uint16_t bits, uint16_t channels, unsigned seed) {
  Image im;
  im.width = w;
  im.height = h;
  im.bits = bits;
  im.channels = channels;
  uint64_t line_bits = w * bits * channels, line = (line_bits + 7) / 8;
  im.data.resize(line * h);
  std::mt19937 random(seed);
  for (auto& b : im.data) b = static_cast<uint8_t>(random());
  for (uint64_t y = 0; line_bits % 8 != 0 && y < h; ++y) {
    im.data[y * line + line - 1] &= static_cast<uint8_t>(0xFF << (8 - line_bits % 8));
  }
  return im;
}

/// What one run gave: the pipe end's header and the bytes written.
struct Result {
  bool built = false;
  uint64_t width = 0, height = 0;
  std::vector<uint8_t> data;
  uint32_t code = 0;
};

using Step = std::function<VEK_Engine*(VEK_Manager&, VEK_Engine*)>;

/// Reads \p in, applies \p step and writes the whole output into memory.
inline Result runChain(const Image& in, const Step& step) {
  Result r;
  TestManager manager;
  VEK_Header h(&manager);
  in.header(h);
  VEK_Engine* reader = VEK_ReadMemory(&manager).engine(&h, in.data.data(), in.data.size(), nullptr);
  VEK_Engine* end = reader == nullptr ? nullptr : step(manager, reader);
  if (end != nullptr) {
    r.built = true;
    r.width = end->header()->width;
    r.height = end->header()->height;
    r.data.assign(end->header()->plane_bytes(), 0xEE);
    VEK_Engine* writer =
        VEK_WriteMemory(&manager).engine(end, r.data.data(), r.data.size(), nullptr);
    if (writer != nullptr) {
      while (writer->execute()) {
      }
    }
  }
  VEK_Status status(&manager);
  manager.terminate(status);
  r.code = static_cast<uint32_t>(status.code());
  return r;
}

}  // namespace vek::test
