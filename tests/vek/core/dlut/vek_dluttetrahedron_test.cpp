// tests/vek/core/dlut/vek_dluttetrahedron_test.cpp - multi-dimensional tables, tetrahedral
// interpolation. Random tables are checked against a brute-force reference that tries
// every simplex of the cell's standard (Kuhn) split and solves for barycentric weights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "core/dlut/source/vek_dluttetrahedronengine_templ.h"
#include "support/vek_test_lines.h"

namespace vek {
namespace vek_dluttetrahedron_test {

using test::kU;

using test::BlockSource;
using test::drain;
using Engine8 = VEK_DLutTetrahedronEngine<unsigned char, unsigned int>;
using Engine16 = VEK_DLutTetrahedronEngine<unsigned short int, double>;

// Shows the cell and fraction tables of an engine.
template <class Base>
class Probe : public Base {
 public:
  using Base::Base;
  // The test calls this with one input channel and one output sample, where the stored value is
  // plainly the cell number. No range check is made, so v must be a sample value of the engine's
  // width.
  uint64_t index(uint32_t v) const { return this->m_index[v]; }
  // Return type is left to the engine: the 8-bit one stores integers where 16384 stands for 1.0,
  // the 16-bit one stores doubles between 0 and 1.
  auto fraction(uint32_t v) const { return this->m_fraction[v]; }
};

// Builds the engines as their front operator does: the 16-bit one for 16-bit input.
class DLutOperator : public VEK_EngineCreator {
 public:
  using VEK_EngineCreator::VEK_EngineCreator;
  // The two engine types are parameters so that a test can put a Probe in place of either width,
  // for example engine<Engine8, Probe<Engine16>>, and still go through the same selection by
  // sample width.
  template <class E8 = Engine8, class E16 = Engine16>
  VEK_Engine* engine(VEK_Engine* up, uint16_t table_bits, uint16_t out_channels, uint16_t grid,
                     bool last_fastest, const void* table, const VEK_ColorType* color = nullptr) {
    // The upstream is read at once, so it must not be null. Widths other than 16 all fall through
    // to E8, which is how the 1-bit and 32-bit refusal cases reach an engine that can report them.
    if (up->header()->bits_per_sample == 16) {
      return make_engine<E16>(up, table_bits, out_channels, grid, last_fastest, table, color);
    }
    return make_engine<E8>(up, table_bits, out_channels, grid, last_fastest, table, color);
  }
};

// Taking the remainder of the raw generator keeps the numbers the same with every standard
// library, which the standard distributions do not promise. n must not be zero.
uint32_t below(std::mt19937& random, uint32_t n) { return static_cast<uint32_t>(random() % n); }

// Samples as the bytes of a line in memory.
std::vector<uint8_t> bytesOf(const std::vector<uint32_t>& samples, uint16_t bits) {
  // Works for 8 and 16 bits. Anything below 8 would make the byte count zero while the loop still
  // writes.
  std::vector<uint8_t> out(samples.size() * (bits / 8));
  for (size_t i = 0; i < samples.size(); ++i) {
    if (bits == 8) {
      out[i] = static_cast<uint8_t>(samples[i]);
    } else {
      // Copied in the machine's own byte order, the same order samplesOf reads back, so the two
      // functions are inverses for 16-bit samples.
      const auto s = static_cast<uint16_t>(samples[i]);
      std::memcpy(&out[i * 2], &s, 2);
    }
  }
  return out;
}

std::vector<uint32_t> samplesOf(const std::vector<uint8_t>& bytes, uint16_t bits) {
  // Reverse of bytesOf with the same limits: fewer than 8 bits would divide by zero here.
  std::vector<uint32_t> out(bytes.size() / (bits / 8));
  for (size_t i = 0; i < out.size(); ++i) {
    if (bits == 8) {
      out[i] = bytes[i];
    } else {
      uint16_t s = 0;
      std::memcpy(&s, &bytes[i * 2], 2);
      out[i] = s;
    }
  }
  return out;
}

class DLutTest : public test::EngineTest {
 protected:
  /// Runs \p samples (one line of pixels of \p channels) through a table.
  std::vector<uint32_t> convert(const std::vector<uint32_t>& samples, uint16_t bits,
                                uint16_t channels, uint16_t table_bits, uint16_t out_channels,
                                uint16_t grid, bool last_fastest, const void* table) {
    // The width is the sample count divided by the channels, so samples must hold whole pixels.
    // Six samples of three channels make a line of two pixels.
    VEK_Header& h = header(samples.size() / channels, 1, bits, channels);
    BlockSource* up = lines(h, bytesOf(samples, bits));
    VEK_Engine* e =
        DLutOperator(&manager).engine(up, table_bits, out_channels, grid, last_fastest, table);
    // A refused engine yields an empty vector, so the caller's comparison fails with a readable
    // message instead of the test crashing in drain.
    if (e == nullptr) return {};
    return samplesOf(drain(e), bits);
  }
};

// ---- The Part's own numbers ----

TEST_F(DLutTest, OneChannelIsLinearInterpolation) {
  // Nodes at 0, 127.5 and 255 hold 10, 100 and 250.
  const uint8_t table8[] = {10, 100, 250};
  // 127 lies 254/255 of the way to the middle node: 10 + 90 x 254/255 = 99.65;
  // 128 lies 1/255 past it: 100 + 150 x 1/255 = 100.59.
  EXPECT_EQ(convert({0, 127, 128, 255}, 8, 1, 8, 1, 3, true, table8),
            (std::vector<uint32_t>{10, 100, 101, 250}));
  // The same table for 16-bit samples, entries x 257: 2570, 25700, 64250.
  // 32767: 2570 + 23130 x 65534/65535 = 25699.65; 32768: 25700 + 38550 / 65535 = 25700.59.
  EXPECT_EQ(convert({0, 32767, 32768, 65535}, 16, 1, 8, 1, 3, false, table8),
            (std::vector<uint32_t>{2570, 25700, 25701, 64250}));
  test::expectNoError(manager);
}

// Looks at the two lookup tables directly, since an error of one step in a fraction could vanish
// in the rounding of the output samples. The cell and the fraction depend on the sample value, the
// grid and the width, so a table of zeros will do.
TEST_F(DLutTest, CellAndFractionTables) {
  const std::vector<uint8_t> table(33, 0);
  VEK_Engine* up8 = lines(header(1, 1, 8, 1), {0});
  // The cast succeeds if the operator really built the 8-bit probe. A failed cast gives null and
  // the assertion below stops the test before it is used.
  auto* e8 = dynamic_cast<Probe<Engine8>*>(
      DLutOperator(&manager).engine<Probe<Engine8>>(up8, 8, 1, 33, true, table.data()));
  ASSERT_NE(e8, nullptr);
  // v = 8: 8 x 32 / 255 = 1.0039, cell 1, fraction 0.0039 x 16384 = 64.25 -> 64.
  EXPECT_EQ(e8->index(8), 1u);
  EXPECT_EQ(e8->fraction(8), 64u);
  // v = 7: 224 / 255 = 0.8784, cell 0, fraction 14392.2 -> 14392.
  EXPECT_EQ(e8->index(7), 0u);
  EXPECT_EQ(e8->fraction(7), 14392u);
  // v = 16: 512 / 255 = 2 + 2/255, fraction 32768 / 255 = 128.5 -> 129 (rounded, not cut).
  EXPECT_EQ(e8->index(16), 2u);
  EXPECT_EQ(e8->fraction(16), 129u);
  EXPECT_EQ(e8->index(0), 0u);
  EXPECT_EQ(e8->fraction(0), 0u);
  // The largest value is the upper corner of the last cell.
  EXPECT_EQ(e8->index(255), 31u);
  // 255 x 32 / 255 is exactly 32, but cell 32 would have no node above it. The value is therefore
  // kept in cell 31 with the full fraction, 16384 being 1.0 in 14 bits.
  EXPECT_EQ(e8->fraction(255), 16384u);

  VEK_Engine* up16 = lines(header(1, 1, 16, 1), {0, 0});
  // Here the second type argument is the probe, and the 16-bit header makes the operator choose
  // it. The table remains 8 bits wide, which does not affect cells or fractions.
  auto* e16 = dynamic_cast<Probe<Engine16>*>(
      DLutOperator(&manager).engine<Engine8, Probe<Engine16>>(up16, 8, 1, 33, true, table.data()));
  ASSERT_NE(e16, nullptr);
  // v = 2056: 2056 x 32 / 65535 = 1.003922.
  EXPECT_EQ(e16->index(2056), 1u);
  // This engine keeps the fraction as a double, so it is compared with the unrounded value, about
  // 0.003922, up to floating-point noise.
  EXPECT_NEAR(e16->fraction(2056), 2056.0 * 32 / 65535 - 1, 1e-12);
  EXPECT_EQ(e16->index(65535), 31u);
  EXPECT_EQ(e16->fraction(65535), 1.0);
  test::expectNoError(manager);
}

TEST_F(DLutTest, TablesOfTheOtherWidthAreConverted) {
  // Two nodes of three samples. 16-bit entries for an 8-bit image: / 257, truncated.
  const uint16_t wide[] = {65535, 257, 256, 0, 514, 65280};
  // The samples 0 and 255 sit on the two nodes, so no interpolation hides the conversion. The
  // entry 256 tells truncation from rounding: 256 / 257 = 0.996 must become 0, and 65280 / 257 =
  // 254.004 becomes 254.
  EXPECT_EQ(convert({0, 255}, 8, 1, 16, 3, 2, true, wide),
            (std::vector<uint32_t>{255, 1, 0, 0, 2, 254}));
  // 8-bit entries for a 16-bit image: x 257.
  const uint8_t narrow[] = {255, 1, 0, 2, 128, 254};
  // Multiplying by 257 maps the full range onto the full range: 255 becomes 65535, and 128 becomes
  // 32896.
  EXPECT_EQ(convert({0, 65535}, 16, 1, 8, 3, 2, true, narrow),
            (std::vector<uint32_t>{65535, 257, 0, 514, 32896, 65278}));
  test::expectNoError(manager);
}

TEST_F(DLutTest, OutputHeaderTakesTheOutputChannelsAndColourType) {
  // Three input channels on a grid of two points with four output samples need 2 x 2 x 2 x 4 = 32
  // entries. The gray case further down reads the same buffer but needs just its first two
  // entries.
  const std::vector<uint8_t> table(2 * 2 * 2 * 4, 0);
  VEK_Engine* rgb =
      lines(header(5, 2, 8, 3, VEK_DataType_u_integer::instance(), VEK_ColorType_s_rgb::instance()),
            std::vector<uint8_t>(30, 0));
  VEK_Engine* e = DLutOperator(&manager).engine(rgb, 8, 4, 2, true, table.data(),
                                                VEK_ColorType_cmyk::instance());
  ASSERT_NE(e, nullptr);
  const VEK_Header* h = e->header();
  EXPECT_EQ(h->channels, 4u);
  EXPECT_EQ(h->color_type(), VEK_ColorType_cmyk::instance());
  EXPECT_EQ(h->width, 5u);
  EXPECT_EQ(h->height, 2u);
  EXPECT_EQ(h->bits_per_sample, 8u);
  EXPECT_EQ(h->data_type(), VEK_DataType_u_integer::instance());
  // Reading the image through proves that the line size follows the new channel count: ten pixels
  // give 40 bytes although the input had 30.
  EXPECT_EQ(drain(e).size(), 5u * 2 * 4);

  // Without a colour type the input's stays.
  VEK_Engine* gray =
      lines(header(3, 1, 16, 1, VEK_DataType_u_integer::instance(), VEK_ColorType_gray::instance()),
            std::vector<uint8_t>(6, 0));
  VEK_Engine* g = DLutOperator(&manager).engine(gray, 8, 1, 2, true, table.data());
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->header()->color_type(), VEK_ColorType_gray::instance());
  test::expectNoError(manager);
}

// A pixel on a grid node gives that node's samples: with G = 16 the nodes of 8-bit input
// are the multiples of 17, those of 16-bit input the multiples of 4369.
TEST_F(DLutTest, PixelsOnNodesGiveTheNodes) {
  for (uint16_t bits : {8, 16}) {
    for (bool last_fastest : {true, false}) {
      // The flag counts as 0 or 1, so the four combinations get the seeds 9, 8, 17 and 16 and thus
      // different tables, the same on every run.
      std::mt19937 random(bits + last_fastest);
      std::vector<uint16_t> table(16 * 16 * 16 * 3);
      for (auto& t : table) t = static_cast<uint16_t>(random());
      const uint32_t node = bits == 8 ? 17 : 4369;
      std::vector<uint32_t> pixels, expected;
      for (int i = 0; i < 40; ++i) {
        uint32_t g[3] = {below(random, 16u), below(random, 16u), below(random, 16u)};
        // The top and bottom corners are forced, because a random draw hits a given node with a
        // chance of 1 in 4096. The top corner matters most, as it has no cell above it.
        if (i == 0) g[0] = g[1] = g[2] = 15;
        if (i == 1) g[0] = g[1] = g[2] = 0;
        // Position of the node in the table for either channel order. With g = (1, 2, 3), last
        // fastest gives ((1 x 16 + 2) x 16 + 3) x 3 = 873, and first fastest gives ((3 x 16 + 2) x
        // 16 + 1) x 3 = 2403.
        const uint64_t at = last_fastest ? ((g[0] * 16 + g[1]) * 16 + g[2]) * 3
                                         : ((g[2] * 16 + g[1]) * 16 + g[0]) * 3;
        for (uint32_t k = 0; k < 3; ++k) {
          pixels.push_back(g[k] * node);
          // The table has 16-bit entries in both passes, so the 8-bit image expects them cut down
          // by 257 and the 16-bit image expects them untouched.
          expected.push_back(bits == 8 ? table[at + k] / 257u : table[at + k]);
        }
      }
      EXPECT_EQ(convert(pixels, bits, 3, 16, 3, 16, last_fastest, table.data()), expected)
          << bits << " " << last_fastest;
    }
  }
  test::expectNoError(manager);
}

// ---- Random tables against the brute-force reference ----

struct Grid {
  // Becomes the suffix of the test name, so it must be unique in the list and made of letters and
  // digits.
  const char* name;
  // Input channels, output channels, grid points per axis, bits of an image sample and bits of a
  // table entry. The table holds points to the power of in, times out, entries, so raising in or
  // points makes a case costly very quickly.
  uint16_t in, out, points, bits, table_bits;
  bool last_fastest;
};

// The cases cover one to six input channels, all four pairings of image and table width, and both
// channel orders. A grid of two points is included because its single cell is the first and the
// last one at once.
const Grid kGrids[] = {
    {"Rgb8Table8Grid33", 3, 3, 33, 8, 8, true},
    {"Rgb8Table16Grid33FirstFastest", 3, 3, 33, 8, 16, false},
    {"Rgb16Table16Grid33", 3, 3, 33, 16, 16, true},
    {"Rgb16Table8Grid17FirstFastest", 3, 4, 17, 16, 8, false},
    {"Rgb8Grid2", 3, 1, 2, 8, 8, true},
    {"Gray8Grid5", 1, 1, 5, 8, 8, true},
    {"Gray16Grid65", 1, 2, 65, 16, 16, false},
    {"Two8Grid9", 2, 3, 9, 8, 8, true},
    {"Cmyk8Grid9", 4, 3, 9, 8, 8, false},
    {"Cmyk16Grid5", 4, 4, 5, 16, 16, true},
    {"Five8Grid5", 5, 2, 5, 8, 8, true},
    {"Five16Grid3FirstFastest", 5, 3, 3, 16, 16, false},
    {"Six8Grid4", 6, 1, 4, 8, 16, false},
};

// Solves a x = b (n x n, row-major) by elimination with partial pivoting.
std::vector<double> solve(std::vector<double> a, std::vector<double> b) {
  // Gauss-Jordan elimination on copies of the arguments, so the caller's matrix survives. The
  // matrix must be invertible, which holds for the corners of a simplex.
  const size_t n = b.size();
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t r = col + 1; r < n; ++r) {
      // Choosing the largest pivot is needed here, not a refinement: the first column comes from
      // the corner at the origin, so its top element is 0 and dividing by it would fail.
      if (std::fabs(a[r * n + col]) > std::fabs(a[pivot * n + col])) pivot = r;
    }
    for (size_t c = 0; c < n; ++c) std::swap(a[col * n + c], a[pivot * n + c]);
    std::swap(b[col], b[pivot]);
    // Rows above the pivot are cleared as well as those below. That leaves a diagonal matrix, so
    // one division per row finishes the job without back substitution.
    for (size_t r = 0; r < n; ++r) {
      if (r == col) continue;
      const double m = a[r * n + col] / a[col * n + col];
      for (size_t c = col; c < n; ++c) a[r * n + c] -= m * a[col * n + c];
      b[r] -= m * b[col];
    }
  }
  for (size_t r = 0; r < n; ++r) b[r] /= a[r * n + r];
  return b;
}

// The exact interpolated output samples of one pixel. \p nodes holds the table already
// in the image's sample width.
std::vector<double> reference(const Grid& g, const std::vector<uint32_t>& nodes,
                              const uint32_t* pixel) {
  const uint32_t n = g.in, max = (1u << g.bits) - 1;
  std::vector<uint32_t> cell(n);
  std::vector<double> t(n);
  for (uint32_t k = 0; k < n; ++k) {
    const double x = static_cast<double>(pixel[k]) * (g.points - 1) / max;
    // Cutting x gives the cell, and the limit keeps the largest sample in the last one. For 8 bits
    // and 33 points, pixel 255 gives x = 32, cell 31 and t = 1, the same convention the engine
    // tables are tested for.
    cell[k] = std::min<uint32_t>(static_cast<uint32_t>(x), g.points - 2u);
    t[k] = x - cell[k];
  }
  auto offset = [&](const std::vector<uint32_t>& at) {
    uint64_t o = 0;
    // Builds the node number digit by digit in base points. The channel taken first ends up
    // slowest, so the order is reversed when the first channel is the fastest.
    for (uint32_t i = 0; i < n; ++i) o = o * g.points + at[g.last_fastest ? i : n - 1 - i];
    return o * g.out;
  };
  std::vector<uint32_t> perm(n);
  // next_permutation stops after the highest ordering, so starting from the sorted one is what
  // makes the loop visit all n! simplices.
  std::iota(perm.begin(), perm.end(), 0u);
  do {
    // Vertices of the simplex: the cell's base corner, then one step along each axis of perm.
    std::vector<std::vector<uint32_t>> vertex(n + 1, std::vector<uint32_t>(n, 0));
    // Each vertex copies the one before and moves one axis up. The order (2, 0, 1) gives the
    // corners 000, 001, 101 and 111, a path from the base corner to the opposite one.
    for (uint32_t j = 1; j <= n; ++j) {
      vertex[j] = vertex[j - 1];
      vertex[j][perm[j - 1]] = 1;
    }
    // One equation per channel says that the weighted corners add up to t, and the last row says
    // that the weights add up to 1. Column j belongs to vertex j.
    std::vector<double> a((n + 1) * (n + 1)), b(n + 1);
    for (uint32_t j = 0; j <= n; ++j) {
      for (uint32_t k = 0; k < n; ++k) a[k * (n + 1) + j] = vertex[j][k];
      a[n * (n + 1) + j] = 1;
    }
    for (uint32_t k = 0; k < n; ++k) b[k] = t[k];
    b[n] = 1;
    const std::vector<double> w = solve(a, b);
    // No negative weight means the pixel lies inside. With t = (0.7, 0.2, 0.5) the order (0, 2, 1)
    // fits, with weights 0.3, 0.2, 0.3 and 0.2. The small tolerance accepts pixels on a shared
    // face, where neighbouring simplices give the same result, so the first match is good enough.
    if (std::all_of(w.begin(), w.end(), [](double x) { return x > -1e-9; })) {
      std::vector<double> out(g.out, 0);
      for (uint32_t j = 0; j <= n; ++j) {
        std::vector<uint32_t> at(n);
        for (uint32_t k = 0; k < n; ++k) at[k] = cell[k] + vertex[j][k];
        // The cell is at most points - 2 and a vertex adds at most 1, so every node read here lies
        // within the table.
        for (uint32_t c = 0; c < g.out; ++c) out[c] += w[j] * nodes[offset(at) + c];
      }
      return out;
    }
  } while (std::next_permutation(perm.begin(), perm.end()));
  // Sorting the channels by falling t always names a simplex that fits, so arriving here means the
  // reference itself is broken. Zeros of the right length are returned so the caller can still
  // index the result.
  ADD_FAILURE() << "no simplex holds the pixel";
  return std::vector<double>(g.out, 0);
}

class DLutRandomTest : public DLutTest, public ::testing::WithParamInterface<Grid> {};

TEST_P(DLutRandomTest, MatchesTheSimplexReference) {
  const Grid& g = GetParam();
  // A fixed seed per grid shape makes a failure repeatable.
  std::mt19937 random(g.in * 100 + g.points);
  uint64_t entries = g.out;
  for (uint32_t k = 0; k < g.in; ++k) entries *= g.points;
  const uint32_t table_max = (1u << g.table_bits) - 1, max = (1u << g.bits) - 1;
  std::vector<uint8_t> table8(entries);
  std::vector<uint16_t> table16(entries);
  std::vector<uint32_t> nodes(entries);  // in the image's width
  for (uint64_t i = 0; i < entries; ++i) {
    const uint32_t v = below(random, table_max + 1);
    // For 16-bit entries this copy loses its high byte, which does no harm because just the table
    // matching table_bits is handed to the engine.
    table8[i] = static_cast<uint8_t>(v);
    table16[i] = static_cast<uint16_t>(v);
    // The reference works in the image's width, so entries are converted as the engine is expected
    // to do it: 1000 becomes 1000 / 257 = 3 for an 8-bit image, and 200 becomes 51400 for a 16-bit
    // one.
    nodes[i] = g.table_bits == g.bits ? v : g.bits == 8 ? v / 257 : v * 257;
  }
  // Random pixels, then corners, node neighbours and channels with equal fractions.
  const uint32_t pixels = g.in >= 5 ? 48 : 200;
  std::vector<uint32_t> samples;
  for (uint32_t p = 0; p < pixels; ++p) {
    const uint32_t shared = below(random, max + 1);
    for (uint32_t k = 0; k < g.in; ++k) {
      uint32_t v = below(random, max + 1);
      switch (p % 5) {
        // Alternates between the two extreme corners: p = 0, 10, 20 give all zeros and p = 5, 15,
        // 25 give all maxima.
        case 0: v = p % 10 == 0 ? 0 : max; break;
        // Equal channels have equal fractions and lie on the diagonal that all simplices of the
        // cell share, where the order of the fractions is a tie.
        case 1: v = shared; break;
        case 2: v = (k % 2 == 0) ? shared : v; break;
        case 3: {
          const uint32_t node = static_cast<uint32_t>(
              std::lround(static_cast<double>(below(random, g.points)) * max / (g.points - 1)));
          // Moves from one below to one above the node. At node 0 nothing is subtracted, which
          // avoids unsigned wrap-around and gives 0 to 2 instead, and the upper end is capped:
          // node 255 gives 254, 255 or 255.
          v = std::min(max, node + below(random, 3) - std::min(node, 1u));
          break;
        }
        default: break;
      }
      samples.push_back(v);
    }
  }
  const void* table = g.table_bits == 8 ? static_cast<const void*>(table8.data()) : table16.data();
  const std::vector<uint32_t> got =
      convert(samples, g.bits, g.in, g.table_bits, g.out, g.points, g.last_fastest, table);
  // Has to stop the test on a mismatch, since a refused engine gives an empty result and the loops
  // below would read past its end.
  ASSERT_EQ(got.size(), size_t{pixels} * g.out);
  // The 8-bit engine rounds fractions to 14 bits: each of the N fraction errors of at most
  // 1/32768 moves the result by at most 255 x that.
  const double slack = g.bits == 8 ? 0.5 + g.in * 255.0 / 32768 + 1e-9 : 0;
  for (uint32_t p = 0; p < pixels; ++p) {
    const std::vector<double> want = reference(g, nodes, &samples[p * g.in]);
    for (uint32_t c = 0; c < g.out; ++c) {
      const uint32_t out = got[p * g.out + c];
      if (g.bits == 8) {
        EXPECT_LE(std::fabs(out - want[c]), slack) << "pixel " << p << " channel " << c;
      } else if (std::fabs(want[c] - std::floor(want[c]) - 0.5) > 1e-6) {
        // Exact match after rounding half up. Values within 1e-6 of a tie are left out, because
        // noise in either calculation could tip them to the other side.
        EXPECT_EQ(out, std::min(65535.0, std::floor(want[c] + 0.5)))
            << "pixel " << p << " channel " << c;
      }
    }
  }
  test::expectNoError(manager);
}
INSTANTIATE_TEST_SUITE_P(Grids, DLutRandomTest, ::testing::ValuesIn(kGrids),
                         [](const auto& i) { return std::string(i.param.name); });

// An affine table is reproduced exactly by any simplex, even with all 16 input channels.
TEST_F(DLutTest, SixteenChannelsReproduceAnAffineTable) {
  // Two grid points per axis turn the entry number into one bit per channel, so the count of set
  // bits is the number of channels at their upper node. The largest entry is 15 x 16 = 240, which
  // still fits 8 bits.
  std::vector<uint8_t> table(1u << 16);
  for (uint32_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<uint8_t>(15 * __builtin_popcount(i));
  std::mt19937 random(16);
  std::vector<uint32_t> samples(16 * 20);
  for (auto& s : samples) s = below(random, 256);
  const std::vector<uint32_t> got = convert(samples, 8, 16, 8, 1, 2, true, table.data());
  ASSERT_EQ(got.size(), 20u);
  for (uint32_t p = 0; p < 20; ++p) {
    double want = 0;
    // Closed form of the same table. The brute-force reference is no option here, as it could have
    // to walk through 16! simplices.
    for (uint32_t k = 0; k < 16; ++k) want += 15.0 * samples[p * 16 + k] / 255;
    EXPECT_LE(std::fabs(got[p] - want), 0.5 + 16 * 255.0 / 32768) << p;
  }
  test::expectNoError(manager);
}

// ---- Refusals ----

struct Refusal {
  const char* name;
  uint16_t bits, channels;
  const VEK_DataType* type;
  const VEK_ColorType* input_color;
  uint16_t table_bits, out_channels, grid;
  bool no_table;
  // Colour type asked for the output. Null keeps that of the input, which is why an RGB input with
  // four output channels is refused even without one.
  const VEK_ColorType* color;
  // In the list below, 0x80800000 goes with unusable table or colour arguments and 0x81000000 with
  // an input image the engine does not take.
  uint32_t code;
};

// These two stand before the list because it copies their values during initialisation, which runs
// in order of definition.
const VEK_ColorType* kNone = VEK_ColorType_none::instance();
const VEK_ColorType* kRgb = VEK_ColorType_s_rgb::instance();

// Grid sizes 1 and 66 and channel counts 0 and 17 sit just beyond values used successfully above.
// Five points on 16 axes make about 1.5 x 10^11 entries, far more than 32 bits can count.
const Refusal kRefusals[] = {
    {"OneGridPoint", 8, 3, kU, kNone, 8, 3, 1, false, nullptr, 0x80800000},
    {"SixtySixGridPoints", 8, 3, kU, kNone, 8, 3, 66, false, nullptr, 0x80800000},
    {"NoOutputChannels", 8, 3, kU, kNone, 8, 0, 2, false, nullptr, 0x80800000},
    {"SeventeenOutputChannels", 8, 3, kU, kNone, 8, 17, 2, false, nullptr, 0x80800000},
    {"TwelveBitTable", 8, 3, kU, kNone, 12, 3, 2, false, nullptr, 0x80800000},
    {"NoTable", 16, 3, kU, kNone, 16, 3, 2, true, nullptr, 0x80800000},
    {"RgbGivenFourOutputs", 8, 3, kU, kRgb, 8, 4, 2, false, nullptr, 0x80800000},
    {"CmykGivenThreeOutputs", 8, 3, kU, kNone, 8, 3, 2, false, VEK_ColorType_cmyk::instance(),
     0x80800000},
    {"TableBeyond32Bits", 8, 16, kU, kNone, 8, 1, 5, false, nullptr, 0x80800000},
    {"SeventeenInputChannels", 8, 17, kU, kNone, 8, 1, 2, false, nullptr, 0x81000000},
    {"Signed", 8, 3, VEK_DataType_s_integer::instance(), kNone, 8, 3, 2, false, nullptr,
     0x81000000},
    {"Floating", 32, 3, VEK_DataType_floating::instance(), kNone, 8, 3, 2, false, nullptr,
     0x81000000},
    {"OneBit", 1, 1, kU, kNone, 8, 1, 2, false, nullptr, 0x81000000},
    {"ThirtyTwoBits", 32, 1, kU, kNone, 8, 1, 2, false, nullptr, 0x81000000},
};

class DLutRefusalTest : public DLutTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DLutRefusalTest, ReportsAndGivesNull) {
  const Refusal& c = GetParam();
  const std::vector<uint16_t> table(2 * 2 * 2 * 17, 0);  // enough for the cases that pass
  VEK_Header& h = header(4, 2, c.bits, c.channels, c.type, c.input_color);
  BlockSource* up = lines(h, std::vector<uint8_t>(h.plane_bytes(), 0));
  // The operator reads the upstream's header without a check, so the test must stop here if there
  // is none.
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(DLutOperator(&manager).engine(up, c.table_bits, c.out_channels, c.grid, true,
                                          c.no_table ? nullptr : table.data(), c.color),
            nullptr);
  EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), c.code);
  // Both engine widths are expected to report from this one shared function, including the 16-bit
  // case without a table.
  EXPECT_STREQ(manager.status().function(), "VEK_DLutEngine::initiate()");
  EXPECT_STREQ(manager.status().file(), "vek_dlutengine");
}
INSTANTIATE_TEST_SUITE_P(Arguments, DLutRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& i) { return std::string(i.param.name); });

// Every allocation of initiate may fail; each failure gives null and leaves nothing behind.
TEST(DLutMemoryTest, EveryFailedAllocationGivesNull) {
  // All entries are equal, so any correct interpolation gives 7 whatever the weights are.
  const std::vector<uint8_t> table(3 * 3 * 3 * 3 * 3 * 2, 7);
  bool vector_failed = false;
  // Grants one more allocation per round, so every allocation in turn is the one that fails. The
  // loop ends by the break once an engine is built.
  for (uint64_t granted = 0;; ++granted) {
    test::RecordingManager manager;
    VEK_Header h(&manager);
    test::setHeader(h, 2, 1, 8, 5);
    BlockSource* up = test::Lines(&manager).engine(h, std::vector<uint8_t>(10, 255));
    ASSERT_NE(up, nullptr);
    // Set after the source exists, so the count covers just what building the table engine takes.
    manager.memory_manager().fail_after(granted);
    VEK_Engine* e = DLutOperator(&manager).engine(up, 8, 2, 3, true, table.data());
    manager.memory_manager().never_fail();
    const auto& reports = manager.error_handler()->reports;
    if (e != nullptr) {
      EXPECT_TRUE(reports.empty());
      // Two pixels with two output samples each, read to show that the engine built in the last
      // round also runs.
      EXPECT_EQ(samplesOf(drain(e), 8), (std::vector<uint32_t>{7, 7, 7, 7}));
      break;
    }
    EXPECT_EQ(static_cast<uint32_t>(manager.status().code()), 0x80010000u) << granted;
    vector_failed = vector_failed || std::find(reports.begin(), reports.end(),
                                               "80000000 VEK_Vector<T>::resize()") != reports.end();
    // Bounds the loop in case no engine is ever built.
    ASSERT_LT(granted, 100u);
    VEK_Status status(&manager);
    manager.terminate(status);
  }
  EXPECT_TRUE(vector_failed);  // the pair vector of five channels is the last allocation
}

}  // namespace vek_dluttetrahedron_test
}  // namespace vek
