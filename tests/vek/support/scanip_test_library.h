// tests/vek/support/scanip_test_library.h - scanip loaded as the WIA filters load it, and DIB
// pixel arrays for its exports
// ScanipTest installs the built library under the host root, loads it with LoadLibraryW and
// binds the exports by ordinal. Dib holds a pixel array of one of the five kinds with its
// 4-byte line stride and converts it to and from the packed rows of the vek tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/host.h"
#include "host/module.h"
#include "scanext/imageprocessingparam.h"
#include "support/vek_test_chain.h"
#include "win/error.h"
#include "win/module.h"
#include "win/resource.h"

namespace vek::test {

inline constexpr char16_t kScanipPath[] = u"C:\\Windows\\System32\\scanip.dll";

/// A DIB pixel array: lines of \p channels x \p bits pixels padded to 4 bytes.
struct Dib {
  int32_t channels = 1, bits = 8, width = 0, height = 0;
  std::vector<uint8_t> pixels;

  Dib() = default;
  Dib(int32_t c, int32_t b, int32_t w, int32_t h, uint8_t fill = 0)
      : channels(c),
        bits(b),
        width(w),
        height(h),
        pixels(stride() * static_cast<uint64_t>(h), fill) {}

  uint64_t lineBytes() const { return (uint64_t(width) * channels * bits + 7) / 8; }
  uint64_t stride() const { return (lineBytes() + 3) & ~uint64_t{3}; }
  uint8_t* line(int32_t y) { return pixels.data() + stride() * y; }
  const uint8_t* line(int32_t y) const { return pixels.data() + stride() * y; }

  /// The packed rows (no padding) as an image of the vek tests.
  Image packed() const {
    Image im;
    im.width = width;
    im.height = height;
    im.bits = static_cast<uint16_t>(bits);
    im.channels = static_cast<uint16_t>(channels);
    for (int32_t y = 0; y < height; ++y)
      im.data.insert(im.data.end(), line(y), line(y) + lineBytes());
    return im;
  }
  /// A DIB of \p im's rows.
  static Dib of(const Image& im) {
    Dib d(im.channels, im.bits, static_cast<int32_t>(im.width), static_cast<int32_t>(im.height));
    for (int32_t y = 0; y < d.height; ++y) {
      std::copy_n(im.data.begin() + static_cast<ptrdiff_t>(y * d.lineBytes()), d.lineBytes(),
                  d.line(y));
    }
    return d;
  }
};

/// A record for \p src with a destination of the same layout at \p dst.
inline ImageProcessingParam recordFor(Dib& src, Dib& dst) {
  ImageProcessingParam p{};
  p.source = {src.pixels.data(), src.channels, src.bits, src.width, src.height, 300, 300, 0};
  p.destination = {dst.pixels.data(), dst.channels, dst.bits, dst.width, dst.height, 300, 300, 0};
  p.reverse_source = 1;
  return p;
}

/// scanip installed and loaded for each test; the exports bound by ordinal.
class ScanipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::resetAll();
    ASSERT_TRUE(host::installLibrary(QV_SCANIP_LIBRARY, kScanipPath));
    module_ = LoadLibraryW(kScanipPath);
    ASSERT_NE(module_, nullptr) << host::moduleLoadError();
    imageProcessing = bind<ImageProcessingProc>(kOrdinalImageProcessing);
    getDefaultThreshold = bind<GetDefaultThresholdProc>(kOrdinalGetDefaultThreshold);
    imageZoomed = bind<ImageZoomedProc>(kOrdinalImageZoomed);
    segmentation = bind<SegmentationProc>(kOrdinalSegmentation);
    clipDeskewImage = bind<ClipDeskewImageProc>(kOrdinalClipDeskewImage);
    imageClip = bind<ImageClipProc>(kOrdinalImageClip);
    decode = bind<DecodeProc>(kOrdinalDecode);
    ASSERT_TRUE(imageProcessing && getDefaultThreshold && imageZoomed && segmentation && clipDeskewImage &&
                imageClip && decode);
  }
  // The library stays loaded: its type singletons live for the process, as in the WIA
  // service, and the next test's load finds it mapped.

  template <class F>
  F bind(WORD ordinal) {
    return reinterpret_cast<F>(GetProcAddress(module_, MAKEINTRESOURCEA(ordinal)));
  }

  /// ImageProcessing on \p src into a destination of the given layout; \p edit sets the
  /// processing fields. \returns the export's result.
  template <class Edit>
  int32_t process(Dib& src, Dib& dst, Edit edit) {
    ImageProcessingParam p = recordFor(src, dst);
    edit(p);
    return imageProcessing(&p);
  }

  HMODULE module_ = nullptr;
  ImageProcessingProc imageProcessing = nullptr;
  GetDefaultThresholdProc getDefaultThreshold = nullptr;
  ImageZoomedProc imageZoomed = nullptr;
  SegmentationProc segmentation = nullptr;
  ClipDeskewImageProc clipDeskewImage = nullptr;
  ImageClipProc imageClip = nullptr;
  DecodeProc decode = nullptr;
};

}  // namespace vek::test
