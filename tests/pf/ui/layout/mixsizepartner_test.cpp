// tests/pf/ui/layout/mixsizepartner_test.cpp - the partner sizes of mixed-size printing
#include "qvui/layout/mixsizepartner.h"

#include <gtest/gtest.h>

namespace mixsizepartner_test {
namespace {

using namespace Qvpf;

// Checks the lookup that gives a paper keyword its mixed-size partner. The first test walks a
// table of hits and near misses, the second checks that callers share one table object.
TEST(MixSizePartnerTest, EveryPairAndNearMisses) {
  const struct {
    const char* paper;
    bool found;
    const char* partner;
  } cases[] = {
      {"A3", true, "A4"},
      {"A4", true, "A3"},
      {"B4", true, "B5"},
      {"B5", true, "B4"},
      {"Tabloid", true, "Letter"},
      {"Letter", true, "Tabloid"},
      {"8KAI", true, "16KAI"},
      {"16KAI", true, "8KAI"},
      {"8KAI_GCO", true, "16KAI_GCO"},
      {"16KAI_GCO", true, "8KAI_GCO"},
      // Exact and case-sensitive, whole keyword only.
      {"Legal", false, ""},
      {"a4", false, ""},
      {"A4 ", false, ""},
      {"A", false, ""},
      {"8KAI_GC", false, ""},
      {"", false, ""},
  };
  for (const auto& c : cases) {
    // Starts non-empty so that a miss has to clear the output: for "Legal" the partner must come
    // back as "", and an untouched "stale" would fail.
    std::string partner = "stale";
    EXPECT_EQ(GetMixSizePartnerPaper(c.paper, partner), c.found) << c.paper;
    EXPECT_EQ(partner, c.partner) << c.paper;
  }
}

TEST(MixSizePartnerTest, MadeOnceForEveryCaller) {
  const MixSizePartnerTable* first = &GetMixSizePartnerTable();
  std::string partner;
  ASSERT_TRUE(GetMixSizePartnerPaper("B5", partner));
  EXPECT_EQ(&GetMixSizePartnerTable(), first);
  // Ten matches the found rows above: five pairs, each listed in both directions.
  EXPECT_EQ(first->size(), 10u);
}

}  // namespace
}  // namespace mixsizepartner_test
