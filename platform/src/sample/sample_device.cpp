// platform/src/sample/sample_device.cpp - installing the sample device of tests/fixtures

#include "host/sample_device.h"

#include <cstdlib>
#include <system_error>

namespace host {

std::filesystem::path fixturesDir() {
  if (const char* env = std::getenv("QV_FIXTURES_DIR"); env != nullptr && *env != '\0')
    return env;
  return QV_FIXTURES_DEFAULT;
}

bool copyIntoRoot(const std::filesystem::path& from, std::u16string_view windowsFolder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(from, ec)) return false;
  auto to = hostPath(windowsFolder);
  if (to.empty()) return false;
  std::filesystem::create_directories(to, ec);
  std::filesystem::copy(from, to,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing,
                        ec);
  return !ec;
}

}  // namespace host
