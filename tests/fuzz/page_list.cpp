// tests/fuzz/page_list.cpp - typed page lists through the parser and the check
// Bytes 0-1 and 2-3 give the lowest and highest page; the rest is the text the user typed
// (one unit per byte). A list the check accepts must parse into ranges that start no
// later than they end, with every page that is no open bound within the two.

#include "qvpf/codepage.h"
#include "qvui/specialpages/pagelist.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  const int32_t lowest = data[0] | data[1] << 8;
  const int32_t highest = data[2] | data[3] << 8;
  const std::u16string text(data + 4, data + size);
  const int32_t code = Qvpf::ValidatePageList(text, nullptr, lowest, highest);
  if (code < Qvpf::kPagesValid || code > Qvpf::kPagesTwoOpenBounds) std::abort();
  std::vector<Qvpf::PageRange> ranges;
  Qvpf::ParsePageList(Qvpf::WideToAnsi(text), ranges);
  if (code != Qvpf::kPagesValid) return 0;
  for (const Qvpf::PageRange& r : ranges) {
    if (r.last < r.first) std::abort();
    if (r.first != Qvpf::kPageOpenStart && (r.first < lowest || r.first > highest)) std::abort();
    if (r.last != Qvpf::kPageOpenEnd && (r.last < lowest || r.last > highest)) std::abort();
    if (r.first == Qvpf::kPageOpenStart && r.last == Qvpf::kPageOpenEnd) std::abort();
  }
  return 0;
}
