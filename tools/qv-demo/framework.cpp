// tools/qv-demo/framework.cpp - the printer framework on the sample printer: the loaded
// description, the private DEVMODE, the description cache and the settings stores.

#include "framework.h"

#include "host/host.h"
#include "qvpf/corekind.h"
#include "qvpf/driversettings.h"
#include "qvpf/preservation.h"
#include "qvpf/printerdata.h"
#include "qvpf/privatedevmode.h"
#include "qvpf/vnf_cache.h"
#include "qvpf/vnf_desc.h"
#include "win/error.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace demo {
namespace {

// Prints what the printer framework holds for one open printer, in four parts: the features of its
// description, the files of the description cache, the header of a freshly stamped private
// DEVMODE, and one feature value written to printer data and read back. ShowFramework at the end
// drives the others in that order. It loads the description first, because the feature list and
// both settings parts work on that one object. Each part creates its own short-lived objects, so
// beyond the framework's own state they share only the description and the printer handle.
std::string Text(const char* s) { return s == nullptr ? "(none)" : s; }

void PrintFeatures(Qvpf::CDeviceDescription_PlugIn& desc) {
  std::vector<Qvpf::VnfNodeHandle> features;
  desc.FindNodes(nullptr, "*Feature:", &features);
  std::printf("description: %zu features (feature = default option)\n", features.size());
  // The fallback text stays when the attribute is missing or the call fails, so a feature without
  // a default still gets its line.
  for (const auto& f : features) {
    const char* text = nullptr;
    uint32_t size = 0;
    std::string def = "(no default)";
    // The reported size may count a closing NUL, which is dropped so that it does not end up
    // inside the string: "None" reported with size 5 is stored as 4 characters.
    if (desc.GetAttribute(&f, &text, &size, "*DefaultOption:", 0) == S_OK && text != nullptr)
      def.assign(text, size != 0 && text[size - 1] == '\0' ? size - 1 : size);
    std::printf("  %-36s = %s\n", Text(desc.GetNodeValue(&f)).c_str(), def.c_str());
  }
}

void PrintCache(HANDLE printer) {
  const Qvpf::CVnfFileInfo info(printer);
  std::printf("description cache:\n");
  for (int i = 0; i < info.GetCacheFolderCount(); ++i) {
    const std::u16string path = info.GetCacheFilePath(i);
    // An index may have no path; it is passed over without a line.
    if (path.empty()) continue;
    const auto real = host::hostPath(path);
    std::error_code ec;
    // The error_code overloads do not throw, so a path that cannot be examined is reported as not
    // there instead of ending the demo.
    const bool there = std::filesystem::exists(real, ec);
    std::printf("  %s: %s", host::toUtf8(path).c_str(), there ? "written" : "not there");
    if (there) std::printf(", %ju bytes (%s)", static_cast<uintmax_t>(std::filesystem::file_size(real, ec)), real.c_str());
    std::printf("\n");
  }
}

void PrintPrivateDevmode(Qvpf::CPrinterDriverSettings& settings, std::vector<BYTE>& part) {
  const uint32_t data = settings.Store(Qvpf::StoreIndex::Devmode)->GetDataSize();
  // Rounds header plus data up to a multiple of 4: a sum of 61 gives 64, and a sum of 64 stays 64.
  const DWORD size = (Qvpf::kQvpfHeaderSize + data + 3) & ~3u;
  part.assign(size, 0);
  // The zero-filled block gets its header before it is attached, so the settings object is handed
  // a block that already carries its size and signature.
  Qvpf::StampPrivateDevmodeHeader(part.data(), size);
  settings.AttachPrivateDevmode(part.data());
  Qvpf::QvpfPrivateDevmode h;
  // Copied out of the byte buffer into a real struct, so the fields are read without casting the
  // buffer's pointer.
  std::memcpy(&h, part.data(), sizeof h);
  std::printf("private DEVMODE: %u bytes (%u-byte header + %u bytes of feature data)\n", size,
              Qvpf::kQvpfHeaderSize, size - Qvpf::kQvpfHeaderSize);
  // Takes the signature's bytes from the highest down, so 0x41424344 would print as "ABCD"; the
  // added NUL ends the string for printf.
  const char sig[] = {char(h.signature >> 24), char(h.signature >> 16), char(h.signature >> 8),
                      char(h.signature), '\0'};
  std::printf("  size %u, signature 0x%08X (\"%s\"), version 0x%08X (%s)\n", h.size,
              h.signature, sig, h.version, Qvpf::kDriverVersionText);
  std::printf("  repeated: size %u, signature 0x%08X, version 0x%08X; model id %u\n",
              h.sizeCopy, h.signatureCopy, h.versionCopy, h.modelId);
}

void PrintStores(Qvpf::CDeviceDescription_PlugIn* desc, HANDLE printer) {
  const char* feature = "CoverMessage";
  const char* value = "Hello from the demo";
  {
    // The inner scope destroys this router before the second one is made, so the read below cannot
    // use its in-memory values.
    Qvpf::CPrinterDriverSettings settings(desc, printer, nullptr);
    std::string before;
    settings.GetFeatureValue(nullptr, 0, feature, before);
    std::printf("settings stores: %s was \"%s\"; set to \"%s\" and saved to printer data\n",
                feature, before.c_str(), value);
    settings.SetFeatureValue(nullptr, 0, feature, value);
    for (uint32_t i = 0; i < Qvpf::kStoreCount; ++i) {
      // Not every index needs to have a store, and only stores that know the feature are saved.
      Qvpf::CPreservation* store = settings.Store(static_cast<Qvpf::StoreIndex>(i));
      if (store != nullptr && store->HasFeature(feature))
        store->SaveAll(printer, Qvpf::StoreLocation::PrinterData);
    }
  }
  // A new router, as the next process would make: it reads the saved value back.
  Qvpf::CPrinterDriverSettings again(desc, printer, nullptr);
  for (uint32_t i = 0; i < Qvpf::kStoreCount; ++i) {
    Qvpf::CPreservation* store = again.Store(static_cast<Qvpf::StoreIndex>(i));
    if (store == nullptr || !store->HasFeature(feature)) continue;
    std::string text;
    // The location is switched before the read, so that the value is asked for from printer data,
    // where SaveAll put it.
    store->SwitchLocation(Qvpf::StoreLocation::PrinterData);
    const bool read = store->GetValue(nullptr, feature, &text) == S_OK;
    std::printf("  store %u: %s = \"%s\" (%s)\n", i, feature, read ? text.c_str() : "?",
                store->GetFeatureState(feature) == Qvpf::kValueStateDefault ? "default" : "loaded");
  }
  std::u16string stored;
  // Looks under both keys directly, past the stores, and prints a line only for a key that holds
  // the value.
  for (const char16_t* key : {u"NonDev", u"PrinterDriverData"})
    if (Qvpf::GetPrinterDataString(printer, key, u"CoverMessage", stored))
      std::printf("  printer data %s\\CoverMessage = \"%s\"\n", host::toUtf8(key).c_str(),
                  host::toUtf8(stored).c_str());
}

}  // namespace

int ShowFramework(HANDLE printer) {
  Qvpf::SetCoreKind(Qvpf::kCoreKindUnidrv);
  Qvpf::CDeviceDescription_PlugIn* desc = nullptr;
  try {
    // Only loading is guarded: an exception here becomes a message and exit code 1, and the later
    // parts can rely on a loaded description.
    desc = Qvpf::CVNFSingleton::GetInstance()->Get(printer);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the description does not load: %s\n", e.what());
    return 1;
  }
  std::printf("\n");
  PrintFeatures(*desc);
  std::printf("\n");
  PrintCache(printer);
  std::printf("\n");
  {
    Qvpf::CPrinterDriverSettings settings(desc, printer, nullptr);
    std::vector<BYTE> part;
    PrintPrivateDevmode(settings, part);
  }
  std::printf("\n");
  PrintStores(desc, printer);
  return 0;
}

}  // namespace demo
