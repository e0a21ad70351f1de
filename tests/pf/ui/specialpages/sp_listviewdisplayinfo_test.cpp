// tests/pf/ui/specialpages/sp_listviewdisplayinfo_test.cpp - the special-pages list model
// Values are the hexadecimal fixtures of tests/fixtures/specialpages, typed from the
// record tables; the option codes are the sample description's "*Value:" numbers.

#include "qvui/specialpages/sp_listviewdisplayinfo.h"

#include "hex_fixture.h"
#include "qvjobticket/bpif_ticket.h"
#include "sp_datamgr.h"
#include "support/sample_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sp_listviewdisplayinfo_test {

using namespace Qvpf;
using Bytes = std::vector<uint8_t>;
using List = std::vector<std::unique_ptr<CSPElement>>;

// Takes the kind first, although the element's constructor wants it last. Length and width default
// to zero and are given here just for a cover whose size is "SpecifySize".
std::unique_ptr<CSPElement> Cover(int32_t kind, const char* option, const char* size,
                                  const char* colour, const char* type, const char* printing,
                                  const char* tray, int32_t length = 0, int32_t width = 0) {
  return std::make_unique<CSP_CoverElement>(option, size, colour, type, printing, tray, "", length,
                                            width, kind);
}
// Colour "White" and tray "Off" are fixed, so tests vary just the option, size, type, sheet count
// and page. Sheets come before the page: Insert("After", "A5", "Recycled", 2, 3) is two sheets
// after page 3.
std::unique_ptr<CSPElement> Insert(const char* option, const char* size, const char* type,
                                   int32_t sheets, int32_t page) {
  return std::make_unique<CSP_InsertElement>(option, size, "White", type, "Off", "", sheets, page,
                                             0, 0);
}
// The size is fixed to A4 and the page range is inclusive and one-based in these tests, so (1, 1)
// covers a single page.
std::unique_ptr<CSPElement> Exception(const char* colour, const char* type, const char* duplex,
                                      int32_t first, int32_t last) {
  return std::make_unique<CSP_ExceptionElement>("A4", colour, type, "", 0, 0, 0, duplex, first,
                                                last);
}

// Three elements that take 14, 17 and 14 bytes when written. With the four-byte head and the end
// byte that makes 4 + 14 + 17 + 14 + 1 = 50 bytes, a figure CachedCopyKeepsItsOwnLength relies on.
// Adding an element here means changing the fixture, that 50 and the tests that expect three
// elements.
List CoversAndInsert() {
  List list;
  list.push_back(
      Cover(kSPFrontCover, "BothDifferent", "A4", "White", "Plain", "PrintOutside", "Off"));
  list.push_back(Insert("After", "A5", "Recycled", 2, 3));
  // "SpecifySize" carries its own dimensions, so this cover exercises the length and width fields
  // that stay zero elsewhere.
  list.push_back(Cover(kSPBackCover, "BothDifferent", "SpecifySize", "Yellow", "Recycled",
                       "PrintInside", "On", 2970, 2100));
  return list;
}

// The largest list the model accepts: one front cover, 250 inserts, 250 exceptions and one back
// cover. BuildRefusesWhatDoesNotFit goes one past each of these limits. Its records need 4 + 14 +
// 250 * 17 + 250 * 16 + 14 + 1 = 8283 bytes, which must fit in kSPSummarySize.
List Full() {
  List list;
  list.push_back(Cover(kSPFrontCover, "FrontOnly", "A4", "White", "Plain", "NoPrint", "Off"));
  for (int i = 0; i < 250; ++i) list.push_back(Insert("After", "A4", "Plain", 1, 5));
  for (int i = 0; i < 250; ++i) list.push_back(Exception("White", "Recycled", "TwoSided", 10, 12));
  list.push_back(Cover(kSPBackCover, "BackOnly", "A5", "Yellow", "Plain", "PrintInside", "Off"));
  return list;
}

// The page is the one variable because the value stores it in 16 bits, and callers pass numbers
// beyond that range.
List OneInsertAfter(int32_t page) {
  List list;
  list.push_back(Insert("After", "A4", "Plain", 1, page));
  return list;
}

// The colour is the one variable, for keywords that share a code with another keyword.
List OneException(const char* colour) {
  List list;
  list.push_back(Exception(colour, "Plain", "None", 1, 1));
  return list;
}

class SPModelTest : public pftest::SampleManagerTest {
 protected:
  // The base class must be set up first, since m_data is then pointed at its m_mgr, where the
  // option codes come from.
  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    m_data.SetDeviceModelMgr(&m_mgr);
  }
  // The display info map is process-wide, so models left in it would carry their lists and cached
  // values into the next test. It is emptied while the base fixture still stands.
  void TearDown() override {
    DestroySPDisplayInfoMap();
    pftest::SampleManagerTest::TearDown();
  }
  /// \p list moved into the model.
  void Fill(CSP_ListViewDisplayInfo& model, List list) {
    // Replaces the element list alone. The undo list, the cached value and the option codes stay
    // as they were, which the tests on refused builds and kept selections depend on.
    model.Elements().clear();
    for (auto& e : list) model.Elements().push_back(std::move(e));
  }
  /// The built value, empty when refused.
  Bytes Build(CSP_ListViewDisplayInfo& model) {
    // Starts at a nonzero number so that the check below proves a refusal really writes zero to
    // the size.
    DWORD size = 12345;
    const BYTE* block = model.BuildSummaryValue(size);
    if (block == nullptr) {
      EXPECT_EQ(size, 0u);
      return {};
    }
    // Copied out, so the result no longer depends on the block the model handed back, and a later
    // build cannot alter what a test compares.
    return Bytes(block, block + size);
  }
  // Returns void because the ASSERT macros leave the enclosing function without a value. A failure
  // here therefore ends this helper but not the calling test.
  void Store(const Bytes& value) {
    ASSERT_EQ(m_data.SetBinaryValue("SpecialPagesSummary", value.data(),
                                    static_cast<DWORD>(value.size())),
              S_OK);
  }
  // The result tells whether the value differed from the cached copy and was therefore parsed, not
  // whether it was well formed. A refused value gives true and an empty list; repeating the cached
  // value gives false and touches nothing.
  bool Parse(CSP_ListViewDisplayInfo& model, const Bytes& value) {
    return model.ParseSummaryValue(&m_data, value.data(), static_cast<DWORD>(value.size()));
  }

  pftest::TextDataMgr m_data;
};

// --- goldens ---------------------------------------------------------------------------

struct Golden {
  // Becomes the test name suffix, so it must be unique within its table and hold letters, digits
  // or underscores only, as gtest demands.
  const char* name;
  const char* file;
  // A factory instead of a list, because the elements are held by unique_ptr and cannot be copied
  // into several tests.
  std::function<List()> list;
};

// Parsing these gives the list again.
const Golden kRoundTrips[] = {
    {"Empty", "empty.hex", [] { return List(); }},
    {"CoversAndInsert", "covers_and_insert.hex", CoversAndInsert},
    {"Full", "full.hex", Full},
};
// These are written with a loss.
const Golden kLossy[] = {
    {"Page70000", "insert_page70000.hex", [] { return OneInsertAfter(70000); }},
    {"EarlierOfASharedCode", "shared_colour_code.hex", [] { return OneException("Pink"); }},
};

// Runs over both tables, as building must give the exact bytes whether or not the value can be
// read back whole.
class SPGolden : public SPModelTest, public ::testing::WithParamInterface<Golden> {};
// A separate suite so that the lossy goldens are built but never expected to parse back to their
// list. Tests written for SPGolden are not repeated for this subclass.
class SPRoundTrip : public SPGolden {};

TEST_P(SPGolden, BuildWritesTheFixture) {
  const Bytes expected = pftest::SpecialPagesFixture(GetParam().file);
  ASSERT_EQ(expected.size(), kSPSummarySize);
  CSP_ListViewDisplayInfo model;
  // A fresh model has no codes to translate keywords with. Tests that parse first skip this call,
  // because parsing is given the data manager and loads them.
  model.FillOptionCodeMaps(&m_data);
  Fill(model, GetParam().list());
  EXPECT_EQ(Build(model), expected);
  // A successful build also replaces the cached copy, which is what lets a later read of the same
  // value leave the list alone.
  EXPECT_EQ(model.CachedValue(), expected);
}

TEST_P(SPRoundTrip, ParseGivesTheList) {
  CSP_ListViewDisplayInfo model;
  ASSERT_TRUE(Parse(model, pftest::SpecialPagesFixture(GetParam().file)));
  const List expected = GetParam().list();
  ASSERT_EQ(model.Elements().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FALSE(model.Elements()[i]->IsDifferent(expected[i].get())) << "element " << i;
    // Parsing alone selects nothing. Selecting the first element belongs to ReadSummaryValue, as
    // SameStoredValueRebuildsOnce shows.
    EXPECT_EQ(model.Elements()[i]->GetState(), kSPNotSelected);
  }
}

const auto kGoldenName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(RoundTrip, SPGolden, ::testing::ValuesIn(kRoundTrips), kGoldenName);
// A second instantiation of the same suite needs its own prefix, otherwise the test names would
// collide.
INSTANTIATE_TEST_SUITE_P(Lossy, SPGolden, ::testing::ValuesIn(kLossy), kGoldenName);
INSTANTIATE_TEST_SUITE_P(Fixtures, SPRoundTrip, ::testing::ValuesIn(kRoundTrips), kGoldenName);

TEST_F(SPModelTest, LossyFieldsReadBackAsStored) {
  CSP_ListViewDisplayInfo model;
  ASSERT_TRUE(Parse(model, pftest::SpecialPagesFixture("insert_page70000.hex")));
  ASSERT_EQ(model.Elements().size(), 1u);
  // The page keeps its low 16 bits: 70000 - 65536 = 4464.
  EXPECT_EQ(model.Elements()[0]->GetInsertPage(), 4464);

  // Code 5 belongs to the later of Pink and Rose ("*Value:" " 5 rose"); code 0 to none.
  Bytes value = pftest::SpecialPagesFixture("shared_colour_code.hex");
  ASSERT_TRUE(Parse(model, value));
  EXPECT_EQ(model.Elements()[0]->GetPaperColor(), "");
  // Offset 8 is the exception's colour: four head bytes, type at 4, length at 5, size code at 6
  // and 7. Patching it from 0 to 5 also makes the value differ from the cached copy, so the parse
  // runs again.
  value[8] = 5;
  ASSERT_TRUE(Parse(model, value));
  EXPECT_EQ(model.Elements()[0]->GetPaperColor(), "Rose");
  EXPECT_EQ(model.FindByteCode(CSP_ListViewDisplayInfo::CodeMap::Color, "Rose"), 5);
  // "3 sides" is code 3 and takes it from PrintBoth.
  EXPECT_EQ(model.FindByteKeyword(CSP_ListViewDisplayInfo::CodeMap::Printing, 3), "PrintBothSides");
  // A keyword that lost its code to a later one is written as 0, the same fate as Pink, and so
  // reads back as an empty keyword.
  EXPECT_EQ(model.FindByteCode(CSP_ListViewDisplayInfo::CodeMap::Printing, "PrintBoth"), 0);
  // 256 does not fit in one byte, which is why paper sizes have their own lookup and take two
  // bytes in a record.
  EXPECT_EQ(model.FindPaperSizeCode("SpecifySize"), 256);
}

// Exceeding a limit must fail the whole build instead of dropping the surplus elements, and must
// leave the cached copy of the last good value intact.
TEST_F(SPModelTest, BuildRefusesWhatDoesNotFit) {
  const std::vector<std::pair<const char*, std::function<List()>>> cases = {
      {"two front covers",
       [] {
         List l;
         l.push_back(Cover(kSPFrontCover, "Both", "A4", "White", "Plain", "NoPrint", "Off"));
         l.push_back(Cover(kSPFrontCover, "Both", "A4", "White", "Plain", "NoPrint", "Off"));
         return l;
       }},
      {"two back covers",
       [] {
         List l;
         l.push_back(Cover(kSPBackCover, "Both", "A4", "White", "Plain", "NoPrint", "Off"));
         l.push_back(Cover(kSPBackCover, "Both", "A4", "White", "Plain", "NoPrint", "Off"));
         return l;
       }},
      {"251 inserts",
       [] {
         List l;
         for (int i = 0; i < 251; ++i) l.push_back(Insert("After", "A4", "Plain", 1, 1));
         return l;
       }},
      {"251 exceptions",
       [] {
         List l;
         for (int i = 0; i < 251; ++i) l.push_back(Exception("White", "Plain", "None", 1, 1));
         return l;
       }},
  };
  const Bytes stored = pftest::SpecialPagesFixture("covers_and_insert.hex");
  for (const auto& [name, list] : cases) {
    CSP_ListViewDisplayInfo model;
    // Loads the option codes and a known cached copy, so a refusal can come from the element
    // counts and the check on the cached copy has something to compare.
    ASSERT_TRUE(Parse(model, stored));
    Fill(model, list());
    EXPECT_TRUE(Build(model).empty()) << name;
    EXPECT_EQ(model.CachedValue(), stored) << name;
  }
}

// --- what reading refuses --------------------------------------------------------------

Bytes Padded(Bytes head, size_t size = kSPSummarySize) {
  head.resize(size, 0);
  return head;
}

// A value that must leave the model with an empty list.
struct Refused {
  const char* name;
  Bytes value;
  // Stored and read back, the read's zero block lengthens a short value: cut records and a
  // missing end byte are refused only as handed to the parse.
  bool whenStored = true;
};

// Each row breaks one rule. The overrunning insert starts at offset 4 and claims 17 bytes, ending
// at 21 in a 17-byte value. The value without an end byte is used up exactly, 4 + 16 = 20. Length
// 13 is one short of a cover's 14, and length 0 would never advance the walk. The 9000-byte row
// holds a good cover and fails on size alone. In the last row the walk ends at offset 4, whatever
// the count of 7 says.
const Refused kRefused[] = {
    {"UnknownType", Padded({1, 0, 0, 0, 5, 14, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0})},
    {"RecordOverrunsTheSize", {1, 0, 0, 0, 3, 17, 0, 9, 0, 1, 1, 1, 0, 1, 0, 3, 0}, false},
    {"NoEndByte", Padded({1, 0, 0, 0, 4, 16, 9, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0}, 20), false},
    {"LengthByteZero", Padded({1, 0, 0, 0, 1, 0, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0})},
    {"LengthBelowTheType", Padded({1, 0, 0, 0, 1, 13, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0})},
    {"FourBytes", {1, 0, 0, 0}},
    {"NineThousandBytes", Padded({1, 0, 0, 0, 1, 14, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0}, 9000)},
    {"FirstRecordByteZero", Padded({7, 0, 0, 0, 0, 14, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0})},
};

class SPRefused : public SPModelTest, public ::testing::WithParamInterface<Refused> {};
// Drives the same values through the data manager, limited to the rows whose outcome survives the
// zero padding of a stored read.
class SPRefusedStored : public SPRefused {};

TEST_P(SPRefused, GivesAnEmptyList) {
  CSP_ListViewDisplayInfo model;
  // Starts from a filled model, so the empty list at the end is shown to come from the refused
  // value and not from a new model.
  ASSERT_TRUE(Parse(model, pftest::SpecialPagesFixture("covers_and_insert.hex")));
  ASSERT_EQ(model.Elements().size(), 3u);
  // Undo elements belong to the list being replaced, so a parse must drop them too, even when the
  // new value is refused.
  model.UndoElements().push_back(Insert("After", "A4", "Plain", 1, 1));
  EXPECT_TRUE(Parse(model, GetParam().value));
  EXPECT_TRUE(model.Elements().empty());
  EXPECT_TRUE(model.UndoElements().empty());
}

TEST_P(SPRefusedStored, GivesAnEmptyList) {
  CSP_ListViewDisplayInfo model;
  Store(pftest::SpecialPagesFixture("covers_and_insert.hex"));
  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  ASSERT_EQ(model.Elements().size(), 3u);
  Store(GetParam().value);
  // The read succeeds although the content is refused: true here means the value was obtained, and
  // the empty list carries the verdict.
  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  EXPECT_TRUE(model.Elements().empty());
}

// Filters the table by its flag instead of keeping a second one, so a new row in kRefused reaches
// both suites by default. ValuesIn copies the container, so returning a temporary is fine.
std::vector<Refused> RefusedWhenStored() {
  std::vector<Refused> cases;
  for (const Refused& r : kRefused)
    if (r.whenStored) cases.push_back(r);
  return cases;
}

const auto kRefusedName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Values, SPRefused, ::testing::ValuesIn(kRefused), kRefusedName);
INSTANTIATE_TEST_SUITE_P(Values, SPRefusedStored, ::testing::ValuesIn(RefusedWhenStored()),
                         kRefusedName);

// The length byte, not the known field size, decides where the next record starts. The insert at
// offset 4 with length 20 puts the exception at 24, and its 16 bytes put the end byte at 40.
TEST_F(SPModelTest, LongerRecordIsReadByItsKnownFieldsAndSkippedWhole) {
  // An insert whose length byte is 20 (three bytes this format does not know), then an
  // exception 20 bytes after the insert's start, then the end byte.
  Bytes value = {2, 0, 0, 0,
                 // insert: After 0, A5 11, White 1, Plain 1, inserter Off 1, units 0,
                 // 2 sheets, page 3, then 0xee 0xee 0xee
                 3, 20, 0, 11, 0, 1, 1, 1, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0xee, 0xee, 0xee,
                 // exception: A4 9, White 1, Plain 1, None 0, pages 4 to 6
                 4, 16, 9, 0, 1, 1, 0, 0, 4, 0, 6, 0, 0, 0, 0, 0, 0};
  CSP_ListViewDisplayInfo model;
  ASSERT_TRUE(Parse(model, Padded(value)));
  ASSERT_EQ(model.Elements().size(), 2u);
  EXPECT_EQ(model.Elements()[0]->GetKind(), kSPInsert);
  EXPECT_EQ(model.Elements()[0]->GetPaperSize(), "A5");
  EXPECT_EQ(model.Elements()[0]->GetInsertPage(), 3);
  EXPECT_EQ(model.Elements()[0]->GetInsertQuantity(), 2);
  EXPECT_EQ(model.Elements()[1]->GetKind(), kSPException);
  EXPECT_EQ(model.Elements()[1]->GetFirstPage(), 4);
  EXPECT_EQ(model.Elements()[1]->GetLastPage(), 6);
  // An unknown type behind the good records refuses them all.
  value[40] = 5;
  value.insert(value.end(), {14, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0});
  ASSERT_TRUE(Parse(model, Padded(value)));
  EXPECT_TRUE(model.Elements().empty());
}

// Read as signed, 0x9c40 would be -25536 and match no size. Several codes may lead to one keyword,
// but the keyword is written with a single code, so a read and rebuild can change the bytes.
TEST_F(SPModelTest, PaperSizeCodesAreUnsignedSixteenBits) {
  // A5 is 11 in SPPaperSize and 40000 (0x9c40) in SPPaperSize2nd: 40000 reads as A5, and A5
  // is written with the smaller 11.
  CSP_ListViewDisplayInfo model;
  Bytes value = {1, 0, 0, 0, 4, 16, 0x40, 0x9c, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};
  ASSERT_TRUE(Parse(model, Padded(value)));
  ASSERT_EQ(model.Elements().size(), 1u);
  EXPECT_EQ(model.Elements()[0]->GetPaperSize(), "A5");
  EXPECT_EQ(model.FindPaperSizeCode("A5"), 11);
  EXPECT_EQ(model.FindPaperSizeKeyword(0x9c40), "A5");
  const Bytes built = Build(model);
  ASSERT_EQ(built.size(), kSPSummarySize);
  // The size code lies at offsets 6 and 7, low byte first.
  EXPECT_EQ(built[6], 11);
  EXPECT_EQ(built[7], 0);
}

// The model reads over the description's record walk: both take and refuse the same values.
TEST_F(SPModelTest, ReaderAndRecordWalkGiveOneVerdict) {
  const Bytes insert = {3, 17, 0, 9, 0, 1, 1, 1, 0, 1, 0, 5, 0, 0, 0, 0, 0};
  const Bytes cover = {1, 14, 1, 9, 0, 1, 1, 0, 1, 0, 0, 0, 0, 0};
  // Strings byte runs together. A braced {3, 0} among the parts is a two-byte run, used to swap in
  // another type and length in front of an otherwise good record.
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  };
  const Bytes head = {9, 9, 9, 9};  // the count is not checked
  // The replaced prefixes keep the record bodies intact, so type and length alone decide. A length
  // of 40 at offset 4 points to 44, far beyond the 22 bytes given, while the end-first value has
  // no records even though a good cover follows.
  const std::vector<std::pair<const char*, Bytes>> values = {
      {"cover and insert", join({head, cover, insert, {0}})},
      {"no end byte", join({head, cover, insert})},
      {"cut insert", join({head, cover, Bytes(insert.begin(), insert.begin() + 10)})},
      {"length 0", join({head, {3, 0}, Bytes(insert.begin() + 2, insert.end()), {0}})},
      {"length 13 of a cover", join({head, {1, 13}, Bytes(cover.begin() + 2, cover.end()), {0}})},
      {"type 7", join({head, {7, 14}, Bytes(cover.begin() + 2, cover.end()), {0}})},
      {"next beyond the size", join({head, {3, 40}, Bytes(insert.begin() + 2, insert.end()), {0}})},
      {"end first", join({head, {0}, cover})},
      {"five bytes", join({head, {0}})},
      {"nothing after the head", head},
  };
  for (const auto& [name, value] : values) {
    SpecialPagesEntryList walk;
    const size_t records = walk.Parse(value.data(), value.size());
    CSP_ListViewDisplayInfo model;
    // A new model has no cached copy, so every value here counts as new and the parse returns true
    // even when it refuses the content.
    ASSERT_TRUE(Parse(model, value)) << name;
    EXPECT_EQ(model.Elements().size(), records) << name;
  }
}

// --- the cached copy -------------------------------------------------------------------

TEST_F(SPModelTest, SameStoredValueRebuildsOnce) {
  CSP_ListViewDisplayInfo model;
  Store(pftest::SpecialPagesFixture("covers_and_insert.hex"));
  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  ASSERT_EQ(model.Elements().size(), 3u);
  EXPECT_EQ(model.Elements()[0]->GetState(), kSPSelected);
  EXPECT_TRUE(model.IsChanged());
  // The user picks the insert; the list view has refilled itself.
  const CSPElement* insert = model.Elements()[1].get();
  model.Elements()[0]->SetState(kSPNotSelected);
  model.Elements()[1]->SetState(kSPSelected);
  model.UndoElements().push_back(Insert("After", "A4", "Plain", 1, 1));
  model.SetChanged(false);

  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  EXPECT_EQ(model.Elements()[1].get(), insert);
  EXPECT_EQ(model.Elements()[0]->GetState(), kSPNotSelected);
  EXPECT_EQ(model.Elements()[1]->GetState(), kSPSelected);
  EXPECT_EQ(model.UndoElements().size(), 1u);
  EXPECT_FALSE(model.IsChanged());
}

// The model's own write comes back on the next read. Because the build has already cached those
// bytes, the read finds nothing new and the selected back cover stays selected; a rebuild would
// have moved the selection to the first element.
TEST_F(SPModelTest, BuiltAndStoredValueKeepsTheSelection) {
  CSP_ListViewDisplayInfo model;
  Store(pftest::SpecialPagesFixture("empty.hex"));
  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  Fill(model, CoversAndInsert());
  model.Elements()[2]->SetState(kSPSelected);
  Store(Build(model));
  model.SetChanged(false);
  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  EXPECT_EQ(model.Elements()[2]->GetState(), kSPSelected);
  EXPECT_EQ(model.Elements()[0]->GetState(), kSPNotSelected);
  EXPECT_FALSE(model.IsChanged());
}

// The comparison must include the length. If it covered just the shorter of the two values, the
// 50-byte head and the full fixture would pass as equal.
TEST_F(SPModelTest, CachedCopyKeepsItsOwnLength) {
  const Bytes full = pftest::SpecialPagesFixture("covers_and_insert.hex");
  const Bytes head(full.begin(), full.begin() + 50);  // the records and the end byte
  CSP_ListViewDisplayInfo model;
  ASSERT_TRUE(Parse(model, head));
  EXPECT_EQ(model.CachedValue().size(), 50u);
  EXPECT_EQ(model.Elements().size(), 3u);
  // Equal in the first 50 bytes, longer: another value.
  EXPECT_TRUE(Parse(model, full));
  EXPECT_EQ(model.CachedValue(), full);
  EXPECT_FALSE(Parse(model, full));
  // And shorter again.
  EXPECT_TRUE(Parse(model, head));
  // A build has the full size regardless of the length parsed: the 50 meaningful bytes are
  // followed by zeros, giving the fixture again.
  EXPECT_EQ(Build(model), full);
}

// Parse replaces the list and the cached copy but leaves the flag, last operation and open dialog
// to its callers. Clear resets all of these, including the cached copy.
TEST_F(SPModelTest, ParseLeavesTheChangedFlagAndCodes) {
  CSP_ListViewDisplayInfo model;
  model.SetLastOperation(5);
  model.SetOpenDialog(2);
  ASSERT_TRUE(Parse(model, pftest::SpecialPagesFixture("covers_and_insert.hex")));
  EXPECT_FALSE(model.IsChanged());
  EXPECT_EQ(model.GetLastOperation(), 5);
  EXPECT_EQ(model.GetOpenDialog(), 2);
  model.SetChanged(true);
  model.Clear();
  EXPECT_TRUE(model.CachedValue().empty());
  EXPECT_TRUE(model.Elements().empty());
  EXPECT_EQ(model.GetLastOperation(), 0);
  EXPECT_EQ(model.GetOpenDialog(), 0);
  EXPECT_FALSE(model.IsChanged());
  // Without a cached copy the same value is parsed again.
  EXPECT_TRUE(Parse(model, pftest::SpecialPagesFixture("covers_and_insert.hex")));
}

// The refresh returns true just when the stored number differs from the one held, and then takes
// it over. The model starts at 1, so a stored 1 is no change, 4 is reported once, and the second
// call is quiet.
TEST_F(SPModelTest, NumberInSequenceReportsItsChanges) {
  CSP_ListViewDisplayInfo model;
  EXPECT_EQ(model.NumberInSequence(), 1);
  m_data.ints["NumberInSequence"] = 1;
  EXPECT_FALSE(model.RefreshNumberInSequence(&m_data));
  m_data.ints["NumberInSequence"] = 4;
  EXPECT_TRUE(model.RefreshNumberInSequence(&m_data));
  EXPECT_FALSE(model.RefreshNumberInSequence(&m_data));
  EXPECT_EQ(model.NumberInSequence(), 4);
  // A read that rebuilt a non-empty list takes the current number.
  m_data.ints["NumberInSequence"] = 7;
  Store(pftest::SpecialPagesFixture("covers_and_insert.hex"));
  ASSERT_TRUE(model.ReadSummaryValue(&m_data));
  EXPECT_EQ(model.NumberInSequence(), 7);
}

// --- the process-wide map --------------------------------------------------------------

TEST_F(SPModelTest, KeysHaveTheirOwnModels) {
  SPDisplayInfoMap* map = GetSPDisplayInfoMap();
  ASSERT_EQ(map, GetSPDisplayInfoMap());
  CSP_ListViewDisplayInfo* printer = GetSPDisplayInfo(map, 0);
  CSP_ListViewDisplayInfo* favourite = GetSPDisplayInfo(map, 1);
  ASSERT_NE(printer, nullptr);
  ASSERT_NE(printer, favourite);
  EXPECT_EQ(GetSPDisplayInfo(map, 0), printer);

  Store(pftest::SpecialPagesFixture("covers_and_insert.hex"));
  ASSERT_TRUE(printer->ReadSummaryValue(&m_data));
  EXPECT_TRUE(Parse(*favourite, pftest::SpecialPagesFixture("insert_page70000.hex")));
  EXPECT_EQ(favourite->Elements().size(), 1u);
  ASSERT_EQ(printer->Elements().size(), 3u);
  EXPECT_EQ(printer->Elements()[0]->GetState(), kSPSelected);
  EXPECT_EQ(printer->CachedValue(), pftest::SpecialPagesFixture("covers_and_insert.hex"));

  // The map object survives and is merely emptied, so the map pointer stays usable. The printer
  // and favourite pointers refer to removed models, and a model has to be fetched again by key.
  DestroySPDisplayInfoMap();
  EXPECT_TRUE(map->empty());
  EXPECT_TRUE(GetSPDisplayInfo(map, 0)->Elements().empty());
}

// --- the job ticket reads the built value ----------------------------------------------

TEST_F(SPModelTest, TicketHasTheCoversAndInsertsOfTheList) {
  CSP_ListViewDisplayInfo model;
  model.FillOptionCodeMaps(&m_data);
  List list;
  list.push_back(Cover(kSPFrontCover, "Both", "A4", "White", "Plain", "PrintOutside", "Off"));
  list.push_back(Insert("After", "A4", "Plain", 2, 3));
  list.push_back(Cover(kSPBackCover, "Both", "A4", "White", "Plain", "PrintInside", "Off"));
  Fill(model, std::move(list));
  DWORD size = 0;
  // Called directly, as the ticket needs the pointer and size themselves. The block comes from the
  // model, so the model must stay alive and unchanged until the ticket is built.
  const BYTE* value = model.BuildSummaryValue(size);
  ASSERT_NE(value, nullptr);
  CBPIFTicketHolder holder(&m_mgr);
  std::string ticket;
  ASSERT_TRUE(CBPIFTicket::Build(holder, value, size, ticket));
  // A plain substring search, so the expected text must match the ticket's tags and attributes
  // exactly. The whole ticket is printed when a check fails.
  const auto has = [&](const std::string& text) { return ticket.find(text) != std::string::npos; };
  EXPECT_TRUE(has(R"(<cover-front syntax="collection">)")) << ticket;
  // The printing side picks the cover type: "PrintOutside" on the front cover becomes print-front,
  // and "PrintInside" on the back cover becomes print-back.
  EXPECT_TRUE(has(R"(<cover-type syntax="keyword">print-front</cover-type>)")) << ticket;
  EXPECT_TRUE(has(R"(<cover-back syntax="collection">)")) << ticket;
  EXPECT_TRUE(has(R"(<cover-type syntax="keyword">print-back</cover-type>)")) << ticket;
  EXPECT_TRUE(has(R"(<insert-after-page-number syntax="integer">3</insert-after-page-number>)"))
      << ticket;
  EXPECT_TRUE(has(R"(<insert-count syntax="integer">2</insert-count>)")) << ticket;
  EXPECT_TRUE(has(R"(<media-color syntax="keyword">white</media-color>)")) << ticket;
}

}  // namespace sp_listviewdisplayinfo_test
