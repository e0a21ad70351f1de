// tests/vek/core/qvrle/vek_qvrlefuzz_test.cpp - corrupt and truncated run-length streams
// Every reader of `qv_rle` data gets random and cut streams: it must report a status and
// stop, never read or write outside its blocks (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <random>

#include "core/crop/source/vek_cropqvrle.h"
#include "core/operation/source/vek_qvrleoperation.h"
#include "core/rotate/source/vek_rotate90qvrle.h"
#include "support/vek_test_qvrle.h"
#include "vek/vek_qvrlebuffer.h"
#include "vek/vek_qvrlecodec.h"
#include "vek/vek_qvrleline.h"

namespace vek::test {
namespace vek_qvrlefuzz_test {

constexpr uint64_t kWidth = 21;
constexpr uint64_t kHeight = 5;

/// A well-formed stream of kHeight random lines.
std::vector<uint8_t> valid_stream(std::mt19937& rng) {
  std::vector<uint8_t> out;
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (uint64_t y = 0; y < kHeight; ++y) {
    uint32_t x = rng() % 4;
    while (x < kWidth) {
      const uint32_t e = std::min<uint32_t>(x + rng() % 5, kWidth - 1);
      put(x);
      put(e);
      x = e + 2 + rng() % 4;
    }
    put(T);
    put(T);
  }
  return out;
}

/// Random values, many of them near the width or terminators, of any byte length.
std::vector<uint8_t> random_stream(std::mt19937& rng) {
  std::vector<uint8_t> out;
  const size_t values = rng() % 40;
  for (size_t i = 0; i < values; ++i) {
    const uint32_t pick = rng() % 4;
    const uint32_t v = pick == 0   ? T
                       : pick == 1 ? static_cast<uint32_t>(rng())
                                   : rng() % (kWidth + 3);
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
  }
  out.resize(out.size() - (out.empty() ? 0 : rng() % 4));  // cut inside a value at times
  return out;
}

/// Feeds \p stream to the line reader, the whole-image buffer and the decode engine;
/// with \p expect_ok each must read the whole image, otherwise stop with a status.
void feed(const std::vector<uint8_t>& stream, bool expect_ok) {
  if (stream.empty()) return;  // a block source needs a block
  {
    TestManager m;
    VEK_Engine* src = make_coded_source(m, kWidth, kHeight, stream);
    ASSERT_NE(src, nullptr);
    VEK_SrcBuffer* sb = src->src_buffer();
    VEK_QVRLELine* r = VEK_QVRLELine::create(&m, sb, src->header());
    ASSERT_NE(r, nullptr);
    uint64_t lines = 0;
    while (lines < kHeight + 2) {
      VEK_QVRLERunVector* v = r->get_next_line();
      if (v == nullptr) break;
      for (uint64_t k = 0; k < v->size(); ++k) {
        ASSERT_LE((*v)[k].start, (*v)[k].end);
        ASSERT_LT((*v)[k].end, kWidth);
      }
      ++lines;
    }
    if (expect_ok) {
      EXPECT_EQ(lines, kHeight);
    }
    r->end();
    sb->end();
    VEK_Status s(&m);
    m.terminate(s);
  }
  {
    TestManager m;
    VEK_Engine* src = make_coded_source(m, kWidth, kHeight, stream);
    VEK_SrcBuffer* sb = src->src_buffer();
    VEK_QVRLEBuffer* b = VEK_QVRLEBuffer::create(&m, sb, src->header());
    ASSERT_NE(b, nullptr);
    const bool read = b->regist_runarray();
    EXPECT_EQ(read, m.status().code() == 0);
    if (expect_ok) {
      EXPECT_TRUE(read);
    }
    if (!read) {
      EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x80400000u);
    }
    for (uint64_t y = 0; y < kHeight; ++y) {
      const VEK_QVRLEPairLine line = b->line(y);
      for (uint64_t k = 0; k < line.count(); ++k) ASSERT_LT(line.run(k).second, kWidth);
    }
    b->end();
    sb->end();
    VEK_Status s(&m);
    m.terminate(s);
  }
  {
    TestManager m;
    VEK_DecodeQVRLE dec(&m);
    VEK_Engine* out = dec.engine(make_coded_source(m, kWidth, kHeight, stream));
    ASSERT_NE(out, nullptr);
    const auto rows = drain(out);
    EXPECT_LE(rows.size(), kHeight * 3);
    if (expect_ok) {
      EXPECT_EQ(rows.size(), kHeight * 3);
      expectNoError(m);
    } else if (rows.size() < kHeight * 3) {
      EXPECT_EQ(static_cast<uint32_t>(m.status().code()), 0x80400000u);
    }
    VEK_Status s(&m);
    m.terminate(s);
  }
}

/// Checks that \p out is whole coded lines of runs inside \p width; \returns the line count.
uint64_t coded_lines(const std::vector<uint8_t>& out, uint64_t width) {
  EXPECT_EQ(out.size() % 8, 0u);
  uint64_t lines = 0;
  int64_t last = -1;  // end of the previous run of the line
  for (size_t at = 0; at + 8 <= out.size(); at += 8) {
    const VEK_QVRLERun r = VEK_QVRLERun::load(out.data() + at);
    if (r.is_end()) {
      ++lines;
      last = -1;
      continue;
    }
    EXPECT_LE(r.start, r.end);
    EXPECT_LT(r.end, width);
    EXPECT_GT(static_cast<int64_t>(r.start), last);
    last = r.end;
  }
  return lines;
}

/// Feeds \p stream to NOT, OR (with itself), the crop and the three turns; with
/// \p expect_ok each must give every line, otherwise stop with what it wrote well-formed.
void feed_engines(const std::vector<uint8_t>& stream, bool expect_ok) {
  if (stream.empty()) return;
  struct Op {
    uint64_t width, height;
    VEK_Engine* (*make)(VEK_Manager&, const std::vector<uint8_t>&);
  };
  const Op ops[] = {
      {kWidth, kHeight,
       [](VEK_Manager& m, const std::vector<uint8_t>& s) {
         return VEK_NotQVRLE(&m).engine(make_coded_source(m, kWidth, kHeight, s));
       }},
      {kWidth, kHeight,
       [](VEK_Manager& m, const std::vector<uint8_t>& s) {
         return VEK_OrQVRLE(&m).engine(make_coded_source(m, kWidth, kHeight, s),
                                       make_coded_source(m, kWidth, kHeight, s));
       }},
      {10, 3,
       [](VEK_Manager& m, const std::vector<uint8_t>& s) {
         return VEK_CropQVRLE(&m).engine(make_coded_source(m, kWidth, kHeight, s), 3, 1, 10, 3);
       }},
      {kHeight, kWidth,
       [](VEK_Manager& m, const std::vector<uint8_t>& s) {
         return VEK_Rotate90QVRLE(&m).engine(make_coded_source(m, kWidth, kHeight, s), 90);
       }},
      {kWidth, kHeight,
       [](VEK_Manager& m, const std::vector<uint8_t>& s) {
         return VEK_Rotate90QVRLE(&m).engine(make_coded_source(m, kWidth, kHeight, s), 180);
       }},
      {kHeight, kWidth,
       [](VEK_Manager& m, const std::vector<uint8_t>& s) {
         return VEK_Rotate90QVRLE(&m).engine(make_coded_source(m, kWidth, kHeight, s), 270);
       }},
  };
  for (const Op& op : ops) {
    TestManager m;
    VEK_Engine* e = op.make(m, stream);
    ASSERT_NE(e, nullptr);
    const uint64_t lines = coded_lines(drain(e), op.width);
    EXPECT_LE(lines, op.height);
    if (expect_ok) {
      EXPECT_EQ(lines, op.height);
      expectNoError(m);
    }
    VEK_Status s(&m);
    m.terminate(s);
  }
}

TEST(QVRLEFuzz, EnginesOnValidStreams) {
  std::mt19937 rng(31);
  for (int i = 0; i < 20; ++i) feed_engines(valid_stream(rng), true);
}

TEST(QVRLEFuzz, EnginesOnTruncatedAndRandomStreams) {
  std::mt19937 rng(77);
  for (int i = 0; i < 4; ++i) {
    const auto full = valid_stream(rng);
    for (size_t cut = 1; cut < full.size(); cut += 1 + rng() % 7)
      feed_engines(std::vector<uint8_t>(full.begin(), full.begin() + cut), false);
  }
  for (int i = 0; i < 150; ++i) feed_engines(random_stream(rng), false);
}

TEST(QVRLEFuzz, ValidStreamsReadWhole) {
  std::mt19937 rng(2024);
  for (int i = 0; i < 30; ++i) feed(valid_stream(rng), true);
}

TEST(QVRLEFuzz, TruncatedStreamsReportAndStop) {
  std::mt19937 rng(99);
  for (int i = 0; i < 6; ++i) {
    const auto full = valid_stream(rng);
    for (size_t cut = 1; cut < full.size(); cut += 1 + rng() % 5)
      feed(std::vector<uint8_t>(full.begin(), full.begin() + cut), false);
  }
}

TEST(QVRLEFuzz, RandomStreamsReportAndStop) {
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) feed(random_stream(rng), false);
}

}  // namespace vek_qvrlefuzz_test
}  // namespace vek::test
