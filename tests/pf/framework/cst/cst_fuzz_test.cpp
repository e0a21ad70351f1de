// tests/pf/framework/cst/cst_fuzz_test.cpp - random and truncated rules, targets and macros
// Feeds the rule parser, the target factory and macro evaluation texts that no device
// writes: random characters of the target grammar, every prefix of them, random macro
// trees that call each other, and deep nestings. Nothing may crash, read past a text or
// exhaust the stack (run under the sanitizers); deep or cyclic macros must not resolve.

#include "qvpf/cst.h"
#include "qvpf/cst_dmm.h"
#include "qvpf/cst_rules.h"
#include "qvpf/cst_target.h"
#include "qvpf/vnf_access.h"

#include "support/settings_mgr.h"
#include "vnf/sample_desc.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace cst_fuzz_test {

using namespace Qvpf;

// Operators, function names, features and options of the target grammar, mixed with values at the
// edges: 1e999 is beyond the range of a double and 99999999999 does not fit in 32 bits. Pieces are
// joined without separators, so neighbours can form new tokens, such as ">" before ">=".
constexpr const char* kPieces[] = {".",
                                   "#",
                                   "^",
                                   "$",
                                   ":",
                                   "&",
                                   "(",
                                   ")",
                                   "+",
                                   "-",
                                   "*",
                                   "!",
                                   "?",
                                   ",",
                                   "@CM_",
                                   "LIST(",
                                   "RANGE",
                                   "WIDTH",
                                   "LENGTH",
                                   "RATIO",
                                   "LONGEDGE(",
                                   "SHORTEDGE(",
                                   "PaperSize",
                                   "Duplex",
                                   "A4",
                                   "A5",
                                   ">",
                                   ">=",
                                   "<",
                                   "<=",
                                   "1",
                                   "29",
                                   "-5",
                                   "1e999",
                                   "99999999999",
                                   " ",
                                   "DEFAULT",
                                   "CURRENT",
                                   "USER_PAPERSIZE",
                                   "SameAsPaperSize",
                                   "OutputPaperSize",
                                   "NOTALLOW",
                                   "MARKED",
                                   "DIMOUTNOTALLOW",
                                   "NONE",
                                   "0",
                                   "3",
                                   "/"};

class CstFuzzTest : public ::testing::Test {
 protected:
  // A small printer with enough data for names, sizes and defaults to resolve, so random texts get
  // past the first lookup. LETTER has a width too large for 32 bits and a length of zero, to put
  // extreme sizes into the width, length and ratio questions.
  void SetUp() override {
    m_mgr.options = {{"PaperSize", "A4"}, {"Duplex", "None"}, {"OutputPaperSize", "A5"}};
    m_mgr.optionNames["PaperSize"] = {"A4", "A5", "LETTER"};
    m_mgr.optionNames["Duplex"] = {"None", "DuplexLongEdge"};
    m_mgr.optionNames[pftest::SettingsMgr::Key("PaperSize", 28)] = {"U1"};
    m_mgr.optionKeywords["PaperSize A4 PaperDimension"] = {"2100", "2970"};
    m_mgr.optionKeywords["PaperSize A5 PaperDimension"] = {"1480", "2100"};
    m_mgr.optionKeywords["PaperSize LETTER PaperDimension"] = {"99999999999", "0"};
    m_mgr.featureKeywords["Duplex *FactoryDefault:"] = {"None"};
    m_mgr.keywords["*DimoutNotAllowPolicy:"] = "NOTALLOW";
  }

  // Picks between 0 and maxPieces pieces, so the empty text is one of the inputs. The generator is
  // passed by reference; a copy would give the same text on each call.
  std::string RandomText(std::mt19937& rng, size_t maxPieces) {
    std::uniform_int_distribution<size_t> count(0, maxPieces);
    // Both bounds of this distribution are inclusive, hence the size minus one.
    std::uniform_int_distribution<size_t> pick(0, std::size(kPieces) - 1);
    std::string text;
    for (size_t n = count(rng); n > 0; --n) text += kPieces[pick(rng)];
    return text;
  }

  /// Every question a target answers.
  void Exercise(CTarget& target) {
    // A fresh list for each target, because ApplyToList may change it. The answers are thrown
    // away; what counts is that the calls return.
    std::vector<std::string> list = {"A4", "A5"};
    target.ApplyToList(list, 0, 0);
    for (const char* option : {"A4", "A5", "LETTER", "", "3"}) target.IsMatch(option);
    target.IsTextMatch(u"abc");
    std::string feature, value;
    target.GetFirstSwitchSetting(feature, value);
  }

  /// Every question a rule answers.
  void Exercise(CConstraint& rule) {
    CCstOptionsInfo options;
    rule.CollectOptions(options, 0, 0);
    // One object is passed through all three calls, so the later ones also run on an object that
    // may already hold settings.
    CWhyCstInfo why;
    rule.FillWhy(why, 0, 0);
    rule.AddConstrainingSetting(why, 0, 0);
    rule.AddTracedSettings(why, 0, 0);
    rule.IsMatch(rule.GetFeature(), "A4");
    rule.IsTextMatch(rule.GetFeature(), u"");
  }

  // Must stay ahead of m_overlay, which takes its address when it is built. Members are
  // initialised in the order they are declared.
  pftest::SettingsMgr m_mgr;
  CCstDMM m_overlay{&m_mgr};
};

TEST_F(CstFuzzTest, RandomAndTruncatedRuleLinesAndTargets) {
  // A fixed seed, so that a failing input comes up again on the next run of the same build.
  std::mt19937 rng(20261215);
  CCstSettingCollector collector;
  m_overlay.SetCollector(&collector);
  for (int i = 0; i < 600; ++i) {
    const std::string text = RandomText(rng, 12);
    const std::string line = "LIST(" + RandomText(rng, 6) + "," + RandomText(rng, 2) + "," +
                             RandomText(rng, 4) + "," + RandomText(rng, 2) + ")";
    // Runs from the empty text up to and including the whole line, which is why the bound is "<=".
    // Each prefix gets a new rule, so nothing parsed from a shorter one is carried over.
    for (size_t cut = 0; cut <= line.size(); ++cut) {
      CConstraint rule(&m_overlay, nullptr);
      rule.LoadText(line.substr(0, cut));
      Exercise(rule);
    }
    // The step grows with the length: 0, 1, 2, 3, 4, 6, 8, 11, 14, 18 and so on. Short prefixes
    // are tried one by one and long ones in samples, which keeps the number of targets down.
    for (size_t cut = 0; cut <= text.size(); cut += 1 + cut / 4) {
      // The caller owns what Create returns. It must return a target for nonsense as well, so
      // callers get an object that answers and no null to handle.
      std::unique_ptr<CTarget> target(
          CTarget::Create("PaperSize", text.substr(0, cut), nullptr, &m_overlay));
      ASSERT_NE(target, nullptr);
      Exercise(*target);
    }
  }
}

TEST_F(CstFuzzTest, DeepNestingIsBounded) {
  // Deep enough that a parser calling itself once for each bracket without a limit would put
  // thousands of frames on the stack.
  const std::string open(4000, '('), close(4000, ')');
  // Each shape nests in a different place: around list arithmetic, after a dot, after a negation,
  // as a run of plus signs, and inside a size expression. The answers are left open; the test asks
  // only for a target and for calls that return.
  for (const std::string& text :
       {open + ".A4+.A5" + close, "." + open + "A4" + close, "!" + open + ".A4-.A5" + close,
        std::string(3000, '+') + ".A4", "^>=WIDTH?(" + open + "1" + close + ")"}) {
    std::unique_ptr<CTarget> target(CTarget::Create("PaperSize", text, nullptr, &m_overlay));
    ASSERT_NE(target, nullptr);
    Exercise(*target);
  }
}

/// A description of \p count macros "CM_0" ... whose switches, cases and results are
/// random texts and calls of each other.
std::string RandomMacros(std::mt19937& rng, int count) {
  // The coin has four faces, 0 to 3, so a test for 0 holds one time in four. The macro bound is
  // inclusive and may pick the macro being written, which is how cycles arise.
  std::uniform_int_distribution<int> macro(0, count - 1), coin(0, 3);
  // The two NoSuch names are not defined by the fixture, so switches that cannot be read are
  // exercised too.
  const char* switches[] = {"PaperSize", "Duplex", "$DimoutNotAllowPolicy", "NoSuch", "$NoSuch"};
  const char* results[] = {"LIST(A4)",
                           "LIST(A4,A5)",
                           ".!LIST(A5)",
                           "LIST(DEFAULT,CURRENT)",
                           "^>=WIDTH?(LONGEDGE(PaperSize))",
                           "LIST(E_FAIL)",
                           "#>1"};
  std::uniform_int_distribution<size_t> sw(0, std::size(switches) - 1),
      res(0, std::size(results) - 1);
  // A quarter of the results are a bare call of a macro, three sixteenths are a list plus a call,
  // and the rest make no call. Enough results end without a call for many trees to resolve.
  const auto result = [&]() -> std::string {
    if (coin(rng) == 0) return "@CM_" + std::to_string(macro(rng));
    if (coin(rng) == 0)
      return std::string(results[res(rng)]) + "+@CM_" + std::to_string(macro(rng));
    return results[res(rng)];
  };
  std::string text;
  for (int m = 0; m < count; ++m) {
    text += "*ConstraintMacro: CM_" + std::to_string(m) + "\n{\n";
    // Gives 0 to 3 switches, and the loop inside gives 1 to 4 cases for each, so a macro may have
    // no switch but a switch has at least one case.
    for (int s = coin(rng); s > 0; --s) {
      text += "*Switch: " + std::string(switches[sw(rng)]) + "\n{\n";
      for (int c = coin(rng) + 1; c > 0; --c) {
        text += "*Case: \"" + result() + "\"\n{\n";
        // Left out one time in four, so a case that is chosen but returns nothing is covered. The
        // final return of the macro is left out in the same way.
        if (coin(rng) != 0) text += "*Return: \"" + result() + "\"\n";
        text += "}\n";
      }
      text += "}\n";
    }
    if (coin(rng) != 0) text += "*Return: \"" + result() + "\"\n";
    text += "}\n";
  }
  return text;
}

TEST_F(CstFuzzTest, RandomMacroTreesThatCallEachOther) {
  std::mt19937 rng(7140);
  for (int round = 0; round < 40; ++round) {
    const std::string text = RandomMacros(rng, 12);
    std::unique_ptr<CDeviceDescription_PlugIn_bin> desc;
    try {
      // The generated text is meant to be well formed, so an exception here points at the
      // generator or the description parser and not at macro evaluation. The text is printed
      // because the rounds are not otherwise identified.
      desc = vnftest::DescriptionOf(text.c_str());
    } catch (const std::invalid_argument&) {
      FAIL() << text;
    }
    CVNFAccess access(desc.get());
    CCstSettingCollector collector;
    // Even rounds have a collector and odd ones none, so both ways through the overlay are run.
    m_overlay.SetCollector(round % 2 == 0 ? &collector : nullptr);
    // The bound must match the count given to RandomMacros, which names its macros from 0 to count
    // - 1.
    for (int m = 0; m < 12; ++m) {
      const std::string name = "@CM_" + std::to_string(m);
      std::vector<std::string> list;
      // The result is ignored, because a random tree may be cyclic or end without a return. Either
      // answer is acceptable as long as the call comes back.
      EvaluateConstraintMacro(desc.get(), &m_mgr, name, "OutputPaperSize", list);
      std::unique_ptr<CTarget> target(
          CTarget::Create("PaperSize", "!" + name, &access, &m_overlay));
      Exercise(*target);
      CConstraint rule(&m_overlay, &access);
      // The macro stands in both places of the rule that take a target: the feature with its
      // options and the list at the end.
      rule.LoadText("LIST(PaperSize." + name + ",CHANGE,LIST(Duplex." + name + "))");
      Exercise(rule);
    }
  }
}

TEST_F(CstFuzzTest, MacroChainsDeeperThanTheLimitDoNotResolve) {
  // Each macro returns a call of the next, and the last returns the list. A chain of 3 runs from
  // CM_0 to @CM_1, to @CM_2 and then to LIST(A4), so its length is the depth of the calls.
  const auto chain = [](int length) {
    std::string text;
    for (int i = 0; i < length; ++i) {
      text += "*ConstraintMacro: CM_" + std::to_string(i) + "\n{\n*Return: " +
              (i + 1 < length ? "@CM_" + std::to_string(i + 1) : std::string("LIST(A4)")) + "\n}\n";
    }
    return vnftest::DescriptionOf(text.c_str());
  };
  std::vector<std::string> list;
  auto shallow = chain(10);
  // Ten levels must resolve and 300 must not. The limit lies somewhere between, and the test
  // leaves its exact value open.
  EXPECT_TRUE(EvaluateConstraintMacro(shallow.get(), &m_mgr, "@CM_0", "", list));
  EXPECT_EQ(list, std::vector<std::string>{"A4"});
  // Cleared so that the check after the deep chain shows that a refused evaluation adds nothing.
  // The option from the shallow chain would otherwise still be there.
  list.clear();
  auto deep = chain(300);
  EXPECT_FALSE(EvaluateConstraintMacro(deep.get(), &m_mgr, "@CM_0", "", list));
  EXPECT_TRUE(list.empty());
  // The next evaluation starts afresh.
  EXPECT_TRUE(EvaluateConstraintMacro(shallow.get(), &m_mgr, "@CM_0", "", list));
}

}  // namespace cst_fuzz_test
