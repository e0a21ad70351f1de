// tests/pf/ui/controls/numeditbox_test.cpp - number, decimal and spin edit boxes
// The shared text functions over their edge values; typed texts on the number-box bench
// as the setting takes or refuses them in millimetres, inches and points with a comma or a
// full stop; the range message with the cut setting name and the shown limits; the shown
// value, label, edit limit and up-down range after each refresh; stepping by the up-down
// (one unit of the last shown digit, held at the limits, one refresh a step); comma
// stripping and undo while typing in whole-number spins; the validity pass.
#include "qvui/controls/numeditbox.h"

#include "numedit_bench.h"
#include "qvui/controls/dspinfo.h"

#include "host/messagebox.h"
#include "host/window.h"
#include "win/commctrl.h"
#include "win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace numeditbox_test {
namespace {

using namespace Qvpf;
using pftest::kNumCopies;
using pftest::kNumMargin;
using pftest::kNumMarginSpin;
using pftest::kNumSheets;
using pftest::kNumSheetsSpin;
using pftest::kNumShift;
using pftest::kNumShiftLabel;
using pftest::kNumShiftSpin;

// --- The shared functions ------------------------------------------------------------------

struct ParseCase {
  const char* name;
  const char16_t* text;
  // The result is the typed number times scale, and places is how many digits may follow the
  // separator. With scale 100 and two places "1,5" is padded to 1,50 and gives 150.
  int32_t scale, places;
  const char16_t* separator;
  // True cuts surplus fraction digits instead of refusing the text. The cut does not round:
  // "12,59" with one place gives 125, not 126.
  bool allowMoreDigits;
  bool taken;
  // Counts only in rows that are taken. Refused rows carry 0 here, and the test compares with its
  // own start value instead.
  int32_t value;
};
// The rows go from plain texts to the edges. Whole part and fraction are checked together against
// 32 bits: "300000000" fits by itself, but times scale 10 it is 3000000000 and is refused, while
// "-214748364,8" lands exactly on the lowest value and is taken.
const ParseCase kParses[] = {
    {"WholeTimesScale", u"12", 10, 1, u",", false, true, 120},
    {"OnePlace", u"12,5", 10, 1, u",", false, true, 125},
    {"TooManyPlaces", u"12,55", 10, 1, u",", false, false, 0},
    {"MoreDigitsCutWhenAllowed", u"12,59", 10, 1, u",", true, true, 125},
    {"FractionPaddedToTheScale", u"1,5", 100, 2, u",", false, true, 150},
    {"SeparatorFirst", u",5", 10, 1, u",", false, false, 0},
    {"MinusThenSeparatorKeepsTheSign", u"-,5", 10, 1, u",", false, true, -5},
    {"SecondSeparator", u"1,2,3", 1000, 3, u",", true, false, 0},
    {"FullStopZeroFraction", u"12.0", 10, 1, u".", false, true, 120},
    {"FullStopWhole", u"12", 10, 1, u".", false, true, 120},
    {"OtherSeparatorIsNoDigit", u"12.5", 10, 1, u",", false, false, 0},
    {"Empty", u"", 10, 1, u",", false, false, 0},
    {"LoneMinus", u"-", 10, 1, u",", false, false, 0},
    {"PlusSign", u"+5", 10, 1, u",", false, false, 0},
    {"BlankInside", u"1 2", 10, 1, u",", false, false, 0},
    // Whole points: no places with scale 1 take only whole numbers.
    {"NoPlacesScaleOne", u"72", 1, 0, u",", false, true, 72},
    {"NoPlacesRefuseAFraction", u"72,5", 1, 0, u",", false, false, 0},
    {"NoPlacesDropAllowedDigits", u"72,5", 1, 0, u",", true, true, 72},
    {"PastThe32BitRange", u"300000000", 10, 1, u",", false, false, 0},
    {"HugeWholePart", u"99999999999999999999,5", 10, 1, u",", false, false, 0},
    {"Lowest32BitValue", u"-214748364,8", 10, 1, u",", false, true, INT32_MIN},
    {"ScaleBelowOne", u"1", 0, 0, u",", false, false, 0},
};

class ParseDecimalTextTest : public ::testing::TestWithParam<ParseCase> {};

// The start value 4711 is the result of no row, so an output left alone can be told from one set
// to 0 by a refusal.
TEST_P(ParseDecimalTextTest, TakesOrRefuses) {
  const ParseCase& c = GetParam();
  int32_t value = 4711;
  EXPECT_EQ(ParseDecimalText(c.text, value, c.scale, c.places, c.separator, c.allowMoreDigits),
            c.taken);
  EXPECT_EQ(value, c.taken ? c.value : 4711) << "a refusal writes nothing";
}
INSTANTIATE_TEST_SUITE_P(Table, ParseDecimalTextTest, ::testing::ValuesIn(kParses),
                         [](const auto& i) { return std::string(i.param.name); });

struct FormatCase {
  const char* name;
  // The value is a whole number of 1/scale units, and places is how many fraction digits are
  // shown. 1234 with scale 100 splits into 12 and 34.
  int32_t value, scale, places;
  const char16_t* separator;
  // True leaves out the separator and the fraction when all fraction digits are zero, so -120 with
  // scale 10 reads "-12" instead of "-12,0".
  bool dropZeroFraction;
  const char16_t* text;
};
// Two rows guard the sign and the cut. -5 with scale 10 has the whole part 0, which has no sign of
// its own, so the minus must be written separately to get "-0.5". Digits that are not shown are
// cut, not rounded: -129 without places reads "-12".
const FormatCase kFormats[] = {
    {"TwoPlacesComma", 1234, 100, 2, u",", false, u"12,34"},
    {"NegativeBelowOne", -5, 10, 1, u".", false, u"-0.5"},
    {"ZeroFractionKept", 120, 10, 1, u",", false, u"12,0"},
    {"ZeroFractionDropped", -120, 10, 1, u",", true, u"-12"},
    {"LeadingZeroOfTheFraction", 1205, 1000, 3, u",", false, u"1,205"},
    {"NoPlacesTruncates", -129, 10, 0, u",", false, u"-12"},
    {"NoPlacesScaleOne", 72, 1, 0, u",", false, u"72"},
    // More places than the scale has digits would divide by zero: the scale's digits show.
    {"PlacesPastTheScale", 125, 10, 3, u",", false, u"12,5"},
    {"ScaleBelowOne", 7, 0, 1, u",", false, u"7"},
    {"Lowest32BitValue", INT32_MIN, 10, 1, u",", false, u"-214748364,8"},
};

class FormatDecimalTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatDecimalTextTest, Formats) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatDecimalText(c.value, c.scale, c.places, c.separator, c.dropZeroFraction), c.text);
}
INSTANTIATE_TEST_SUITE_P(Table, FormatDecimalTextTest, ::testing::ValuesIn(kFormats),
                         [](const auto& i) { return std::string(i.param.name); });

struct RoundCase {
  const char* name;
  // The maximum stands before the minimum, in the order RoundForDisplay takes them. Swapped values
  // would still compile, as all of them are int32_t.
  int32_t value, maximum, minimum, scale, places, rounded;
};
// The result stays in stored units and keeps its hidden digits. Half of one shown unit is added
// away from zero, and the cut in FormatDecimalText does the rest: with one hidden digit the half
// is 5, with two it is 50, so 1250 becomes 1300. If the half would cross a limit, the value stays
// as it is: 498 + 5 is past 500, so 498 remains.
const RoundCase kRounds[] = {
    {"HalfUpAtTheFirstHiddenDigit", 125, 500, 0, 10, 0, 130},  // 12.5 shows as 13
    {"BelowHalfStays", 124, 500, 0, 10, 0, 129},               // 12.4 shows as 12
    {"NegativeAwayFromZero", -125, 500, -500, 10, 0, -130},
    {"TwoHiddenDigits", 1250, 5000, 0, 1000, 1, 1300},
    {"NoHiddenDigits", 125, 500, 0, 10, 1, 125},
    {"ZeroStays", 0, 500, -500, 10, 0, 0},
    {"ClampedFirst", 900, 500, 0, 10, 0, 500},
    {"NotPastTheMaximum", 498, 500, 0, 10, 0, 498},
    {"NotPastTheMinimum", -498, 500, -500, 10, 0, -498},
};

class RoundForDisplayTest : public ::testing::TestWithParam<RoundCase> {};

// The range is applied before the rounding, so 900 with a maximum of 500 comes back as 500. A
// rounded value outside the range would show a number that the box itself refuses when typed.
TEST_P(RoundForDisplayTest, RoundsHalfAwayFromZeroWithinTheRange) {
  const RoundCase& c = GetParam();
  EXPECT_EQ(CEditBox_Decimal::RoundForDisplay(c.value, c.maximum, c.minimum, c.scale, c.places),
            c.rounded);
}
INSTANTIATE_TEST_SUITE_P(Table, RoundForDisplayTest, ::testing::ValuesIn(kRounds),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Typed texts on the bench ------------------------------------------------------------------

class NumEditBoxTest : public pftest::NumEditBenchTest {
 protected:
  // Reads the setting from the data behind the sheet, not from the edit, so a test can tell typed
  // text from written text. A failed read is reported and gives 0, and the test goes on.
  int32_t Stored(const char* feature) {
    int32_t value = 0;
    EXPECT_EQ(m_data.GetOptionInt(feature, value), S_OK) << feature;
    return value;
  }
  // A failed ASSERT leaves only this helper, not the test that called it. The failure is still
  // reported, but the calling test runs on with the old value.
  void SetStored(const char* feature, int32_t value) {
    ASSERT_EQ(m_data.SetOptionInt(feature, value), S_OK);
  }
  // The limit counts characters, so the minus and the separator take their place beside the
  // digits.
  DWORD EditLimit(int id) {
    return static_cast<DWORD>(SendMessageW(Item(id), EM_GETLIMITTEXT, 0, 0));
  }
};

enum class Box { Copies, Sheets, Shift, Margin };
// Lies outside the ranges of all four boxes, the widest being -500 to 500 and 1 to 2000, so it
// cannot be mistaken for a value that a row expects to be stored.
constexpr int32_t kRefused = INT32_MIN;

struct TypedCase {
  const char* name;
  Box box;
  LCID locale;  // its separator: German a comma, US a full stop
  const char* units;
  const char16_t* typed;
  // Shift and margin are stored in tenths of a millimetre whatever unit is shown, while copies and
  // sheets are stored as plain numbers.
  int32_t stored;         // kRefused: the range message, nothing written
  const char16_t* shown;  // the edit after the loss of focus and its refresh
};
// Typed lengths are converted to tenths of a millimetre and rounded: 1,25 inches are 31.75 mm, so
// 317.5 becomes 318, and 72 points are one inch, so 254. After a refusal the stored value shows
// again in the current unit: the shift's 125 reads "12,5" in millimetres, and in points 12.5 mm
// are 35.4, shown as "35".
const TypedCase kTyped[] = {
    {"LeadingZerosDropped", Box::Copies, pftest::kGermanLocale, "Millimeter", u"007", 7, u"7"},
    {"LoneMinus", Box::Copies, pftest::kGermanLocale, "Millimeter", u"-", kRefused, u"1"},
    {"MinusZero", Box::Copies, pftest::kGermanLocale, "Millimeter", u"-0", kRefused, u"1"},
    {"PlusSign", Box::Copies, pftest::kGermanLocale, "Millimeter", u"+5", kRefused, u"1"},
    {"Fraction", Box::Copies, pftest::kGermanLocale, "Millimeter", u"1.5", kRefused, u"1"},
    {"Empty", Box::Copies, pftest::kGermanLocale, "Millimeter", u"", kRefused, u"1"},
    {"BelowTheMinimum", Box::Copies, pftest::kGermanLocale, "Millimeter", u"0", kRefused, u"1"},
    {"OneAboveTheMaximum", Box::Sheets, pftest::kGermanLocale, "Millimeter", u"2001", kRefused,
     u"10"},
    {"MaximumTaken", Box::Sheets, pftest::kGermanLocale, "Millimeter", u"2000", 2000, u"2000"},
    {"MillimetresOnePlace", Box::Shift, pftest::kGermanLocale, "Millimeter", u"12,5", 125, u"12,5"},
    {"MillimetresTwoPlaces", Box::Shift, pftest::kGermanLocale, "Millimeter", u"12,55", kRefused,
     u"12,5"},
    {"SeparatorFirst", Box::Shift, pftest::kGermanLocale, "Millimeter", u",5", kRefused, u"12,5"},
    {"MinusSeparator", Box::Shift, pftest::kGermanLocale, "Millimeter", u"-,5", -5, u"-0,5"},
    {"TwoSeparators", Box::Shift, pftest::kGermanLocale, "Millimeter", u"1,2,3", kRefused, u"12,5"},
    {"FullStopWithComma", Box::Shift, pftest::kGermanLocale, "Millimeter", u"12.5", kRefused,
     u"12,5"},
    {"BeyondTheShownRange", Box::Shift, pftest::kGermanLocale, "Millimeter", u"50,1", kRefused,
     u"12,5"},
    {"InchesTwoPlaces", Box::Shift, pftest::kGermanLocale, "Inches", u"1,25", 318, u"1,25"},
    {"FullStopZeroFraction", Box::Shift, pftest::kUsLocale, "Millimeter", u"12.0", 120, u"12.0"},
    {"FullStopWhole", Box::Shift, pftest::kUsLocale, "Millimeter", u"12", 120, u"12.0"},
    {"PointsWhole", Box::Shift, pftest::kGermanLocale, "Point", u"72", 254, u"72"},
    {"PointsNoFraction", Box::Shift, pftest::kGermanLocale, "Point", u"72,5", kRefused, u"35"},
    // The margin box has 0 places: in points that is whole points with scale 1.
    {"MarginWholePoints", Box::Margin, pftest::kGermanLocale, "Point", u"72", 254, u"72"},
    // 142 points is the shown maximum of 500, but converts to 501: the stored limit holds.
    {"ClampedToTheStoredLimit", Box::Margin, pftest::kGermanLocale, "Point", u"142", 500, u"142"},
};

class TypedTextTest : public NumEditBoxTest, public ::testing::WithParamInterface<TypedCase> {
 protected:
  // Rows with the German locale keep the sheet that the base fixture set up. For another locale
  // the separator is seeded first and the sheet is made anew afterwards, so that its boxes start
  // out with the new separator. The unit is set last, on whichever sheet is then in use.
  void SetUp() override {
    NumEditBoxTest::SetUp();
    // An ASSERT that fails in the base SetUp returns only from that function. Without this check
    // the code below would work on a half-made bench.
    if (HasFatalFailure()) return;
    const TypedCase& c = GetParam();
    if (c.locale != pftest::kGermanLocale) {
      SeedDecimalSeparator(c.locale);
      MakeSheet(kSheetKindDocument, true, pftest::kNumBench);
    }
    Set("Units", c.units);
  }
};

// Each row creates only the box it needs, types into it and then moves the focus away. The stored
// value is compared before and after the focus moves, because the loss of focus is the moment at
// which a typed text is tested and written.
TEST_P(TypedTextTest, LossOfFocusWritesATakenTextAndRefusesTheRest) {
  const TypedCase& c = GetParam();
  // The start values of feature and id are those of the Copies row, so that case only has to
  // create its box. A new case has to set all three.
  const char* feature = "NumCopies";
  int id = kNumCopies;
  CCtrlBase* box = nullptr;
  switch (c.box) {
    case Box::Copies: box = Create("EDT_D908_Copies"); break;
    case Box::Sheets:
      box = Create("SPN_D908_Sheets");
      feature = "NumSheets";
      id = kNumSheets;
      break;
    case Box::Shift:
      box = AddShift();
      feature = "NumShift";
      id = kNumShift;
      break;
    case Box::Margin:
      box = AddMargin();
      feature = "NumMargin";
      id = kNumMargin;
      break;
  }
  ASSERT_NE(box, nullptr);
  m_screen->InitDone();
  // Read after InitDone, so that it is the value the box starts with. Both the check after typing
  // and the check after a refusal compare with it.
  const int32_t before = Stored(feature);
  Retype(id, c.typed);
  EXPECT_EQ(Stored(feature), before) << "typing alone writes nothing";
  // The answer has to wait in the queue before the focus moves, because the range message comes up
  // while the focus is changing. A row whose text is taken leaves the answer unused.
  host::queueMessageBoxAnswer(IDOK);
  // The target must differ from the box under test, or no focus would be lost. It needs no control
  // of its own: the Sheets row, for one, creates no Copies box and still moves to that edit.
  HWND elsewhere = Item(id == kNumCopies ? kNumShift : kNumCopies);
  ASSERT_TRUE(host::focus(elsewhere));
  // Handles what the focus change has posted, so that the value, the focus and the shown text are
  // read in their final state.
  host::pump();
  if (c.stored != kRefused) {
    EXPECT_EQ(Stored(feature), c.stored);
    EXPECT_TRUE(host::messageBoxes().empty());
    EXPECT_EQ(GetFocus(), elsewhere);
  } else {
    EXPECT_EQ(Stored(feature), before);
    ASSERT_EQ(host::messageBoxes().size(), 1u);
    EXPECT_EQ(host::messageBoxes()[0].caption, u"Value Out of Range");
    EXPECT_EQ(GetFocus(), Item(id)) << "the focus kept";
  }
  // A taken text is shown in the box's own format, not as typed: "007" turns into "7", and "12"
  // with one place into "12.0". A refused text gives way to the stored value.
  EXPECT_EQ(Text(id), c.shown);
}
INSTANTIATE_TEST_SUITE_P(Table, TypedTextTest, ::testing::ValuesIn(kTyped),
                         [](const auto& i) { return std::string(i.param.name); });

// The setting name in the message is made from the label text: the "&" mark goes, and the text is
// cut where the placeholder for the range begins. The limits are those of the current unit with
// the places of the box.
TEST_F(NumEditBoxTest, RangeMessageNamesTheSettingWithoutItsRangeAndMarks) {
  ASSERT_NE(Create("EDT_D908_Copies"), nullptr);
  ASSERT_NE(AddShift(), nullptr);
  ASSERT_NE(AddMargin(), nullptr);
  m_screen->InitDone();
  const std::pair<int, const char16_t*> kRefusals[] = {
      {kNumCopies, u"Enter a value for Copies from 1 to 999.\n"},
      // "Image &Shift [%s]": cut at "[%s]", the blank before it dropped.
      {kNumShift, u"Enter a value for Image Shift from -50,0 to 50,0.\n"},
      // "Binding &Margin %s": cut at "%s"; 0 places show whole millimetres.
      {kNumMargin, u"Enter a value for Binding Margin from 0 to 50.\n"},
  };
  for (const auto& [id, text] : kRefusals) {
    // Each text is well formed and fails only by its size: 0 is below the minimum of 1 copy, and
    // 60 mm are 600 tenths against a maximum of 500 for shift and margin.
    Retype(id, id == kNumCopies ? u"0" : u"60");
    host::queueMessageBoxAnswer(IDOK);
    // The sheets edit is not among the boxes tested here, so the focus really leaves the box in
    // each round. The refused box is back at its stored value by then and raises no second message
    // when the next round leaves it.
    ASSERT_TRUE(host::focus(Item(pftest::kNumSheets)));
    // The list grows from round to round, so the newest message is the last entry.
    const auto boxes = host::messageBoxes();
    ASSERT_FALSE(boxes.empty()) << id;
    EXPECT_EQ(boxes.back().caption, u"Value Out of Range");
    EXPECT_EQ(boxes.back().text, text);
    EXPECT_EQ(boxes.back().owner, m_screen->Dialog());
    EXPECT_EQ(GetFocus(), Item(id));
  }
}

// Commit switches off the refusal, not the writing. A text that can be read still reaches the
// setting when the focus leaves, -3,5 mm as -35, while one that cannot is dropped without a word.
TEST_F(NumEditBoxTest, AValidTextIsWrittenEvenAfterTheCommit) {
  auto* shift = AddShift();
  ASSERT_NE(shift, nullptr);
  m_screen->InitDone();
  ASSERT_TRUE(shift->Commit());
  Retype(kNumShift, u"-3,5");
  ASSERT_TRUE(host::focus(Item(kNumCopies)));
  EXPECT_EQ(Stored("NumShift"), -35);
  // A refused one is not tested any more: no message, nothing written.
  Retype(kNumShift, u"x");
  ASSERT_TRUE(host::focus(Item(kNumCopies)));
  EXPECT_TRUE(host::messageBoxes().empty());
  EXPECT_EQ(Stored("NumShift"), -35);
}

// --- What each refresh shows ------------------------------------------------------------------

struct ShownCase {
  const char* units;
  // Both values are in tenths of a millimetre, whatever unit the row shows.
  int32_t storedShift, storedMargin;
  const char16_t* shift;
  const char16_t* margin;
  const char16_t* shiftLabel;
  // The up-down counts in units of the last shown digit, not in stored units: 50 mm are 1,97
  // inches, so with two places the range ends at 197.
  std::pair<int, int> shiftRange;
  // Long enough for the longer of the two limits with its sign: "-50,0" and "-1,97" have five
  // characters, "-142" has four.
  DWORD shiftLimit;
};
// The margin has one place less than the shift in millimetres and inches. 12.5 mm are rounded to
// "13", and in inches they are 0.49, shown as "0,5". The shift's limit of 50 mm is 141.7 points,
// which rounds to 142.
const ShownCase kShown[] = {
    {"Millimeter", 125, 125, u"12,5", u"13", u"Image &Shift [-50,0 to 50,0 mm]:", {-500, 500}, 5},
    {"Inches", 254, 125, u"1,00", u"0,5", u"Image &Shift [-1,97 to 1,97 in.]:", {-197, 197}, 5},
    {"Point", 254, 254, u"72", u"72", u"Image &Shift [-142 to 142 pt]:", {-142, 142}, 4},
};

class ShownValueTest : public NumEditBoxTest, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownValueTest, RefreshShowsValueLabelLimitAndRangeInTheUnit) {
  const ShownCase& c = GetParam();
  ASSERT_NE(AddShift(), nullptr);
  ASSERT_NE(AddMargin(), nullptr);
  m_screen->InitDone();
  // Values and unit are changed only after InitDone, so the Refresh below is what has to bring all
  // of them into the edits, the label and the up-down.
  SetStored("NumShift", c.storedShift);
  SetStored("NumMargin", c.storedMargin);
  Set("Units", c.units);
  m_screen->Refresh();
  EXPECT_EQ(Text(kNumShift), c.shift);
  EXPECT_EQ(Text(kNumMargin), c.margin);
  EXPECT_EQ(Text(kNumShiftLabel), c.shiftLabel);
  EXPECT_EQ(SpinRange(kNumShiftSpin), c.shiftRange);
  EXPECT_EQ(EditLimit(kNumShift), c.shiftLimit) << "the longer end of the range";
}
INSTANTIATE_TEST_SUITE_P(Units, ShownValueTest, ::testing::ValuesIn(kShown),
                         [](const auto& i) { return std::string(i.param.units); });

// The places given to a box count for millimetres. A box that follows the unit gains one place and
// a tenfold scale in inches and drops to whole numbers with scale 1 in points.
TEST_F(NumEditBoxTest, EffectivePlacesAndScaleFollowTheUnitOnlyWhenAsked) {
  auto* follows = AddMargin();
  // The last argument, false, keeps the box from following the unit: it stays at two places and
  // scale 100, and its numbers are stored as they are.
  auto* fixed = Add<CSpinEditBox_Decimal>("SPN_D908_Shift", int16_t{2}, 100, false);
  ASSERT_NE(follows, nullptr);
  ASSERT_NE(fixed, nullptr);
  const struct {
    const char* units;
    int32_t places, scale;
  } kUnits[] = {{"Millimeter", 0, 10}, {"Inches", 1, 100}, {"Point", 0, 1}};
  // There is no refresh between the units, so places and scale have to be worked out from the
  // current unit at each call. A copy kept from an earlier refresh would give the old numbers
  // here.
  for (const auto& u : kUnits) {
    Set("Units", u.units);
    EXPECT_EQ(follows->GetDecimalPlaces(), u.places) << u.units;
    EXPECT_EQ(follows->GetEffectiveScale(), u.scale) << u.units;
    EXPECT_EQ(fixed->GetDecimalPlaces(), 2) << u.units;
    EXPECT_EQ(fixed->GetEffectiveScale(), 100) << u.units;
    EXPECT_EQ(fixed->ToInternal(1234), 1234) << "no conversion";
  }
}

// --- Stepping ---------------------------------------------------------------------------

struct StepCase {
  const char* units;
  int32_t stored;
  // A positive count steps up, a negative one down.
  int steps;
  int32_t expectedStored;
  const char16_t* shown;
};
// The stored results read back as the shown texts: 130 tenths of a millimetre are 0.512 inches,
// shown as "0,51", and 36.85 points, shown as "37". From -499 the first of three steps down
// reaches -500 and the other two are held there.
const StepCase kSteps[] = {
    {"Millimeter", 125, 1, 126, u"12,6"},  // 0.1 mm
    {"Inches", 127, 1, 130, u"0,51"},      // 0.50 in, then 0.01 in more
    {"Point", 127, 1, 130, u"37"},         // 36 pt, then 1 pt more
    {"Millimeter", -499, -3, -500, u"-50,0"},
    {"Millimeter", 500, 2, 500, u"50,0"},
};

class StepTest : public NumEditBoxTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepTest, OneStepIsOneUnitOfTheLastShownDigitWithinTheLimits) {
  const StepCase& c = GetParam();
  ASSERT_NE(AddShift(), nullptr);
  Set("Units", c.units);
  SetStored("NumShift", c.stored);
  m_screen->InitDone();
  // The box ignores its up-down while the focus is elsewhere, so without this line no step would
  // count.
  ASSERT_TRUE(host::focus(Item(kNumShift)));
  // Taken after InitDone and the focus change, so that only the refreshes of the steps are
  // counted.
  const int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::spin(Item(kNumShiftSpin), c.steps));
  EXPECT_EQ(Stored("NumShift"), c.expectedStored);
  EXPECT_EQ(Text(kNumShift), c.shown);
  // The decimal spin refreshes even for a step held at the limit: the row that starts at 500 and
  // goes two up changes nothing and still expects two passes. The whole-number spin behaves
  // differently and skips the refresh when its value stays.
  EXPECT_EQ(m_screen->RefreshPasses() - before, c.steps < 0 ? -c.steps : c.steps)
      << "one refresh a step";
}
// The unit alone would name three rows alike, so direction and start value are added. The value
// goes in without its sign, because test names may not contain a minus: -499 with three steps down
// becomes "MillimeterDown499".
INSTANTIATE_TEST_SUITE_P(Table, StepTest, ::testing::ValuesIn(kSteps), [](const auto& i) {
  return std::string(i.param.units) + (i.param.steps < 0 ? "Down" : "Up") +
         std::to_string(i.param.stored < 0 ? -i.param.stored : i.param.stored);
});

// Covers both kinds of spin box, since each has its own way of stepping. The values expected at
// the end are the ones the bench starts with.
TEST_F(NumEditBoxTest, SteppingNeedsTheFocusOnTheBox) {
  ASSERT_NE(AddShift(), nullptr);
  ASSERT_NE(Create("SPN_D908_Sheets"), nullptr);
  m_screen->InitDone();
  ASSERT_TRUE(host::focus(Item(kNumCopies)));
  ASSERT_TRUE(host::spin(Item(kNumShiftSpin), 1));
  ASSERT_TRUE(host::spin(Item(kNumSheetsSpin), 1));
  EXPECT_EQ(Stored("NumShift"), 125);
  EXPECT_EQ(Stored("NumSheets"), 10);
}

// The 40 is in the edit only and has not been written when the step comes. The step must read it
// from there, or the typed number would be lost. With no places and scale 10 one step adds 10
// stored units, 400 to 410.
TEST_F(NumEditBoxTest, SteppingStartsFromTheTypedText) {
  ASSERT_NE(AddMargin(), nullptr);
  m_screen->InitDone();
  Retype(kNumMargin, u"40");
  ASSERT_TRUE(host::spin(Item(kNumMarginSpin), 1));
  EXPECT_EQ(Stored("NumMargin"), 410) << "one step of a whole millimetre";
  EXPECT_EQ(Text(kNumMargin), u"41");
}

TEST_F(NumEditBoxTest, WholeNumberSpinStepsHoldsAtTheMinimumAndStripsThousands) {
  ASSERT_NE(Create("SPN_D908_Sheets"), nullptr) << "layout type 19";
  m_screen->InitDone();
  EXPECT_EQ(SpinRange(kNumSheetsSpin), std::make_pair(1, 2000));
  ASSERT_TRUE(host::focus(Item(kNumSheets)));
  int before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::spin(Item(kNumSheetsSpin), 2));
  EXPECT_EQ(Stored("NumSheets"), 12);
  EXPECT_EQ(Text(kNumSheets), u"12");
  EXPECT_EQ(m_screen->RefreshPasses() - before, 2);
  // Puts the value on the minimum so that the next step down has nowhere to go. The pass counter
  // is read again after the refresh, which would otherwise be counted.
  SetStored("NumSheets", 1);
  m_screen->Refresh();
  before = m_screen->RefreshPasses();
  ASSERT_TRUE(host::spin(Item(kNumSheetsSpin), -1));
  EXPECT_EQ(Stored("NumSheets"), 1);
  EXPECT_EQ(Text(kNumSheets), u"1");
  EXPECT_EQ(m_screen->RefreshPasses(), before) << "nothing changed, no refresh";
  // The up-down writes its position into its buddy with a thousands comma.
  SetStored("NumSheets", 1499);
  m_screen->Refresh();
  ASSERT_TRUE(host::spin(Item(kNumSheetsSpin), 1));
  EXPECT_EQ(Stored("NumSheets"), 1500);
  EXPECT_EQ(Text(kNumSheets), u"1500");
}

// The edit is corrected at each change, not only when the focus leaves. The text is followed key
// by key from "3" to "35", back to "3" and on to the digit limit.
TEST_F(NumEditBoxTest, WholeNumberSpinTypingDropsCommasAndNeverEmpties) {
  ASSERT_NE(Create("SPN_D908_Sheets"), nullptr);
  m_screen->InitDone();
  HWND edit = Item(kNumSheets);
  Retype(kNumSheets, u"3");
  ASSERT_TRUE(host::type(edit, u","));
  EXPECT_EQ(Text(kNumSheets), u"3") << "the comma removed at once";
  ASSERT_TRUE(host::type(edit, u"5"));
  EXPECT_EQ(Text(kNumSheets), u"35");
  ASSERT_TRUE(host::type(edit, u"\b"));
  EXPECT_EQ(Text(kNumSheets), u"3");
  ASSERT_TRUE(host::type(edit, u"\b"));
  EXPECT_EQ(Text(kNumSheets), u"3") << "deleting the last digit is undone";
  // The maximum of 2000 has four digits, so after the "3" only "123" still fits. The 3123 is above
  // the maximum, yet no message comes while the focus stays in the box.
  ASSERT_TRUE(host::type(edit, u"12345"));
  EXPECT_EQ(Text(kNumSheets), u"3123") << "no more digits than the limits have";
  // The corrections must leave nothing to undo, or an undo could bring back a text that the box
  // has just removed.
  EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
  EXPECT_EQ(Stored("NumSheets"), 10) << "typing alone writes nothing";
}

// The up-down keeps its old range from the change of the unit until the refresh. Code that changes
// the unit therefore has to refresh before the range can be relied on.
TEST_F(NumEditBoxTest, UpDownRangeFollowsTheUnitAtTheNextRefresh) {
  ASSERT_NE(AddShift(), nullptr);
  m_screen->InitDone();
  EXPECT_EQ(SpinRange(kNumShiftSpin), std::make_pair(-500, 500));
  Set("Units", "Inches");
  EXPECT_EQ(SpinRange(kNumShiftSpin), std::make_pair(-500, 500));
  m_screen->Refresh();
  EXPECT_EQ(SpinRange(kNumShiftSpin), std::make_pair(-197, 197));
}

// --- The validity pass ---------------------------------------------------------------------

TEST_F(NumEditBoxTest, ValidityPassRefusesWithTheMessageAndWritesWithoutARefresh) {
  ASSERT_NE(Create("EDT_D908_Copies"), nullptr);
  ASSERT_NE(AddShift(), nullptr);
  m_screen->InitDone();
  // A valid text in one box beside a refused one in the other: the refusal of Copies must not cost
  // the 7,5 mm, which are expected as 75 at the end.
  Retype(kNumShift, u"7,5");
  Retype(kNumCopies, u"0");
  host::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_screen->AreControlsValid());
  ASSERT_EQ(host::messageBoxes().size(), 1u);
  EXPECT_EQ(host::messageBoxes()[0].text, u"Enter a value for Copies from 1 to 999.\n");
  EXPECT_EQ(Text(kNumCopies), u"1") << "the stored value back";
  EXPECT_EQ(GetFocus(), Item(kNumCopies));
  Retype(kNumCopies, u"42");
  // Works off refreshes still waiting from the typing and the refusal, so that they do not fall
  // into the count taken next.
  host::pump();
  const int before = m_screen->RefreshPasses();
  EXPECT_TRUE(m_screen->AreControlsValid());
  // A refresh may be posted rather than run at once. Only after this pump does an unchanged
  // counter prove that the validity pass asked for none.
  host::pump();
  EXPECT_EQ(Stored("NumCopies"), 42);
  EXPECT_EQ(Stored("NumShift"), 75);
  EXPECT_EQ(m_screen->RefreshPasses(), before);
}

TEST_F(NumEditBoxTest, HiddenAndGreyedSpinBoxesTakeTheirUpDownAlong) {
  ASSERT_NE(AddShift(), nullptr);
  ASSERT_NE(AddMargin(), nullptr);
  m_screen->InitDone();
  Set("NumEditBenchLevel", "Mixed");
  m_screen->Refresh();
  // The edit, its label and its up-down are separate windows, so each has to be greyed by itself.
  // An up-down left enabled would still offer steps for a greyed value.
  for (int id : {kNumShift, kNumShiftLabel, kNumShiftSpin}) {
    EXPECT_TRUE(IsWindowVisible(Item(id))) << id;
    EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
  }
  for (int id : {kNumMargin, kNumMarginSpin}) EXPECT_FALSE(IsWindowVisible(Item(id))) << id;
}

}  // namespace
}  // namespace numeditbox_test
