// tests/vek/support/vek_test_image.h - an image given by the test as a chain's source
// ImageOperator::source emits the lines of a byte vector; runImage pulls a chain to its end
// and gives every output byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/vek_test_engines.h"
#include "support/vek_test_lines.h"
#include "support/vek_test_support.h"
#include "vek/vek.h"

namespace vek::test {

class ImageOperator : public TestOperator {
 public:
  using TestOperator::TestOperator;
  /// A source of \p header whose lines are \p bytes.
  VEK_Engine* source(const VEK_Header& header, const std::vector<uint8_t>& bytes) {
    return Lines(m_manager).engine(header, bytes);
  }
};

/// Runs the chain ending in \p end and gives all its output bytes.
inline std::vector<uint8_t> runImage(ImageOperator& op, VEK_Engine* end) {
  CollectEngine* sink = op.collect(end);
  if (sink == nullptr) return {};
  while (sink->execute()) {
  }
  return sink->data;
}

/// Sets \p h to a raw image of the given layout.
inline void imageHeader(VEK_Header& h, uint64_t width, uint64_t height, uint16_t bits,
                        uint16_t channels, const VEK_ColorType* color) {
  setHeader(h, width, height, bits, channels, VEK_DataType_u_integer::instance(), color);
}

}  // namespace vek::test
