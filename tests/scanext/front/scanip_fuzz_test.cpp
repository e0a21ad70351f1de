// tests/scanext/front/scanip_fuzz_test.cpp - random records over buffers sized from the
// record: every call gives a failure value or a result and stays inside its buffers; calls on
// several threads give the bytes of serial calls

#include <cmath>
#include <random>
#include <thread>

#include "support/scanip_test_library.h"

namespace vek::test {
namespace scanip_fuzz {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

/// A buffer with guard bytes behind it.
struct Guarded {
  explicit Guarded(uint64_t bytes) : data(bytes + kGuard, kGuardByte), size(bytes) {}
  uint8_t* get() { return data.data(); }
  bool intact() const {
    return std::all_of(data.begin() + static_cast<ptrdiff_t>(size), data.end(),
                       [](uint8_t b) { return b == kGuardByte; });
  }
  std::vector<uint8_t> data;
  uint64_t size;
};

/// Bytes of a DIB of the widest kind (6 bytes a pixel) with \p w x \p h pixels; 0 for a
/// size that is not positive.
uint64_t widestDib(int64_t w, int64_t h) {
  if (w <= 0 || h <= 0) return 0;
  return ((6 * static_cast<uint64_t>(w) + 3) & ~uint64_t{3}) * static_cast<uint64_t>(h);
}

/// Bytes the source of the record covers: its stride times its height when valid.
uint64_t sourceBytes(int32_t channels, int32_t bits, int32_t w, int32_t h) {
  if (channels <= 0 || bits <= 0 || w <= 0 || h <= 0) return 16;
  const int64_t kind = int64_t{channels} * bits;
  const uint64_t line = (static_cast<uint64_t>(w) * static_cast<uint64_t>(kind) + 7) / 8;
  return std::max<uint64_t>(
      16, ((kind == 1 ? (static_cast<uint64_t>(w) + 31) / 8 : line + 3) & ~uint64_t{3}) *
              static_cast<uint64_t>(h));
}

TEST_F(ScanipTest, RandomRecordsStayInsideTheirBuffers) {
  std::mt19937 rng(0x5CA9);
  auto pick = [&](std::initializer_list<int32_t> values) {
    return *(values.begin() + rng() % values.size());
  };
  auto size = [&] {
    return rng() % 10 == 0 ? pick({0, -1, -30}) : static_cast<int32_t>(rng() % 40 + 1);
  };
  int successes = 0;
  for (int i = 0; i < 1500; ++i) {
    const int32_t channels = pick({1, 1, 3, 3, 0, 2, 4, -1});
    const int32_t bits = pick({1, 8, 8, 16, 0, 2, 32});
    const int32_t w = size(), h = size();
    Guarded src(sourceBytes(channels, bits, w, h));
    for (uint64_t k = 0; k < src.size; ++k) src.data[k] = static_cast<uint8_t>(rng());
    const int op = static_cast<int>(rng() % 4);
    if (op == 0 || op == 1) {
      ImageProcessingParam p{};
      const int32_t dw = rng() % 3 == 0 ? size() : w, dh = rng() % 3 == 0 ? size() : h;
      // The destination holds the widest kind at either orientation.
      const int64_t side = std::max<int64_t>({dw, dh, 1});
      Guarded dst(widestDib(side, side));
      p.source = {src.get(), channels, bits, w, h, static_cast<uint32_t>(rng() % 1300), 0, 0};
      p.destination = {dst.size != 0 ? dst.get() : nullptr,
                       pick({1, 3}),
                       pick({1, 8}),
                       dw,
                       dh,
                       static_cast<uint32_t>(pick({0, 200, 300, 600, -300})),
                       0,
                       0};
      p.contrast = pick({0, 0, 1, -3, 7});
      p.brightness = pick({0, 0, 2, -5, 40});
      p.threshold = pick({0, -5, 5, 11, -9});
      p.error_diffusion = pick({0, 1});
      p.mirror = pick({0, 1});
      p.rotation = pick({0, 90, 180, 270, 45, -90, 450});
      p.reverse_source = pick({0, 1});
      for (int32_t* margin :
           {&p.erase_left, &p.erase_top, &p.erase_right, &p.erase_bottom, &p.erase_centre}) {
        *margin = rng() % 3 == 0 ? pick({0, 1, 3, -2, 100, INT32_MAX}) : 0;
      }
      if (op == 0) {
        const int32_t r = imageProcessing(&p);
        EXPECT_TRUE(r == 0 || r == 1) << i;
        successes += r;
      } else {
        const uint32_t bytes = imageZoomed(&p);
        EXPECT_LE(bytes, dst.size) << i;
        successes += bytes != 0;
      }
      EXPECT_TRUE(dst.intact()) << i;
    } else {
      const int32_t left = pick({0, 3, -5, 50, INT32_MIN}), top = pick({0, 2, -1, 45});
      const int32_t rw = pick({0, 1, 5, 20, 60, -4, INT32_MAX}), rh = pick({0, 1, 7, 30, -9});
      // A clip is at most the image; a deskewed document at most its diagonal.
      const int64_t side =
          w > 0 && h > 0 ? static_cast<int64_t>(std::ceil(std::hypot(w, h))) + 2 : 1;
      Guarded dst(widestDib(side, side));
      HRESULT hr = S_OK;
      if (op == 2) {
        hr = imageClip(src.get(), w, h, bits, channels, dst.get(), left, top, rw, rh);
      } else {
        int32_t ow = 0, oh = 0;
        hr = clipDeskewImage(src.get(), w, h, bits, channels, dst.get(), left, top, rw, rh,
                             pick({0, 1, 3, 10, -2}), pick({0, 2, 5, 30, -7}), &ow, &oh);
        if (hr == S_OK) {
          EXPECT_LE(widestDib(ow, oh), dst.size) << i;
        }
      }
      EXPECT_TRUE(hr == S_OK || hr == E_FAIL) << i;
      successes += hr == S_OK;
      EXPECT_TRUE(dst.intact()) << i;
    }
    EXPECT_TRUE(src.intact()) << i;
  }
  EXPECT_GT(successes, 0);  // the records reach the chains, not only the checks
}

TEST_F(ScanipTest, CallsOnSeveralThreadsGiveTheBytesOfSerialCalls) {
  Image page = randomImage(300, 200, 8, 3, 81);
  auto run = [&](std::vector<uint8_t>& out) {
    Dib src = Dib::of(page), dst(1, 1, 200, 300);
    ImageProcessingParam p = recordFor(src, dst);
    p.destination.channels = 1;
    p.destination.bits = 1;
    p.destination.width = 300;  // the size before the turn
    p.destination.height = 200;
    p.rotation = 90;
    p.brightness = 2;
    p.erase_left = p.erase_top = p.erase_right = p.erase_bottom = 1;
    const int32_t r = imageProcessing(&p);
    out = dst.pixels;
    return r;
  };
  std::vector<uint8_t> serial;
  ASSERT_EQ(run(serial), 1);
  std::vector<std::vector<uint8_t>> outs(4);
  std::vector<int32_t> results(4, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int k = 0; k < 3; ++k) results[t] = run(outs[t]);
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 4; ++t) {
    EXPECT_EQ(results[t], 1);
    EXPECT_EQ(outs[t], serial) << t;
  }
}

}  // namespace scanip_fuzz
}  // namespace vek::test
