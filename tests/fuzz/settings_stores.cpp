// tests/fuzz/settings_stores.cpp - what the settings stores read from outside
// The first byte picks the source, the rest is its content:
//   0: the document-property INI file, read feature by feature into the NonDev store;
//   1: a masked package value of older 32-byte layout records, then a masked block that
//      the record entries' values are read from;
//   2: the NonDev store's cached layout in printer data, taken by a new settings router,
//      whose values are then read and written.

#include "fuzz_sample.h"

#include "qvpf/codepage.h"
#include "qvpf/corekind.h"
#include "qvpf/devicemodel_plugin.h"
#include "qvpf/driversettings.h"
#include "qvpf/preservation.h"
#include "qvpf/printerdata.h"
#include "qvpf/vnf_block.h"
#include "qvpf/vnf_desc.h"
#include "qvpf/vnf_tree.h"
#include "win/error.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qvpf;

constexpr DWORD kKey = 0x1234ABCD;
constexpr char16_t kDocProp[] = u"C:\\docprop\\job.ini";

struct Sample {
  std::unique_ptr<CDeviceDescription_PlugIn_bin> desc;
  std::vector<std::string> features;  // every "*Feature:" of the description
};

Sample& TheSample() {
  static Sample sample = [] {
    Sample s;
    const HANDLE printer = qvfuzz::SamplePrinter();
    (void)printer;
    SetCoreKind(kCoreKindUnidrv);
    const std::u16string path = qvfuzz::SampleFolder() + u"tq7140.vnf";
    CVnfTree tree(path);
    s.desc = std::make_unique<CDeviceDescription_PlugIn_bin>(CompileVnfTree(tree));
    s.desc->SetFolder(path);
    s.desc->SetKey(kKey);
    std::vector<VnfNodeHandle> nodes;
    s.desc->FindNodes(nullptr, "*Feature:", &nodes);
    for (const auto& n : nodes)
      if (const char* name = s.desc->GetNodeValue(&n)) s.features.emplace_back(name);
    return s;
  }();
  return sample;
}

std::vector<BYTE> Masked(const uint8_t* data, size_t size) {
  std::vector<BYTE> out(data, data + size);
  for (BYTE& b : out) b ^= kStoreBlockMask;
  return out;
}

void FromDocPropIni(CPrinterDriverSettings& settings, const uint8_t* data, size_t size) {
  qvfuzz::WriteHostFile(kDocProp, data, size);
  CPreservation& store = *settings.Store(StoreIndex::NonDev);
  store.SetLocationParam("DocPropFileName", kDocProp);
  for (const auto& feature : TheSample().features) {
    if (!store.HasFeature(feature)) continue;
    std::string text;
    if (store.Read(StoreLocation::DocPropIni, feature, &text))
      store.SetValue(nullptr, feature, text);
    store.GetValue(nullptr, feature, &text);
  }
}

void FromPackage(CPrinterDriverSettings& settings, const uint8_t* data, size_t size) {
  const HANDLE printer = qvfuzz::SamplePrinter();
  qvfuzz::Reader in(data, size);
  const size_t names = in.Take<uint8_t>() % 8 + 1;
  const size_t wanted = in.Take<uint16_t>();
  const size_t recordBytes = std::min(wanted, in.size());
  CPreservation& store = *settings.Store(StoreIndex::NonDev);
  // Values of the sample's features, one per record.
  std::vector<std::string> features;
  for (const auto& f : TheSample().features)
    if (features.size() < names && store.HasFeature(f)) features.push_back(f);
  const auto records = Masked(in.data(), recordBytes);
  const auto block = Masked(in.data() + recordBytes, in.size() - recordBytes);
  if (records.empty() ||
      !SetPrinterDataBuffer(printer, u"Package", u"Records", records.data(),
                            static_cast<DWORD>(records.size())))
    return;
  std::vector<BYTE> read(records.size());
  DWORD length = static_cast<DWORD>(read.size());
  if (!store.ReadMaskedBinary(u"Package", u"Records", &length, read.data())) return;
  if (!store.CreateEntriesFromRecords(features, read.data(), length)) return;
  std::vector<BYTE> old(block);
  if (!old.empty()) {
    SetPrinterDataBuffer(printer, u"Package", u"Block", old.data(), static_cast<DWORD>(old.size()));
    length = static_cast<DWORD>(old.size());
    if (!store.ReadMaskedBinary(u"Package", u"Block", &length, old.data())) return;
  }
  for (const auto& [name, value] : store.RecordEntries()) {
    // A record's value lies where its entry says: only inside the old block.
    if (uint64_t{value->GetOffset()} + value->GetDataSize() > old.size()) continue;
    const char* text = nullptr;
    value->GetValueText(old.data(), &text);
  }
}

void FromLayoutCache(const uint8_t* data, size_t size) {
  const HANDLE printer = qvfuzz::SamplePrinter();
  UpdateFeatureDataCacheId(printer, kKey);
  CPreservation probe(StoreIndex::NonDev);
  CFeatureDataCache().WriteFeatureDataCache(printer, probe.GetCacheValueNameEx(StoreIndex::NonDev),
                                           data, static_cast<DWORD>(size));
  CPrinterDriverSettings settings(TheSample().desc.get(), printer, nullptr);
  CPreservation& store = *settings.Store(StoreIndex::NonDev);
  for (const auto& feature : TheSample().features) {
    if (!store.HasFeature(feature)) continue;
    std::string text;
    if (store.GetValue(nullptr, feature, &text) == S_OK) store.SetValue(nullptr, feature, text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheSample();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data, --size;
  if (mode == 2) {
    FromLayoutCache(data, size);
    return 0;
  }
  UpdateFeatureDataCacheId(qvfuzz::SamplePrinter(), 0);  // no earlier input's layout
  CPrinterDriverSettings settings(TheSample().desc.get(), qvfuzz::SamplePrinter(), nullptr);
  if (mode == 0)
    FromDocPropIni(settings, data, size);
  else
    FromPackage(settings, data, size);
  return 0;
}
