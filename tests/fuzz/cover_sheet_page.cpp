// tests/fuzz/cover_sheet_page.cpp - cover-sheet records of the fax library drawn as a page
// The input is a packed record and its strings; each of its eight pointer fields is taken
// as an offset into the input (its low 16 bits; 0 stays a null pointer), so that the texts
// the reader takes lie anywhere, inside or outside the block. The page is drawn for the
// PDL kind the last byte chooses (PCL XL or PostScript) on the sample printer.

#include "fuzz_manager.h"

#include "qvpf/datamgr.h"
#include "qvpf/layouthandler.h"
#include "qvpf/reshandler.h"
#include "qvui/faxcover/faxcoverjob.h"

#include "host/gdi.h"
#include "host/printhost.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < Qvpf::kCoverSheetRecordSize || size > 8192) return 0;
  static auto sample = [] {
    auto s = qvfuzz::MakeSampleManager<Qvpf::CDeviceModelMgr>();
    host::setFontFamilies(host::systemFontFamilies());
    auto* dm = reinterpret_cast<DEVMODEW*>(s.devmode.data());
    dm->dmPrintQuality = 150;
    dm->dmYResolution = 150;
    return s;
  }();
  std::vector<BYTE> block(data, data + size);
  const uintptr_t base = reinterpret_cast<uintptr_t>(block.data());
  for (size_t field = 8; field < Qvpf::kCoverSheetRecordSize; field += 8) {
    uint16_t offset = 0;
    std::memcpy(&offset, data + field, 2);
    const uintptr_t pointer = offset == 0 ? 0 : base + offset;
    std::memcpy(block.data() + field, &pointer, sizeof pointer);
  }
  Qvpf::CoverSheetInfo info;
  if (!Qvpf::ReadCoverSheetInfo(block, info)) std::abort();
  sample.mgr->SetOptionString("PDLKind", (data[size - 1] & 1) != 0 ? "PS" : "PCL");
  static Qvpf::CResourceHandler resources(sample.desc->GetFolder());
  static Qvpf::CLayoutHandler layout;
  static const bool laidOut = layout.Init(sample.desc.get(), sample.mgr.get());
  (void)laidOut;
  Qvpf::CDataMgr manager;
  manager.SetDeviceModelMgr(sample.mgr.get());
  manager.SetResourceHandler(&resources);
  manager.SetLayoutHandler(&layout);
  Qvpf::CFaxCoverSheetJobGenerator<Qvpf::CDeviceModelMgr> generator;
  Qvpf::CoverPageBlock page;
  generator.Generate(page, &manager, qvfuzz::SamplePrinter(), info,
                     reinterpret_cast<const DEVMODEW*>(sample.devmode.data()));
  if (page.ItemBytes().size() != size_t{page.capacity()} + 12) std::abort();
  return 0;
}
