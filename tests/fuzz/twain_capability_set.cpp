// tests/fuzz/twain_capability_set.cpp - MSG_SET containers through a data-source session
// The input is the capability id (16 bits), the container type (16 bits) and the
// container's bytes, handed to an opened session in a global block of exactly that size;
// MSG_GET of the same capability reads the result back. One session, opened before the
// first input, serves every input.

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "fuzz_reader.h"
#include "host/host.h"
#include "host/module.h"
#include "qvtwain/data_source.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/twain.h"

namespace {

TW_IDENTITY g_app{};

bool openSession() {
  host::resetAll();
  const std::filesystem::path fixtures =
      std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "twain";
  const std::u16string folder = u"C:\\Windows\\twain_32\\Tarvenic\\";
  std::u16string source = host::installTwainSource(
      QV_TWAIN_SOURCE, u"Tarvenic\\TV M318t for Ravelline TQ7140.ds", fixtures / "tq7140_twain.ds.qvres");
  if (source.empty() || !host::installLibrary(QV_TWAIN_SCANNER, folder + u"tvscan.dll") ||
      !host::installLibrary(QV_TWAIN_OEM, folder + u"tvoem.dll") ||
      !host::installLibrary(QV_TWAIN_FILTER, folder + u"tvfilter.dll"))
    return false;
  // The source loads its outside libraries around each use; held here, they stay mapped,
  // so that the fuzzer's coverage counters of each stay valid.
  for (const char16_t* name : {u"tvscan.dll", u"tvoem.dll", u"tvfilter.dll"})
    if (LoadLibraryW((folder + name).c_str()) == nullptr) return false;
  HMODULE module = LoadLibraryExW(source.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr || !DsProcessAttach(module)) return false;
  g_app.Id = 1;
  g_app.ProtocolMajor = 2;
  g_app.ProtocolMinor = 4;
  TW_IDENTITY id{};
  id.Id = 1000;
  return DsEntry(&g_app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id) == TWRC_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!openSession()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qvfuzz::Reader in(data, size);
  const auto cap = in.Take<uint16_t>();
  const auto conType = in.Take<uint16_t>();
  HGLOBAL block = GlobalAlloc(GHND, in.size());
  if (block == nullptr) return 0;
  if (in.size() != 0) std::memcpy(GlobalLock(block), in.data(), in.size()), GlobalUnlock(block);
  TW_CAPABILITY set{cap, conType, block};
  DsEntry(&g_app, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &set);
  if (set.hContainer != block && set.hContainer != nullptr) GlobalFree(set.hContainer);
  GlobalFree(block);
  TW_CAPABILITY get{cap, 0, nullptr};
  DsEntry(&g_app, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &get);
  if (get.hContainer != nullptr) GlobalFree(get.hContainer);
  return 0;
}
