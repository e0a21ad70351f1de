// tools/qv-scanip/image_files.h - pictures in PNM, PNG and JPEG files, and their DIB layout
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvscanip {

/// A picture as rows from the top: samples in channel order R, G, B, 16-bit samples in the
/// machine's order, and in 1-bit pictures a set bit is white (as in a DIB).
struct Picture {
  int32_t width = 0, height = 0, channels = 1, bits = 8;
  std::vector<uint8_t> rows;  ///< packed, (width x channels x bits + 7) / 8 bytes a row
  uint64_t rowBytes() const { return (uint64_t(width) * channels * bits + 7) / 8; }
};

/// A DIB pixel array: lines from the top, each padded to 4 bytes, three channels blue first.
struct Dib {
  int32_t channels = 1, bits = 8, width = 0, height = 0;
  std::vector<uint8_t> pixels;

  Dib() = default;
  Dib(int32_t c, int32_t b, int32_t w, int32_t h)
      : channels(c), bits(b), width(w), height(h), pixels(stride() * uint64_t(h > 0 ? h : 0)) {}
  uint64_t lineBytes() const { return (uint64_t(width) * channels * bits + 7) / 8; }
  uint64_t stride() const { return (lineBytes() + 3) & ~uint64_t{3}; }
  /// Takes the first lines of the array as a picture of \p w x \p h at its own stride.
  void resize(int32_t w, int32_t h) {
    width = w;
    height = h;
    pixels.resize(stride() * uint64_t(h));
  }
};

Dib toDib(const Picture& picture);
Picture fromDib(const Dib& dib);

/// Reads a binary PNM (P4, P5, P6; maxval 255 or 65535), a PNG or a JPEG by its content.
bool readPicture(const std::string& path, Picture& out, std::string& why);
/// Writes a PNG when \p path ends in ".png", a PNM (PBM, PGM or PPM) otherwise.
bool writePicture(const std::string& path, const Picture& picture, std::string& why);

}  // namespace qvscanip
