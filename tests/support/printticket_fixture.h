// tests/support/printticket_fixture.h - the sample printer's PrintTicket documents
// (tests/fixtures/printticket) as their bytes
#pragma once

#include "host/sample_device.h"

#include <fstream>
#include <sstream>
#include <string>

namespace qvtest {

/// The bytes of tests/fixtures/printticket/\p name; empty when it cannot be read.
inline std::string PrintTicketFixture(const char* name) {
  std::ifstream in(host::fixturesDir() / "printticket" / name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace qvtest
