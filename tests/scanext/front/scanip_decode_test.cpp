// tests/scanext/front/scanip_decode_test.cpp - Decode through the loaded library: packed
// lines of 8- and 24-bit streams, refused depths, sizes and arguments, and cut, flipped and
// random streams that never read or write outside the caller's buffers

#include <bitset>
#include <random>

#include "support/mash_test_encoder.h"
#include "support/scanip_test_library.h"

namespace vek::test {
namespace scanip_decode {

constexpr size_t kGuard = 64;
constexpr uint8_t kGuardByte = 0x5A;

/// Bytes of the image the header of \p stream describes, or 0 when it has none.
uint64_t planeOf(const std::vector<uint8_t>& stream) {
  if (stream.size() < 32) return 0;
  auto be32 = [&](size_t at) {
    return uint64_t{stream[at]} << 24 | uint64_t{stream[at + 1]} << 16 |
           uint64_t{stream[at + 2]} << 8 | stream[at + 3];
  };
  const uint64_t bits = uint64_t{stream[12]} << 8 | stream[13];
  return be32(4) * be32(8) * (bits / 8);
}

class ScanipDecodeTest : public ScanipTest {
 protected:
  /// Decode of \p stream (passed in memory of exactly its size) into \p bytes with guard
  /// bytes behind; \returns the result, \p out the bytes, and checks the guard.
  HRESULT run(const std::vector<uint8_t>& stream, uint64_t bytes, std::vector<uint8_t>* out,
              uint8_t fill = 0xEE) {
    std::vector<uint8_t> in(stream);  // its own heap block: a read past it is caught
    std::vector<uint8_t> dst(bytes + kGuard, fill);
    std::fill(dst.begin() + static_cast<ptrdiff_t>(bytes), dst.end(), kGuardByte);
    const HRESULT hr = decode(in.data(), dst.data(), static_cast<int32_t>(in.size()));
    for (size_t i = 0; i < kGuard; ++i) EXPECT_EQ(dst[bytes + i], kGuardByte) << "guard " << i;
    dst.resize(bytes);
    if (out != nullptr) *out = std::move(dst);
    return hr;
  }
};

TEST_F(ScanipDecodeTest, OrdinalTenIsDecode) {
  ASSERT_NE(GetProcAddress(module_, "Decode"), nullptr);
  EXPECT_EQ(reinterpret_cast<FARPROC>(decode), GetProcAddress(module_, "Decode"));
}

TEST_F(ScanipDecodeTest, RepeatAcrossLinesGivesPackedLines) {
  // width 33: line 0 raw (block of 32, block of 1), line 1: mode 3 at position 4, count 2
  std::string bits = "0001";
  for (uint32_t i = 0; i < 32; ++i) bits += std::bitset<8>(i + 100).to_string();
  bits += "1" + std::bitset<8>(7).to_string() + "0001 00 0000";
  std::vector<uint8_t> out;
  ASSERT_EQ(run(mashBits(33, 2, 8, bits), 66, &out), S_OK);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 32; ++x) EXPECT_EQ(out[y * 33 + x], x + 100);
    EXPECT_EQ(out[y * 33 + 32], 7);
  }
}

TEST_F(ScanipDecodeTest, FirstBlockRepeatOfColourCopiesZeros) {
  std::vector<uint8_t> out;
  ASSERT_EQ(run(mashBits(3, 1, 24, "0010 1"), 9, &out), S_OK);
  EXPECT_EQ(out, std::vector<uint8_t>(9, 0));
}

TEST_F(ScanipDecodeTest, EncodedImagesComeBackExactly) {
  std::mt19937 rng(0xDEC0);
  for (int i = 0; i < 60; ++i) {
    const uint32_t c = i % 2 ? 3 : 1;
    const uint32_t w = 1 + rng() % 200, h = 1 + rng() % 40;
    const uint8_t transform = c == 3 ? static_cast<uint8_t>((rng() % 3) << 4 | rng() % 16) : 0;
    std::vector<uint8_t> image;
    if (i % 3 == 0) {
      image.resize(uint64_t{w} * h * c);
      for (auto& b : image) b = static_cast<uint8_t>(rng());
    } else {
      image = i % 3 == 1 ? mashPhotoImage(w, h, c, static_cast<uint32_t>(i))
                         : mashTextImage(w, h, c, static_cast<uint32_t>(i));
    }
    const auto policy = i % 4 < 2 ? MashEncoder::Policy::Random : MashEncoder::Policy::Small;
    MashEncoder enc(w, h, c, transform, policy, static_cast<uint32_t>(i));
    std::vector<uint8_t> out;
    ASSERT_EQ(run(enc.encode(image), image.size(), &out), S_OK) << i;
    EXPECT_EQ(out, image) << i << " w " << w << " h " << h << " c " << c;
  }
}

TEST_F(ScanipDecodeTest, SixteenAndThirtyTwoBitsFailWithoutWriting) {
  for (uint16_t bits : {16, 32}) {
    // a valid stream of one raw block for the depth
    const uint32_t bytes = 4u * bits / 8;
    std::string code = "0001";
    for (uint32_t i = 0; i < bytes; ++i) code += std::bitset<8>(i + 1).to_string();
    std::vector<uint8_t> out;
    EXPECT_EQ(run(mashBits(4, 1, bits, code), bytes, &out), E_FAIL) << bits;
    EXPECT_EQ(out, std::vector<uint8_t>(bytes, 0xEE)) << bits;
  }
}

TEST_F(ScanipDecodeTest, RefusedStreamsAndArguments) {
  const struct {
    const char* name;
    std::vector<uint8_t> stream;
  } kCases[] = {
      {"shortHeader", std::vector<uint8_t>(31, 'm')},
      {"magic", mashHeader(4, 1, 8, 0, "MASH")},
      {"bits12", mashHeader(4, 1, 12)},
      {"width0", mashBits(0, 4, 8, "0001")},
      {"height0", mashBits(4, 0, 8, "0001")},
      {"planeAbove2^31", mashBits(0x01000000, 0x80, 8, "0010 01 111111")},
      {"mode5", mashBits(4, 1, 8, "0000")},
      {"cutLine", mashBits(4, 2, 8, "0001 00000001 00000010 00000011 00000100 1")},
      {"baseChannelOutside", mashBits(8, 1, 24, "0011 00110", 0x3C)},
      {"layout2Position32",
       mashBits(32, 1, 8, "0011 00111 1111111111 0000 1 111111111111111111111111111111111")},
  };
  for (const auto& c : kCases) {
    const uint64_t bytes = std::min<uint64_t>(planeOf(c.stream), 4096);
    EXPECT_EQ(run(c.stream, bytes, nullptr), E_FAIL) << c.name;
  }
  const std::vector<uint8_t> good = mashBits(4, 1, 8, "0010 1");
  uint8_t dst[4];
  EXPECT_EQ(decode(nullptr, dst, 40), E_FAIL);
  EXPECT_EQ(decode(good.data(), nullptr, static_cast<int32_t>(good.size())), E_FAIL);
  EXPECT_EQ(decode(good.data(), dst, 0), E_FAIL);
  EXPECT_EQ(decode(good.data(), dst, -5), E_FAIL);
  EXPECT_EQ(decode(good.data(), dst, static_cast<int32_t>(good.size())), S_OK);
}

TEST_F(ScanipDecodeTest, CutFlippedAndRandomStreamsStayInsideTheirBuffers) {
  std::mt19937 rng(0xF022);
  int images = 0, failures = 0;
  for (int i = 0; i < 400; ++i) {
    const uint32_t c = i % 2 ? 3 : 1;
    const uint32_t w = 1 + rng() % 90, h = 1 + rng() % 12;
    const std::vector<uint8_t> image = i % 3 == 0
                                           ? mashTextImage(w, h, c, static_cast<uint32_t>(i))
                                           : mashPhotoImage(w, h, c, static_cast<uint32_t>(i));
    MashEncoder enc(w, h, c, c == 3 ? 0x1A : 0, MashEncoder::Policy::Random,
                    static_cast<uint32_t>(i));
    std::vector<uint8_t> stream = enc.encode(image);
    switch (i % 4) {
      case 0:  // cut anywhere behind the header
        stream.resize(32 + rng() % (stream.size() - 31));
        break;
      case 1:  // bits flipped in the body
        for (int k = 0; k < 1 + i % 5; ++k)
          stream[32 + rng() % (stream.size() - 32)] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
      case 2:  // a random body
        for (size_t k = 32; k < stream.size(); ++k) stream[k] = static_cast<uint8_t>(rng());
        break;
      default:  // a bit flipped in the header's size, depth or transform fields
        stream[4 + rng() % 11] ^= static_cast<uint8_t>(1u << (rng() % 8));
        break;
    }
    const uint64_t plane = planeOf(stream);
    if (plane > (uint64_t{1} << 22)) continue;  // a size the header names but no test holds
    std::vector<uint8_t> out;
    const HRESULT hr = run(stream, plane, &out);
    ASSERT_TRUE(hr == S_OK || hr == E_FAIL) << i;
    if (hr == S_OK)
      ++images;
    else
      ++failures;
  }
  EXPECT_GT(images, 0);
  EXPECT_GT(failures, 0);
}

}  // namespace scanip_decode
}  // namespace vek::test
