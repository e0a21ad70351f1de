// tests/pf/ui/specialpages/spelement_test.cpp - special-page elements

#include "qvui/specialpages/spelement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace spelement_test {

using namespace Qvpf;

// Builds a new front cover on each call, so a test can change one element while a second call
// still gives an equal, untouched one. "Both" is the cover option, "PrintOutside" the printing
// option and "Off" the inserter.
std::unique_ptr<CSPElement> Front() {
  return std::make_unique<CSP_CoverElement>("Both", "A4", "White", "Plain", "PrintOutside", "Off",
                                            "Millimeter", 0, 0, kSPFrontCover);
}
// The 2 is the quantity and the 3 the insert page, which the expected answers and the change table
// both count on. Custom length and width start at 0.
std::unique_ptr<CSPElement> Insert() {
  return std::make_unique<CSP_InsertElement>("After", "A4", "White", "Plain", "On", "Millimeter", 2,
                                             3, 0, 0);
}
// Pages 5 to 9 form the range of this exception. It has no inserter and no cover or insert option
// to pass.
std::unique_ptr<CSPElement> Exception() {
  return std::make_unique<CSP_ExceptionElement>("A4", "White", "Plain", "Millimeter", 0, 0, 0,
                                                "TwoSided", 5, 9);
}

// One row of expected getter results for a freshly made element.
struct Answers {
  const char* name;
  // A factory rather than an element: ValuesIn copies its rows, and a unique_ptr member would make
  // a row impossible to copy. It also gives each test its own element to modify.
  std::function<std::unique_ptr<CSPElement>()> make;
  std::string cover, printing, insert, duplex, tray;
  int32_t quantity, page, first, last;
};

// What each kind answers for the attributes of the slot table; -1 and "" where the kind
// lacks one.
const Answers kAnswers[] = {
    {"Cover", Front, "Both", "PrintOutside", "", "", "Off", -1, -1, -1, -1},
    {"Insert", Insert, "", "", "After", "", "On", 2, 3, 3, -1},
    {"Exception", Exception, "", "", "", "TwoSided", "", -1, -1, 5, 9},
};

class ElementAnswers : public ::testing::TestWithParam<Answers> {};

// Every getter is called through the base class on every kind, so asking for an attribute the kind
// lacks must give the neutral answer instead of failing.
TEST_P(ElementAnswers, AttributesOfTheKindOnly) {
  const Answers& a = GetParam();
  const auto e = a.make();
  EXPECT_EQ(e->GetCoverOption(), a.cover);
  EXPECT_EQ(e->GetCoverPrintingOption(), a.printing);
  EXPECT_EQ(e->GetInsertOption(), a.insert);
  EXPECT_EQ(e->GetExceptionDuplex(), a.duplex);
  EXPECT_EQ(e->GetTray8Inserter(), a.tray);
  EXPECT_EQ(e->GetInsertQuantity(), a.quantity);
  EXPECT_EQ(e->GetInsertPage(), a.page);
  // For an insert the first page is its insert page, 3, while its last page stays -1.
  EXPECT_EQ(e->GetFirstPage(), a.first);
  EXPECT_EQ(e->GetLastPage(), a.last);
  EXPECT_EQ(e->GetPaperSize(), "A4");
  EXPECT_EQ(e->GetUnits(), "Millimeter");
  EXPECT_EQ(e->GetState(), kSPNotSelected);
}

// Calls the setters without regard to the kind. The values differ from those the factories use, so
// a setter that took effect where it should not would show up in a getter.
TEST_P(ElementAnswers, SettersOfOtherKindsChangeNothing) {
  const Answers& a = GetParam();
  const auto e = a.make();
  e->SetFirstPage(41);
  e->SetLastPage(42);
  // For the insert this is the page that counts: GetFirstPage must answer 43 afterwards, not the
  // 41 passed to SetFirstPage.
  e->SetInsertPage(43);
  e->SetInsertQuantity(44);
  e->SetExceptionDuplex("OneSided");
  e->SetCoverPrintingOption("PrintInside");
  e->SetInsertOption("Before");
  e->SetTray8Inserter("Tray8");
  e->SetPaperSize("A5");
  e->SetCustomLength(2970);
  const std::string k = a.name;
  EXPECT_EQ(e->GetFirstPage(), k == "Cover" ? -1 : k == "Insert" ? 43 : 41);
  EXPECT_EQ(e->GetLastPage(), k == "Exception" ? 42 : -1);
  EXPECT_EQ(e->GetInsertQuantity(), k == "Insert" ? 44 : -1);
  EXPECT_EQ(e->GetExceptionDuplex(), k == "Exception" ? "OneSided" : "");
  EXPECT_EQ(e->GetCoverPrintingOption(), k == "Cover" ? "PrintInside" : "");
  EXPECT_EQ(e->GetInsertOption(), k == "Insert" ? "Before" : "");
  // Covers and inserts both carry an inserter setting, so the exception is the odd one out here.
  EXPECT_EQ(e->GetTray8Inserter(), k == "Exception" ? "" : "Tray8");
  EXPECT_EQ(e->GetPaperSize(), "A5");
  EXPECT_EQ(e->GetCustomLength(), 2970);
}

TEST_P(ElementAnswers, CloneCopiesEveryFieldAndTheState) {
  const auto e = GetParam().make();
  e->SetState(kSPSelected);
  const auto copy = e->Clone();
  // The state needs its own check, because IsDifferent ignores it and would not notice if Clone
  // dropped it.
  EXPECT_EQ(copy->GetState(), kSPSelected);
  EXPECT_EQ(copy->GetKind(), e->GetKind());
  // Asked from both sides, since each object runs its own comparison.
  EXPECT_FALSE(copy->IsDifferent(e.get()));
  EXPECT_FALSE(e->IsDifferent(copy.get()));
  // Changing the copy must leave the source "White", which shows that the two do not share their
  // strings.
  copy->SetPaperColor("Yellow");
  EXPECT_EQ(e->GetPaperColor(), "White");
}

// The row name becomes part of the test name, so it has to be unique within the table and free of
// blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, ElementAnswers, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// One modification and whether IsDifferent must notice it.
struct Change {
  const char* name;
  std::function<std::unique_ptr<CSPElement>()> make;
  std::function<void(CSPElement&)> change;
  bool different;
};

// Each row changes a single attribute to a value the factory does not use, for example page 3 to 4
// or quantity 2 to 1, so a failure points at that attribute. The state rows are the ones expecting
// false. The cast in the cover option row is valid because Front builds a CSP_CoverElement.
const Change kChanges[] = {
    {"InsertState", Insert, [](CSPElement& e) { e.SetState(kSPSelected); }, false},
    {"InsertPage", Insert, [](CSPElement& e) { e.SetInsertPage(4); }, true},
    {"InsertQuantity", Insert, [](CSPElement& e) { e.SetInsertQuantity(1); }, true},
    {"InsertInserter", Insert, [](CSPElement& e) { e.SetTray8Inserter("Off"); }, true},
    {"InsertOption", Insert, [](CSPElement& e) { e.SetInsertOption("Before"); }, true},
    {"InsertWidth", Insert, [](CSPElement& e) { e.SetCustomWidth(1); }, true},
    {"CoverState", Front, [](CSPElement& e) { e.SetState(kSPSelected); }, false},
    {"CoverPrinting", Front, [](CSPElement& e) { e.SetCoverPrintingOption("PrintBoth"); }, true},
    {"CoverOption", Front,
     [](CSPElement& e) { static_cast<CSP_CoverElement&>(e).SetCoverOption("FrontOnly"); }, true},
    {"CoverColour", Front, [](CSPElement& e) { e.SetPaperColor("Yellow"); }, true},
    {"ExceptionState", Exception, [](CSPElement& e) { e.SetState(kSPSelected); }, false},
    {"ExceptionLast", Exception, [](CSPElement& e) { e.SetLastPage(10); }, true},
    {"ExceptionDuplex", Exception, [](CSPElement& e) { e.SetExceptionDuplex("None"); }, true},
    {"ExceptionType", Exception, [](CSPElement& e) { e.SetPaperType("Recycled"); }, true},
    {"ExceptionLength", Exception, [](CSPElement& e) { e.SetCustomLength(1); }, true},
};

class ElementChange : public ::testing::TestWithParam<Change> {};

// Both elements come from the same factory and only the second is changed, so the result depends
// on that change alone. The comparison must be symmetric.
TEST_P(ElementChange, IsDifferentSeesTheAttributesButNotTheState) {
  const Change& c = GetParam();
  const auto a = c.make();
  const auto b = c.make();
  c.change(*b);
  EXPECT_EQ(a->IsDifferent(b.get()), c.different);
  EXPECT_EQ(b->IsDifferent(a.get()), c.different);
}

INSTANTIATE_TEST_SUITE_P(Attributes, ElementChange, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ElementKinds, OtherKindsAndNoneAreDifferent) {
  const auto front = Front();
  // Same arguments as Front except for the kind at the end, so front and back differ although they
  // share a class.
  const auto back = std::make_unique<CSP_CoverElement>(
      "Both", "A4", "White", "Plain", "PrintOutside", "Off", "Millimeter", 0, 0, kSPBackCover);
  EXPECT_TRUE(front->IsDifferent(back.get()));
  EXPECT_TRUE(front->IsDifferent(nullptr));
  // Equal paper, other kind.
  const auto insert = std::make_unique<CSP_InsertElement>("", "A4", "White", "Plain", "",
                                                          "Millimeter", -1, -1, 0, 0);
  // Empty strings and -1 are what a kind answers for attributes it lacks. With them, the insert
  // and the exception give the same values, and only the kind is left to tell them apart.
  const auto exception = std::make_unique<CSP_ExceptionElement>("A4", "White", "Plain",
                                                                "Millimeter", 0, 0, 0, "", -1, -1);
  EXPECT_TRUE(insert->IsDifferent(exception.get()));
  EXPECT_TRUE(exception->IsDifferent(insert.get()));
}

}  // namespace spelement_test
