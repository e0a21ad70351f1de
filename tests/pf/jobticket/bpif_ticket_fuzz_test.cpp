// tests/pf/jobticket/bpif_ticket_fuzz_test.cpp - random and cut summaries on the sample
// Every summary, however malformed or cut short, gives no ticket or a well-formed one;
// under the sanitizer build no read leaves the summary's bytes (each one is copied into a
// buffer of exactly its length).

#include "qvjobticket/bpif_ticket.h"

#include "bpif_summary.h"
#include "papersize/sample_papersize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace bpif_ticket_fuzz_test {

using namespace Qvpf;
using bpiftest::Summary;

class BpifFuzzTest : public pftest::SamplePaperSizeTest {
 protected:
  /// Builds a ticket from an exact-size heap copy of \p bytes; keeps what comes back.
  void Try(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return;  // the maker never passes an empty summary
    auto copy = std::make_unique<BYTE[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), copy.get());
    CBPIFTicketHolder holder(&m_mgr);
    std::string out;
    if (CBPIFTicket::Build(holder, copy.get(), bytes.size(), out)) {
      EXPECT_EQ(out.rfind("<?xml", 0), 0u);
      m_tickets.push_back(std::move(out));
    }
  }
  void ExpectWellFormed() {
    if (!bpiftest::HaveXmllint()) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_TRUE(bpiftest::XmllintAccepts(m_tickets)) << m_tickets.size() << " tickets";
  }

  std::vector<std::string> m_tickets;
};

// A summary of records of every kind with random fields and lengths.
std::vector<BYTE> RandomRecords(std::mt19937& rng) {
  std::uniform_int_distribution<int> byte(0, 255), kind(0, 5), count(1, 6);
  std::vector<BYTE> bytes(4);
  for (BYTE& b : bytes) b = static_cast<BYTE>(byte(rng));
  const int records = count(rng);
  for (int i = 0; i < records; ++i) {
    const int type = kind(rng);
    static constexpr int kLength[] = {1, 14, 14, 17, 16, 9};
    int length = kLength[type];
    if (byte(rng) < 24) length = byte(rng) % 24;  // now and then a wrong length byte
    bytes.push_back(static_cast<BYTE>(type));
    if (type == 0) break;
    bytes.push_back(static_cast<BYTE>(length));
    for (int j = 2; j < std::max(length, 2); ++j) {
      // Small codes hit the sample's tables; others miss them.
      bytes.push_back(static_cast<BYTE>(byte(rng) < 200 ? byte(rng) % 12 : byte(rng)));
    }
  }
  if (byte(rng) < 220) bytes.push_back(0);
  return bytes;
}

TEST_F(BpifFuzzTest, RandomSummariesGiveNoTicketOrAWellFormedOne) {
  std::mt19937 rng(0x7140);
  std::uniform_int_distribution<int> byte(0, 255), size(1, 80);
  for (int i = 0; i < 400; ++i) {
    std::vector<BYTE> noise(static_cast<size_t>(size(rng)));
    for (BYTE& b : noise) b = static_cast<BYTE>(byte(rng));
    Try(noise);
    Try(RandomRecords(rng));
  }
  EXPECT_FALSE(m_tickets.empty()) << "some records must have made tickets";
  ExpectWellFormed();
}

TEST_F(BpifFuzzTest, EveryCutOfAValidSummary) {
  const Summary full = Summary()
                           .Front(1, {9, 1, 1, 1})
                           .Back(2, {256, 2, 2, 8, 2970, 2100})
                           .Insert(1, 3, 2, {11, 1, 1, 8})
                           .Exception(4, 9, 2, {9, 2, 1, 0})
                           .Insert(0, 12, 1, {9, 1, 2, 1})
                           .End();
  const std::vector<BYTE>& bytes = full.Bytes();
  for (size_t length = 1; length <= bytes.size(); ++length) {
    const size_t before = m_tickets.size();
    Try(std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(m_tickets.size() - before, length == bytes.size() ? 1u : 0u)
        << "only the whole summary has its end record; length " << length;
  }
  ExpectWellFormed();
}

}  // namespace bpif_ticket_fuzz_test
