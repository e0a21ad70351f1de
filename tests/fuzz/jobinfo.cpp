// tests/fuzz/jobinfo.cpp - the special-pages summary and the job-information block
// Outside bytes as a "SpecialPagesSummary" value (whole and cut short), then as a
// job-information block whose entries are stored into a record as its reader does:
// index, type, length, data, each through SetData, then read back at every size.

#include "fuzz_reader.h"

#include "qvpf/jobinfo.h"
#include "qvpf/specialpages.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Qvpf::SpecialPagesEntryList list;
  for (size_t n : {size, size / 2, size > 0 ? size - 1 : 0}) {
    std::vector<uint8_t> value(data, data + n);  // exact size: no slack to read into
    list.Parse(value.empty() ? nullptr : value.data(), value.size());
    while (list.Next(nullptr)) {
    }
  }

  Qvpf::JobInfoRecord record;
  qvfuzz::Reader in(data, size);
  while (in.size() >= 12) {
    const uint32_t index = in.Take<uint32_t>() % 40;
    in.Take<uint32_t>();  // type, as the reader ignores it
    uint32_t length = in.Take<uint32_t>();
    if (length > in.size()) length = static_cast<uint32_t>(in.size());
    std::vector<uint8_t> bytes(in.data(), in.data() + length);
    record.SetData(index, bytes.empty() ? nullptr : bytes.data(), length);
    for (uint32_t chars : {1u, 2u, 64u, 1100u}) {
      std::vector<WCHAR> out(chars);
      record.GetWideText(index, out.data(), chars * 2);
      record.GetFlaggedText(index, out.data(), chars * 2);
    }
    for (uint32_t i = 0; i < length; ++i) in.Take<uint8_t>();
  }
  BYTE block[Qvpf::kAccountingBlockSize];
  record.GetBlock16(block);
  std::vector<BYTE> out(record.GetBlockSize());
  record.WriteBlock(out.data(), static_cast<uint32_t>(out.size()));
  return 0;
}
