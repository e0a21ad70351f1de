// tests/pf/support/installed_description.h - edits of the host's copy of a sample file
// A road test that needs another default or store of a feature edits the copy that
// host::installSampleDevice put into the driver folder, never the fixture itself.
#pragma once

#include "host/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace pftest {

/// Replaces, after \p anchor in the host's copy of \p file, each first text by its second.
inline void EditInstalledFile(const std::u16string& file, const std::string& anchor,
                              const std::vector<std::pair<std::string, std::string>>& edits) {
  std::ifstream in(host::hostPath(file), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const size_t start = text.find(anchor);
  ASSERT_NE(start, std::string::npos) << anchor;
  for (const auto& [from, to] : edits) {
    const size_t at = text.find(from, start);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  std::ofstream(host::hostPath(file), std::ios::binary | std::ios::trunc) << text;
}

}  // namespace pftest
