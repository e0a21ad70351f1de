// tests/pf/ui/paper/traycombo_test.cpp - the tray list with what each tray holds
// The "ValidTray" text and the tray numbers around the bypass tray, the texts of each
// kind of item (the OHP type never shown raw), items drawn into a memory bitmap (where
// the columns fall with the extension off, the "Auto" item without the job's paper, the
// feed-direction icon by direction and feed), the padded tool tip and a user's choice,
// on the tray bench; the goldens of the bench at 96 and 144 dpi.
// After a reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*Golden*'
#include "qvui/paper/traycombo.h"

#include "bench_picture.h"
#include "tray_bench.h"

#include "qvui/controls/dspinfo.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resource.h"

#include "host/gdi.h"
#include "host/messagebox.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace traycombo_test {
namespace {

using namespace Qvpf;

// --- "ValidTray" ------------------------------------------------------------------------

struct ValidCase {
  // The case name becomes the last part of the test's name through the name generator below, so it
  // must be unique in its table and hold only letters and digits, as gtest asks.
  const char* name;
  const char* text;
  std::vector<std::string> trays;
};
// An entry counts only once a mark closes it: "A#B" gives A alone, because nothing follows B.
// Marks with nothing between them add no entry, so "##A###B#" gives just A and B.
const ValidCase kValid[] = {
    {"TwoTrays", "A#B#", {"A", "B"}},  {"Empty", "", {}},
    {"LastWithoutMark", "A#B", {"A"}}, {"EmptyEntriesSkipped", "##A###B#", {"A", "B"}},
    {"OnlyMarks", "###", {}},
};

class ValidTrayTextTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidTrayTextTest, ReadsTheClosedEntries) {
  // The list starts with one entry so that the comparison also shows that parsing appends to the
  // caller's vector and does not clear it.
  std::vector<std::string> trays{"kept"};
  ParseValidTrays(GetParam().text, trays);
  std::vector<std::string> expected{"kept"};
  expected.insert(expected.end(), GetParam().trays.begin(), GetParam().trays.end());
  EXPECT_EQ(trays, expected) << "appended";
}
INSTANTIATE_TEST_SUITE_P(Texts, ValidTrayTextTest, ::testing::ValuesIn(kValid),
                         [](const auto& i) { return std::string(i.param.name); });

// The last name gets its mark too. The parser depends on this: joined as "A#B", the list would
// lose B when read back.
TEST(ValidTrayJoinTest, EveryNameFollowedByAMark) {
  EXPECT_EQ(JoinValidTrays({"A", "B"}), "A#B#");
  EXPECT_EQ(JoinValidTrays({}), "");
}

class TrayComboTest : public pftest::TrayBenchTest {
 protected:
  void SetUp() override {
    TrayBenchTest::SetUp();
    // A fatal assertion in the base SetUp leaves only that function, so the check is needed to
    // keep from building a sheet on a half-made bench.
    if (HasFatalFailure()) return;
    MakeTraySheet(true);
  }
  // Returns null when no control was made or when it is of another class, so callers assert on the
  // result before use. InitDone and Refresh run here, which is why the tests put their settings
  // and job answers in place before calling Open.
  CComboBox_InputBinAndPaperInfo* Open(const char* name = "CMB_D066_InputBin") {
    auto* box = dynamic_cast<CComboBox_InputBinAndPaperInfo*>(CreateTray(name));
    if (box == nullptr) return nullptr;
    m_screen->InitDone();
    m_screen->Refresh();
    return box;
  }
  // Joins size, type and colour with bars and keeps the bars around empty parts, so "|Plain|" is a
  // type without size or colour. An option the box does not have gives "(none)", which cannot be
  // confused with "||", an item whose three texts are all empty.
  std::u16string Texts(CComboBox_InputBinAndPaperInfo& box, const char* option) {
    const CTrayInfo* info = box.FindTrayInfo(option);
    if (info == nullptr) return u"(none)";
    return info->size + u"|" + info->type + u"|" + info->color;
  }
};

struct StoreCase {
  const char* name;
  const char* level;
  std::vector<std::string> macro;  // empty: the sample's macro
  // The whole "ValidTray" text expected once the box is open; the list after it is what the box
  // must read out of that text.
  const char* stored;
  std::vector<std::string> read;
};
// The stored order is that of the macro, not of the numbers: with Tray3, Tray1, Tray2 and Tray2
// hidden, the text is "Tray3#Tray1#". Hiding the last bin must still leave the entry before it
// closed by its mark.
const StoreCase kStore[] = {
    {"SampleOrder", "Normal", {}, "Tray1#Tray2#Tray3#", {"Tray1", "Tray2", "Tray3"}},
    {"HiddenBinLeftOut", "HideTray2", {}, "Tray1#Tray3#", {"Tray1", "Tray3"}},
    {"LastHidden", "HideTray2", {"Tray3", "Tray1", "Tray2"}, "Tray3#Tray1#", {"Tray3", "Tray1"}},
    {"NoTrays", "Normal", {"Tray2"}, "Tray2#", {"Tray2"}},
};

// The parameter comes in through WithParamInterface because TrayComboTest is already a gtest Test;
// TestWithParam would bring in a second Test base.
class TrayStoreTest : public TrayComboTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(TrayStoreTest, WritesTheDeviceOrderLessHiddenBinsAndReadsItBack) {
  const StoreCase& c = GetParam();
  Set("TrayBenchLevel", c.level);
  m_td.UpdateConstraintState();
  // The macro is replaced after the constraint state is updated and before the box is opened,
  // since the opened box is expected to have stored the list already.
  if (!c.macro.empty()) m_td.macro = c.macro;
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Current("ValidTray"), c.stored);
  EXPECT_EQ(box->GetValidTrays(), c.read);
  // A second Init reads the list afresh.
  ASSERT_TRUE(box->Init(nullptr));
  // Parsing appends, so an Init that kept the old entries would show here as doubled names: six
  // instead of three for SampleOrder.
  EXPECT_EQ(box->GetValidTrays(), c.read);
}
INSTANTIATE_TEST_SUITE_P(Orders, TrayStoreTest, ::testing::ValuesIn(kStore),
                         [](const auto& i) { return std::string(i.param.name); });

struct NumberCase {
  const char* name;
  const char* level;
  const char* composition;
  // Items that are not numbered trays, "Auto" and the bypass, are expected as -1.
  std::vector<int32_t> numbers;  // per visible item
  // Null skips the text check, for a case that is about the numbers alone.
  const char16_t* tray3;         // the texts of the bench's Tray3
};
// The number depends on whether the bypass is in the list, not on the option's name: Tray1 is item
// 1 in both of the first two cases, yet it counts as 1 with the bypass present and as 2 without
// it.
const NumberCase kNumbers[] = {
    // Auto, Tray1, Tray2, Bypass, Tray3: b = 3, so Tray3 is tray 4.
    {"AroundBypass",
     "Normal",
     "4Tray",
     {-1, 1, 2, -1, 4},
     u"Letter Short Edge First|Heavyweight Card Stock 220 g|"},
    // Auto, Tray1, Tray2, Tray3: no bypass, every tray its place + 1.
    {"NoBypass", "NoBypass", "4Tray", {-1, 2, 3, 4}, nullptr},
    // Tray 4 of a high-capacity composition is the feature of tray 6: A4, nothing else
    // reported (the blank before the missing direction stays).
    {"Adjusted", "Normal", "4TrayHC", {-1, 1, 2, -1, 4}, u"A4 (210 x 297 mm) ||"},
};

class TrayNumberTest : public TrayComboTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(TrayNumberTest, CountsTheBypassTray) {
  const NumberCase& c = GetParam();
  // The level and the composition go in before UpdateConstraintState, so that the state the box is
  // built on already reflects both.
  Set("TrayBenchLevel", c.level);
  Set("TrayComposition", c.composition);
  m_td.UpdateConstraintState();
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  std::vector<int32_t> numbers;
  for (uint32_t i = 0; i < c.numbers.size(); ++i) numbers.push_back(box->GetTrayNumber(i));
  EXPECT_EQ(numbers, c.numbers);
  if (c.tray3 != nullptr) {
    EXPECT_EQ(Texts(*box, "Tray3"), c.tray3);
  }
}
INSTANTIATE_TEST_SUITE_P(Numbers, TrayNumberTest, ::testing::ValuesIn(kNumbers),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Texts -------------------------------------------------------------------------------

TEST_F(TrayComboTest, EachKindOfItemHasItsTexts) {
  auto* job = Open();
  ASSERT_NE(job, nullptr);
  // A4 is loaded in trays 1 and 3 ("InputBin" Manual): the full name tells them apart.
  EXPECT_EQ(job->GetDuplicateSizes(), u"|A4|");
  EXPECT_EQ(Texts(*job, "Tray1"), u"A4 (210 x 297 mm) Long Edge First|Plain|White");
  EXPECT_EQ(Texts(*job, "Tray2"), u"100x148mm Short Edge First|Recycled|Yellow");
  EXPECT_EQ(Texts(*job, "Auto"), u"|Plain|White") << "the job's paper";
  EXPECT_EQ(Texts(*job, "Bypass"), u"|Plain|") << "the bypass paper, brackets dropped";

  auto* ohp = Open("CMB_D060_OHPPaperTray");
  ASSERT_NE(ohp, nullptr);
  EXPECT_FALSE(ohp->IsJobPaper());
  // Two bare bars mean the item was found and has no texts; a missing item would read "(none)".
  EXPECT_EQ(Texts(*ohp, "Auto"), u"||") << "without the job's paper";
}

// A direction makes no sense without a size, so "Short Edge First" must vanish together with
// "100x148mm", while the type and colour of the same tray stay.
TEST_F(TrayComboTest, UnreportedSizeDropsTheDirection) {
  Set("PaperSize_Tray2", "*Size:100000");
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(Texts(*box, "Tray2"), u"|Recycled|Yellow");
}

struct OhpCase {
  const char* name;
  const char* control;
  const char* pdl;
  const char* bin;       // the job's "InputBin" answer; "" unreadable
  const char* trayType;  // "PaperType_Tray2"
  const char* jobType;   // the job's "PaperType" answer
  // The three expected texts stand in the order in which the test asks for them: bypass, tray 2,
  // "Auto".
  const char16_t* bypass;
  const char16_t* tray2;
  const char16_t* autoType;
};
// Tray 2 follows its own reported type and "Auto" follows the job's, where "None" gives an empty
// text. The bypass text is the one that also depends on the bin: with the D009 control under PS,
// an unreadable "InputBin" empties it although the job's type is Plain.
const OhpCase kOhp[] = {
    {"InterleaveTrayUnderPs", "CMB_D009_OHPPaperTray", "PS", "Tray1", "OHP", "OHP", u"Transparency",
     u"Transparency", u"Transparency"},
    {"InterleaveTrayJobOnBypass", "CMB_D009_OHPPaperTray", "PS", "Bypass", "Plain", "Recycled",
     u"Recycled", u"Plain", u"Recycled"},
    {"JobWithoutType", "CMB_D066_InputBin", "PCL", "Tray1", "Plain", "None", u"Plain", u"Plain",
     u""},
    {"InterleaveTrayBinUnreadable", "CMB_D009_OHPPaperTray", "PS", "", "Plain", "Plain", u"",
     u"Plain", u"Plain"},
    {"JobTrayUnderPs", "CMB_D066_InputBin", "PS", "Tray1", "Recycled", "Plain", u"Plain",
     u"Recycled", u"Plain"},
    {"InterleaveTrayUnderPcl", "CMB_D009_OHPPaperTray", "PCL", "Tray1", "OHP", "Plain", u"Plain",
     u"Transparency", u"Plain"},
};

class TrayOhpTest : public TrayComboTest, public ::testing::WithParamInterface<OhpCase> {};

TEST_P(TrayOhpTest, OhpIsShownByItsName) {
  const OhpCase& c = GetParam();
  Set("PDLKind", c.pdl);
  Set("PaperType_Tray2", c.trayType);
  m_td.answers["InputBin"] = c.bin;
  m_td.answers["PaperType"] = c.jobType;
  // Built directly and not through Open, so neither InitDone nor Refresh runs; the texts are asked
  // straight from the object. The test owns it, and it is gone before TearDown takes the dialog
  // away.
  auto box = std::make_unique<CComboBox_InputBinAndPaperInfo>(m_info.get(), &m_td,
                                                              m_screen->Dialog(), c.control, false);
  std::u16string text;
  box->GetBypassPaperTypeText(text);
  EXPECT_EQ(text, c.bypass);
  box->GetTrayTypeText(2, text);
  EXPECT_EQ(text, c.tray2);
  // The same string is passed to each call, so a getter with nothing to show must clear it: in
  // JobWithoutType it still holds tray 2's "Plain" here and has to come back empty.
  box->GetAutoPaperTypeText(text);
  EXPECT_EQ(text, c.autoType);
}
INSTANTIATE_TEST_SUITE_P(Types, TrayOhpTest, ::testing::ValuesIn(kOhp),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Drawing -----------------------------------------------------------------------------

class TrayDrawTest : public TrayComboTest {
 protected:
  // The size in pixels of both the bitmap and the item rectangle, so a row is drawn over the whole
  // bitmap.
  static constexpr int kWidth = 480, kHeight = 24;
  void SetUp() override {
    TrayComboTest::SetUp();
    if (HasFatalFailure()) return;
    m_dc = CreateCompatibleDC(nullptr);
    // The bitmap is made compatible with the screen and not with m_dc: a new memory DC holds a
    // monochrome bitmap, and one made to match it would lose the colours that the icon test looks
    // for.
    HDC screen = GetDC(nullptr);
    m_bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  void TearDown() override {
    // The first bitmap goes back in before the deletes, because GDI does not delete a bitmap that
    // is still selected into a DC.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    TrayComboTest::TearDown();
  }
  /// Item \p row of \p box drawn afresh on white.
  void Draw(CComboBox_InputBinAndPaperInfo& box, UINT row) {
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(m_dc, &all, white);
    DeleteObject(white);
    SetBkColor(m_dc, RGB(255, 255, 255));
    SetTextColor(m_dc, RGB(0, 0, 0));
    // Zeroed, so itemState carries no flags and the row is drawn as neither selected, focused nor
    // disabled; a selection background would count as ink.
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_COMBOBOX;
    item.CtlID = static_cast<UINT>(kJobTrays);
    item.itemID = row;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = box.GetControlWindow();
    item.hDC = m_dc;
    item.rcItem = RECT{0, 0, kWidth, kHeight};
    // ASSERT needs a function that returns void, and on failure it leaves only Draw, not the test
    // that called it.
    ASSERT_EQ(box.OnDrawItem(item), 1);
  }
  /// Whether any pixel in columns [left, right) is darker than light grey.
  bool Inked(int left, int right) {
    for (int y = 0; y < kHeight; ++y)
      for (int x = left; x < right && x < kWidth; ++x) {
        const COLORREF c = GetPixel(m_dc, x, y);
        // The three channels together must stay below 480. White sums to 765 and is no ink; the
        // icon's blue sums to 0 + 90 + 200 = 290 and is.
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160) return true;
      }
    return false;
  }
  /// Where the pixels of colour \p colour begin: the leftmost column and the top row.
  POINT CornerOf(COLORREF colour) {
    // Stays at -1, -1 when the colour does not occur. The column and the row are found separately,
    // so the corner need not be a pixel of that colour itself: pixels at (5, 1) and (3, 4) give
    // (3, 1).
    POINT corner{-1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (GetPixel(m_dc, x, y) == colour) {
          if (corner.x < 0 || x < corner.x) corner.x = x;
          if (corner.y < 0 || y < corner.y) corner.y = y;
        }
    return corner;
  }
  int Units(int units) {
    RECT r{0, 0, units, 0};
    // Turns horizontal dialog units into pixels by the dialog's own font, so the expected columns
    // move with the font and are not fixed pixel numbers.
    MapDialogRect(m_screen->Dialog(), &r);
    return r.right;
  }
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

TEST_F(TrayDrawTest, WithoutColourTheTypeRunsToTheRightEdge) {
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  // With the extension off, the type column begins at 123 units and the colour column at 164.
  const int x1 = Units(123), x2 = Units(164);
  // Bench item 4, the bench's Tray3: tray 4 reports no colour; its long type passes x2.
  Draw(*box, 4);
  EXPECT_TRUE(Inked(x1, x1 + 10));
  EXPECT_TRUE(Inked(x2 + 4, kWidth)) << "the type goes on past 164 units";
  // Tray 1 reports white: its type is cut before x2, where the colour begins.
  Draw(*box, 1);
  EXPECT_TRUE(Inked(x1, x1 + 10));
  EXPECT_FALSE(Inked(x2 - 1, x2)) << "a gap at the colour column";
  EXPECT_TRUE(Inked(x2, x2 + 10)) << "the colour";
  // "White" fits well within 30 units, so ink beyond that would be the type running on through the
  // colour column.
  EXPECT_FALSE(Inked(x2 + Units(30), kWidth)) << "a short colour";
}

TEST_F(TrayDrawTest, AutoWithoutTheJobsPaperShowsOnlyItsName) {
  auto* ohp = Open("CMB_D060_OHPPaperTray");
  auto* job = Open();
  ASSERT_NE(ohp, nullptr);
  ASSERT_NE(job, nullptr);
  // The name starts after the small icon and a gap of 4 pixels, so the icon itself is not taken
  // for the name.
  const int name = GetSystemMetrics(SM_CXSMICON) + 4;
  Draw(*ohp, 0);
  EXPECT_TRUE(Inked(name, name + 20)) << "the name";
  // From 71 units on come the size, type and colour columns, and all of them must stay blank here.
  EXPECT_FALSE(Inked(Units(71), kWidth));
  Draw(*job, 0);
  EXPECT_TRUE(Inked(Units(123), Units(123) + 10)) << "the job's type";
}

TEST_F(TrayDrawTest, ExtensionPlacesTheColumnsByTheirWidths) {
  Set("pfsst_UseComboBoxExtension", "On");
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  // With the extension on, the columns follow from the measured widths: icon, name column and
  // fixed gaps give the start of the size, and the size column's width added to that gives the
  // start of the type.
  const int x0 = GetSystemMetrics(SM_CXSMICON) + box->GetNameColumnWidth() + 14 + 4;
  const int x1 = x0 + box->GetSizeColumnWidth();
  Draw(*box, 2);  // Tray2: size, type and colour
  EXPECT_TRUE(Inked(x0, x0 + 10)) << "the size";
  EXPECT_FALSE(Inked(x1 - Units(4), x1)) << "the size column's pad";
  EXPECT_TRUE(Inked(x1, x1 + 10)) << "the type";
  // The whole list does not fit the box: the dropped list takes the total width.
  EXPECT_TRUE(box->IsListWiderThanBox());
  EXPECT_EQ(box->GetDroppedWidth(), box->GetTotalWidth());
}

struct FeedCase {
  const char* name;
  const char* feed;
  const char* direction;
  int icon;  // 0: none
};
// Changing the feed from FB to LR swaps the two icons: SEF shows the short edge under FB and the
// long edge under LR, and LEF the reverse. A direction that is neither has no icon.
const FeedCase kFeeds[] = {
    {"SefFrontBack", "FB", "SEF", kFeedIconShortEdge},
    {"LefFrontBack", "FB", "LEF", kFeedIconLongEdge},
    {"SefLeftRight", "LR", "SEF", kFeedIconLongEdge},
    {"LefLeftRight", "LR", "LEF", kFeedIconShortEdge},
    {"OtherDirection", "LR", "XEF", 0},
};

class TrayFeedIconTest : public TrayDrawTest, public ::testing::WithParamInterface<FeedCase> {};

TEST_P(TrayFeedIconTest, IconFollowsTheDirectionAndTheFeed) {
  const FeedCase& c = GetParam();
  Set("pfsst_FeedDirection", c.feed);
  // Tray1 is item 1 of the list, the row drawn further down.
  Set("PaperDirection_Tray1", c.direction);
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  std::u16string libraries;
  m_td.GetResourceDllNames(u"Layout", libraries);
  HICON expected = nullptr;
  if (c.icon != 0) {
    HMODULE module = m_td.FindResourceModule(libraries, c.icon, RT_GROUP_ICON);
    ASSERT_NE(module, nullptr);
    // With LR_SHARED the system hands out the same handle each time the same icon is loaded, which
    // lets the test compare handles. A shared icon must not be destroyed.
    expected = static_cast<HICON>(
        LoadImageW(module, MAKEINTRESOURCEW(c.icon), IMAGE_ICON, 0, 0, LR_SHARED));
  }
  EXPECT_EQ(box->LoadFeedDirectionIcon(c.direction), expected);
  // Drawn at 71 units: the feed edge blue, at the top of a wide sheet (long edge first)
  // or of a narrow one.
  Draw(*box, 1);
  const POINT blue = CornerOf(RGB(0, 90, 200));
  if (c.icon == 0) {
    EXPECT_EQ(blue.x, -1);
  } else {
    // The wide sheet begins 1 pixel in and 3 down, the narrow one 3 in and 1 down, so the corner
    // tells which of the two was really drawn.
    EXPECT_EQ(blue.x, Units(71) + (c.icon == kFeedIconLongEdge ? 1 : 3));
    EXPECT_EQ(blue.y, c.icon == kFeedIconLongEdge ? 3 : 1);
  }
}
INSTANTIATE_TEST_SUITE_P(Feeds, TrayFeedIconTest, ::testing::ValuesIn(kFeeds),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Tool tip and choice -----------------------------------------------------------------

TEST_F(TrayComboTest, OwnTipNeverWrapsAndPadsTheColumns) {
  Set("pfsst_UseComboBoxExtension", "On");
  // The tip describes the chosen tray, so the texts searched for below are those of Tray2.
  Set("TrayBenchBin", "Tray2");
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  HWND tip = box->GetOwnToolTip().GetWindow();
  ASSERT_NE(tip, nullptr);
  EXPECT_NE(tip, m_screen->Tip().GetWindow()) << "not the screen's";
  // This is the largest 32-bit int, a width no line reaches, so the padded columns stay on one
  // line.
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 2147483647);
  std::u16string text;
  box->GetToolTipItemText(text);
  const size_t size = text.find(u"100x148mm Short Edge First");
  const size_t type = text.find(u"Recycled");
  const size_t colour = text.find(u"Yellow");
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // for a prefix. The blank after the 2 belongs to the padding.
  ASSERT_EQ(text.rfind(u"Tray 2 ", 0), 0u) << "the name padded";
  ASSERT_NE(size, std::u16string::npos);
  EXPECT_LT(size, type);
  EXPECT_LT(type, colour);
  EXPECT_EQ(text[type - 1], u' ');
  // The shown tip is that text while the list is wider than the box.
  EXPECT_EQ(host::showTip(box->GetControlWindow()), std::optional<std::u16string>(text));
}

TEST_F(TrayComboTest, PaddedColumnNeverTakesNegativeBlanks) {
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  // The widths are measured in the box's own font, so the test holds for whatever font the bench
  // uses. With a blank of 3 and a word of 25 pixels, the column is 34 wide and (34 - 25) / 3 gives
  // 3 blanks.
  const int blank = box->MeasureText(u" ");
  ASSERT_GT(blank, 0);
  const int word = box->MeasureText(u"Plain");
  std::u16string out = u">";
  box->AppendPaddedColumn(out, u"Plain", word + 3 * blank);
  EXPECT_EQ(out, u">Plain   ");
  out.clear();
  // The room left is negative here. Used unchecked as a count of blanks, it would turn into a huge
  // unsigned number.
  box->AppendPaddedColumn(out, u"Plain", word / 2);
  EXPECT_EQ(out, u"Plain") << "a column narrower than its text";
}

TEST_F(TrayComboTest, ChoosingATrayGoesThroughTheEngine) {
  Set("TrayBenchLevel", "Dimmed");
  m_td.UpdateConstraintState();
  auto* box = Open();
  ASSERT_NE(box, nullptr);
  // Counted after Open, which refreshes the screen itself, so the difference holds only what the
  // choice causes.
  const int before = m_screen->RefreshPasses();
  // Item 4 is Tray3, after Auto, Tray1, Tray2 and Bypass.
  ASSERT_TRUE(host::choose(m_screen->Item(kJobTrays), 4));
  EXPECT_EQ(Current("TrayBenchBin"), "Tray3");
  EXPECT_EQ(m_screen->RefreshPasses() - before, 1);
  EXPECT_EQ(SendMessageW(m_screen->Item(kJobTrays), CB_GETCURSEL, 0, 0), 4);
  EXPECT_TRUE(host::messageBoxes().empty());
}

// --- Goldens -----------------------------------------------------------------------------

struct GoldenCase {
  const char* name;
  int dpi;
  const char* level;
  // Handed to MakeTraySheet inverted, since that takes true for a sheet that can be changed.
  bool readOnly;
  bool dropped;
};
const GoldenCase kGoldens[] = {
    {"ui_traycombo_96dpi", 96, "Normal", false, false},
    {"ui_traycombo_144dpi", 144, "Normal", false, false},
    {"ui_traycombo_dropped_96dpi", 96, "Normal", false, true},
    {"ui_traycombo_dropped_144dpi", 144, "Normal", false, true},
    {"ui_traycombo_greyed_96dpi", 96, "Dimmed", false, true},
    {"ui_traycombo_greyed_144dpi", 144, "Dimmed", false, true},
    {"ui_traycombo_readonly_96dpi", 96, "Normal", true, false},
    {"ui_traycombo_readonly_144dpi", 144, "Normal", true, false},
};

// Built on the bench directly and not on TrayComboTest, whose SetUp already makes a sheet: here
// the dpi has to be set before the sheet exists, and the read-only cases need another kind of
// sheet.
class TrayComboGoldenTest : public pftest::TrayBenchTest,
                            public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    TrayBenchTest::TearDown();
    // The dpi is set on the host and not on this fixture, so without the reset a 144 dpi case
    // would carry over into the tests that follow.
    host::setScreenDpi(96);
  }
};

TEST_P(TrayComboGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  host::setScreenDpi(c.dpi);
  MakeTraySheet(!c.readOnly);
  Set("TrayBenchLevel", c.level);
  Set("TrayBenchBin", "Tray2");
  ASSERT_NE(CreateTray("CMB_D066_InputBin"), nullptr);
  ASSERT_NE(CreateTray("CMB_D060_OHPPaperTray"), nullptr);
  m_screen->InitDone();
  m_screen->Refresh();
  // The list is dropped only after the refresh, so that it opens on the final items and choice.
  if (c.dropped) SendMessageW(m_screen->Item(kJobTrays), CB_SHOWDROPDOWN, TRUE, 0);
  // Lets the waiting messages, painting among them, be handled before the picture is taken.
  host::pump();
  // An empty answer means the pictures match; otherwise it is the reason, which the failure
  // message prints.
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, TrayComboGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace traycombo_test
