// pf/framework/src/vnf/vnf_file.cpp - whole-file read of the description parser and reader
#include "vnf/vnf_file.h"

#include "qvpf/qvfile.h"

#include <algorithm>

namespace Qvpf::vnf {

// Collects the file in chunks of up to 4096 bytes; the result is cleared first, so a failed open
// leaves it empty.
bool ReadFileBytes(const std::u16string& path, std::string& bytes, size_t maxBytes) {
  bytes.clear();
  CQvFile file;
  if (!file.Open(path.c_str(), CQvFile::kModeRead)) return false;
  char buffer[4096];
  while (bytes.size() < maxBytes) {
    // Never asks for more than the limit leaves: with maxBytes 5000, a full first read of 4096 is
    // followed by a request for 904.
    const int got =
        file.Read(buffer, static_cast<int>(std::min(sizeof buffer, maxBytes - bytes.size())));
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

}  // namespace Qvpf::vnf
