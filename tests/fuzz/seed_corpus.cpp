// tests/fuzz/seed_corpus.cpp - writes the binary seeds of tests/fuzz/corpus from the sample
// device: the compiled description and its cache file, DEVMODEs of the sample printer with
// their private parts, and what the settings stores keep. Run by hand when the sample
// changes: fuzz_seed_corpus <tests/fuzz/corpus>. (The text seeds are the sample's files.)

#include "fuzz_sample.h"

#include "qvpf/corekind.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/driversettings.h"
#include "qvpf/featureondevmode.h"
#include "qvpf/preservation.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

using namespace Qvpf;
std::filesystem::path g_out;

void Put(const char* target, const char* name, const std::vector<uint8_t>& bytes) {
  const auto file = g_out / target / name;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %zu bytes\n", file.c_str(), bytes.size());
}

std::vector<uint8_t> With(uint8_t first, const std::vector<uint8_t>& rest) {
  std::vector<uint8_t> out{first};
  out.insert(out.end(), rest.begin(), rest.end());
  return out;
}

// A DEVMODE of the sample printer on \p core with a private part of \p dataSize bytes of
// feature data after the core's part; the part's version \p version.
std::vector<uint8_t> DevmodeWithPart(host::CoreDriver core, uint32_t dataSize, DWORD version) {
  std::vector<uint8_t> dm = host::defaultDevmode(host::kSamplePrinterName, core);
  const uint32_t partSize = kQvpfHeaderSize + dataSize;
  const size_t at = dm.size();
  dm.resize(at + partSize, 0);
  StampPrivateDevmodeHeader(dm.data() + at, partSize);
  std::memcpy(dm.data() + at + 8, &version, 4);
  std::memcpy(dm.data() + at + 20, &version, 4);
  for (uint32_t i = 0; i < dataSize; ++i) dm[at + kQvpfHeaderSize + i] = static_cast<uint8_t>(i);
  auto* d = reinterpret_cast<DEVMODEW*>(dm.data());
  d->dmDriverExtra = static_cast<WORD>(d->dmDriverExtra + partSize);
  return dm;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  g_out = argv[1];
  const HANDLE printer = qvfuzz::SamplePrinter();
  SetCoreKind(kCoreKindUnidrv);

  // The compiled sample description, and a small one.
  const std::u16string path = qvfuzz::SampleFolder() + u"tq7140.vnf";
  CVnfTree tree(path);
  VnfBlockPtr block = CompileVnfTree(tree);
  Put("vnf_block", "sample.vnfb", block->Bytes());
  block->SetKeyAndMagic(0x1234ABCD, kVnfMagicCache);
  Put("vnf_block", "sample.vnfc", block->Bytes());
  CVnfTree small;
  small.AddText("*ModelID: 0x7B1\n*Feature: Duplex\n{\n*DefaultOption: None\n*Option: None\n}\n");
  Put("vnf_block", "small.vnfb", CompileVnfTree(small)->Bytes());

  // DEVMODEs: the default ones, and with a current, a 6.0 and a 6.5 private part.
  for (auto core : {host::CoreDriver::Unidrv, host::CoreDriver::PScript5}) {
    const bool uni = core == host::CoreDriver::Unidrv;
    const auto plain = host::defaultDevmode(host::kSamplePrinterName, core);
    Put("private_devmode", uni ? "unidrv_default.bin" : "pscript_default.bin", plain);
    Put("private_devmode", uni ? "unidrv_current.bin" : "pscript_current.bin",
        DevmodeWithPart(core, 64, kQvpfVersion));
    Put("ddm_devmode", uni ? "unidrv_default.bin" : "pscript_default.bin", plain);
  }
  // The sample's own DEVMODEs: the private part of the description's layout, with values
  // set through the settings router as the UI would.
  {
    auto sampleDesc =
        std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(CVnfTree(path)));
    sampleDesc->SetFolder(path);
    for (auto core : {host::CoreDriver::Unidrv, host::CoreDriver::PScript5}) {
      const bool uni = core == host::CoreDriver::Unidrv;
      SetCoreKind(uni ? kCoreKindUnidrv : kCoreKindPostScript);
      std::vector<FeatureLayoutEntry> layout;
      const uint32_t dataSize = BuildPrivateDevmodeLayout(*sampleDesc, GetCoreKind(), layout);
      std::vector<uint8_t> dm = DevmodeWithPart(core, (dataSize + 3) & ~3u, kQvpfVersion);
      const size_t at = dm.size() - kQvpfHeaderSize - ((dataSize + 3) & ~3u);
      std::fill(dm.begin() + static_cast<std::ptrdiff_t>(at + kQvpfHeaderSize), dm.end(), 0);
      {
        CPrinterDriverSettings settings(sampleDesc.get(), printer, dm.data() + at);
        for (const auto& [feature, value] : {std::pair{"PaperSize", "A5"},
                                             {"InputBin", "Tray2"},
                                             {"Duplex", "DuplexLongEdge"},
                                             {"Staple", "DualLeft"},
                                             {"UserCode", "QV"},
                                             {"JobTitle", "Ab"},
                                             {"CopyCount", "513"},
                                             {"QualityMode", "Fine"},
                                             {"DocPropFileName", "C:\\a"}})
          settings.SetFeatureValue(nullptr, 0, feature, value);
      }
      Put("private_devmode", uni ? "unidrv_sample.bin" : "pscript_sample.bin", dm);
      Put("ddm_devmode", uni ? "unidrv_sample.bin" : "pscript_sample.bin", dm);
    }
    SetCoreKind(kCoreKindUnidrv);
  }
  Put("private_devmode", "unidrv_v60.bin",
      DevmodeWithPart(host::CoreDriver::Unidrv, 40, kQvpfVersion60));
  Put("private_devmode", "unidrv_v65.bin",
      DevmodeWithPart(host::CoreDriver::Unidrv, 40, kQvpfVersion65));
  Put("ddm_devmode", "unidrv_current.bin",
      DevmodeWithPart(host::CoreDriver::Unidrv, 64, kQvpfVersion));

  // The stores: a document-property INI written by the NonDev store, its older records and
  // its cached layout.
  auto desc = std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(CVnfTree(path)));
  desc->SetFolder(path);
  desc->SetKey(0x1234ABCD);
  {
    CPrinterDriverSettings settings(desc.get(), printer, nullptr);
    CPreservation& nonDev = *settings.Store(StoreIndex::NonDev);
    const std::u16string ini = u"C:\\docprop\\seed.ini";
    qvfuzz::WriteHostFile(ini, nullptr, 0);
    nonDev.SetLocationParam("DocPropFileName", ini);
    nonDev.Write(StoreLocation::DocPropIni, "CoverMessage", "Hello");
    nonDev.Write(StoreLocation::DocPropIni, "SpecialPagesSummary", "01ff");
    std::ifstream in(host::hostPath(ini), std::ios::binary);
    Put("settings_stores", "docprop.ini",
        With(0, std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})));

    std::vector<uint8_t> cached;
    if (GetPrinterDataBinary(printer, u"", nonDev.GetCacheValueNameEx(StoreIndex::NonDev),
                             cached) &&
        cached.size() > 8)
      Put("settings_stores", "layout_cache.bin",
          With(2, std::vector<uint8_t>(cached.begin() + 8, cached.end())));
  }
  // Two 32-byte records (a 32-character text at 0, 8 bytes at 32), masked, then the block.
  std::vector<uint8_t> package{1, 1, 64, 0};  // mode, two names, record bytes
  std::vector<uint8_t> records(64, 0);
  auto put = [&](size_t at, uint32_t v) { std::memcpy(records.data() + at, &v, 4); };
  records[12] = kDataTypeChar;
  put(16, 1), put(20, 32), put(24, 0);
  records[32 + 12] = kDataTypeByte;
  put(32 + 16, 1), put(32 + 20, 8), put(32 + 24, 32);
  std::vector<uint8_t> old(40, 0);
  std::memcpy(old.data(), "Hello", 5);
  for (auto* part : {&records, &old})
    for (uint8_t b : *part) package.push_back(b ^ kStoreBlockMask);
  Put("settings_stores", "package.bin", package);
  return 0;
}
