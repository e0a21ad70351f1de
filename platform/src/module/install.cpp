// platform/src/module/install.cpp - installing built shared libraries under the root

#include "host/module.h"
#include "host/spooler.h"
#include "module/shared_object.h"

#include <filesystem>
#include <system_error>

namespace host {
namespace {

// Copies to a new file beside the target and renames it into place: a library mapped
// from the old file keeps its pages.
bool replaceFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  auto partial = to;
  partial += ".installing";
  std::filesystem::copy_file(from, partial, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(partial, to, ec);
  if (ec) std::filesystem::remove(partial, ec);
  return !ec;
}

}  // namespace

bool libraryMapped(std::u16string_view windowsPath) {
  auto real = hostPath(windowsPath);
  return !real.empty() && qv::sharedObjectMapped(real);
}

bool installLibrary(const std::filesystem::path& built, std::u16string_view windowsPath,
                    const std::filesystem::path& resources) {
  auto real = hostPath(windowsPath);
  if (real.empty() || !real.has_filename()) return false;
  std::error_code ec;
  std::filesystem::create_directories(real.parent_path(), ec);
  if (ec || !replaceFile(built, real)) return false;
  if (resources.empty()) return true;
  auto beside = hostPath(std::u16string(windowsPath) + u".qvres");
  return !beside.empty() && replaceFile(resources, beside);
}

std::u16string installDriverLibrary(std::u16string_view printerName,
                                    const std::filesystem::path& built,
                                    std::u16string_view fileName,
                                    const std::filesystem::path& resources) {
  auto setup = printer(printerName);
  if (!setup || setup->driverFolder.empty()) return {};
  std::u16string path = setup->driverFolder + u"\\" + std::u16string(fileName);
  return installLibrary(built, path, resources) ? path : std::u16string();
}

std::u16string twainFolder() { return u"C:\\Windows\\twain_32"; }

std::u16string installTwainSource(const std::filesystem::path& built,
                                  std::u16string_view relativePath,
                                  const std::filesystem::path& resources) {
  std::u16string path = twainFolder() + u"\\" + std::u16string(relativePath);
  return installLibrary(built, path, resources) ? path : std::u16string();
}

}  // namespace host
