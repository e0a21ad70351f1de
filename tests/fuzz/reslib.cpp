// tests/fuzz/reslib.cpp - the platform's resource-library reader
// Outside text as a "QVRES 1" library beside the sample resource library (files named
// inside are read from the sample's folder): it is read or refused with a reason, and
// a read library answers lookups.

#include "host/sample_device.h"

#include "resource/reslib.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path folder = host::fixturesDir() / "ravelline_tq7140";
  std::string error;
  auto lib = qv::ResourceLibrary::parse(std::string(reinterpret_cast<const char*>(data), size),
                                        folder, &error);
  if (lib == nullptr) return 0;
  bool typeFound = false;
  for (const char16_t* type : {u"#2", u"#3", u"#4", u"#5", u"#6", u"#14", u"#16", u"#24"})
    for (const char16_t* name : {u"#1", u"#100", u"#101", u"MAIN"}) lib->find(type, name, &typeFound);
  return 0;
}
