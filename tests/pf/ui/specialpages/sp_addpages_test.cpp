// tests/pf/ui/specialpages/sp_addpages_test.cpp - adding and editing inserts and exceptions
// Lists are written as words: F front cover, B back cover, I<page> an insert after that
// page (I0 before the first page), X<first>-<last> or X<page> an exception; "/<type>"
// gives a paper type other than Plain, a "*" at the end marks the element selected. The
// dialogs' settings are the sample's defaults (A4, White, Plain) unless a test sets them.

#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "qvpf/cst_handler.h"
#include "qvui/specialpages/sprulechecker.h"
#include "sp_describe.h"
#include "sp_datamgr.h"
#include "support/sample_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace sp_addpages_test {

using namespace Qvpf;
using ElementList = CSP_ListViewDisplayInfo::ElementList;

// Builds a list from words, peeling each from its end: "X3-5/Recycled*" loses the star, then the
// type "Recycled", and the remaining "X3-5" gives pages 3 to 5. Numbers go through std::stoi,
// which throws on a word without digits after its letter.
ElementList ListOf(const std::string& text) {
  ElementList list;
  std::istringstream in(text);
  std::string item;
  while (in >> item) {
    // The star goes first; left in place it would end up in the paper type, as "Recycled*".
    const bool selected = item.back() == '*';
    if (selected) item.pop_back();
    std::string type = "Plain";
    if (const size_t slash = item.find('/'); slash != std::string::npos) {
      type = item.substr(slash + 1);
      item.resize(slash);
    }
    std::unique_ptr<CSPElement> e;
    if (item == "F" || item == "B") {
      e = std::make_unique<CSP_CoverElement>("Both", "A4", "White", type, "NoPrint", "Off", "mm", 0,
                                             0, item == "F" ? kSPFrontCover : kSPBackCover);
    } else if (item[0] == 'I') {
      const int page = std::stoi(item.substr(1));
      // Page 0 and the option "Before" go together; an insert at another page is "After" it.
      e = std::make_unique<CSP_InsertElement>(page == 0 ? "Before" : "After", "A4", "White", type,
                                              "Off", "mm", 1, page, 2100, 2970);
    } else {
      // Without a dash, npos - 1 is still a huge count, so substr takes the rest: "X12" gives 12.
      // In "X3-5" the dash is at 2, so one character, "3", is taken.
      const size_t dash = item.find('-');
      const int first = std::stoi(item.substr(1, dash - 1));
      const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
      e = std::make_unique<CSP_ExceptionElement>("A4", "White", type, "mm", 2100, 2970, 0, "None",
                                                 first, last);
    }
    if (selected) e->SetState(kSPSelected);
    list.push_back(std::move(e));
  }
  return list;
}

using pftest::DescribeSpElements;

/// \p count words \p word, each with a page one above the one before from \p first.
std::string Many(char word, int count, int first = 1) {
  std::string out;
  // The blank after each word lets callers append more words directly, as in Many('I', 249) +
  // "I300*".
  for (int i = 0; i < count; ++i) out += word + std::to_string(first + i) + ' ';
  return out;
}

// Runs the list operations against real sample data: m_data holds the dialog settings that the
// operations read, m_model the element list, its undo copy and the changed flag. Settings last for
// the whole test, so a loop over cases must set again whatever an earlier case changed.
class SPAddTest : public pftest::SampleManagerTest {
 protected:
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A fatal failure in the base's SetUp only returns from that function, so without this check
    // the code below would go on with a description or manager that may not be set up.
    if (HasFatalFailure()) return;
    m_cst.reset(CCstHandler::Create(m_desc.get(), &m_mgr));
    m_data.SetDeviceModelMgr(&m_mgr);
    m_data.SetCstHandler(m_cst.get());
  }
  void TearDown() override {
    // The handler was created from the base's description and manager, so it is released before
    // the base tears them down.
    m_cst.reset();
    pftest::SampleManagerTest::TearDown();
  }
  // Replaces the elements only; the undo list and the changed flag keep their state.
  void Fill(const std::string& text) { m_model.Elements() = ListOf(text); }
  void Setting(const char* feature, const std::string& value) {
    ASSERT_EQ(m_data.SetOptionString(feature, value), S_OK) << feature << "=" << value;
  }
  std::string Current(const char* feature) {
    std::string value;
    m_data.GetOptionString(feature, value);
    return value;
  }
  /// Runs \p op over \p list; a refusal must leave both lists and the changed flag alone,
  /// a success save the list before it for undo and raise the flag.
  template <class Op>
  void Expect(const std::string& list, Op op, int32_t code, const std::string& after,
              const std::string& what) {
    Fill(list);
    // A marker that no case uses as its list, so an operation that refuses but has already
    // overwritten the undo list is noticed.
    m_model.UndoElements() = ListOf("X77/Undo");
    m_model.SetChanged(false);
    EXPECT_EQ(op(), code) << what << " over " << list;
    // A refusal never reads \p after, so refused cases leave it empty.
    if (code != 0) {
      // The input goes through ListOf and the description again, which evens out spelling such as
      // the trailing blank of Many. \p after is compared as it stands and must be written exactly
      // as the description writes it.
      EXPECT_EQ(DescribeSpElements(m_model.Elements()), DescribeSpElements(ListOf(list))) << what;
      EXPECT_EQ(DescribeSpElements(m_model.UndoElements()), "X77/Undo") << what;
      EXPECT_FALSE(m_model.IsChanged()) << what;
      return;
    }
    EXPECT_EQ(DescribeSpElements(m_model.Elements()), after) << what << " over " << list;
    // This also holds for a success that adds nothing: "I1" with the pages "9-3" returns 0, keeps
    // its elements, and still saves the undo list and raises the flag.
    EXPECT_EQ(DescribeSpElements(m_model.UndoElements()), DescribeSpElements(ListOf(list))) << what;
    EXPECT_TRUE(m_model.IsChanged()) << what;
  }

  std::unique_ptr<ICstHandler> m_cst;
  pftest::TextDataMgr m_data;
  CSP_ListViewDisplayInfo m_model;
};

// --- inserts ---------------------------------------------------------------------------------

struct InsertCase {
  const char* list;
  const char* option;  // "InsertOptions"
  const char* pages;   // "InsertPages"
  int32_t code;
  const char* after;
};

TEST_F(SPAddTest, InsertsArePlacedInPageOrder) {
  // The lists in the cases are Plain, so the other type shows which of two inserts at the same
  // page is new and that it comes second.
  Setting("SPPaperType", "Recycled");  // the added ones show "/Recycled"
  const InsertCase cases[] = {
      // After the inserts already at those pages, in page order.
      {"I2 I3 I4", "After", "2-4", 0, "I2 I2/Recycled I3 I3/Recycled I4 I4/Recycled"},
      {"", "After", "4, 2", 0, "I2/Recycled I4/Recycled"},
      // Page 0 is before the first page.
      {"", "After", "0-2", 0, "I0/Recycled I1/Recycled I2/Recycled"},
      {"I0 I5", "After", "0", 0, "I0 I0/Recycled I5"},
      // Open ends: page 1 and the page maximum (9999); pages beyond it are dropped.
      {"", "After", "9997-", 0, "I9997/Recycled I9998/Recycled I9999/Recycled"},
      {"", "After", "-2", 0, "I1/Recycled I2/Recycled"},
      {"", "After", "9998-20000", 0, "I9998/Recycled I9999/Recycled"},
      {"I1", "After", "20000", 0, "I1"},
      // A reversed pair adds nothing.
      {"I1", "After", "9-3", 0, "I1"},
      {"I1", "After", "9-3, 5", 0, "I1 I5/Recycled"},
      {"I1", "After", "", 0, "I1"},
      // After the exceptions that begin at the page, before later ones and a back cover.
      {"X3-5 I4", "After", "3", 0, "X3-5 I3/Recycled I4"},
      {"F I2 X4 B", "After", "3", 0, "F I2 I3/Recycled X4 B"},
      {"F I2 B", "After", "7", 0, "F I2 I7/Recycled B"},
      // Before the first page: after those already there, never before a front cover.
      {"", "Before", "", 0, "I0/Recycled"},
      {"I0 I3", "Before", "", 0, "I0 I0/Recycled I3"},
      {"I0", "Before", "", 0, "I0 I0/Recycled"},
      {"X2 I3", "Before", "", 0, "I0/Recycled X2 I3"},
      {"B", "Before", "", 0, "I0/Recycled B"},
      {"F I3", "Before", "", 0, "F I3"},
      {"F I3", "After", "0", 0, "F I3"},
  };
  // Both settings are written for each case, because those of the case before are still in m_data.
  // The "Before" cases have an empty page list and still add one insert, at page 0.
  for (const InsertCase& c : cases) {
    Setting("InsertOptions", c.option);
    Setting("InsertPages", c.pages);
    Expect(
        c.list, [&] { return m_model.AddInserts(&m_data); }, c.code, c.after,
        std::string(c.option) + " " + c.pages);
  }
}

TEST_F(SPAddTest, InsertsTakeTheDialogsValues) {
  Setting("SPPaperSize", "A5");
  Setting("SPPaperColor", "Yellow");
  Setting("SPTray8Inserter", "On");
  Setting("Units", "Inches");
  ASSERT_EQ(m_data.SetOptionInt("InsertQuantity", 3), S_OK);
  ASSERT_EQ(m_data.SetOptionInt("SPCustomPageLength", 1500), S_OK);
  ASSERT_EQ(m_data.SetOptionInt("SPCustomPageWidth", 1000), S_OK);
  Setting("InsertPages", "4");
  // The old insert keeps its selection and the new one arrives unselected, hence "I2* I4".
  Fill("I2*");
  ASSERT_EQ(m_model.AddInserts(&m_data), 0);
  ASSERT_EQ(DescribeSpElements(m_model.Elements()), "I2* I4");
  const CSPElement& e = *m_model.Elements()[1];
  // The numbers are quantity 3, page 4, length 1500 and width 1000, matching the settings above;
  // the type stays at the default Plain.
  const CSP_InsertElement expected("After", "A5", "Yellow", "Plain", "On", "Inches", 3, 4, 1500,
                                   1000);
  EXPECT_FALSE(e.IsDifferent(&expected));
}

struct LimitCase {
  const char* list;
  const char* option;
  const char* pages;
  const char* maximum;  // "*MaxValue:" of "InsertPages"; null the sample's, "" none
  int32_t code;
  const char* what;
};

TEST_F(SPAddTest, InsertLimits) {
  // The limit is 250 inserts: 247 and three more just fit, 249 and three more make 252. These are
  // named strings because the cases keep pointers into them, which must stay valid through the
  // loop.
  const std::string full = Many('I', 250), nearlyFull = Many('I', 249), three = Many('I', 247);
  // With a maximum of 2147483647, "-, -" asks for 2 x 2147483647 = 4294967294 pages; in a signed
  // 32-bit sum that would be -2 and seem to fit. "2147483646-" asks for just two pages, the last
  // being the largest 32-bit number, where a counter stepping past the end would overflow.
  const LimitCase cases[] = {
      {three.c_str(), "After", "0-2", nullptr, 0, "0-2 counts three: 250"},
      {nearlyFull.c_str(), "After", "0-2", nullptr, 1, "0-2 counts three: 252"},
      {nearlyFull.c_str(), "After", "2", nullptr, 0, "the 250th"},
      {full.c_str(), "After", "2", nullptr, 1, "the 251st"},
      {full.c_str(), "Before", "", nullptr, 1, "the 251st before the first page"},
      {nearlyFull.c_str(), "After", "9-3, 7", nullptr, 0, "a reversed pair counts nothing"},
      {"", "After", "1-251", nullptr, 1, "251 at once"},
      {"", "After", "-", nullptr, 1, "every page"},
      {"", "After", "5-", "7", 0, "to the maximum"},
      {"", "After", "5-", "-1", 1, "a negative maximum"},
      {"", "After", "7", "", 0, "no maximum"},
      {"", "After", "-, -", "2147483647", 1, "pages beyond 32 bits"},
      {"", "After", "2147483646-", "2147483647", 0, "the last pages of 32 bits"},
      {"F F", "After", "2", nullptr, 1, "two front covers stay refused"},
  };
  for (const LimitCase& c : cases) {
    // Removes the maximum that an earlier case put in, so that a null maximum really means the
    // sample's own.
    m_data.keywords.clear();
    if (c.maximum != nullptr) {
      std::vector<std::string> values;
      // An empty text leaves the keyword present with no values, which is not the same as the null
      // case, where no entry is made.
      if (*c.maximum != '\0') values.push_back(c.maximum);
      m_data.keywords["InsertPages *MaxValue:"] = values;
    }
    Setting("InsertOptions", c.option);
    Setting("InsertPages", c.pages);
    Fill(c.list);
    const std::string before = DescribeSpElements(m_model.Elements());
    m_model.UndoElements() = ListOf("X77/Undo");
    m_model.SetChanged(false);
    const int32_t code = m_model.AddInserts(&m_data);
    EXPECT_EQ(code, c.code) << c.what;
    if (code != 0) {
      EXPECT_EQ(DescribeSpElements(m_model.Elements()), before) << c.what;
      EXPECT_EQ(DescribeSpElements(m_model.UndoElements()), "X77/Undo") << c.what;
      EXPECT_FALSE(m_model.IsChanged()) << c.what;
    }
    // Counted after refusals and successes alike, so a wrong return code cannot hide a list that
    // has grown too long.
    size_t count = 0;
    for (const auto& e : m_model.Elements()) count += e->GetKind() == kSPInsert;
    EXPECT_LE(count, kSPMaxInserts) << c.what;
  }
  Fill("");
  m_data.keywords["InsertPages *MaxValue:"] = {"7"};
  Setting("InsertPages", "5-");
  ASSERT_EQ(m_model.AddInserts(&m_data), 0);
  EXPECT_EQ(DescribeSpElements(m_model.Elements()), "I5 I6 I7");
  // With no value for the maximum, an open end runs to 65535, so "65534-" adds two inserts. The
  // three from the step before are still in the list.
  m_data.keywords["InsertPages *MaxValue:"] = {};
  Setting("InsertPages", "65534-");
  ASSERT_EQ(m_model.AddInserts(&m_data), 0);
  EXPECT_EQ(DescribeSpElements(m_model.Elements()), "I5 I6 I7 I65534 I65535")
      << "without a maximum, the most a record holds";
}

TEST_F(SPAddTest, AnInsertsPageChangesUnlessTheListIsItsOwnPage) {
  // Unchanged means a single range that starts at the insert's page: "3-6" still counts as
  // unchanged for page 3, while "3, 5" has a second range and "-3" has an open start.
  const std::pair<const char*, bool> cases[] = {
      {"3", false}, {"3-6", false}, {"4", true}, {"3, 5", true}, {"", true}, {"-3", true},
  };
  const auto insert = ListOf("I3");
  for (const auto& [pages, changed] : cases) {
    Setting("InsertPages", pages);
    EXPECT_EQ(m_model.IsInsertPageChanged(&m_data, insert.front().get()), changed) << pages;
  }
}

struct EditCase {
  const char* list;
  const char* pages;                            // "InsertPages" or "ExceptionPages"
  // "On" leaves that property of each selected element as it was; "Off" takes the dialog's value.
  const char *sizeKept, *colorKept, *typeKept;  // the "NoChange" settings
  int32_t code;
  const char* after;
  const char* what;
};

// One selected insert whose page stays is edited in place and keeps its selection. With a new page
// it is taken out and added again, unselected and after those already there: "I3* I7 I9" with page
// 7 gives "I7 I7/Recycled I9". Several selected inserts keep their own pages. A selection that is
// empty or not purely inserts is refused with 5.
TEST_F(SPAddTest, EditingInserts) {
  Setting("SPPaperType", "Recycled");
  Setting("SPPaperColor", "Yellow");
  ASSERT_EQ(m_data.SetOptionInt("InsertQuantity", 4), S_OK);
  // 250 inserts in total, exactly the limit. Replacing I300 by pages 1 and 2 gives 249 + 2 = 251,
  // which is refused with 1.
  const std::string full = Many('I', 249) + "I300*";
  const EditCase cases[] = {
      {"I3 X4*", "4", "Off", "Off", "Off", 5, "", "an exception selected"},
      {"I3* X4*", "4", "Off", "Off", "Off", 5, "", "a mixed selection"},
      {"I3 I4", "4", "Off", "Off", "Off", 5, "", "nothing selected"},
      {"I2 I3* I5", "3", "Off", "Off", "Off", 0, "I2 I3/Recycled* I5", "the page kept"},
      {"I3* I7 I9", "7", "Off", "Off", "Off", 0, "I7 I7/Recycled I9", "a new page"},
      {"I0* I3", "0", "Off", "Off", "Off", 0, "I0/Recycled* I3", "before the first page kept"},
      {"I2* I3 I5*", "2, 5", "Off", "Off", "On", 0, "I2* I3 I5*", "several, the type kept"},
      {"I2* I3 I5*", "2, 5", "Off", "Off", "Off", 0, "I2/Recycled* I3 I5/Recycled*", "several"},
      {full.c_str(), "1-2", "Off", "Off", "Off", 1, "", "one page made two: 251"},
  };
  for (const EditCase& c : cases) {
    Setting("InsertPages", c.pages);
    Setting("SPPaperSizeNoChange", c.sizeKept);
    Setting("SPPaperColorNoChange", c.colorKept);
    Setting("SPPaperTypeNoChange", c.typeKept);
    Expect(
        c.list, [&] { return m_model.EditInserts(&m_data); }, c.code, c.after, c.what);
  }
  // Several: the colour and quantity set, insert option, page and units kept.
  Setting("SPPaperTypeNoChange", "On");
  // Differs from the "mm" the elements were built with, so the check below shows that editing
  // several leaves the units alone.
  Setting("Units", "Inches");
  Fill("I0* I5*");
  ASSERT_EQ(m_model.EditInserts(&m_data), 0);
  for (const auto& e : m_model.Elements()) {
    EXPECT_EQ(e->GetPaperColor(), "Yellow");
    EXPECT_EQ(e->GetPaperType(), "Plain");
    EXPECT_EQ(e->GetInsertQuantity(), 4);
    EXPECT_EQ(e->GetUnits(), "mm");
  }
  EXPECT_EQ(m_model.Elements()[0]->GetInsertOption(), "Before");
}

// Undo brings back the elements but not their old selection. Adding 3-4 to "I1 I2 I5*" puts the
// new ones after I2, so undoing selects I2 and I5 loses its star. Where nothing stood before the
// first added element, the first of the restored list is selected.
TEST_F(SPAddTest, UndoingAnAddSelectsTheElementBeforeTheAddedOnes) {
  Setting("SPPaperType", "Recycled");
  const struct {
    const char* list;
    const char* pages;
    const char* undone;
  } cases[] = {
      {"I1 I2 I5*", "3-4", "I1 I2* I5"},
      {"I2* I5", "1", "I2* I5"},  // the first was added: the new first
      {"F* I5 B*", "7", "F I5* B"},
  };
  for (const auto& c : cases) {
    Setting("InsertPages", c.pages);
    Fill(c.list);
    ASSERT_EQ(m_model.AddInserts(&m_data), 0) << c.list;
    // The add is recorded as the last operation before undoing it; the random run below records
    // the same 2 after AddInserts.
    m_model.SetLastOperation(2);
    ASSERT_TRUE(m_model.Undo(&m_data)) << c.list;
    EXPECT_EQ(DescribeSpElements(m_model.Elements()), c.undone) << c.list;
  }
}

// --- exceptions ------------------------------------------------------------------------------

struct ExceptionCase {
  const char* list;
  const char* pages;  // "ExceptionPages"
  const char* after;
};

TEST_F(SPAddTest, ExceptionsMergeAndCut) {
  // The paper type stays at the default Plain, so words without a type are the same paper as the
  // added pages and merge with them, while "/Recycled" ones are cut. "3, 6-7" over X1-20/Recycled
  // leaves the pieces 1-2, 4-5 and 8-20. "3-4, 6" joins X1-2 because 2 and 3 touch, but 6 stays
  // apart as page 5 is missing.
  const ExceptionCase cases[] = {
      // The same paper: merged where they overlap or touch.
      {"X1-4", "3-8", "X1-8"},
      {"X9-12", "3-8", "X3-12"},
      {"X1-2", "3-4, 6", "X1-4 X6"},
      {"X1-2 X5", "", "X1-2 X5"},
      {"X2-9", "4-6", "X2-9"},
      // Other paper gives way.
      {"X1-10/Recycled", "5-6", "X1-4/Recycled X5-6 X7-10/Recycled"},
      {"X4-6/Recycled", "1-10", "X1-10"},
      {"X5-12/Recycled", "1-8", "X1-8 X9-12/Recycled"},
      {"X1-5/Recycled", "3-8", "X1-2/Recycled X3-8"},
      {"X1-2/Recycled X8-9/Recycled", "3-7", "X1-2/Recycled X3-7 X8-9/Recycled"},
      {"X1-20/Recycled", "3, 6-7", "X1-2/Recycled X3 X4-5/Recycled X6-7 X8-20/Recycled"},
      // Open ends, reversed pairs and pages beyond the maximum (9999).
      {"", "5-", "X5-9999"},
      {"", "-3", "X1-3"},
      {"X1", "9-3", "X1"},
      {"", "9998-20000, 30000", "X9998-9999"},
      // Placement among inserts and covers.
      {"I3", "3", "X3 I3"},
      {"I2 I3 B", "3-4", "I2 X3-4 I3 B"},
      {"F I0 B", "2", "F I0 X2 B"},
      {"F I0 I4 X6/Recycled", "2, 8", "F I0 X2 I4 X6/Recycled X8"},
  };
  for (const ExceptionCase& c : cases) {
    Setting("ExceptionPages", c.pages);
    Expect(
        c.list, [&] { return m_model.AddExceptions(&m_data); }, 0, c.after, c.pages);
  }
  // An insert added after page 3 follows the exception that begins there.
  Setting("InsertPages", "3");
  Fill("X3 I3");
  ASSERT_EQ(m_model.AddInserts(&m_data), 0);
  EXPECT_EQ(DescribeSpElements(m_model.Elements()), "X3 I3 I3");
}

TEST_F(SPAddTest, ExceptionLimits) {
  // 250 exceptions on the odd pages 1 to 499.
  std::string full;
  // Odd pages leave a gap between neighbours, so none of them merge. Adding page 2 closes the gap
  // between X1 and X3: the two become one X1-3, and 250 falls to 249.
  for (int i = 0; i < 250; ++i) full += "X" + std::to_string(2 * i + 1) + " ";
  std::string split = "X1-10/Recycled ";
  // With X1-10 this makes 249. Page 5 turns X1-10 into 1-4, 5 and 6-10, so 251 and a refusal; page
  // 1 only shortens it to 2-10 beside the new X1, which gives 250 and still fits.
  for (int i = 0; i < 248; ++i) split += "X" + std::to_string(2 * i + 21) + " ";
  const struct {
    const char* list;
    const char* pages;
    int32_t code;
    const char* what;
  } cases[] = {
      {full.c_str(), "1000", 3, "the 251st"},
      {full.c_str(), "2", 0, "joins its neighbours: 249"},
      {split.c_str(), "5", 3, "a split makes 251"},
      {split.c_str(), "1", 0, "a cut keeps 249"},
  };
  for (const auto& c : cases) {
    Setting("ExceptionPages", c.pages);
    Fill(c.list);
    const std::string before = DescribeSpElements(m_model.Elements());
    m_model.UndoElements() = ListOf("X77/Undo");
    m_model.SetChanged(false);
    EXPECT_EQ(m_model.AddExceptions(&m_data), c.code) << c.what;
    if (c.code != 0) {
      EXPECT_EQ(DescribeSpElements(m_model.Elements()), before) << c.what;
      EXPECT_EQ(DescribeSpElements(m_model.UndoElements()), "X77/Undo") << c.what;
      EXPECT_FALSE(m_model.IsChanged()) << c.what;
    }
  }
  // A maximum that cannot be used gives 1, apart from the 3 that stands for too many exceptions.
  m_data.keywords["ExceptionPages *MaxValue:"] = {"-1"};
  Setting("ExceptionPages", "3");
  Expect(
      "X1*", [&] { return m_model.AddExceptions(&m_data); }, 1, "", "a negative maximum");
}

TEST_F(SPAddTest, EditingExceptions) {
  // A single selected exception is removed before the dialog's pages are added: X8-9 with "5-8"
  // loses page 9, and the new 5-8 joins X1-4 to X1-8. With several selected, each keeps its pages
  // and takes the new paper: X4-5 then touches X1-3 and merges into an unselected X1-5, while X8-9
  // has no such neighbour and stays selected.
  const EditCase cases[] = {
      {"X1 I3*", "1", "Off", "Off", "Off", 5, "", "an insert selected"},
      {"X1* I3*", "1", "Off", "Off", "Off", 5, "", "a mixed selection"},
      // One: added again with the dialog's pages.
      {"X1-4 X8-9/Recycled*", "5-8", "Off", "Off", "Off", 0, "X1-8", "one, pages changed"},
      {"X1-4 X6/Recycled*", "6", "Off", "Off", "Off", 0, "X1-4 X6", "one, pages kept"},
      // Several: the pages kept, merged with the exceptions of their new paper.
      {"X1-3 X4-5/Recycled* X6-7/Thick X8-9/Recycled*", "4-5, 8-9", "Off", "Off", "Off", 0,
       "X1-5 X6-7/Thick X8-9*", "two to a third's paper"},
      {"X1-3 X4-5/Recycled* X6-7/Thick X8-9/Recycled*", "4-5, 8-9", "Off", "Off", "On", 0,
       "X1-3 X4-5/Recycled* X6-7/Thick X8-9/Recycled*", "their types kept"},
      {"X1-3/Recycled* X2-8/Thick X7-9/Recycled*", "1-3, 7-9", "Off", "Off", "Off", 0,
       "X1-3* X4-6/Thick X7-9*", "cutting others of a crafted list"},
  };
  for (const EditCase& c : cases) {
    Setting("ExceptionPages", c.pages);
    Setting("SPPaperSizeNoChange", c.sizeKept);
    Setting("SPPaperColorNoChange", c.colorKept);
    Setting("SPPaperTypeNoChange", c.typeKept);
    Expect(
        c.list, [&] { return m_model.EditExceptions(&m_data); }, c.code, c.after, c.what);
  }
  // The duplex setting follows its own "NoChange" setting.
  Setting("SPPaperTypeNoChange", "Off");
  Setting("ExceptionDuplex", "TwoSided");
  // "On" must leave the "None" the exceptions were built with, "Off" must replace it by
  // "TwoSided". The list is filled again each time because the edit changes it.
  for (const char* kept : {"On", "Off"}) {
    Setting("ExceptionDuplexNoChange", kept);
    Fill("X1* X5*");
    ASSERT_EQ(m_model.EditExceptions(&m_data), 0);
    for (const auto& e : m_model.Elements())
      EXPECT_EQ(e->GetExceptionDuplex(), std::string(kept) == "On" ? "None" : "TwoSided");
  }
  // Splits by the edit of a crafted list of 250 overlapping ones: refused, unchanged.
  std::string crafted = "X1-10/Thick X5/Recycled* X7/Recycled* ";
  // 3 + 247 makes 250. Pages 5 and 7 cut X1-10 into 1-4, 6 and 8-10, so the result would be three
  // pieces, the two edited pages and 247 others: 252.
  for (int i = 0; i < 247; ++i) crafted += "X" + std::to_string(2 * i + 21) + "/Thick ";
  Setting("ExceptionDuplexNoChange", "On");
  Expect(
      crafted, [&] { return m_model.EditExceptions(&m_data); }, 3, "", "splits make 252");
}

// The covers built by ListOf hold "NoPrint" while the settings are put to "PrintOutside", so the
// settings can only read "NoPrint" afterwards if the operation copied the covers' values back.
// This has to happen even when the operation then refuses.
TEST_F(SPAddTest, EveryOperationPutsTheCoverPrintingBackFirst) {
  using Op = int32_t (CSP_ListViewDisplayInfo::*)(IDataMgr*);
  const std::pair<Op, const char*> ops[] = {
      {&CSP_ListViewDisplayInfo::AddInserts, "AddInserts"},
      {&CSP_ListViewDisplayInfo::EditInserts, "EditInserts"},
      {&CSP_ListViewDisplayInfo::AddExceptions, "AddExceptions"},
      {&CSP_ListViewDisplayInfo::EditExceptions, "EditExceptions"},
  };
  for (const auto& [op, name] : ops) {
    Setting("CoverPrintingOptions", "PrintOutside");
    Setting("BackCoverPrintingOptions", "PrintOutside");
    Fill("F I3 X5 B");  // nothing selected: the edits refuse with 5
    (m_model.*op)(&m_data);
    EXPECT_EQ(Current("CoverPrintingOptions"), "NoPrint") << name;
    EXPECT_EQ(Current("BackCoverPrintingOptions"), "NoPrint") << name;
  }
}

TEST_F(SPAddTest, MultiEditIsAnEditOfSeveralOfOneKind) {
  // The selection must hold at least two elements, be of one kind, and that kind must be inserts
  // or exceptions; two covers do not count. The same two inserts under dialog 2 are no multiple
  // edit either.
  const struct {
    int32_t dialog;
    const char* list;
    bool multi;
  } cases[] = {
      {4, "I2* I3*", true},  {4, "X2* X3*", true}, {4, "I2* I3", false},
      {4, "I2* X3*", false}, {4, "F* B*", false},  {2, "I2* I3*", false},
  };
  for (const auto& c : cases) {
    Fill(c.list);
    m_model.SetOpenDialog(c.dialog);
    EXPECT_EQ(m_model.IsMultiEdit(), c.multi) << c.dialog << " " << c.list;
  }
}

// The group must be of one paper. A mixed one returns 2 and is not even sorted. Otherwise it is
// sorted by first page and then joined: 1-3, 2-3 and 4 overlap or touch and become 1-4, while 7-8
// and 10 stay apart.
TEST_F(SPAddTest, MergingLeavesAMixedGroupAlone) {
  ElementList group = ListOf("X5 X1/Recycled X2");
  EXPECT_EQ(CSP_ListViewDisplayInfo::MergeExceptionRanges(&m_data, group), 2);
  EXPECT_EQ(DescribeSpElements(group), "X5 X1/Recycled X2");
  group = ListOf("X7-8 X1-3 X4 X2-3 X10");
  EXPECT_EQ(CSP_ListViewDisplayInfo::MergeExceptionRanges(&m_data, group), 0);
  EXPECT_EQ(DescribeSpElements(group), "X1-4 X7-8 X10");
}

// --- a random run ----------------------------------------------------------------------------

/// A page list of one to four items: single pages, ranges (some reversed), open ends, page
/// 0 and numbers past 32 bits; now and then a run of 120 pages, every second one.
std::string RandomPages(std::mt19937& random) {
  std::uniform_int_distribution<int> page(0, 60), kind(0, 9), items(1, 4), start(0, 9000);
  std::string out;
  if (kind(random) == 0) {
    // Steps of two keep the pages from touching, so exceptions do not merge and a few such runs
    // reach the limit of 250. The last page is at most 9000 + 238 = 9238, below the maximum of
    // 9999.
    for (int i = 0, a = start(random); i < 120; ++i) out += std::to_string(a + 2 * i) + ",";
    return out;
  }
  for (int n = items(random); n > 0; --n) {
    if (!out.empty()) out += ", ";
    const int a = page(random), b = page(random);
    switch (kind(random)) {
      case 0: out += std::to_string(a) + "-"; break;
      case 1: out += "-" + std::to_string(a); break;
      case 2: out += "-"; break;
      case 3: out += "99999999999"; break;
      // With a and b from 0 to 60 this spans 9990 to 10050, on both sides of the maximum, and is
      // reversed whenever b is smaller than a.
      case 4: out += std::to_string(9990 + a) + "-" + std::to_string(9990 + b); break;
      case 5:
      case 6: out += std::to_string(a) + "-" + std::to_string(b); break;
      default: out += std::to_string(a);
    }
  }
  return out;
}

/// What the value keeps of an element.
std::string Key(const CSPElement& e) {
  // Selection, paper size and units are left out, so a difference in those does not show up in
  // this comparison.
  return std::to_string(e.GetKind()) + ":" + std::to_string(e.GetFirstPage()) + "-" +
         std::to_string(e.GetLastPage()) + ":" + std::to_string(e.GetInsertQuantity()) + ":" +
         e.GetPaperType() + ":" + e.GetPaperColor() + ":" + e.GetInsertOption();
}

TEST_F(SPAddTest, ARandomRunKeepsWithinTheValue) {
  // The fixed seed repeats the same run with the same standard library. The distributions may draw
  // differently in another one, so a failing step number need not carry over.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<int> op(0, 8), coin(0, 1), quantity(1, 999);
  const char* const types[] = {"Plain", "Recycled"};
  const char* const colors[] = {"White", "Yellow"};
  const char* const covers[] = {"None", "FrontOnly", "BackOnly", "Both", "BothDifferent"};
  const char* const kept[] = {"Off", "On"};
  ASSERT_TRUE(m_model.ReadSummaryValue(&m_data));  // the codes of the options
  for (int step = 0; step < 800; ++step) {
    Setting("SPPaperType", types[coin(random)]);
    Setting("SPPaperColor", colors[coin(random)]);
    Setting("SPPaperTypeNoChange", kept[coin(random)]);
    Setting("ExceptionDuplexNoChange", kept[coin(random)]);
    ASSERT_EQ(m_data.SetOptionInt("InsertQuantity", quantity(random)), S_OK);
    Setting("InsertPages", RandomPages(random));
    Setting("ExceptionPages", RandomPages(random));
    Setting("InsertOptions", coin(random) ? "After" : (coin(random) ? "After" : "Before"));
    // A random selection, as the list view would leave it; for an edit mostly of the kind
    // it edits.
    const int what = op(random);
    const int32_t edited = what == 4 ? kSPInsert : what == 5 ? kSPException : 0;
    // Three out of four edits select only elements of the kind they work on; the rest select from
    // the whole list, so refusals for a mixed selection occur as well.
    const bool ofKind = edited != 0 && !(coin(random) && coin(random));
    for (auto& e : m_model.Elements())
      e->SetState((!ofKind || e->GetKind() == edited) && coin(random) && coin(random) ? 2 : 0);
    // Taken after the random selection, since the description includes the stars and a refusal
    // must leave those alone too.
    const std::string before = DescribeSpElements(m_model.Elements());
    int32_t code = 0;
    int32_t last = 0;
    switch (what) {
      case 0:
      case 1: code = m_model.AddInserts(&m_data), last = 2; break;
      case 2:
      case 3: code = m_model.AddExceptions(&m_data), last = 3; break;
      case 4: code = m_model.EditInserts(&m_data), last = 4; break;
      case 5: code = m_model.EditExceptions(&m_data), last = 4; break;
      case 6: m_model.DeleteSelectedAndSync(&m_data), last = 5; break;
      case 7:
        Setting("CoverOptions", covers[random() % 5]);
        m_model.ApplyCoverOptions(&m_data), last = 1;
        break;
      default:
        // When there is nothing to undo, last stays 0 and the recorded operation is not replaced.
        if (m_model.Undo(&m_data)) last = 7;
    }
    // A refused operation must leave the list as it was and is not recorded as the last one, so a
    // later Undo still works from the last operation that succeeded.
    if (code != 0)
      ASSERT_EQ(DescribeSpElements(m_model.Elements()), before)
          << "step " << step << " refused " << code;
    else if (last != 0)
      m_model.SetLastOperation(last);
    // Checked after each step, whether it succeeded, refused or undid something, because the list
    // must be storable at any point of the run.
    ASSERT_TRUE(m_model.FitsSummaryValue()) << "step " << step << ": " << before;
    DWORD size = 0;
    const BYTE* block = m_model.BuildSummaryValue(size);
    ASSERT_NE(block, nullptr) << "step " << step;
    // The bytes are copied at once, so the later comparisons do not depend on how long the
    // returned block stays valid.
    const std::vector<BYTE> built(block, block + size);
    // A fresh model reads the bytes, so nothing can be carried over from m_model. The element
    // counts are compared before the loop indexes both lists.
    CSP_ListViewDisplayInfo back;
    ASSERT_TRUE(back.ParseSummaryValue(&m_data, built.data(), size));
    ASSERT_EQ(back.Elements().size(), m_model.Elements().size()) << "step " << step;
    for (size_t i = 0; i < back.Elements().size(); ++i)
      ASSERT_EQ(Key(*back.Elements()[i]), Key(*m_model.Elements()[i])) << "step " << step;
    DWORD againSize = 0;
    // Writing the parsed list again must give the same bytes. This also covers stored fields that
    // Key leaves out, which could otherwise be lost in reading without notice.
    const BYTE* again = back.BuildSummaryValue(againSize);
    ASSERT_EQ(std::vector<BYTE>(again, again + againSize), built) << "step " << step;
  }
}

}  // namespace sp_addpages_test
