// tests/fuzz/fuzz_twain.h - the sample's TWAIN data source for the fuzz targets
// The source is installed in a reset host with its outside libraries beside it; a target
// either keeps its module (loaded as data) or opens one session that serves every input.
#pragma once

#include "host/host.h"
#include "host/module.h"
#include "qvtwain/data_source.h"
#include "win/module.h"
#include "win/twain.h"

#include <filesystem>
#include <string>

namespace qvfuzz {

/// The folder of the installed source and its libraries.
inline constexpr char16_t kTwainFolder[] = u"C:\\Windows\\twain_32\\Tarvenic\\";

/// Installs the sample's data source and its libraries in a reset host. \returns the
/// source's module loaded as data, null when the install fails.
inline HMODULE InstallTwainSource() {
  host::resetAll();
  const std::filesystem::path fixtures =
      std::filesystem::path(QV_FIXTURES_DIR) / "ravelline_tq7140" / "twain";
  const std::u16string folder = kTwainFolder;
  std::u16string source =
      host::installTwainSource(QV_TWAIN_SOURCE, u"Tarvenic\\TV M318t for Ravelline TQ7140.ds",
                               fixtures / "tq7140_twain.ds.qvres");
  if (source.empty() || !host::installLibrary(QV_TWAIN_SCANNER, folder + u"tvscan.dll") ||
      !host::installLibrary(QV_TWAIN_OEM, folder + u"tvoem.dll") ||
      !host::installLibrary(QV_TWAIN_FILTER, folder + u"tvfilter.dll"))
    return nullptr;
  // The source loads its outside libraries around each use; held here, they stay mapped,
  // so that the fuzzer's coverage counters of each stay valid.
  for (const char16_t* name : {u"tvscan.dll", u"tvoem.dll", u"tvfilter.dll"})
    if (LoadLibraryW((folder + name).c_str()) == nullptr) return nullptr;
  return LoadLibraryExW(source.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

/// The application of the session that OpenTwainSession opens.
inline TW_IDENTITY& TwainApp() {
  static TW_IDENTITY app{};
  return app;
}

/// Installs the source, attaches it and opens it for TwainApp(). \returns false on failure.
inline bool OpenTwainSession() {
  HMODULE module = InstallTwainSource();
  if (module == nullptr || !DsProcessAttach(module)) return false;
  TW_IDENTITY& app = TwainApp();
  app.Id = 1;
  app.ProtocolMajor = 2;
  app.ProtocolMinor = 4;
  TW_IDENTITY id{};
  id.Id = 1000;
  return DsEntry(&app, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id) == TWRC_SUCCESS;
}

}  // namespace qvfuzz
