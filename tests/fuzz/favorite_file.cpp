// tests/fuzz/favorite_file.cpp - a favourite export file from outside
// The input is the file itself: any bytes in any encoding, sections and lines as they
// come. The file is checked against the sample printer and read; a read that succeeds
// must give a name no longer than the name edit allows and only favourite features.

#include "fuzz_reader.h"
#include "fuzz_sample.h"

#include "qvpf/datamgr.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_inifile.h"
#include "support/settings_mgr.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class FileMgr : public pftest::SettingsMgr {
 public:
  HRESULT GetFeatureNames(std::vector<std::string>& names) override {
    names = {"Duplex", "Collate"};
    return S_OK;
  }
};

struct Setup {
  FileMgr mgr;
  Qvpf::CDataMgr dm;
};

Setup& TheSetup() {
  static Setup* s = [] {
    auto* setup = new Setup;
    setup->mgr.printer = qvfuzz::SamplePrinter();
    setup->mgr.optionNames["FavoriteDefaultList"] = {"Standard"};
    setup->mgr.optionDisplayNames = {{"FavoriteDefaultList Standard", u"Standard"}};
    for (const char* feature : {"Duplex", "Collate"})
      setup->mgr.featureKeywords[std::string(feature) + " *OEMDataType:"] = {"OEMDM_MUST"};
    setup->mgr.featureKeywords["FavoriteNameEdit *MaxLength:"] = {"8"};
    setup->dm.SetDeviceModelMgr(&setup->mgr);
    setup->dm.SetPrinterHandle(setup->mgr.printer);
    return setup;
  }();
  return *s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  Setup& s = TheSetup();
  const std::u16string path = u"C:\\Users\\Public\\Documents\\fuzz.mvt";
  qvfuzz::WriteHostFile(path, data, size);
  Qvpf::CFavoriteINIFileInfo file(path, &s.dm);
  file.IsForThisPrinter();
  Qvpf::FavoriteEntry entry;
  if (file.Read(entry)) {
    if (entry.name.empty() || entry.name.size() > 8 || entry.loadName != entry.name)
      __builtin_trap();
    for (const auto& [feature, value] : entry.values)
      if (feature != "Duplex" && feature != "Collate") __builtin_trap();
  }
  return 0;
}
