// platform/src/module/install.cpp - installing built shared libraries under the root

#include "host/module.h"
#include "host/spooler.h"
#include "module/shared_object.h"
#include "win/profile.h"

#include <filesystem>
#include <system_error>

namespace host {
namespace {

// Folds only the ASCII capitals, by adding 32, so "OEM.INI" and "oem.Ini" both match.
bool endsWithIniNoCase(std::u16string_view file) {
  constexpr std::u16string_view kIni = u".ini";
  // Without this check the index below would wrap around for a name shorter than four characters.
  if (file.size() < kIni.size()) return false;
  for (size_t i = 0; i < kIni.size(); ++i) {
    char16_t c = file[file.size() - kIni.size() + i];
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    if (c != kIni[i]) return false;
  }
  return true;
}

bool& installLinks() {
  static bool on = false;
  return on;
}

// A reset goes back to copying, so a test or run that wants links must ask for them again
// afterwards.
const bool kInstallLinksResetRegistered = host::registerReset([] { installLinks() = false; });

// Copies (or links) to a new file beside the target and renames it into place: a library
// mapped from the old file keeps its pages.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  auto partial = to;
  partial += ".installing";
  // A partial file left by an interrupted install has to go first, because create_hard_link does
  // not overwrite. Whether there was one does not matter, so the result is cleared.
  std::filesystem::remove(partial, ec);
  ec.clear();
  if (installLinks()) std::filesystem::create_hard_link(from, partial, ec);
  // Linking can fail, for example across file systems; a copy then takes its place and its result
  // replaces the link's error.
  if (!installLinks() || ec)
    std::filesystem::copy_file(from, partial, std::filesystem::copy_options::overwrite_existing,
                               ec);
  if (!ec) std::filesystem::rename(partial, to, ec);
  if (ec) std::filesystem::remove(partial, ec);
  return !ec;
}

}  // namespace

void setInstallLinks(bool on) { installLinks() = on; }

// An empty host path counts as not mapped.
bool libraryMapped(std::u16string_view windowsPath) {
  auto real = hostPath(windowsPath);
  return !real.empty() && qv::sharedObjectMapped(real);
}

// The library is put in place before its resources, so false can also mean that only the resource
// step failed.
bool installLibrary(const std::filesystem::path& built, std::u16string_view windowsPath,
                    const std::filesystem::path& resources) {
  auto real = hostPath(windowsPath);
  if (real.empty() || !real.has_filename()) return false;
  std::error_code ec;
  std::filesystem::create_directories(real.parent_path(), ec);
  if (ec || !replaceFile(built, real)) return false;
  if (resources.empty()) return true;
  // The suffix follows the full name, "a.dll" giving "a.dll.qvres", which is the name the module
  // table looks for beside a shared library.
  auto beside = hostPath(std::u16string(windowsPath) + u".qvres");
  return !beside.empty() && replaceFile(resources, beside);
}

// Returns the Windows path installed to, or an empty string when the printer is unknown, has no
// driver folder or the install fails.
std::u16string installDriverLibrary(std::u16string_view printerName,
                                    const std::filesystem::path& built,
                                    std::u16string_view fileName,
                                    const std::filesystem::path& resources) {
  auto setup = printer(printerName);
  if (!setup || setup->driverFolder.empty()) return {};
  std::u16string path = setup->driverFolder + u"\\" + std::u16string(fileName);
  return installLibrary(built, path, resources) ? path : std::u16string();
}

// The first .ini among the printer's dependent files with a non-empty value for the key decides;
// the order of that list therefore matters.
std::u16string oemFilePath(std::u16string_view printerName, std::u16string_view key) {
  auto setup = printer(printerName);
  if (!setup) return {};
  const std::u16string keyName(key);
  for (const auto& file : setup->dependentFiles) {
    if (!endsWithIniNoCase(file)) continue;
    WCHAR name[MAX_PATH] = {};
    DWORD n =
        GetPrivateProfileStringW(u"OEMFiles", keyName.c_str(), u"", name, MAX_PATH, file.c_str());
    // A missing key and an empty value both give 0 here, and the search moves on to the next file.
    if (n == 0) continue;
    std::u16string_view value(name, n);
    // A value with a backslash or colon is taken as a path already; a bare "x.dll" is placed in
    // the driver folder.
    if (value.find_first_of(u"\\:") != std::u16string_view::npos) return std::u16string(value);
    return setup->driverFolder + u"\\" + std::u16string(value);
  }
  return {};
}

std::u16string twainFolder() { return u"C:\\Windows\\twain_32"; }

// The relative path may name a subfolder, which installLibrary creates when needed.
std::u16string installTwainSource(const std::filesystem::path& built,
                                  std::u16string_view relativePath,
                                  const std::filesystem::path& resources) {
  std::u16string path = twainFolder() + u"\\" + std::u16string(relativePath);
  return installLibrary(built, path, resources) ? path : std::u16string();
}

}  // namespace host
