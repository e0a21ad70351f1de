// tests/pf/ui/favorites/favorite_tree_test.cpp - the settings tree of the favourites editor
// The value texts as tables; the tree bench's branch (tq7140_favtree.vnfi) over an imported
// favourite; the tree of the edit dialog "DLG_D048_EditSetting" run by a scripted user over
// the sample's layout (marks, expanded branches, live settings kept, the special pages of
// key 1); and its picture. Remade with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures/pdui build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*FavoriteTreeGolden*'
#include "screen_bench.h"

#include "golden_picture.h"
#include "qvpf/codepage.h"
#include "qvpf/environment.h"
#include "qvpf/printerdata.h"
#include "qvpf/textutil.h"
#include "qvui/favorites/favorite_cache.h"
#include "qvui/favorites/favorite_edit.h"
#include "qvui/favorites/favorite_tree.h"
#include "qvui/favorites/favscreens.h"
#include "qvui/favorites/uicmd_favorite.h"
#include "qvui/featurecontrols/fc_lists.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/spelement.h"
#include "qvui/screens/uicommand.h"
#include "win/commctrl.h"
#include "win/user.h"

#include "quenlib_install.h"

#include "host/host.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace favorite_tree_test {
namespace {

using namespace Qvpf;

// The dialog that RunDialog opens, and the bench branch that BenchLines builds inside that
// dialog's tree.
constexpr char kDialog[] = "DLG_D048_EditSetting";
constexpr char kBench[] = "DLG_D2025_FavoriteTreeBench";
constexpr int kList = 5901, kTree = 5909;

// --- Value texts -----------------------------------------------------------------------------

TEST(FavoriteTreeTextTest, ScalesTimesAndLengths) {
  // The value counts hundredths, so 150 gives 1.50 and 7 is padded to 0.07. The largest int32
  // would read 21474836.47; the cut after nine characters takes the two decimals and leaves the
  // point standing.
  EXPECT_EQ(FormatFavoriteScale(150), u"1.50");
  EXPECT_EQ(FormatFavoriteScale(7), u"0.07");
  EXPECT_EQ(FormatFavoriteScale(40000), u"400.00");
  // Nine characters at most.
  EXPECT_EQ(FormatFavoriteScale(2147483647), u"21474836.");
  // The high byte is the hour and the low byte the minute, neither padded nor range-checked:
  // 0x0A05 is 10 and 5, hence 10:5. 0x7FFF would be 127:255, which the five-character limit cuts
  // to 127:2.
  EXPECT_EQ(FormatFavoriteTime(0x0A05), u"10:5");
  EXPECT_EQ(FormatFavoriteTime(0x1700), u"23:0");
  EXPECT_EQ(FormatFavoriteTime(0x7FFF), u"127:2") << "five characters at most";
  struct Length {
    int32_t value;
    int kind;
    uint32_t factor;
    const char* units;
    const char16_t* text;
  };
  // In these rows value times factor reads as micrometres: 100 * 100 is 10 mm, 1234 * 10 is 12.34
  // mm. The kind sets the decimals: kind 0 gives one for inches and none for millimetres, kind 1
  // two and one, kind 2 three and two. A unit name other than the two handled ones gives an empty
  // text.
  const Length kLengths[] = {
      {100, 1, 100, "Inches", u"0.39"},  // 10.0 mm = 0.3937 in
      {100, 1, 100, "Millimeter", u"10.0"},  {-25, 1, 100, "Millimeter", u"-2.5"},
      {127, 0, 100, "Inches", u"0.5"},        // 12.7 mm, one decimal
      {127, 0, 100, "Millimeter", u"13"},     // rounded half up
      {1234, 2, 10, "Millimeter", u"12.34"},  // hundredths of a millimetre
      {1234, 2, 10, "Inches", u"0.486"},     {100, 1, 100, "Point", u""},
  };
  for (const Length& c : kLengths)
    EXPECT_EQ(FormatFavoriteLength(c.value, c.kind, c.factor, c.units), c.text)
        << c.value << " " << c.units;
}

// A closed bracket pair goes with its content, and so does %s, but the blanks around them stay.
// That is why the tree lines further down read "Tab Shift  : " with two blanks: one is left from
// the title, the other belongs to the separator. A bracket that never closes is kept as text.
TEST(FavoriteTreeTextTest, FormatMarksLeaveTheTitle) {
  EXPECT_EQ(StripFormatMarks(u"Tab Shift [mm]%s"), u"Tab Shift ");
  EXPECT_EQ(StripFormatMarks(u"Left [0.0 - 50.0] (%s)"), u"Left  ()");
  EXPECT_EQ(StripFormatMarks(u"Open [bracket"), u"Open [bracket");
}

// Builds the hex text in which a font setting is stored: the 92 bytes of a LOGFONTW, two
// upper-case digits a byte. Fields not passed in stay zero. The integers are copied in memory
// order, so on a little-endian machine a height of 10 starts the text with 0A000000.
std::string LogFont(int32_t height, int32_t weight, uint8_t italic, const std::u16string& face) {
  std::vector<BYTE> bytes(92, 0);
  std::memcpy(bytes.data(), &height, 4);
  // Offsets follow LOGFONTW: height at 0, weight at 16, italic at 20, and the face from 28 as 32
  // two-byte units, which end exactly at byte 92.
  std::memcpy(bytes.data() + 16, &weight, 4);
  bytes[20] = italic;
  // The bound of 32 keeps a longer face inside the buffer. A face of 32 or more units fills the
  // field completely and leaves no terminator, which the font test uses on purpose.
  for (size_t i = 0; i < face.size() && i < 32; ++i) {
    // Each UTF-16 unit goes in low byte first.
    bytes[28 + 2 * i] = static_cast<BYTE>(face[i] & 0xFF);
    bytes[29 + 2 * i] = static_cast<BYTE>(face[i] >> 8);
  }
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (BYTE b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

// Reads back what LogFont writes, then feeds the reader values that are cut short, empty, not hex
// or too long; none of them may fail, they only yield zero or empty fields.
TEST(FavoriteTreeTextTest, FontValuesShowWhatTheyHold) {
  FavoriteFont font = ReadFavoriteFont(LogFont(-24, 700, 1, u"Arial"));
  EXPECT_EQ(font.face, u"Arial");
  EXPECT_EQ(font.height, -24);
  // The style text is chosen by exact weight and the italic flag: weight 0 upright gives 20632,
  // 400 italic 20633, 700 upright 20634, 700 italic 20635. A weight between these, such as 600,
  // has no style text and gives 0.
  EXPECT_EQ(FavoriteFontStyleId(font), 20635u);
  EXPECT_EQ(FavoriteFontStyleId(ReadFavoriteFont(LogFont(10, 0, 0, u""))), 20632u);
  EXPECT_EQ(FavoriteFontStyleId(ReadFavoriteFont(LogFont(10, 400, 1, u""))), 20633u);
  EXPECT_EQ(FavoriteFontStyleId(ReadFavoriteFont(LogFont(10, 700, 0, u""))), 20634u);
  EXPECT_EQ(FavoriteFontStyleId(ReadFavoriteFont(LogFont(10, 600, 0, u""))), 0u);
  // A face of 32 units without terminator stops at 32; short and odd values are zero-filled.
  EXPECT_EQ(ReadFavoriteFont(LogFont(1, 0, 0, std::u16string(40, u'x'))).face,
            std::u16string(32, u'x'));
  // One byte is enough for the height because the rest counts as zero: 0A becomes 0x0000000A, so
  // 10. In "0A0" the odd last digit does not change that result.
  EXPECT_EQ(ReadFavoriteFont("0A").height, 10);
  EXPECT_EQ(ReadFavoriteFont("0A0").height, 10);
  EXPECT_EQ(ReadFavoriteFont("").face, u"");
  EXPECT_EQ(ReadFavoriteFont("zz").height, 0);
  // Digits beyond the 92 bytes are ignored.
  EXPECT_EQ(ReadFavoriteFont(LogFont(-13, 400, 0, u"Mono") + "FFFF").face, u"Mono");
}

// --- Screens ---------------------------------------------------------------------------------

class FavoriteTreeTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so its failure has to
    // be tested here before the bench is used.
    if (HasFatalFailure()) return;
    m_sd.answers["PDLKind"] = "PCL";
  }

  // Opens the edit dialog and runs the script on its window. The script is registered before Open,
  // which does not return until the dialog ends, so each script closes the dialog itself by
  // clicking IDCANCEL. Results must be copied out before that click.
  INT_PTR RunDialog(const std::function<void(HWND)>& script) {
    auto info = MakeInfo(kSheetKindDocument);
    CDlgEditSetting dialog(info.get(), &m_sd, kDialog, true);
    host::scriptDialog([&](HWND d) {
      // Handles the messages still waiting from the opening, so the script meets a settled dialog.
      host::pump();
      script(d);
    });
    return dialog.Open();
  }
  // Stores a user favourite with the given feature values. Call it before a cache or the dialog is
  // created, as the tests do, so that they find the entry. A failing ASSERT leaves only this
  // helper, not the calling test.
  void AddUser(const std::u16string& name,
               const std::vector<std::pair<std::string, std::u16string>>& values = {}) {
    CUICmd_Favorite store(&m_sd);
    ASSERT_TRUE(store.Add(name));
    for (const auto& [feature, value] : values) ASSERT_TRUE(store.StoreValue(name, feature, value));
  }
  // Chooses a row in the favourites list and pumps messages so the tree has followed before it is
  // read. User favourites start at row 3 in the order added: "Weekly" is 3 and "Plain" is 4 when
  // both are stored.
  void Select(HWND d, int row) {
    ASSERT_TRUE(host::choose(GetDlgItem(d, kList), row));
    host::pump();
  }
  /// The items below \p parent depth first: two blanks a level, the text, " (+)" when
  /// expanded.
  static void Walk(HWND tree, HTREEITEM parent, int depth, std::vector<std::string>& out) {
    // A null parent means the top level, which needs TVGN_ROOT; below it TVGN_CHILD fetches the
    // first child, and TVGN_NEXT then steps through the siblings.
    auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM,
                                                         parent == nullptr ? TVGN_ROOT : TVGN_CHILD,
                                                         reinterpret_cast<LPARAM>(parent)));
    while (item != nullptr) {
      WCHAR text[256] = {};
      TVITEMW query{};
      query.mask = TVIF_TEXT | TVIF_HANDLE | TVIF_STATE;
      query.hItem = item;
      query.stateMask = TVIS_EXPANDED;
      query.pszText = text;
      query.cchTextMax = 256;
      SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
      // The star of a marked setting is part of the item's own text; only the indentation and "
      // (+)" are added here.
      out.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') + WideToUtf8(text) +
                    ((query.state & TVIS_EXPANDED) != 0 ? " (+)" : ""));
      // Descends whether or not the item is expanded, so the children of a closed branch are
      // listed too.
      Walk(tree, item, depth + 1, out);
      item = reinterpret_cast<HTREEITEM>(
          SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
    }
  }
  static std::vector<std::string> Items(HWND tree) {
    std::vector<std::string> out;
    Walk(tree, nullptr, 0, out);
    return out;
  }
  /// Every feature's current text; one that cannot be read is left out.
  std::map<std::string, std::u16string> LiveSettings() {
    std::vector<std::string> names;
    EXPECT_TRUE(SUCCEEDED(m_sd.GetFeatureNames(names)));
    std::map<std::string, std::u16string> out;
    for (const std::string& name : names) {
      std::u16string value;
      if (SUCCEEDED(m_sd.GetOptionWide(name, value))) out[name] = value;
    }
    return out;
  }
  /// Every setting of \p before holds its value again.
  void ExpectKept(const std::map<std::string, std::u16string>& before) {
    // Only features present in the earlier snapshot are compared; one that can be read now but
    // could not be then is not reported.
    const auto now = LiveSettings();
    for (const auto& [feature, value] : before) {
      auto it = now.find(feature);
      EXPECT_TRUE(it != now.end() && it->second == value) << feature;
    }
  }
  /// The nodes of \p entries over an imported favourite of \p values, in the edit dialog's
  /// tree.
  std::vector<std::string> Lines(const std::map<std::string, std::u16string>& values,
                                 const FavoriteLayoutEntries& entries) {
    // The dialog serves only to supply a real tree control. The nodes come from a cache and
    // creator local to the script, so what is shown depends on the given values and entries alone,
    // not on the dialog's list selection.
    std::vector<std::string> lines;
    RunDialog([&](HWND d) {
      HWND tree = GetDlgItem(d, kTree);
      // Removes the items the dialog put in itself; otherwise they would stand in front of the
      // lines under test.
      SendMessageW(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
      CFavoriteDataCache cache(&m_sd);
      auto entry = std::make_unique<FavoriteEntry>();
      entry->name = entry->loadName = u"Imported";
      entry->values = values;
      cache.Add(std::move(entry));
      // The entry just added is the last one, so its index is the count less one. It must be
      // current before nodes are made, since they take their values from the current favourite.
      cache.SetCurrentIndex(static_cast<int>(cache.GetCount()) - 1);
      auto info = MakeInfo(kSheetKindDocument);
      CFavNodeCreator creator(info.get(), &m_sd, &cache);
      for (const FavoriteLayoutEntry& e : entries) {
        // A null node or a false Init both mean that the entry gets no line. The node itself lives
        // for one pass of the loop only; its items stay in the control and are read afterwards.
        auto node = creator.CreateNode(d, e, tree, nullptr);
        if (node != nullptr && node->Init(nullptr)) node->InsertTreeItems(TVI_ROOT);
      }
      lines = Items(tree);
      host::click(GetDlgItem(d, IDCANCEL));
    });
    return lines;
  }
  std::vector<std::string> BenchLines(const std::map<std::string, std::u16string>& values) {
    return Lines(values, {{kLayoutDialog, kBench, {}, {}}});
  }
};

// With no own values every line equals its default, so neither a star nor an expanded branch may
// appear.
TEST_F(FavoriteTreeTest, BenchBranchOfDefaultsHasNoMarks) {
  const std::vector<std::string> lines = BenchLines({});
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find('*'), std::string::npos) << line;
    EXPECT_EQ(line.find("(+)"), std::string::npos) << line;
  }
}

// A branch is expanded when a marked line stands somewhere below it: the staple opens "Finishing
// Menu" and the bench's root, while "Font", made up of defaults, is listed closed.
TEST_F(FavoriteTreeTest, BenchBranchKeepsSettingsAndLeavesTheRestOut) {
  const std::vector<std::string> lines = BenchLines({
      {"Duplex", u"DuplexLongEdge"},
      {"JobOwnerNamePassword_Admin", u"k3y!pass"},
      {"Staple", u"TopLeft"},
  });
  // Typed from the rules: the Duplex title from "FavoriteName" without its accelerator and
  // the second Duplex combo left out; eight characters of a secret as eight asterisks; the
  // features that are no favourite settings (tab shift, margins, colour, print time, header
  // font, job management), the dual-colour list and the output-bin text left out; the font
  // group of its defaults; the menu of the two buttons once, expanded by its own staple.
  const std::vector<std::string> kWanted = {
      "Favourite Tree Bench (+)",
      "  *Two-Sided Printing : Long Edge",
      "  *Job Owner Password : ********",
      "  Font",
      "    Font : Arial",
      "    Style : Regular",
      "    Size : 72",
      "  Finishing Menu (+)",
      "    *Staple : Top Left",
  };
  EXPECT_EQ(lines, kWanted);
}

// Runs the same ten entries against two favourites. Entries that yield nothing simply leave a gap,
// so the expected lists are shorter than the entries and must keep their order.
TEST_F(FavoriteTreeTest, EachKindOfLine) {
  const FavoriteLayoutEntries kNodes = {
      {kLayoutTreeNode, "ND_D2025_Colour", "wmColor", {}},
      {kLayoutTreeNode, "ND_D2025_Font", "wmLogfont", {}},
      {kLayoutTreeNode, "ND_D2025_PrintTime", "DelayedPrintTime", {}},
      {kLayoutTreeNode, "ND_D2025_HeaderFont", "HFFont", {}},
      {kLayoutEditBox, "EDT_D2025_TabShift", "TabMarginShiftValue", {}},
      {kLayoutEditBox, "EDT_D2025_LeftMargin", "Margins_Left", {}},
      {kLayoutTreeNode, "ND_D2025_MarginsEntry1", "MarginsEntry1_PaperSize", {}},
      {kLayoutTreeNode, "ND_D071_Margins_PaperSize", "MarginsEntry_OtherSize", {}},
      {kLayoutTreeNode, "ND_T007_UseTobrin_Favorite", "UseTobrin", {}},
      {kLayoutTreeNode, "ND_T007_CheckBufferSize_Favorite", "CheckBufferSize", {}},
  };
  struct Case {
    const char* what;
    bool jobManagement;
    std::map<std::string, std::u16string> values;
    std::vector<std::string> lines;
  };
  // Colours hold red in the lowest byte: 0x8080FF is red 255, green 128, blue 128. Against the
  // default grey only red differs, so only it gets the star, yet the whole branch opens. With
  // margins off, the two margin entries for paper sizes give no line.
  const Case kCases[] = {
      {"a red byte only, margins off, no library",
       false,
       {{"wmColor", u"0x8080FF"}, {"SpecifyMargins", u"Off"}, {"DelayedPrintTime", u"0x7FFF"}},
       {"Colour (+)", "  *R : 255", "  G : 128", "  B : 128", "Font", "  Font : Arial",
        "  Style : Regular", "  Size : 72", "* : 127:2", "Font : Arial", "Tab Shift  : 0.0",
        "Left Margin : 0"}},
      {"own values, the job-management library in place",
       true,
       {{"wmColor", u"0x0000FF"},
        {"wmLogfont", Utf8ToWide(LogFont(72, 700, 0, u"Arial"))},
        {"DelayedPrintTime", u"0x0A05"},
        {"HFFont", u"Courier"},
        {"TabMarginShiftValue", u"100"},
        {"Margins_Left", u"100"},
        {"SpecifyMargins", u"On"},
        {"SpecifyMarginsPaperSize", u"On"},
        {"MarginsEntry1_PaperSize", u"A4"},
        {"UseTobrin", u"On"}},
       {// Grey 0x808080 is the default colour: every byte of red differs.
        "Colour (+)", "  *R : 255", "  *G : 0", "  *B : 0",
        // Face, style, size; only the weight differs from the default font.
        "Font (+)", "  Font : Arial", "  *Style : Bold", "  Size : 72",
        // No display name: an empty title.
        "* : 10:5", "*Font : Courier",
        // Millimetres under "Inches" for the tab shift; the sample's left margin is a text.
        "*Tab Shift  : 10.0", "*Left Margin : 100",
        // The entry's paper by its display name, no title; the other-size entry has none.
        "*A4 (210 x 297 mm)", "", "*Job Management : On"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The library stays once installed: the case without it comes first.
    if (c.jobManagement) {
      ASSERT_TRUE(pftest::InstallQuenlib(QV_QUENLIB_BUILT));
    }
    EXPECT_EQ(Lines(c.values, kNodes), c.lines);
  }
}

TEST_F(FavoriteTreeTest, NumbersFollowTheUnitsExceptTheTabShift) {
  struct Case {
    const char* units;
    const char* feature;
    int32_t value;
    const char16_t* text;
  };
  const Case kCases[] = {
      {"Inches", "Margins_Left", 100, u"0.39"},
      {"Inches", "TabMarginShiftValue", 100, u"10.0"},
      {"Inches", "CreepSize", 1234, u"0.486"},
      {"Inches", "wmHorizontal", 127, u"0.5"},
      {"Inches", "ScaleHorizontal", 150, u"1.50"},
      {"Inches", "ScaleVertical", 7, u"0.07"},
      {"Inches", "Copies", 12, u"12"},
      {"Millimeter", "Margins_Left", 100, u"10.0"},
      {"Millimeter", "Margins_Left", -100, u"-10.0"},
      {"Millimeter", "TabMarginShiftValue", 100, u"10.0"},
      {"Millimeter", "wmHorizontal", 127, u"13"},
  };
  for (const Case& c : kCases) {
    // Set anew for each row, because the units are a live setting that FormatFavoriteNumber reads
    // from the same object.
    ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionString("Units", c.units)));
    EXPECT_EQ(FormatFavoriteNumber(&m_sd, c.feature, c.value), c.text)
        << c.units << " " << c.feature;
  }
}

// Calls the factory without a dialog or tree window, since the decision to leave an entry out must
// fall before either is needed. The dual-colour rows carry "Collate", a feature favourites do
// store, so their refusal does not rest on an unknown feature.
TEST_F(FavoriteTreeTest, TheFactoryLeavesOutTheFavouritesScreensAndDeviceControls) {
  CFavoriteDataCache cache(&m_sd);
  auto info = MakeInfo(kSheetKindDocument);
  CFavNodeCreator creator(info.get(), &m_sd, &cache);
  // The two watermark entries are left out only while no watermark is named, so the name is
  // cleared first.
  ASSERT_TRUE(SUCCEEDED(m_sd.SetOptionWide("wmName", u"")));
  const FavoriteLayoutEntry kLeftOut[] = {
      {kLayoutPushButton, "BTN_T003_SaveSetting", "OpenSaveSetting", "DLG_D018_SaveSetting"},
      {kLayoutPushButton, "BTN_T003_LoadSetting", "OpenLoadSetting", "DLG_D019_LoadSetting"},
      {kLayoutPushButton, "BTN_T003_EditSetting", "OpenEditSetting", "DLG_D048_EditSetting"},
      {kLayoutPushButton, "BTN_T003_SaveFavorite", "OpenSaveFavorite", "DLG_D058_SaveSetting"},
      {kLayoutComboBox, "CMB_T003_SelectFavoriteName", "SelectFavoriteName", {}},
      {kLayoutStaticTextDescription, "TXT_T016_OutputBin", {}, {}},
      {kLayoutListBox, "LST_T017_DualColorHue", "Collate", {}},
      {kLayoutRadioButtons, "RBN_T017_DualColorMode", "Collate", {}},
      {kLayoutComboBox, "CMB_T011_DualColorHue", "Collate", {}},
      {kLayoutRadioButtons, "RBN_T011_DualColorMode", "Collate", {}},
      // No watermark named: neither its menu nor its editor's node.
      {kLayoutPushButton, "BTN_T014_Watermark", "wmName", "MN_SelectWatermark"},
      {kLayoutTreeNode, "ND_T014_OpenEditWatermark", "wmName", {}},
      // The job-management library is not installed.
      {kLayoutTreeNode, "ND_T007_UseTobrin_Favorite", "UseTobrin", {}},
  };
  for (const FavoriteLayoutEntry& e : kLeftOut)
    EXPECT_EQ(creator.CreateNode(nullptr, e, nullptr, nullptr), nullptr) << e.name;
  // Compares two truth values: the buffer-size entry must be missing exactly when the system is
  // Vista or later, so the check holds on either side of that border.
  EXPECT_EQ(
      creator.CreateNode(
          nullptr, {kLayoutTreeNode, "ND_T007_CheckBufferSize_Favorite", "CheckBufferSize", {}},
          nullptr, nullptr) == nullptr,
      IsWindowsVistaOrLater());
}

// A paper size is stored together with a form name that is not installed. The line is still marked
// and keeps its title and colon, but no paper text follows.
TEST_F(FavoriteTreeTest, APaperOfNoInstalledFormShowsNothingAfterTheColon) {
  AddUser(u"Odd", {{"PaperSize", u"A4"}, {"SelectedFormName", u"No Such Form"}});
  std::vector<std::string> lines;
  RunDialog([&](HWND d) {
    Select(d, 3);
    lines = Items(GetDlgItem(d, kTree));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  const std::vector<std::string> kPaperTab = {
      "Paper (+)", "  *Paper Size : ", "  Paper Source : Automatic", "  "};
  auto at = std::find(lines.begin(), lines.end(), "Paper (+)");
  ASSERT_NE(at, lines.end());
  // Makes sure four lines exist from the "Paper" branch on before at + 4 is formed below.
  ASSERT_GE(lines.end() - at, 4);
  EXPECT_EQ(std::vector<std::string>(at, at + 4), kPaperTab);
}

// The list under key 0 gets a state, an undo entry and one insert as witnesses. Reading the
// favourite's two pages into it would change at least one of them.
TEST_F(FavoriteTreeTest, SpecialPagesComeFromKeyOneWhileKeyZeroKeepsItsList) {
  // Key 0, the special-pages screen's list, with a selection and an undo list.
  CSP_ListViewDisplayInfo* screen = GetSPDisplayInfo(GetSPDisplayInfoMap(), 0);
  screen->Clear();
  screen->Elements().push_back(
      std::make_unique<CSP_InsertElement>("After", "A4", "White", "Plain", "Off", "", 1, 5, 0, 0));
  screen->Elements().front()->SetState(1);
  screen->UndoElements().push_back(
      std::make_unique<CSP_InsertElement>("After", "A5", "White", "Plain", "Off", "", 1, 9, 0, 0));
  // The favourite's list: a front cover and an insert, as the live summary holds it.
  CSP_ListViewDisplayInfo built;
  built.FillOptionCodeMaps(&m_sd);
  built.Elements().push_back(std::make_unique<CSP_CoverElement>(
      "FrontOnly", "A4", "White", "Plain", "NoPrint", "Off", "", 0, 0, kSPFrontCover));
  built.Elements().push_back(
      std::make_unique<CSP_InsertElement>("After", "A5", "White", "Plain", "Off", "", 2, 3, 0, 0));
  // The summary is written as a live setting, and the group's Init below turns it back into child
  // nodes. The block is passed on while the list that built it still exists.
  DWORD size = 0;
  const BYTE* block = built.BuildSummaryValue(size);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(SUCCEEDED(m_sd.SetBinaryValue("SpecialPagesSummary", block, size)));

  CFavoriteDataCache cache(&m_sd);
  auto info = MakeInfo(kSheetKindDocument);
  CFavNodeCreator creator(info.get(), &m_sd, &cache);
  auto group =
      creator.CreateNode(nullptr, {kLayoutTab, {}, {}, "TAB_T010_SpecialPages"}, nullptr, nullptr);
  ASSERT_NE(dynamic_cast<CNodeItem_Favorite_SpecialPages*>(group.get()), nullptr);
  ASSERT_TRUE(group->Init(nullptr));
  ASSERT_EQ(group->GetChildNodes().size(), 2u);
  // The children keep the order of the summary, so each can be compared with the element of the
  // same index. A line joins position, kind and paper with " : ".
  for (size_t i = 0; i < 2; ++i) {
    auto* line = dynamic_cast<CNodeItem_Favorite*>(group->GetChildNodes()[i].get());
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsMarked()) << "a special page is always the favourite's own";
    const CSPElement& e = *built.Elements()[i];
    EXPECT_EQ(line->GetNodeText(), e.GetPositionText(&m_sd) + u" : " + e.GetKindText(&m_sd) +
                                       u" : " + e.GetPaperText(&m_sd));
  }
  // One element, not the favourite's two, with its state and undo entry intact shows that the
  // screen's list was neither refilled nor cleared.
  ASSERT_EQ(screen->Elements().size(), 1u);
  EXPECT_EQ(screen->Elements().front()->GetState(), 1);
  EXPECT_EQ(screen->UndoElements().size(), 1u);
  // The map outlives this test, so it is emptied for those that follow. The screen pointer came
  // from it and must not be used after this call.
  DestroySPDisplayInfoMap();
}

/// A tree whose building fails half-way, the favourite's values already set.
class FailingTree : public CTreeView_Favorite {
 public:
  using CTreeView_Favorite::CTreeView_Favorite;
  // Thrown out of Update, so the restoring of the live settings has to happen while the exception
  // passes through.
  void BuildChildNodes() override { throw std::runtime_error("no node"); }
};

// Update sets the favourite's values as live settings while it builds the nodes and must put the
// old ones back on both ways out, the normal return and an exception.
TEST_F(FavoriteTreeTest, LiveSettingsAreRestoredAlsoWhenBuildingFails) {
  AddUser(u"Weekly", {{"Duplex", u"DuplexLongEdge"}, {"Collate", u"Off"}});
  CFavoriteDataCache cache(&m_sd);
  cache.SetCurrentIndex(cache.IndexOf(u"Weekly"));
  const auto before = LiveSettings();
  // The live value has to differ from the favourite's; if both were equal, ExpectKept would pass
  // even without any restoring.
  ASSERT_NE(before.at("Duplex"), u"DuplexLongEdge");

  auto info = MakeInfo(kSheetKindDocument);
  {
    CTreeView_Favorite tree(info.get(), &m_sd, nullptr, "TV_D048_FavoriteTreeView", &cache);
    tree.Update();
    EXPECT_EQ(tree.GetText(), u"Weekly");
    EXPECT_FALSE(tree.GetChildNodes().empty());
    ExpectKept(before);
  }
  FailingTree failing(info.get(), &m_sd, nullptr, "TV_D048_FavoriteTreeView", &cache);
  // The exception must still reach the caller; swallowing it after restoring would fail here.
  EXPECT_THROW(failing.Update(), std::runtime_error);
  ExpectKept(before);
}

// The tree compares the stored name of the current favourite with the one it showed last, not the
// editable name and not the index alone.
TEST_F(FavoriteTreeTest, OnlyAnotherStoredNameRebuilds) {
  AddUser(u"Weekly", {{"Duplex", u"DuplexLongEdge"}});
  AddUser(u"Draft");
  CFavoriteDataCache cache(&m_sd);
  auto info = MakeInfo(kSheetKindDocument);
  CTreeView_Favorite tree(info.get(), &m_sd, nullptr, "TV_D048_FavoriteTreeView", &cache);
  cache.SetCurrentIndex(cache.IndexOf(u"Weekly"));
  // Asking takes the change in: the first call reports 1 and remembers the favourite, so a second
  // call without a new selection gives 0.
  EXPECT_EQ(tree.GetChangeFlags(), 1);
  EXPECT_EQ(tree.GetChangeFlags(), 0);
  cache.GetEntry(static_cast<size_t>(cache.GetCurrentIndex()))->name = u"Renamed";
  EXPECT_EQ(tree.GetChangeFlags(), 0) << "a name typed in the dialog keeps the stored one";
  cache.SetCurrentIndex(cache.IndexOf(u"Draft"));
  EXPECT_EQ(tree.GetChangeFlags(), 1);
  EXPECT_EQ(tree.GetText(), u"Draft");
}

// Both favourites are read in one run of the dialog, "Plain" after "Weekly", so marks or expanded
// branches left over from the first selection would show in the second listing.
TEST_F(FavoriteTreeTest, DialogTreeOfDefaultsHasNoMarksAndAnOwnValueOpensItsBranches) {
  AddUser(u"Weekly", {{"Duplex", u"DuplexLongEdge"}});
  AddUser(u"Plain");
  std::vector<std::string> weekly, plain;
  RunDialog([&](HWND d) {
    Select(d, 3);
    weekly = Items(GetDlgItem(d, kTree));
    Select(d, 4);
    plain = Items(GetDlgItem(d, kTree));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_FALSE(plain.empty());
  for (const std::string& line : plain) {
    EXPECT_EQ(line.find("(+)"), std::string::npos) << line;
    EXPECT_EQ(line.find('*'), std::string::npos) << line;
  }
  // The listing beside the picture (favorites_edit_tree.txt): Duplex's line marked wherever
  // it stands and its tabs expanded; the sample's "Collate" and default paper have no
  // display names of those values, and the paper tab holds an entry of neither name nor
  // feature.
  std::ifstream file(host::fixturesDir() / "pictures" / "pdui" / "favorites_edit_tree.txt");
  // A listing that cannot be opened yields no lines, which the assertion below reports before the
  // comparison.
  std::vector<std::string> kWeekly;
  for (std::string line; std::getline(file, line);) kWeekly.push_back(line);
  ASSERT_FALSE(kWeekly.empty());
  EXPECT_EQ(weekly, kWeekly);
}

// --- Picture ---------------------------------------------------------------------------------

using FavoriteTreeGoldenTest = FavoriteTreeTest;

// The alias gives this test a suite name of its own, so the filter in the file's head can pick the
// picture alone. Favourite and row are the same as in the "Weekly" listing, which keeps picture
// and text listing in step.
TEST_F(FavoriteTreeGoldenTest, MatchesItsReviewedPicture) {
  AddUser(u"Weekly", {{"Duplex", u"DuplexLongEdge"}});
  // Stays empty if the script never ran, which the assertion after the dialog catches.
  std::optional<host::Picture> shot;
  RunDialog([&](HWND d) {
    Select(d, 3);
    // Taken before the click, while the dialog window still exists.
    shot = host::renderWindow(d);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  ASSERT_TRUE(shot);
  // An empty answer means the pictures match; otherwise it holds the reason, which becomes the
  // failure message.
  const std::string why = qvtest::matchReviewedPicture(*shot, "favorites_edit_tree",
                                                       host::fixturesDir() / "pictures" / "pdui",
                                                       QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

}  // namespace
}  // namespace favorite_tree_test
