// tests/pf/support/hex_fixture.h - byte fixtures written as hexadecimal text
// A fixture is lines of two-digit hexadecimal bytes separated by blanks; "#" starts a
// comment to the end of the line; a line that begins with "N*" stands for its bytes N
// times; "pad N" adds zero bytes up to N bytes in all.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pftest {

/// The bytes of \p text in the fixture form; throws on a malformed token.
inline std::vector<uint8_t> ParseHexFixture(const std::string& text) {
  std::vector<uint8_t> bytes;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream tokens(line);
    std::string token;
    size_t repeat = 1;
    std::vector<uint8_t> row;
    bool first = true;
    while (tokens >> token) {
      if (first && token == "pad") {
        size_t total = 0;
        tokens >> total;
        if (total < bytes.size()) throw std::runtime_error("pad below the bytes so far");
        bytes.resize(total, 0);
        row.clear();
        break;
      }
      if (first && token.back() == '*') {
        repeat = std::stoul(token.substr(0, token.size() - 1));
      } else if (token.size() == 2 && std::isxdigit(static_cast<unsigned char>(token[0])) &&
                 std::isxdigit(static_cast<unsigned char>(token[1]))) {
        row.push_back(static_cast<uint8_t>(std::stoul(token, nullptr, 16)));
      } else {
        throw std::runtime_error("bad fixture token " + token);
      }
      first = false;
    }
    for (size_t i = 0; i < repeat; ++i) bytes.insert(bytes.end(), row.begin(), row.end());
  }
  return bytes;
}

/// The fixture \p name of tests/fixtures/specialpages/ (QV_FIXTURES_DIR of the tests).
inline std::vector<uint8_t> SpecialPagesFixture(const std::string& name) {
  const char* root = std::getenv("QV_FIXTURES_DIR");
#ifdef QV_FIXTURES_DIR
  if (root == nullptr) root = QV_FIXTURES_DIR;
#endif
  if (root == nullptr) throw std::runtime_error("QV_FIXTURES_DIR is not set");
  std::ifstream in(std::string(root) + "/specialpages/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no fixture " + name);
  std::stringstream text;
  text << in.rdbuf();
  return ParseHexFixture(text.str());
}

}  // namespace pftest
