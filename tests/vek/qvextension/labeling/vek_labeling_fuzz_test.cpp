// tests/vek/qvextension/labeling/vek_labeling_fuzz_test.cpp - malformed labelled streams
// Random and cut `qv_rlen` streams in blocks of any size, runs outside the width and huge
// labels go to the analysis, extraction and threshold engines: each ends with or without a
// status, never reading or writing out of bounds (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/vek_test_labels.h"
#include "support/vek_test_lines.h"
#include "vek/vek_labeling.h"

namespace vek {
namespace labeling_fuzz_test {

// Builds random, partly malformed streams of labelled runs and feeds them to the analysis,
// extraction or threshold engine. randomStream() writes lines of start, end and label triples
// closed by a terminator, may cut the bytes anywhere, and splits them into small blocks. The
// parameterized test then drains the chosen engine under a memory limit and checks what must hold
// even for bad input, such as the number of lines and the labels that may come out.
struct Stream {
  uint64_t width, height;
  std::vector<std::vector<uint8_t>> blocks;
};

Stream randomStream(std::mt19937& random) {
  Stream s;
  s.width = 1 + random() % 40;
  s.height = 1 + random() % 6;
  std::vector<uint8_t> bytes;
  // Gives 0 to height + 1 lines, so a stream can be too short or one line too long.
  const uint64_t lines = random() % (s.height + 2);
  for (uint64_t y = 0; y < lines; ++y) {
    const uint64_t runs = random() % 5;
    for (uint64_t k = 0; k < runs; ++k) {
      // Values reach width + 2, beyond the last column width - 1.
      uint32_t a = static_cast<uint32_t>(random() % (s.width + 3));
      uint32_t b = static_cast<uint32_t>(random() % (s.width + 3));
      // One time in four the pair stays as drawn, so some runs end before they start.
      if (random() % 4 != 0 && a > b) std::swap(a, b);
      const uint32_t labels[] = {static_cast<uint32_t>(random() % 6), 0xFFFFFFFFu, 0x7FFFFFFFu,
                                 static_cast<uint32_t>(random())};
      // Five times in eight a small label from 0 to 5 is taken; otherwise one of the four entries,
      // among them the huge ones.
      const auto r = test::le_bytes({a, b, labels[random() % 8 < 5 ? 0 : random() % 4]});
      bytes.insert(bytes.end(), r.begin(), r.end());
    }
    const auto t = test::le_bytes({test::T, test::T, 0});
    bytes.insert(bytes.end(), t.begin(), t.end());
  }
  // The cut can fall inside a number. The test for empty also keeps the modulo from dividing by
  // zero.
  if (!bytes.empty() && random() % 2 == 0) bytes.resize(random() % bytes.size());
  for (uint64_t at = 0; at < bytes.size();) {
    // A record has 12 bytes and a block 1 to 30, so records are often split between blocks. Taking
    // at least one byte makes the loop end.
    const uint64_t n = std::min<uint64_t>(1 + random() % 30, bytes.size() - at);
    s.blocks.emplace_back(bytes.begin() + at, bytes.begin() + at + n);
    at += n;
  }
  return s;
}

enum class Target { kAnalysis, kExtraction, kThreshold };

std::string targetName(Target t) {
  return t == Target::kAnalysis     ? "Analysis"
         : t == Target::kExtraction ? "Extraction"
                                    : "Threshold";
}

class LabelFuzzTest : public ::testing::TestWithParam<Target> {};

TEST_P(LabelFuzzTest, MalformedStreamsEndWithoutStrayAccess) {
  // A fixed seed for each engine makes a failing round repeatable.
  std::mt19937 random(1234 + static_cast<unsigned>(GetParam()));
  for (int round = 0; round < 300; ++round) {
    const Stream s = randomStream(random);
    test::TestManager manager;
    // Huge labels ask for gigabytes: refused here as a real heap would.
    manager.memory_manager().fail_above(1u << 24);
    VEK_Header h(&manager);
    test::labelledHeader(h, s.width, s.height);
    VEK_Engine* src = test::make_source(manager, h, s.blocks);
    ASSERT_NE(src, nullptr);
    VEK_Vector<VEK_LabelInfo> info(&manager);
    VEK_Vector<unsigned int> list(&manager);
    list.push_back(3);
    list.push_back(1);
    switch (GetParam()) {
      case Target::kAnalysis: {
        VEK_Engine* e = VEK_AnalyzeLabelInfoQVRLEN(&manager).engine(src, &info);
        ASSERT_NE(e, nullptr);
        // An engine that kept returning true would loop forever; for height 3 the fourth success
        // fails the test.
        for (uint64_t n = 0; e->execute(); ++n) ASSERT_LT(n, s.height);
        for (const VEK_LabelInfo& i : info) {
          // An empty record has no box whose edges could be compared.
          if (!i.empty()) {
            EXPECT_LE(i.left, i.right);
          }
        }
        break;
      }
      case Target::kExtraction: {
        VEK_Engine* e = VEK_ExtractLabelQVRLEN(&manager).engine(src, &list, 4, round % 2 == 0);
        ASSERT_NE(e, nullptr);
        for (const auto& line : test::parseLabelled(test::drain(e))) {
          // Renumbering turns label 3 into 1 and label 1 into 2, their places in the list; without
          // it 3 and 1 remain. Together that permits 1, 2 and 3.
          for (const auto& r : line) EXPECT_TRUE(r.label == 1 || r.label == 2 || r.label == 3);
        }
        break;
      }
      case Target::kThreshold: {
        VEK_Engine* e = VEK_BinarizeThresholdQVRLEN(&manager).engine(src, 2);
        ASSERT_NE(e, nullptr);
        EXPECT_LE(test::parseRuns(test::drain(e)).size(), s.height);
        break;
      }
    }
    // The result is not checked, since a malformed stream may rightly leave an error.
    VEK_Status status(&manager);
    manager.terminate(status);
  }
}
INSTANTIATE_TEST_SUITE_P(Engines, LabelFuzzTest,
                         ::testing::Values(Target::kAnalysis, Target::kExtraction,
                                           Target::kThreshold),
                         [](const auto& i) { return targetName(i.param); });

}  // namespace labeling_fuzz_test
}  // namespace vek
