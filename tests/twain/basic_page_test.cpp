// tests/twain/basic_page_test.cpp - the Basic Scanning page, its checks, the favourites
// and the User Settings dialogs, as a user drives them on the shown scan dialog; each
// choice is also read back as the application sees it (MSG_GETCURRENT)

#include "support/twain_caps.h"

#include "host/htmlhelp.h"
#include "host/messagebox.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/registry.h"
#include "host/window.h"
#include "qvtwain/basic_page.h"
#include "qvtwain/capability_store.h"
#include "qvtwain/colour_mode.h"
#include "qvtwain/main_dialog.h"
#include "qvtwain/session_settings.h"
#include "qvtwain/settings_record.h"
#include "qvtwain/user_settings.h"
#include "win/file.h"
#include "win/htmlhelp.h"
#include "win/registry.h"
#include "win/user.h"

#include <functional>
#include <string>
#include <vector>

namespace twaintest {
namespace {

using namespace basicpage;
using namespace usersettings;

// Drives the scan dialog as a user would and checks the outcome from several sides: what the
// controls show, the fields of ds(), and what MSG_GETCURRENT answers. A case opens the session,
// may change its state, and then shows the dialog, whose page is kept for the helpers that read
// and operate controls. Dialog scripts and message box answers must be queued before the click or
// call that opens the dialog. The User Settings cases open a session but run their dialogs
// directly, without showing the page.
constexpr char16_t kRegistryKey[] = u"SOFTWARE\\Tarvenic\\TQ7140 Scanner";
// Ends in a backslash because file names are appended to it directly.
constexpr char16_t kFavorites[] =
    u"C:\\Users\\User\\AppData\\Roaming\\Tarvenic\\TQ7140 Scanner\\Favorites\\";

/// Types \p text into \p field of \p dialog and moves the focus on to \p next.
void UserFieldsTyped(HWND dialog, int field, const std::u16string& text, int next) {
  HWND f = GetDlgItem(dialog, field);
  host::focus(f);
  SetWindowTextW(f, text.c_str());
  // Moving the focus away is part of the input: a field is left the way the Tab key would leave
  // it, not just filled.
  host::focus(GetDlgItem(dialog, next));
}

/// The session opened by an application and its dialog shown as MSG_ENABLEDS shows it.
class BasicPageTest : public CapabilityTest {
 protected:
  void SetUp() override {
    CapabilityTest::SetUp();
    host::setFontFamilies(host::systemFontFamilies());
  }
  void TearDown() override {
    // A case that only opened the session has no dialog, and one may already be destroyed, so both
    // are checked.
    if (ds().hMainDlg != nullptr && IsWindow(ds().hMainDlg)) DisableDS(ds());
    // Put back before the base class tears the session down, because resolutionRange finds the
    // capability through ds().
    if (savedStep_ != 0) resolutionRange()[2] = savedStep_;
    CapabilityTest::TearDown();
  }
  void openOnly(bool evaluation = false) {
    if (evaluation) {
      // The preference has to be on disk before openAs starts the session. A failed assertion
      // returns from this helper only, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
      ASSERT_TRUE(
          writeHostFile(std::u16string(kSourceFolder) + u"TV M318t for Ravelline TQ7140.def",
                        "[PREFERENCE]\r\nEVALUATION=1\r\n"));
    }
    ASSERT_NO_FATAL_FAILURE(openAs());
  }
  void show(bool evaluation = false) {
    ASSERT_NO_FATAL_FAILURE(openOnly(evaluation));
    showOpened();
  }
  // Separate from openOnly so that a case can change the mechanism, the colour mode or the range
  // before the page fills its lists.
  void showOpened() {
    TW_USERINTERFACE ui{TRUE, FALSE, nullptr};
    ASSERT_EQ(EnableDS(ds(), ui, false), TWRC_SUCCESS);
    page_ = ds().hPages[kBasicPage];
    ASSERT_NE(page_, nullptr);
    // Runs the messages posted while the dialog opened, so the first check sees a settled page.
    host::pump();
  }
  // Usable only after showOpened has set page_.
  HWND item(int id) { return GetDlgItem(page_, id); }
  // The codes behind the entries, in list order; unlike the texts they do not depend on the
  // language.
  std::vector<int> dataOf(int list) {
    std::vector<int> out;
    for (int i = 0; i < SendMessageW(item(list), CB_GETCOUNT, 0, 0); ++i)
      out.push_back(static_cast<int>(SendMessageW(item(list), CB_GETITEMDATA, i, 0)));
    return out;
  }
  std::vector<std::u16string> textsOf(int list) {
    std::vector<std::u16string> out;
    for (int i = 0; i < SendMessageW(item(list), CB_GETCOUNT, 0, 0); ++i) {
      // CB_GETLBTEXT takes no buffer size, so an entry must fit in 259 characters and its
      // terminator.
      WCHAR t[260] = {};
      SendMessageW(item(list), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  int selectedData(int list) {
    const auto i = SendMessageW(item(list), CB_GETCURSEL, 0, 0);
    // -100 reports that nothing is selected, for which CB_GETCURSEL answers a negative index.
    return i < 0 ? -100 : static_cast<int>(SendMessageW(item(list), CB_GETITEMDATA, i, 0));
  }
  /// Chooses the entry \p text of \p list with the mouse, then lets the posts run.
  void select(int list, const std::u16string& text) {
    // Starting at -1 searches the whole list, and the exact match keeps "25" from finding "250".
    const auto index = SendMessageW(item(list), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
    ASSERT_GE(index, 0) << host::toUtf8(text);
    ASSERT_TRUE(host::choose(item(list), static_cast<int>(index)));
    host::pump();
  }
  void click(int id) {
    ASSERT_TRUE(host::click(item(id)));
    host::pump();
  }
  /// The current value of \p cap as MSG_GETCURRENT answers it (a one value).
  double current(TW_UINT16 cap) {
    Bytes c;
    EXPECT_EQ(ask(MSG_GETCURRENT, cap, &c), TWRC_SUCCESS);
    // Two bytes of item type and four of value are needed; a shorter answer gives -1.
    if (c.size() < 6) return -1;
    const TW_UINT16 type = static_cast<TW_UINT16>(c[0] | c[1] << 8);
    // TWAIN's fixed-point number is a signed whole part followed by a fraction in 65536ths: whole
    // 1 and fraction 32768 read as 1.5.
    if (type == TWTY_FIX32)
      return static_cast<int16_t>(c[2] | c[3] << 8) + (c[4] | c[5] << 8) / 65536.0;
    // Other types are read from their low 16 bits, unsigned, which is enough for the codes and
    // flags asked for here.
    return c[2] | c[3] << 8;
  }
  std::vector<std::u16string> shownTexts() {
    std::vector<std::u16string> out;
    for (const auto& b : host::messageBoxes()) out.push_back(b.text);
    return out;
  }
  // The string as the session's own language table holds it, so expectations follow the loaded
  // language.
  std::u16string text(int id) {
    std::u16string t;
    ds().language.GetStringTo(id, t);
    return t;
  }
  /// The data source's resolution range of the grey pixel type (minimum, maximum, step).
  double* resolutionRange() {
    // Points into the capability's own values: writing through it changes the range that the
    // checks use.
    return static_cast<double*>(FindCapability(ds(), ICAP_XRESOLUTION)->Values);
  }
  /// Makes the range's step 10 until the test ends.
  void resolutionStep10() {
    // Call this once per test; a second call would save 10 as the step to put back.
    savedStep_ = resolutionRange()[2];
    resolutionRange()[2] = 10;
  }

  HWND page_ = nullptr;
  // 0 means that the step was not changed.
  double savedStep_ = 0;
};

// ---- Colour modes ----

struct ColourCase {
  // Becomes the suffix of the test's name, where gtest takes only letters, digits and underscores.
  const char* name;
  TW_UINT16 mech;
  bool enhancedBw, evaluation;
  // The expected codes in list order; each one is also an index into the test's names and depths.
  std::vector<int> modes;
};
// Memory transfer puts 6 in front, the registry switch appends 2 and 3, and evaluation mode drops
// 0 to 3 even with that switch on.
const ColourCase kColourCases[] = {
    {"Native", TWSX_NATIVE, false, false, {5, 4, 0, 1}},
    {"Memory", TWSX_MEMORY, false, false, {6, 5, 4, 0, 1}},
    {"NativeEnhanced", TWSX_NATIVE, true, false, {5, 4, 0, 1, 2, 3}},
    {"MemoryEnhanced", TWSX_MEMORY, true, false, {6, 5, 4, 0, 1, 2, 3}},
    {"EvaluationEnhanced", TWSX_NATIVE, true, true, {5, 4}},
    {"EvaluationMemory", TWSX_MEMORY, false, true, {6, 5, 4}},
};

class ColourModeListTest : public BasicPageTest,
                           public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourModeListTest, OffersTheModesOfTheMechanismAndSwitches) {
  const ColourCase& c = GetParam();
  // Set before the session opens, while the mechanism is set after opening and before showing, so
  // the list is filled with both in force.
  if (c.enhancedBw) host::setRegDword(HKEY_LOCAL_MACHINE, kRegistryKey, u"EnableEnhancedBW", 1);
  ASSERT_NO_FATAL_FAILURE(openOnly(c.evaluation));
  ds().XferMech = c.mech;
  ASSERT_NO_FATAL_FAILURE(showOpened());
  EXPECT_EQ(dataOf(kColourList), c.modes);
  EXPECT_EQ(OfferedColourModes(ds()), c.modes);
  const char16_t* names[7] = {u"Black (Line Art)",
                              u"Black (Error Diffusion)",
                              u"High Quality Binary (Line Art)",
                              u"High Quality Binary (Error Diffusion)",
                              u"8-bit Grayscale",
                              u"24-bit Full Color",
                              u"48-bit Full Color"};
  EXPECT_EQ(textsOf(kColourList)[0], names[c.modes[0]]);
  // The last mode of the list, as the application reads it.
  ASSERT_NO_FATAL_FAILURE(select(kColourList, names[c.modes.back()]));
  EXPECT_EQ(ColourMode(ds()), c.modes.back());
  EXPECT_EQ(SelectedColourMode(ds()), c.modes.back());
  // Codes 0 to 3 are black and white, 4 is grey and the rest are colour. MemoryEnhanced ends in 3,
  // so it expects TWPT_BW and a depth of 1.
  const TW_UINT16 pixel = c.modes.back() < 4 ? TWPT_BW : c.modes.back() == 4 ? TWPT_GRAY : TWPT_RGB;
  EXPECT_EQ(current(ICAP_PIXELTYPE), pixel);
  // Bits of a whole pixel, not of one channel.
  const int depths[7] = {1, 1, 1, 1, 8, 24, 48};
  EXPECT_EQ(current(ICAP_BITDEPTH), depths[c.modes.back()]);
}
INSTANTIATE_TEST_SUITE_P(Mechanisms, ColourModeListTest, ::testing::ValuesIn(kColourCases),
                         [](const auto& i) { return std::string(i.param.name); });

// ---- Resolution and reduce/enlarge ----

TEST_F(BasicPageTest, ColourDrops600DpiAndFallsBackTo400) {
  ASSERT_NO_FATAL_FAILURE(openOnly());
  // Grey is set before the page is shown, because 600 is offered in grey but not in 24-bit colour.
  SetColourMode(ds(), 4);
  ASSERT_NO_FATAL_FAILURE(showOpened());
  EXPECT_EQ(dataOf(kResolutionList), (std::vector<int>{150, 200, 300, 400, 600}));
  ASSERT_NO_FATAL_FAILURE(select(kResolutionList, u"600"));
  EXPECT_EQ(current(ICAP_XRESOLUTION), 600);
  HWND width = GetDlgItem(ds().hMainDlg, maindlg::kWidthField);
  // Copied once and used for both width checks, which therefore rely on the area staying the same
  // when the colour mode changes.
  const DsFrame f = ds().Frame;
  EXPECT_EQ(
      host::windowText(width),
      host::fromUtf8(std::to_string(static_cast<long long>((f.right - f.left + 1e-10) * 600))));

  ASSERT_NO_FATAL_FAILURE(select(kColourList, u"24-bit Full Color"));
  EXPECT_EQ(dataOf(kResolutionList), (std::vector<int>{150, 200, 300, 400}));
  // 600 is no longer in the list, so the selection falls to 400, the highest one left.
  EXPECT_EQ(selectedData(kResolutionList), 400);
  EXPECT_EQ(current(ICAP_XRESOLUTION), 400);
  // The main dialog refreshed its area at the new resolution (0x8105).
  EXPECT_EQ(
      host::windowText(width),
      host::fromUtf8(std::to_string(static_cast<long long>((f.right - f.left + 1e-10) * 400))));
}

struct ScalingCase {
  const char* name;
  int resolution, percent;
  int message;  // 0: passes
};
// The effective resolution is resolution times percent: 200 at 25 % gives 50 and passes, 150 at 25
// % gives 37.5 and fails. BelowTheRange would also fail that test with 30 but expects the factor's
// message, which proves the order of the checks. AboveTheRange gives 1203, a fine resolution, and
// fails on the factor alone.
constexpr ScalingCase kScalingCases[] = {
    {"Effective1600", 400, 400, 0},    {"Effective150", 600, 25, 0},
    {"Effective50", 200, 25, 0},       {"Effective37", 150, 25, 60102},
    {"BelowTheRange", 300, 10, 60103}, {"AboveTheRange", 300, 401, 60103},
};

class ScalingCheckTest : public BasicPageTest, public ::testing::WithParamInterface<ScalingCase> {};

TEST_P(ScalingCheckTest, ChecksTheFactorThenTheEffectiveResolution) {
  const ScalingCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(openOnly());
  EXPECT_EQ(CheckScaling(ds(), nullptr, c.resolution, c.percent), c.message == 0);
  std::vector<std::u16string> expected;
  if (c.message == 60102) expected.push_back(text(60102));
  if (c.message == 60103)
    expected.push_back(
        u"Input magnification is out of range.\nPlease set the range within 25-400%.");
  // Compares the whole list, so a passing case must show no box and a failing one exactly one.
  EXPECT_EQ(shownTexts(), expected);
}
INSTANTIATE_TEST_SUITE_P(Cases, ScalingCheckTest, ::testing::ValuesIn(kScalingCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(BasicPageTest, TypedResolutionBelowTheRangeBecomesTheMinimum) {
  ASSERT_NO_FATAL_FAILURE(openOnly());
  SetColourMode(ds(), 4);
  resolutionStep10();
  // Values outside the range are moved to its nearer end and accepted, though the message still
  // appears.
  int value = 100;
  EXPECT_TRUE(CheckResolution(ds(), nullptr, value));
  EXPECT_EQ(value, 150);
  value = 700;
  EXPECT_TRUE(CheckResolution(ds(), nullptr, value));
  EXPECT_EQ(value, 600);
  // 155 lies 5 above the minimum and the step is 10, so it is refused and left as typed.
  value = 155;  // inside, off the step
  EXPECT_FALSE(CheckResolution(ds(), nullptr, value));
  EXPECT_EQ(value, 155);
  const std::u16string message =
      u"The Resolution is invalid. The value shall be set between 150 to 600 dpi.";
  // All three calls warn, the two corrected values included.
  EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{message, message, message}));
}

TEST_F(BasicPageTest, ScalingListFollowsTheRangeAndTheResolution) {
  ASSERT_NO_FATAL_FAILURE(show());
  EXPECT_EQ(dataOf(kScalingList),
            (std::vector<int>{25, 50, 75, 100, 150, 200, 250, 400, kUserEntry}));
  EXPECT_EQ(textsOf(kScalingList).back(), u"User Settings (100)");
  EXPECT_TRUE(IsWindowEnabled(item(kScalingList)));
  ASSERT_NO_FATAL_FAILURE(select(kScalingList, u"200"));
  // The wide tolerance allows for the rounding of the fixed-point answer.
  EXPECT_NEAR(current(ICAP_XSCALING), 2.0, 0.01);
  // A typed percentage confirmed with Enter; too small a one is refused and the list
  // shows the stored factor again.
  COMBOBOXINFO info{};
  // GetComboBoxInfo fails unless the structure's size is filled in. The edit field inside the list
  // is needed because typing goes to that child window.
  info.cbSize = sizeof info;
  ASSERT_TRUE(GetComboBoxInfo(item(kScalingList), &info));
  EXPECT_EQ(SendMessageW(info.hwndItem, EM_GETLIMITTEXT, 0, 0), 4);
  // Emptied first because typing adds to the text already there.
  SetWindowTextW(info.hwndItem, u"");
  ASSERT_TRUE(host::type(info.hwndItem, u"130"));
  ASSERT_TRUE(host::key(info.hwndItem, VK_RETURN));
  host::pump();
  EXPECT_NEAR(ds().XScaling, 1.3, 1e-6);
  SetWindowTextW(info.hwndItem, u"");
  ASSERT_TRUE(host::type(info.hwndItem, u"10"));
  ASSERT_TRUE(host::key(info.hwndItem, VK_RETURN));
  host::pump();
  EXPECT_NEAR(ds().XScaling, 1.3, 1e-6);
  EXPECT_EQ(host::windowText(item(kScalingList)), u"130");
  // Exactly one box: 130 passed silently and only 10 was refused.
  ASSERT_EQ(host::messageBoxes().size(), 1u);
}

TEST_F(BasicPageTest, CustomOnTheKeyboardIsIgnoredAndWithTheMouseOpensDialog121) {
  ASSERT_NO_FATAL_FAILURE(show(true));
  const std::vector<std::u16string> pairs = textsOf(kResolutionList);
  EXPECT_EQ(pairs, (std::vector<std::u16string>{u"600 x 400", u"600 x 600", u"Custom..."}));
  // The user defaults 50, 125 and 250 lie below the range: no pair of them is offered.
  const int before = selectedData(kResolutionList);
  // CB_SETCURSEL sends no notification, so the test sends CBN_SELCHANGE itself. This moves the
  // selection without opening the list, as an arrow key does, and the page must go back to the
  // earlier entry.
  SendMessageW(item(kResolutionList), CB_SETCURSEL, 2, 0);
  SendMessageW(page_, WM_COMMAND, MAKELONG(kResolutionList, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(item(kResolutionList)));
  host::pump();
  EXPECT_EQ(selectedData(kResolutionList), before);
  EXPECT_TRUE(host::dialogs().empty());
  EXPECT_TRUE(host::messageBoxes().empty());

  // Queued before the selection, since the dialog opens and closes while select runs.
  host::scriptDialog(u"#121", [&](HWND d) {
    // The user defaults (50, 125, 250 across, 0 down) are all below the range.
    for (int i = 0; i < 3; ++i) {
      // The first pair becomes 300 x 200 and the other two 600 x 600, so that every field holds an
      // allowed value when OK checks them.
      SetDlgItemTextW(d, kResolutionFieldsX[i], i == 0 ? u"300" : u"600");
      SetDlgItemTextW(d, kResolutionFieldsY[i], i == 0 ? u"200" : u"600");
    }
    host::click(GetDlgItem(d, IDOK));
  });
  ASSERT_NO_FATAL_FAILURE(select(kResolutionList, u"Custom..."));
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].result, IDOK);
  EXPECT_EQ(ds().XResolution, 300);
  EXPECT_EQ(ds().YResolution, 200);
  // A pair is packed with the horizontal value in the low 16 bits and the vertical one above: 300
  // + 200 * 65536 = 13107500.
  EXPECT_EQ(ds().Resolution_Custom[0], 300 | 200 << 16);
  EXPECT_EQ(host::windowText(item(kResolutionList)), u"300 x 200");
  EXPECT_EQ(current(ICAP_XRESOLUTION), 300);
  EXPECT_EQ(current(ICAP_YRESOLUTION), 200);
}

// ---- Scan source and size ----

TEST_F(BasicPageTest, TypicalSizeOnTheGlassRecordsTheCodeOnly) {
  ASSERT_NO_FATAL_FAILURE(show());
  // On the glass this entry must leave the area as it was and open no dialog.
  const DsFrame before = ds().Frame;
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"Typical size"));
  EXPECT_EQ(current(ICAP_SUPPORTEDSIZES), TWSS_NONE);
  EXPECT_DOUBLE_EQ(ds().Frame.right, before.right);
  EXPECT_DOUBLE_EQ(ds().Frame.bottom, before.bottom);
  EXPECT_TRUE(host::dialogs().empty());
}

TEST_F(BasicPageTest, TypicalSizeOnTheFeederAsksForTheSizeAndCentresIt) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_NO_FATAL_FAILURE(select(kSourceList, u"Document Feeder (Scan one side)"));
  EXPECT_EQ(current(CAP_FEEDERENABLED), 1);
  // There is nothing to preview on the feeder, so both the flag and the button must go off.
  EXPECT_EQ(ds().PreviewButtonEnabled, 0);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ds().hMainDlg, maindlg::kPreviewButton)));
  host::scriptDialog(u"#112", [&](HWND d) {
    // Each field is left before the next step, so its value is taken in before OK is clicked.
    UserFieldsTyped(d, kSizeWidthField, u"150.0", kSizeHeightField);
    UserFieldsTyped(d, kSizeHeightField, u"200.0", IDOK);
    host::click(GetDlgItem(d, IDOK));
  });
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"Typical size"));
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].templateName, u"#112");
  EXPECT_EQ(current(ICAP_SUPPORTEDSIZES), TWSS_NONE);
  const double width = 150.0 / 25.4;
  // The paper is centred in the 8.5 inch feeder: 150 mm is 5.906 inches, so the left edge is 4.25
  // - 2.953 = 1.297.
  EXPECT_NEAR(ds().Frame.left, 8.5 / 2 - width / 2, 1e-9);
  EXPECT_NEAR(ds().Frame.right - ds().Frame.left, width, 1e-9);
  EXPECT_NEAR(ds().Frame.bottom - ds().Frame.top, 200.0 / 25.4, 1e-9);
  // The feeder keeps its own copy of the area, apart from the one for the glass.
  EXPECT_NEAR(ds().adfFrame.left, ds().Frame.left, 1e-12);
  EXPECT_EQ(ds().AdfPaperSize, TWSS_NONE);

  // Cancelled: the feeder's stored paper size again.
  host::scriptDialog(u"#112", [&](HWND d) { host::click(GetDlgItem(d, IDCANCEL)); });
  // A named size is stored first, so the cancelled dialog has something definite to return to. The
  // script above waits until "Typical size" opens the dialog.
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"A4 (210 x 297mm)"));
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"Typical size"));
  EXPECT_EQ(current(ICAP_SUPPORTEDSIZES), TWSS_A4);
  EXPECT_EQ(host::windowText(item(kSizeList)), u"A4 (210 x 297mm)");
}

TEST_F(BasicPageTest, GlassFeederGlassRestoresTheGlassArea) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"A5 (148 x 210mm)"));
  // The reference for the end of the test, taken before the feeder changes the area.
  const DsFrame glass = ds().Frame;
  EXPECT_NEAR(glass.right, 148 / 25.4, 1e-9);
  ASSERT_NO_FATAL_FAILURE(select(kSourceList, u"Document Feeder (Scan both sides)"));
  EXPECT_EQ(current(CAP_DUPLEXENABLED), 1);
  // Binding matters only when both sides are scanned, so its list is enabled here and disabled
  // again on the glass.
  EXPECT_TRUE(IsWindowEnabled(item(kBindingList)));
  EXPECT_TRUE(IsWindowVisible(item(kBindingIcon)));
  ASSERT_NO_FATAL_FAILURE(select(kBindingList, u"Short edge bindings"));
  EXPECT_EQ(current(ICAP_FLIPROTATION), TWFR_FANFOLD);
  // Chosen for the two-sided feeder only; it must not replace the A5 remembered for the glass.
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"Letter (8.5 x 11.0\")"));
  ASSERT_NO_FATAL_FAILURE(select(kSourceList, u"Document Glass"));
  EXPECT_EQ(current(CAP_FEEDERENABLED), 0);
  EXPECT_EQ(current(ICAP_SUPPORTEDSIZES), TWSS_A5);
  EXPECT_DOUBLE_EQ(ds().Frame.right, glass.right);
  EXPECT_DOUBLE_EQ(ds().Frame.bottom, glass.bottom);
  // The two-sided feeder has its own stored size, which survives the return to the glass.
  EXPECT_EQ(ds().AdfDuplexPaperSize, TWSS_USLETTER);
  EXPECT_FALSE(IsWindowEnabled(item(kBindingList)));
  EXPECT_EQ(ds().PreviewButtonEnabled, 1);
}

TEST_F(BasicPageTest, AnAreaTypedInTheMainDialogIsKeptForTheSource) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_NO_FATAL_FAILURE(select(kSizeList, u"A4 (210 x 297mm)"));
  HWND width = GetDlgItem(ds().hMainDlg, maindlg::kWidthField);
  // The old number has to go first, or the new digits would be added to it.
  SetWindowTextW(width, u"");
  ASSERT_TRUE(host::type(width, u"300"));  // pixels at 300 dpi: one inch
  ASSERT_TRUE(host::key(width, VK_RETURN));
  host::pump();
  // An area typed by hand no longer fits the named A4 entry, so the list moves to "Typical size"
  // and the glass stores that code with the new area.
  EXPECT_EQ(host::windowText(item(kSizeList)), u"Typical size");
  EXPECT_EQ(current(ICAP_SUPPORTEDSIZES), TWSS_NONE);
  EXPECT_EQ(ds().flatBedPaperSize, TWSS_NONE);
  EXPECT_NEAR(ds().flatbedFrame.right - ds().flatbedFrame.left, 1.0, 1e-9);
}

TEST_F(BasicPageTest, EvaluationModeShowsTheFirstEntryOfItsDisabledLists) {
  ASSERT_NO_FATAL_FAILURE(show(true));
  // The stored exposure stays 1 although the disabled list shows "Off": its text is just the first
  // entry and does not reflect the setting.
  EXPECT_EQ(ds().Exposure, 1);
  EXPECT_FALSE(IsWindowEnabled(item(kExposureList)));
  EXPECT_EQ(host::windowText(item(kExposureList)), u"Off");
  EXPECT_FALSE(IsWindowEnabled(item(kScalingList)));
  EXPECT_EQ(host::windowText(item(kScalingList)), u"25");
  EXPECT_FALSE(IsWindowEnabled(item(kDefaultAllButton)));
  // The replaced resolution list: a plain drop-down list after its label.
  EXPECT_EQ(GetWindowLongPtrW(item(kResolutionList), GWL_STYLE) & WS_VSCROLL, 0);
  // The list must directly follow its label in the window order, which is also the order that Tab
  // follows.
  EXPECT_EQ(GetWindow(item(kResolutionLabel), GW_HWNDNEXT), item(kResolutionList));
}

TEST_F(BasicPageTest, IconsStepThroughTheirLists) {
  ASSERT_NO_FATAL_FAILURE(show());
  const int exposure = ds().Exposure;
  click(kExposureIcon);
  // The click steps to the next of four exposures, and the last one wraps round to 0.
  EXPECT_EQ(ds().Exposure, (exposure + 1) % 4);
  click(kSourceIcon);
  EXPECT_EQ(current(CAP_FEEDERENABLED), 1);
}

TEST_F(BasicPageTest, DefaultsPutTheScanSettingsBack) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_NO_FATAL_FAILURE(select(kColourList, u"8-bit Grayscale"));
  ASSERT_NO_FATAL_FAILURE(select(kResolutionList, u"200"));
  // Written straight into the session, because the test needs an option setting that differs from
  // its default to tell the two buttons apart.
  ds().Sharpness = 2;
  click(kDefaultButton);
  EXPECT_EQ(ColourMode(ds()), 5);
  EXPECT_EQ(current(ICAP_XRESOLUTION), 300);
  EXPECT_EQ(host::windowText(item(kColourList)), u"24-bit Full Color");
  EXPECT_EQ(ds().Sharpness, 2);  // Default leaves the option settings
  click(kDefaultAllButton);
  EXPECT_EQ(ds().Sharpness, 0);
}

// ---- Favourites ----

class FavoritesTest : public BasicPageTest {
 protected:
  /// Saves the current settings as \p name through dialog 111; \p answers go to the
  /// message boxes it asks. \returns the dialog's result.
  INT_PTR save(const std::u16string& name, std::vector<int> answers = {}) {
    // The boxes appear while the dialog is handling OK, so their answers must already be waiting.
    for (int a : answers) host::queueMessageBoxAnswer(a);
    host::scriptDialog(u"#111", [&](HWND d) {
      HWND edit = GetDlgItem(d, kSaveFavoriteName);
      SetWindowTextW(edit, u"");
      host::type(edit, name);
      // Counted before OK, so that boxes from earlier saves are not taken for a refusal.
      const size_t boxes = host::messageBoxes().size();
      host::click(GetDlgItem(d, IDOK));
      // Refused: a message other than the overwrite question answered Yes.
      const auto shown = host::messageBoxes();
      // A refused save leaves the dialog open. Cancelling closes it, so IDCANCEL is the result
      // that callers read as "not saved".
      if (shown.size() > boxes && shown.back().answer != IDYES)
        host::click(GetDlgItem(d, IDCANCEL));
    });
    const size_t before = host::dialogs().size();
    click(kSaveButton);
    // -1 tells that the click opened no dialog at all.
    return host::dialogs().size() > before ? host::dialogs().back().result : -1;
  }
  bool favoriteFile(const std::u16string& file) {
    // Takes the name as it stands on disk, so special characters must already be escaped.
    return GetFileAttributesW((std::u16string(kFavorites) + file).c_str()) !=
           INVALID_FILE_ATTRIBUTES;
  }
  COLORREF iconCentre(int id) {
    auto picture = host::renderWindow(item(id));
    // The centre pixel alone tells the two icons apart; 0 means that the control could not be
    // drawn.
    return picture ? picture->at(picture->width / 2, picture->height / 2) : 0;
  }
};

TEST_F(FavoritesTest, NoFavoritesLeavesDeleteOffAndTheEmptyIcon) {
  ASSERT_NO_FATAL_FAILURE(show());
  EXPECT_EQ(textsOf(kFavoritesList), (std::vector<std::u16string>{u"Scanner Defaults"}));
  EXPECT_FALSE(IsWindowEnabled(item(kDeleteButton)));
  EXPECT_EQ(iconCentre(kFavoritesIcon), 0x00FFFFFFu);  // bitmap 125: an empty star
  ASSERT_EQ(save(u"Office"), IDOK);
  // Colours are stored blue, green, red from the high byte down, so this is red 250, green 200,
  // blue 30.
  EXPECT_EQ(iconCentre(kFavoritesIcon), 0x001EC8FAu);  // bitmap 124: a filled star
  EXPECT_TRUE(IsWindowEnabled(item(kDeleteButton)));
}

TEST_F(FavoritesTest, SavesUnderTheEscapedNameAndListsItBack) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_EQ(save(u"a/b:c"), IDOK);
  // Windows allows neither a slash nor a colon in a file name, so each is written as a percent
  // sign and its hex code. The list shows the name unescaped.
  EXPECT_TRUE(favoriteFile(u"a%2fb%3ac"));
  EXPECT_EQ(textsOf(kFavoritesList), (std::vector<std::u16string>{u"Scanner Defaults", u"a/b:c"}));
  EXPECT_EQ(host::windowText(item(kFavoritesList)), u"a/b:c");
  EXPECT_EQ(std::u16string(ds().currentFavorites), u"a/b:c");
}

TEST_F(FavoritesTest, OverwritingAsksAndNoKeepsTheFile) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_EQ(save(u"Office"), IDOK);
  const std::string first = readHostFile(std::u16string(kFavorites) + u"Office");
  // Changes a setting, so that a file written again must differ from the first one.
  ASSERT_NO_FATAL_FAILURE(select(kColourList, u"8-bit Grayscale"));
  // Answering No keeps the dialog open; the script then cancels it.
  EXPECT_EQ(save(u"Office", {IDNO}), IDCANCEL);
  EXPECT_EQ(readHostFile(std::u16string(kFavorites) + u"Office"), first);
  EXPECT_EQ(shownTexts().back(), text(60402));
  EXPECT_EQ(save(u"Office", {IDYES}), IDOK);
  EXPECT_NE(readHostFile(std::u16string(kFavorites) + u"Office"), first);
}

TEST_F(FavoritesTest, AFileOfAnotherModeIsNotWrittenOverUnasked) {
  ASSERT_NO_FATAL_FAILURE(show());
  // Not a settings record, so the list does not offer it. The question must therefore come from
  // the file on disk and not from the list.
  const std::string foreign(300, 'x');
  ASSERT_TRUE(writeHostFile(std::u16string(kFavorites) + u"Old", foreign));
  EXPECT_EQ(textsOf(kFavoritesList).size(), 1u);
  EXPECT_EQ(save(u"Old", {IDNO}), IDCANCEL);
  EXPECT_EQ(readHostFile(std::u16string(kFavorites) + u"Old"), foreign);
  EXPECT_EQ(shownTexts().back(), text(60402));
}

TEST_F(FavoritesTest, RefusesTheDefaultsNameAndAnEleventh) {
  ASSERT_NO_FATAL_FAILURE(show());
  // The name of the built-in entry is reserved, so the save is refused without writing a file.
  EXPECT_EQ(save(u"Scanner Defaults"), IDCANCEL);
  EXPECT_EQ(shownTexts().back(), text(60403));
  EXPECT_FALSE(favoriteFile(u"Scanner Defaults"));
  // F0 to F9 fill the ten places, and the next new name is refused.
  for (int i = 0; i < 10; ++i) ASSERT_EQ(save(u"F" + host::fromUtf8(std::to_string(i))), IDOK);
  EXPECT_EQ(save(u"F10"), IDCANCEL);
  EXPECT_EQ(shownTexts().back(), text(60106));
  EXPECT_FALSE(favoriteFile(u"F10"));
  // Saving over one of the ten still goes.
  EXPECT_EQ(save(u"F3", {IDYES}), IDOK);
}

TEST_F(FavoritesTest, ChoosingLoadsEverySettingAndDeleteAsks) {
  ASSERT_NO_FATAL_FAILURE(show());
  ASSERT_NO_FATAL_FAILURE(select(kColourList, u"8-bit Grayscale"));
  ASSERT_NO_FATAL_FAILURE(select(kResolutionList, u"200"));
  ASSERT_NO_FATAL_FAILURE(select(kExposureList, u"Intense Exposure"));
  // Not set through this page, so its return after loading shows that a favourite holds more than
  // the page's own settings.
  ds().Sharpness = 2;
  ASSERT_EQ(save(u"Grey"), IDOK);
  // Moves every setting away from the saved values; otherwise loading the favourite would prove
  // nothing.
  click(kDefaultAllButton);
  EXPECT_EQ(ColourMode(ds()), 5);
  EXPECT_EQ(ds().Sharpness, 0);
  EXPECT_EQ(host::windowText(item(kFavoritesList)), u"Scanner Defaults");

  ASSERT_NO_FATAL_FAILURE(select(kFavoritesList, u"Grey"));
  EXPECT_EQ(current(ICAP_PIXELTYPE), TWPT_GRAY);
  EXPECT_EQ(current(ICAP_XRESOLUTION), 200);
  EXPECT_EQ(ds().Exposure, 3);
  EXPECT_EQ(ds().Sharpness, 2);
  EXPECT_EQ(host::windowText(item(kColourList)), u"8-bit Grayscale");
  EXPECT_EQ(host::windowText(item(kResolutionList)), u"200");

  // No must leave the file in place, and the second click then deletes it with Yes.
  host::queueMessageBoxAnswer(IDNO);
  click(kDeleteButton);
  EXPECT_TRUE(favoriteFile(u"Grey"));
  EXPECT_EQ(shownTexts().back(), text(60401));
  host::queueMessageBoxAnswer(IDYES);
  click(kDeleteButton);
  EXPECT_FALSE(favoriteFile(u"Grey"));
  EXPECT_EQ(textsOf(kFavoritesList).size(), 1u);
  EXPECT_EQ(ColourMode(ds()), 5);  // Default All after the delete
}

TEST_F(FavoritesTest, TheNameEnablesOk) {
  ASSERT_NO_FATAL_FAILURE(show());
  // Filled inside the script while the dialog is open and checked after it has closed.
  bool emptyOff = false, namedOn = false;
  std::u16string shown;
  host::scriptDialog(u"#111", [&](HWND d) {
    HWND edit = GetDlgItem(d, kSaveFavoriteName);
    shown = host::windowText(edit);
    SetWindowTextW(edit, u"");
    // Blanks alone do not count as a name.
    host::type(edit, u"  ");
    emptyOff = !IsWindowEnabled(GetDlgItem(d, IDOK));
    host::type(edit, u"x");
    namedOn = IsWindowEnabled(GetDlgItem(d, IDOK)) != FALSE;
    host::click(GetDlgItem(d, IDCANCEL));
  });
  click(kSaveButton);
  EXPECT_EQ(shown, u"Setting Name");
  EXPECT_TRUE(emptyOff);
  EXPECT_TRUE(namedOn);
  ASSERT_EQ(host::dialogs().size(), 1u);
  EXPECT_EQ(host::dialogs()[0].result, IDCANCEL);
}

TEST_F(FavoritesTest, HelpOpensTheMainDialogsTopic) {
  // Installed before the dialog is shown, so that the Help button is enabled.
  ASSERT_TRUE(installHelpFile("ENU"));
  ASSERT_NO_FATAL_FAILURE(show());
  bool helpOn = false;
  host::scriptDialog(u"#111", [&](HWND d) {
    helpOn = IsWindowEnabled(GetDlgItem(d, kSaveFavoriteHelp)) != FALSE;
    host::click(GetDlgItem(d, kSaveFavoriteHelp));
    host::click(GetDlgItem(d, IDCANCEL));
  });
  click(kSaveButton);
  EXPECT_TRUE(helpOn);
  const auto help = host::htmlHelpCalls();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help.back().command, HH_HELP_CONTEXT);
  EXPECT_EQ(help.back().data, 4000u);
  // The help window belongs to the main dialog, not to the save dialog whose button was clicked.
  EXPECT_EQ(help.back().caller, ds().hMainDlg);
}

// ---- User Settings dialogs ----

class UserSettingsTest : public BasicPageTest {
 protected:
  void SetUp() override {
    BasicPageTest::SetUp();
    // The page stays hidden: these cases call the dialogs' run functions with no owner window.
    ASSERT_NO_FATAL_FAILURE(openOnly());
  }
  /// Types \p text into the field and leaves it for \p next.
  static void leave(HWND dialog, int field, const std::u16string& text, int next) {
    HWND f = GetDlgItem(dialog, field);
    host::focus(f);
    SetWindowTextW(f, text.c_str());
    // The check of a field runs when it loses the focus, so callers can read the accepted or
    // restored text right after this.
    host::focus(GetDlgItem(dialog, next));
  }
  static std::u16string fieldOf(HWND d, int id) { return host::windowText(GetDlgItem(d, id)); }
};

TEST_F(UserSettingsTest, CustomSizeInMillimetresTakesTheFeederWidthAtMost) {
  // The feeder sets the upper limit: 8.5 inches are 215.9 mm.
  SetCurrentNumber(FindCapability(ds(), CAP_FEEDERENABLED), 1);
  ds().UnitsUI = TWUN_PIXELS;  // A4 by default: millimetres
  // 8 inches are 203.2 mm, the text that must come back after a refused entry.
  ds().Frame_Custom_ScanSize = DsFrame{0, 0, 8, 10};
  ds().Frame = ds().Frame_Custom_ScanSize;
  std::u16string label, refused, accepted;
  host::scriptDialog(u"#112", [&](HWND d) {
    label = fieldOf(d, kSizeWidthLabel);
    leave(d, kSizeWidthField, u"216.0", kSizeHeightField);
    refused = fieldOf(d, kSizeWidthField);
    // The limit itself is still allowed, while 216.0 just above was not.
    leave(d, kSizeWidthField, u"215.9", kSizeHeightField);
    accepted = fieldOf(d, kSizeWidthField);
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(RunCustomSizeDialog(ds(), nullptr), IDOK);
  EXPECT_EQ(label, u"Width [127.0-215.9 mm]:");
  EXPECT_EQ(refused, u"203.2");
  EXPECT_EQ(accepted, u"215.9");
  EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{text(60109)}));
  EXPECT_NEAR(ds().Frame.right, 8.5, 1e-9);
  EXPECT_NEAR(ds().Frame.bottom, 10, 1e-9);
}

TEST_F(UserSettingsTest, CustomSizeInInchesAndCancel) {
  ds().UnitsUI = TWUN_INCHES;
  ds().Frame_Custom_ScanSize = DsFrame{0, 0, 8, 10};
  // Differs from the custom size on purpose: the field must show 8.00 from the custom size, and
  // Cancel must then copy this area's 2 inches over it.
  ds().Frame = DsFrame{0, 0, 2, 2};
  std::u16string width, unit;
  LONG_PTR style = 0;
  host::scriptDialog(u"#112", [&](HWND d) {
    width = fieldOf(d, kSizeWidthField);
    unit = fieldOf(d, kSizeWidthUnit);
    style = GetWindowLongPtrW(GetDlgItem(d, kSizeWidthField), GWL_STYLE);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(RunCustomSizeDialog(ds(), nullptr), IDCANCEL);
  EXPECT_EQ(width, u"8.00");
  EXPECT_EQ(unit, u"Inches");
  // A digits-only field could not take the decimal point that inches need.
  EXPECT_EQ(style & ES_NUMBER, 0);
  EXPECT_DOUBLE_EQ(ds().Frame_Custom_ScanSize.right, 2);  // Cancel puts Frame back
}

TEST_F(UserSettingsTest, CustomResolutionsAreCheckedAgainstTheRecord) {
  SetColourMode(ds(), 4);
  resolutionStep10();
  // Plain values with nothing in the upper 16 bits: this dialog has one resolution per entry, not
  // a pair.
  ds().Resolution_Custom[0] = 200;
  ds().Resolution_Custom[1] = 300;
  ds().Resolution_Custom[2] = 400;
  ds().XScaling = 1;
  std::u16string range, offStep, above;
  host::scriptDialog(u"#114", [&](HWND d) {
    range = fieldOf(d, kResolutionRange);
    // Off the step of 10, so the field returns to its stored 200.
    leave(d, kResolutionFieldsX[0], u"155", kResolutionFieldsX[1]);
    offStep = fieldOf(d, kResolutionFieldsX[0]);
    // Above the range, so the field is set to the maximum instead of its old value.
    leave(d, kResolutionFieldsX[1], u"700", kResolutionFieldsX[2]);
    above = fieldOf(d, kResolutionFieldsX[1]);
    // The chosen entry becomes the session's resolution on OK, here the corrected 600.
    host::click(GetDlgItem(d, kResolutionRadios[1]));
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(RunCustomResolutionDialog(ds(), nullptr), IDOK);
  EXPECT_EQ(range, u"150dpi - 600dpi");
  EXPECT_EQ(offStep, u"200");
  EXPECT_EQ(above, u"600");
  const std::u16string message =
      u"The Resolution is invalid. The value shall be set between 150 to 600 dpi.";
  EXPECT_EQ(shownTexts(), (std::vector<std::u16string>{message, message}));
  EXPECT_EQ(ds().Resolution_Custom[0], 200);
  EXPECT_EQ(ds().Resolution_Custom[1], 600);
  EXPECT_EQ(ds().XResolution, 600);
}

TEST_F(UserSettingsTest, CustomScalingKeepsTheAspectAndCancelRestores) {
  ds().Frame = DsFrame{0, 0, 4, 6};
  ds().XResolution = 300;
  ds().Scaling_Custom = 100;
  std::u16string bothPercent, heightMm, refusedWidth;
  host::scriptDialog(u"#115", [&](HWND d) {
    HWND width = GetDlgItem(d, kScalingWidthField);
    host::focus(width);
    SetWindowTextW(width, u"");
    // The height follows while the width is being typed, before the focus leaves the field.
    host::type(width, u"50");
    bothPercent = fieldOf(d, kScalingHeightField);
    host::choose(GetDlgItem(d, kScalingHeightUnits), 0);  // Millimeters
    heightMm = fieldOf(d, kScalingHeightField);
    host::focus(GetDlgItem(d, kScalingHeightField));  // the width passes: 50 %
    // Refused because it is below 25 %. The field returns to the 50 that was accepted when the
    // focus last left it.
    leave(d, kScalingWidthField, u"10", kScalingHeightField);
    refusedWidth = fieldOf(d, kScalingWidthField);
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(RunCustomScalingDialog(ds(), nullptr), IDCANCEL);
  EXPECT_EQ(bothPercent, u"50");
  EXPECT_EQ(heightMm, u"76.2");  // 6 in x 50 % in millimetres
  EXPECT_EQ(refusedWidth, u"50");
  EXPECT_EQ(shownTexts(),
            (std::vector<std::u16string>{
                u"Input magnification is out of range.\nPlease set the range within 25-400%."}));
  // The accepted 50 % was only the dialog's working value, so Cancel leaves the stored one alone.
  EXPECT_EQ(ds().Scaling_Custom, 100);
}

TEST_F(UserSettingsTest, CustomScalingOkSetsTheFactor) {
  ds().Frame = DsFrame{0, 0, 4, 6};
  ds().XResolution = 300;
  ds().Scaling_Custom = 100;
  host::scriptDialog(u"#115", [&](HWND d) {
    host::choose(GetDlgItem(d, kScalingWidthUnits), 1);  // Inches
    // 6 inches from an area 4 inches wide is a factor of 1.5, stored as 150 %.
    leave(d, kScalingWidthField, u"6.00", kScalingHeightField);
    host::click(GetDlgItem(d, IDOK));
  });
  EXPECT_EQ(RunCustomScalingDialog(ds(), nullptr), IDOK);
  EXPECT_EQ(ds().Scaling_Custom, 150);
  EXPECT_NEAR(ds().XScaling, 1.5, 1e-9);
}

TEST_F(UserSettingsTest, FieldFactorsByUnit) {
  ds().XResolution = 200;
  // A bare edit field without a parent is enough, since the two functions take the field itself.
  HWND field =
      CreateWindowExW(0, u"Edit", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  struct Case {
    int unit;
    const char16_t* text;
    double factor;
    const char16_t* back;
  };
  // The original side is 4 inches at 200 dpi. 400 pixels are 2 inches, a factor of 0.5; 101.6 mm
  // are 4 inches, a factor of 1; an empty field counts as 0.
  const Case cases[] = {{kPercent, u"50", 0.5, u"50"},
                        {kPixels, u"400", 0.5, u"400"},
                        {kMillimetres, u"101.6", 1.0, u"101.6"},
                        {kInches, u"8.00", 2.0, u"8.00"},
                        {kInches, u"", 0.0, u"0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(host::toUtf8(c.text));
    SetWindowTextW(field, c.text);
    const double f = FieldFactor(ds(), field, c.unit, 4.0);
    // The factor carries a surplus of 1e-7. The tolerance is a hundred times finer, so the surplus
    // itself is checked.
    EXPECT_NEAR(f, c.factor + 1e-7, 1e-9);
    // Writes the factor back in the same unit; the text must survive the round trip, apart from
    // the empty one, which becomes 0.00.
    WriteFieldForFactor(ds(), field, c.unit, 4.0, f);
    EXPECT_EQ(host::windowText(field), c.back);
  }
  DestroyWindow(field);
}

TEST_F(UserSettingsTest, ResetCustomValuesIsTheLoadersFirstStep) {
  // Values unlike the defaults, so that the reset is visible.
  ds().Scaling_Custom = 321;
  ds().Resolution_Custom[1] = 7;
  // The folder and the name lead to no settings, yet the custom values must be back at their
  // defaults afterwards.
  EXPECT_EQ(LoadCurrentUIFromReg(u"C:\\nowhere", u"none", ds(), true), 0);
  EXPECT_EQ(ds().Scaling_Custom, 100);
  EXPECT_EQ(ds().Resolution_Custom[0], 50);
  EXPECT_EQ(ds().Resolution_Custom[1], 125);
  EXPECT_EQ(ds().Resolution_Custom[2], 250);
  // The default custom size is as wide as A4: 210 mm, or about 8.27 inches.
  EXPECT_NEAR(ds().Frame_Custom_ScanSize.right - ds().Frame_Custom_ScanSize.left, 210 / 25.4, 1e-9);
}

}  // namespace
}  // namespace twaintest
