// tests/pf/render/entry/rm_access_pdev_test.cpp - feature keyword reads of the render module
// over a PDEV object of the sample printer

#include "render_pdev_base.h"

#include "qvrender/rm_access.h"

#include "win/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "PJLInfo" with its "JOBN" and "USER" limits is the sample's own.
constexpr const char* kAccessExtra =
    "*ConstraintMacro: CM_PaperType_CanSelectWhen_Duplex\n{\n    *Switch: pfsst_DevicePF\n"
    "    {\n        *Case: Standard\n        {\n            *Return: LIST(Plain,Recycled)\n"
    "        }\n    }\n}\n";

// Reads feature keywords, ranges, limits, folders and margins through the render module's access
// functions, over one PDEV object of the sample printer. SetUp restarts the object with an extra
// constraint macro that lists paper types for the "Standard" family. The tests pair a successful
// read with a feature, family or entry that lacks the data, and several also pass a null object,
// where the answer is 0 or null.
class RmAccessPdevTest : public rendertest::RenderPDevTest {
 protected:
  void SetUp() override {
    RenderPDevTest::SetUp();
    Start(true, kAccessExtra);
  }
};

TEST_F(RmAccessPdevTest, FeatureKeywordsRangesAndLengths) {
  char text[8] = {};
  EXPECT_EQ(PdevGetFeatureKeywordValue(m_object.get(), "TonerDensity", "*DefaultOption:",
                                       sizeof text, text),
            1);
  EXPECT_STREQ(text, "3");
  // An unknown keyword of a known feature gives 0, the same answer as a missing object.
  EXPECT_EQ(PdevGetFeatureKeywordValue(m_object.get(), "TonerDensity", "*NoSuchKey:", sizeof text,
                                       text),
            0);
  LONG low = 0, high = 0;
  EXPECT_EQ(PdevGetFeatureRange(m_object.get(), "TonerDensity", &low, &high), 1);
  EXPECT_EQ(low, 1);
  EXPECT_EQ(high, 5);
  // "Collate" has no numeric range, so 0 is returned; low and high are to be used only after a 1.
  EXPECT_EQ(PdevGetFeatureRange(m_object.get(), "Collate", &low, &high), 0);
  DWORD length = 0;
  EXPECT_EQ(PdevGetPjlMaxLength(m_object.get(), "JOBN", &length), 1);
  EXPECT_EQ(length, 80u);
  EXPECT_EQ(PdevGetPjlMaxLength(m_object.get(), "USER", &length), 0);
  // No object: nothing.
  EXPECT_EQ(PdevGetFeatureKeywordValue(nullptr, "TonerDensity", "*DefaultOption:", sizeof text,
                                       text),
            0);
  EXPECT_EQ(PdevGetPjlMaxLength(nullptr, "JOBN", &length), 0);
}

// The allowed types are the list the macro returns for the current family: "Plain" and "Recycled"
// under "Standard", while "Thick" is not in it. The macro has no case for "Tolvar", and an empty
// result allows nothing, so "Plain" is refused there.
TEST_F(RmAccessPdevTest, BypassPaperTypesTheDuplexMacroYields) {
  EXPECT_EQ(PdevIsBypassPaperTypeAllowed(m_object.get(), "Plain"), 1);
  EXPECT_EQ(PdevIsBypassPaperTypeAllowed(m_object.get(), "Recycled"), 1);
  EXPECT_EQ(PdevIsBypassPaperTypeAllowed(m_object.get(), "Thick"), 0);
  Set("pfsst_DevicePF", "Tolvar");  // the macro yields nothing
  EXPECT_EQ(PdevIsBypassPaperTypeAllowed(m_object.get(), "Plain"), 0);
}

TEST_F(RmAccessPdevTest, DefaultFormFolderGetsItsBackslash) {
  LPWSTR folder = RmGetDefaultFormFolder(m_object.get());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(std::u16string(folder), u"Common\\");
  // The folder text is allocated for the caller, who frees it with GlobalFree().
  GlobalFree(folder);
  EXPECT_EQ(RmGetDefaultFormFolder(nullptr), nullptr);
}

TEST_F(RmAccessPdevTest, MarginsOfAnEntryOrNone) {
  Set("MarginsEntry2_Left", "50");
  Set("MarginsEntry2_Right", "60");
  Set("MarginsEntry2_Top", "70");
  Set("MarginsEntry2_Bottom", "-80");
  CCWPaperUtility paper(m_object.get());
  Qvpf::RmUserMargins m{};
  // The first two arguments come back as dmPaperSize and paperId; the third, 2, picks the
  // "MarginsEntry2_" settings. Negative margins such as -80 are read with their sign.
  EXPECT_TRUE(paper.ReadMargins(9, 9, 2, &m));
  EXPECT_EQ(m.dmPaperSize, 9);
  EXPECT_EQ(m.paperId, 9);
  EXPECT_EQ(m.left, 50);
  EXPECT_EQ(m.right, 60);
  EXPECT_EQ(m.top, 70);
  EXPECT_EQ(m.bottom, -80);
  // The sample defines the sides of the first two entries only: entry 3 lacks its top.
  Set("MarginsEntry3_Left", "50");
  Set("MarginsEntry3_Right", "60");
  Set("MarginsEntry3_Bottom", "-80");
  // The structure still holds 50 and -80 from entry 2. The zeros afterwards show that a failed
  // read clears the sides instead of leaving old or half-read values.
  EXPECT_FALSE(paper.ReadMargins(9, 9, 3, &m));
  EXPECT_EQ(m.left, 0);
  EXPECT_EQ(m.bottom, 0);
  // Entry 7 was given no sides at all and fails in the same way as the incomplete entry 3.
  EXPECT_FALSE(paper.ReadMargins(9, 9, 7, &m));
  char keyword[16] = {};
  // Both ways of asking must agree on the paper id; the second passes no buffer because just the
  // number is wanted.
  EXPECT_EQ(paper.GetDefaultPaper(keyword, sizeof keyword),
            PdevGetDefaultPaperId(m_object.get(), nullptr, 0));
}

}  // namespace
