// tests/pf/render/xl/font_list_test.cpp - the soft fonts of the page: most recently used
// first, character codes in order of arrival, RemoveFont by name and for every font

#include "xl_test_base.h"

#include "qvrender/font_list.h"

#include "host/system.h"

#include <string>
#include <vector>

namespace font_list_test {

using Qvpf::DownloadedFont;

// Exercises the list of downloaded fonts directly, without any font file: names are added, values
// are mapped to character codes, and fonts are removed one by one or all together. The helpers
// walk the list from its head and decode the RemoveFont operators, so each test can compare the
// records kept in memory with what was written. The output sink and the allocator can be made to
// fail, which shows what state the list is left in.
class FontListTest : public xltest::XlTest {
 protected:
  void TearDown() override {
    // The sink must accept writes again first, because a test may leave it failing and
    // FontRemoveDownloaded stops at the first failed write, which would leave records behind. The
    // list is emptied while the device still exists.
    closeSink(false);
    Qvpf::FontRemoveDownloaded(pdev());
    xltest::XlTest::TearDown();
  }
  void add(const char* name, int expectFound, int large = 0, DWORD capacity = 0) {
    int found = -1;
    ASSERT_EQ(Qvpf::FontListAdd(pdev(), large, capacity, name, &found), 0);
    EXPECT_EQ(found, expectFound) << name;
  }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (DownloadedFont* f = pdev()->fontList; f != nullptr; f = f->next) out.push_back(f->name);
    // Each walk also checks the stored count, so a link changed without its counter shows up in
    // whichever test calls this.
    EXPECT_EQ(out.size(), pdev()->fontListCount);
    return out;
  }
  /// The names of the RemoveFont operators written since the last take.
  std::vector<std::string> removed() {
    const pclxl::Result r = pclxl::decodeOperators(take());
    EXPECT_TRUE(r.ok) << r.error;
    std::vector<std::string> out;
    for (const auto& e : r.stream.elements) {
      EXPECT_EQ(e.op, kXlOpRemoveFont);
      const pclxl::Attribute* a = e.find(kXlaFontName);
      out.push_back(a != nullptr ? a->value.text() : "?");
    }
    return out;
  }
  struct Mapped {
    WORD code;
    int found;
  };
  Mapped map(WORD value, const char* name) {
    // The odd starting values reveal whether the call wrote anything: a code still at 0xEEEE means
    // it was left alone.
    Mapped m{0xEEEE, -1};
    EXPECT_EQ(Qvpf::FontListMapCode(value, &m.code, name, &m.found, pdev()->fontList), 0);
    return m;
  }
};

TEST_F(FontListTest, AddMovesAKnownFontToTheFront) {
  add("A", 0);
  add("B", 0);
  add("C", 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "B", "A"}));
  add("B", 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A"}));
  add("B", 1);
  add("A", 1);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(take(), xltest::Bytes{});
}

TEST_F(FontListTest, AddRefusesLongNamesAndFailedAllocations) {
  int found = -1;
  // 97 characters is the longest name accepted; 98 is refused outright and not cut short.
  const std::string longest(97, 'n');
  EXPECT_EQ(Qvpf::FontListAdd(pdev(), 0, 0, longest.c_str(), &found), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{longest}));
  const std::string tooLong(98, 'n');
  EXPECT_EQ(Qvpf::FontListAdd(pdev(), 0, 0, tooLong.c_str(), &found), -1);
  host::failGlobalAllocs(1);
  EXPECT_EQ(Qvpf::FontListAdd(pdev(), 0, 0, "X", &found), -1);
  host::failGlobalAllocs(0);
  // A large table needs a capacity.
  EXPECT_EQ(Qvpf::FontListAdd(pdev(), 1, 0, "X", &found), -1);
  EXPECT_EQ(names().size(), 1u);
}

TEST_F(FontListTest, CodesInOrderOfArrival) {
  add("A", 0);
  add("B", 0);
  Mapped first = map(500, "A");
  EXPECT_EQ(first.code, 0);
  EXPECT_EQ(first.found, 0);
  Mapped again = map(500, "A");
  EXPECT_EQ(again.code, 0);
  EXPECT_EQ(again.found, 1);
  Mapped second = map(7, "A");
  EXPECT_EQ(second.code, 1);
  EXPECT_EQ(second.found, 0);
  // Each font has its own codes.
  EXPECT_EQ(map(7, "B").code, 0);
  // B was added last and is at the head, so the next record is A, with the two codes given to 500
  // and 7.
  EXPECT_EQ(pdev()->fontList->next->glyphCount, 2);
  // No such font: nothing found, nothing changes.
  Mapped none = map(7, "Z");
  EXPECT_EQ(none.found, 0);
  EXPECT_EQ(none.code, 0xEEEE);
}

TEST_F(FontListTest, LargeTableHoldsItsCapacity) {
  add("L", 0, 1, 3000);
  DownloadedFont* f = pdev()->fontList;
  ASSERT_EQ(f->largeTable, 1u);
  // The values run downwards from 2999 while the codes run upwards from 0, so a code taken from
  // the value instead of the order of arrival would fail here.
  for (WORD v = 0; v < 3000; ++v) ASSERT_EQ(map(static_cast<WORD>(2999 - v), "L").code, v);
  EXPECT_EQ(f->glyphCount, 3000);
  EXPECT_EQ(map(2999, "L").found, 1);
  // A full table gives no code.
  Mapped over = map(4000, "L");
  EXPECT_EQ(over.found, 0);
  // A full table sets the code to 0xFFFF, whereas an unknown font name leaves the caller's code
  // untouched.
  EXPECT_EQ(over.code, 0xFFFF);
  EXPECT_EQ(f->glyphCount, 3000);
}

TEST_F(FontListTest, RemoveByNameWritesOneRemoveFont) {
  add("A", 0);
  add("B", 0);
  add("C", 0);
  take();
  EXPECT_EQ(Qvpf::FontListRemove(pdev(), "B"), 0);
  EXPECT_EQ(removed(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(names(), (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(Qvpf::FontListRemove(pdev(), "C"), 0);
  EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(Qvpf::FontListRemove(pdev(), "Z"), -1);
  // A failed write: the record is gone and freed all the same.
  closeSink(true);
  // The record is unlinked even though the write fails, so the second attempt below fails because
  // the name is no longer listed.
  EXPECT_EQ(Qvpf::FontListRemove(pdev(), "A"), -1);
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(Qvpf::FontListRemove(pdev(), "A"), -1);
}

TEST_F(FontListTest, RemoveDownloadedOldestFirstThenTextStateReset) {
  ASSERT_EQ(XlSetFont(pdev(), 1, "A", 12.0f, 590), 0);
  // Cleared so that the 1 expected after the removal must come from FontRemoveDownloaded.
  pdev()->xl.textStateUnknown = 0;
  add("A", 0);
  add("B", 0);
  add("C", 0);
  take();
  // The font is cached: the same SetFont is skipped.
  ASSERT_EQ(XlSetFont(pdev(), 1, "A", 12.0f, 590), 0);
  EXPECT_EQ(take(), xltest::Bytes{});
  EXPECT_EQ(Qvpf::FontRemoveDownloaded(pdev()), 0);
  EXPECT_EQ(removed(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(pdev()->fontList, nullptr);
  EXPECT_EQ(pdev()->fontListCount, 0);
  EXPECT_EQ(pdev()->xl.textStateUnknown, 1u);
  EXPECT_STREQ(pdev()->xl.fontName, "No Font");
  EXPECT_EQ(pdev()->xl.charScale[0], 1.0f);
  EXPECT_EQ(pdev()->xl.charSize, 0.0f);
  // The same call that was skipped as cached before the removal now has to be written, since the
  // printer no longer holds the font.
  ASSERT_EQ(XlSetFont(pdev(), 1, "A", 12.0f, 590), 0);
  EXPECT_EQ(lines().size(), 1u);
}

TEST_F(FontListTest, RemoveDownloadedStopsAtAFailedWrite) {
  add("A", 0);
  add("B", 0);
  pdev()->xl.textStateUnknown = 0;
  closeSink(true);
  // Removal goes from the oldest font to the newest, so A meets the failed write and B is not
  // reached.
  EXPECT_EQ(Qvpf::FontRemoveDownloaded(pdev()), -1);
  // "A" was unlinked and freed; "B" stays listed and the text state is untouched.
  EXPECT_EQ(names(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(pdev()->xl.textStateUnknown, 0u);
  closeSink(false);
  EXPECT_EQ(Qvpf::FontRemoveDownloaded(pdev()), 0);
  EXPECT_TRUE(names().empty());
}

TEST_F(FontListTest, DiscardEmptiesTheListWithoutWriting) {
  add("A", 0);
  add("B", 0);
  // Unlike FontRemoveDownloaded, this drops the records without sending RemoveFont, so nothing may
  // reach the output.
  Qvpf::FontListDiscard(pdev());
  EXPECT_TRUE(names().empty());
  EXPECT_EQ(take(), xltest::Bytes{});
}

}  // namespace font_list_test
