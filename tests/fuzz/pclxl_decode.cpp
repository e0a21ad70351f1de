// tests/fuzz/pclxl_decode.cpp - the tests' PCL XL reader over any bytes
// The input is read as a job and as bare operators. A refusal must point inside the
// input; an accepted stream cannot hold more data bytes than the input had.

#include "pclxl_decoder.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const pclxl::Result& r, size_t size) {
  if (!r.ok) {
    if (r.errorOffset > size || r.error.empty()) std::abort();
    return;
  }
  size_t data = 0;
  for (const pclxl::Element& e : r.stream.elements) {
    data += e.data.size();
    pclxl::listing(e);
  }
  if (data > size) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check(pclxl::decodeJob(data, size), size);
  check(pclxl::decodeOperators(data, size), size);
  return 0;
}
