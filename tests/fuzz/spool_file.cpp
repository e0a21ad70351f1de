// tests/fuzz/spool_file.cpp - the spooler's spool files of the spooled road
// Outside bytes as a spool file: refused with a reason, or read into records that lay out
// again as the same bytes and lie within the print host's limits.

#include "host/spoolfile.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::string why;
  const auto records = host::readSpoolFile(std::span<const uint8_t>(data, size), &why);
  if (!records) {
    if (why.empty()) std::abort();
    return 0;
  }
  if (records->empty() || records->front().op != host::SpoolRecord::Op::StartDoc ||
      records->back().op != host::SpoolRecord::Op::EndDoc)
    std::abort();
  for (const host::SpoolRecord& r : *records) {
    const host::ImageSpec& i = r.image;
    if (i.width > host::kMaxImageSide || i.height > host::kMaxImageSide) std::abort();
    if (!i.pixels.empty() && i.pixels.size() != size_t(i.width) * size_t(i.height)) std::abort();
  }
  // The same records lay out as bytes that read back to the same layout.
  const std::vector<uint8_t> again = host::writeSpoolFile(*records);
  const auto reread = host::readSpoolFile(again, &why);
  if (!reread || host::writeSpoolFile(*reread) != again) std::abort();
  return 0;
}
