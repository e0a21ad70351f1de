// tests/pf/framework/helper/vnf_load_helper.cpp - loads the sample printer's description
// in a process of its own
// Usage: vnf_load_helper <host root> install|reuse. "install" copies the sample device into
// the root first, "reuse" adds the printer over the files a previous run left there.
// Prints "key=<hex> folder=<folder> regkey=<path>", or "error: <message>" and exits with 2.

#include "host/host.h"
#include "host/sample_device.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/vnf_desc.h"
#include "win/spooler.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vnf_load_helper <host root> install|reuse\n");
    return 1;
  }
  host::setRootDir(argv[1]);
  const std::u16string name = std::strcmp(argv[2], "install") == 0 ? host::installSampleDevice()
                                                                    : host::addSamplePrinter();
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &printer, nullptr)) {
    std::fprintf(stderr, "cannot open the sample printer\n");
    return 1;
  }
  int rc = 0;
  try {
    Qvpf::CDeviceDescription_PlugIn* description = Qvpf::CVNFSingleton::GetInstance()->Get(printer);
    std::printf("key=%08x folder=%s regkey=%s\n", description->GetKey(),
                host::toUtf8(description->GetFolder()).c_str(),
                host::toUtf8(Qvpf::GetDriverRegKeyPath(printer)).c_str());
  } catch (const std::invalid_argument& e) {
    std::printf("error: %s\n", e.what());
    rc = 2;
  }
  ClosePrinter(printer);
  return rc;
}
