// tests/vek/support/vek_test_labels.h - pictures, labelled run-length streams and their lines
// A picture is rows of '#' (set) and '.' (clear); it becomes a raw 1-bit image. Labelled
// (`qv_rlen`) output is read back as lines of (start, end, label) runs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "support/vek_test_lines.h"
#include "support/vek_test_qvrle.h"
#include "vek/vek.h"
#include "vek/vek_qvrlerun.h"

namespace vek::test {

/// Packed rows of a picture; every row as long as the first.
inline std::vector<uint8_t> packPicture(const std::vector<std::string>& rows) {
  const uint64_t w = rows.empty() ? 0 : rows[0].size(), line = (w + 7) / 8;
  std::vector<uint8_t> out(line * rows.size(), 0);
  for (uint64_t y = 0; y < rows.size(); ++y) {
    for (uint64_t x = 0; x < w; ++x) {
      if (rows[y][x] == '#') out[y * line + x / 8] |= static_cast<uint8_t>(0x80u >> (x % 8));
    }
  }
  return out;
}

/// Pixel (x, y) of a packed 1-bit image with \p line bytes per row.
inline bool pixelAt(const std::vector<uint8_t>& image, uint64_t line, uint64_t x, uint64_t y) {
  return (image[y * line + x / 8] >> (7 - x % 8) & 1) != 0;
}

struct LabelRun {
  uint32_t start, end, label;
  bool operator==(const LabelRun& o) const {
    return std::tie(start, end, label) == std::tie(o.start, o.end, o.label);
  }
};
using LabelLines = std::vector<std::vector<LabelRun>>;

inline void PrintTo(const LabelRun& r, std::ostream* os) {
  *os << "(" << r.start << "," << r.end << ":" << r.label << ")";
}

/// The lines of a `qv_rlen` stream; a record after the last terminator is dropped.
inline LabelLines parseLabelled(const std::vector<uint8_t>& stream) {
  LabelLines lines(1);
  for (uint64_t at = 0; at + 12 <= stream.size(); at += 12) {
    const auto r = VEK_QVRLENRun<unsigned int>::load(stream.data() + at);
    if (r.is_end()) {
      lines.emplace_back();
    } else {
      lines.back().push_back({r.start, r.end, r.label});
    }
  }
  lines.pop_back();
  return lines;
}

/// The bytes of a `qv_rlen` stream of \p lines.
inline std::vector<uint8_t> labelledStream(const LabelLines& lines) {
  std::vector<uint8_t> out;
  for (const auto& line : lines) {
    for (const auto& r : line) {
      const auto b = le_bytes({r.start, r.end, r.label});
      out.insert(out.end(), b.begin(), b.end());
    }
    const auto t = le_bytes({T, T, 0});
    out.insert(out.end(), t.begin(), t.end());
  }
  return out;
}

/// The header of a labelled image.
inline void labelledHeader(VEK_Header& h, uint64_t width, uint64_t height) {
  setHeader(h, width, height, 32, 1);
  h.encode_type(VEK_EncodeType_qv_rlen::instance());
}

/// The (start, end) runs of each line of a `qv_rle` stream.
inline std::vector<std::vector<std::pair<uint32_t, uint32_t>>> parseRuns(
    const std::vector<uint8_t>& stream) {
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> lines(1);
  for (uint64_t at = 0; at + 8 <= stream.size(); at += 8) {
    const auto r = VEK_QVRLERun::load(stream.data() + at);
    if (r.is_end()) {
      lines.emplace_back();
    } else {
      lines.back().emplace_back(r.start, r.end);
    }
  }
  lines.pop_back();
  return lines;
}

}  // namespace vek::test
