// tests/fuzz/qmb_marking_data.cpp - the stored anti-copy marking data read back
// The first byte chooses the types: bit 0 stores the next four bytes as the size value
// "QMBInfoSize" in a DWORD (else as binary), bit 1 the rest as the block "QMBInfo" in
// binary (else as a text). The block is loaded from printer data and from the per-user
// store (which falls back to it): the size never claims more than the bytes held, and a
// block saved again loads back the same.

#include "fuzz_reader.h"
#include "fuzz_sample.h"

#include "qvpf/printerdata.h"
#include "qvpf/qmbinfo.h"
#include "win/registry.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static HANDLE printer = qvfuzz::SamplePrinter();
  static const std::u16string key = Qvpf::PrinterDataKey(u"QMBInfo");
  qvfuzz::Reader in(data, size);
  const auto kinds = in.Take<uint8_t>();
  const auto claimed = in.Take<uint32_t>();
  SetPrinterDataExW(printer, key.c_str(), u"QMBInfoSize", (kinds & 1) != 0 ? REG_DWORD : REG_BINARY,
                    reinterpret_cast<const BYTE*>(&claimed), sizeof claimed);
  SetPrinterDataExW(printer, key.c_str(), u"QMBInfo", (kinds & 2) != 0 ? REG_BINARY : REG_SZ,
                    in.data(), static_cast<DWORD>(in.size()));
  for (int kind : {Qvpf::CQmbInfo::kPrinterData, Qvpf::CQmbInfo::kUserStore}) {
    Qvpf::CQmbInfo info(nullptr);
    info.Load(printer, kind);
    if (info.GetSize() > info.GetData()->size()) __builtin_trap();
  }
  Qvpf::CQmbInfo loaded(nullptr);
  loaded.Load(printer, Qvpf::CQmbInfo::kPrinterData);
  if (loaded.GetData()->empty()) return 0;
  const std::vector<uint8_t> block = *loaded.GetData();
  Qvpf::CQmbInfo writer(nullptr);
  writer.SetData(block);
  if (!writer.Save(printer, Qvpf::CQmbInfo::kPrinterData)) return 0;
  Qvpf::CQmbInfo back(nullptr);
  if (!back.Load(printer, Qvpf::CQmbInfo::kPrinterData) || *back.GetData() != block ||
      back.GetSize() != block.size())
    __builtin_trap();
  return 0;
}
