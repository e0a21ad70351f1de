// tests/pf/support/host_copy.h - edits of the host's copy of a sample file
// Tests that need the sample described a little otherwise change the copy that
// host::installSampleDevice put into the driver folder, before anything reads it.
#pragma once

#include "host/host.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace pftest {

/// Replaces the first \p from after \p anchor in the host's copy of \p file with \p to.
inline void EditHostCopy(const std::u16string& file, const std::string& anchor,
                         const std::string& from, const std::string& to) {
  std::ifstream in(host::hostPath(file), std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  in.close();
  const size_t start = text.find(anchor);
  ASSERT_NE(start, std::string::npos) << anchor;
  const size_t at = text.find(from, start);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(host::hostPath(file), std::ios::binary | std::ios::trunc) << text;
}

/// Appends \p text to the host's copy of \p file.
inline void AppendToHostCopy(const std::u16string& file, const std::string& text) {
  std::ofstream(host::hostPath(file), std::ios::binary | std::ios::app) << text;
}

}  // namespace pftest
