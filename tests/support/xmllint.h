// tests/support/xmllint.h - the well-formedness check of written XML documents
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace qvtest {

/// Whether xmllint can be run.
inline bool HaveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

/// Whether `xmllint --noout` accepts every one of \p docs (each written to its own file in
/// the test's temporary folder).
inline bool XmllintAccepts(const std::vector<std::string>& docs) {
  if (docs.empty()) return true;
  const std::string stem = ::testing::TempDir() + "xmllint_" + std::to_string(getpid()) + "_";
  std::string command = "xmllint --noout";
  for (size_t i = 0; i < docs.size(); ++i) {
    const std::string path = stem + std::to_string(i) + ".xml";
    std::ofstream(path, std::ios::binary) << docs[i];
    command += " '" + path + "'";
  }
  const bool ok = std::system((command + " 2>/dev/null").c_str()) == 0;
  for (size_t i = 0; i < docs.size(); ++i) std::remove((stem + std::to_string(i) + ".xml").c_str());
  return ok;
}

}  // namespace qvtest
