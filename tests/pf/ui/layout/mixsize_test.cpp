// tests/pf/ui/layout/mixsize_test.cpp - the mixed-size settings dialog and its previews
// The dialog as a user opens it (the partner size, the explanatory text, the open flag
// through OK, a refused OK and Cancel), the first form's code map and picture, the second
// form's pattern table and the PLW preview's state and layers, each against the values the
// settings must give.
#include "screen_bench.h"

#include "qvui/controls/ctrcreator.h"
#include "qvui/layout/mixsize.h"

#include "host/window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace mixsize_test {
namespace {

using namespace Qvpf;

using Answers = std::map<std::string, std::string>;

// Opens the mixed-size dialog in its two forms and asks three kinds of preview control which
// pictures they would show. A test writes settings into the answers of a bench data manager, which
// also decides by two macros whether a paper counts as small or big; the dialog and the controls
// read everything through it. Dialog tests pass a script to Run and look at what it collected
// after the dialog has closed, while most preview tests build a control without a dialog and
// compare bitmap ids, codes or layers. The first form's code table and last read settings are
// shared between controls, so its tests set every setting they depend on.
constexpr int kCheck = 5700;
constexpr int kPartner = 5701;
constexpr int kInfo = 5703;
constexpr char kFirst[] = "DLG_D010_MixedSizeSettings";
constexpr char kSecond[] = "DLG_D010_MixedSizeSettings_Second";
const std::u16string kTextA = u"Pages of both sizes are printed as they are laid out.";
const std::u16string kTextB = u"Pages of the other size are turned to suit their sheet.";

// The bench's facade with the size macros of a device that mixes the ten pair sizes (the
// sample's are the special-pages rules'); "Legal", a paper of no pair family, counts big.
class MixDataMgr : public pftest::ScreenDataMgr {
 public:
  // A null macro is treated as an empty name and goes on to the base, like any name not handled
  // here. The comparison of papers that follows depends on exact spelling: "A5" is in neither
  // list, and "LETTER" is not "Letter".
  bool EvaluateMacro(const char* macro, const char* argument,
                     std::vector<std::string>& results) override {
    const std::string name = macro != nullptr ? macro : "";
    if (name == "@CM_PaperSize_Small") {
      results = {"A4", "B5", "Letter", "16KAI", "16KAI_GCO"};
      return true;
    }
    if (name == "@CM_PaperSize_Big") {
      results = {"A3", "B4", "Tabloid", "8KAI", "8KAI_GCO", "Legal"};
      return true;
    }
    return ScreenDataMgr::EvaluateMacro(macro, argument, results);
  }
};

class MixSizeTest : public pftest::ScreenBenchTest {
 protected:
  // The base prepares the handlers; this facade is connected to the same ones, so it must run
  // after the base and stop if the base failed.
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_mix.SetDeviceModelMgr(&m_mgr);
    m_mix.SetLayoutHandler(&m_layout);
    m_mix.SetCstHandler(m_cst.get());
    m_mix.SetResourceHandler(m_resources.get());
    m_mix.description = m_desc.get();
    m_sheetInfo = MakeInfo(kSheetKindDocument);
    // The display name the partner field shows for A4, whose partner is A3.
    m_mix.optionNames[{"PaperSize", "A3"}] = u"A3 (297 x 420 mm)";
  }
  // A failed read gives a text that no setting has, so a comparison fails visibly and isn't
  // mistaken for an empty value.
  std::string Setting(const char* feature) {
    std::string value;
    return SUCCEEDED(m_mix.GetOptionString(feature, value)) ? value : "(failed)";
  }
  // Opens \p name over the answers, runs \p script in it and ends it with Cancel unless
  // \p ends. \returns the dialog's answer.
  INT_PTR Run(const char* name, const std::function<void(HWND)>& script, bool ends = false) {
    // The script is registered before Open, which returns only when the dialog has ended. With
    // ends set, the script must close the dialog itself; otherwise Cancel is pressed after it.
    CDlgMixedSizeSettings dialog(m_sheetInfo.get(), &m_mix, name, true);
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
      if (!ends) host::click(GetDlgItem(d, IDCANCEL));
    });
    return dialog.Open();
  }
  MixDataMgr m_mix;
  std::unique_ptr<CSystemUIInfo> m_sheetInfo;
};

// --- The texts -------------------------------------------------------------------------------

struct TextCase {
  // The rows of the table fill these fields by position, so their order matters. The dialog comes
  // last and has a default, which lets rows for the first form leave it out.
  const char* name;
  Answers answers;
  bool textB;
  const char* dialog = kFirst;
};

// Each row lists only what differs from the settings in the test body. The rotation decides
// between rows that are otherwise alike: A4 portrait with landscape pages gives text B for "Off"
// but text A for "Portrait". In the second form with fit to orientation on, "Off" gives A and the
// three other rotations give B.
const TextCase kTextCases[] = {
    {"MixedSizeOff",
     {{"EnableMixSizePrint", "False"},
      {"MixPageOrientation", "Landscape"},
      {"ImageRotation", "Off"}},
     false},
    {"SmallOffPortraitWithLandscapePages",
     {{"MixPageOrientation", "Landscape"}, {"ImageRotation", "Off"}},
     true},
    {"SmallPortraitRotationPortraitWithLandscapePages",
     {{"MixPageOrientation", "Landscape"}, {"ImageRotation", "Portrait"}},
     false},
    {"SmallOffAllPortrait", {{"ImageRotation", "Off"}}, false},
    {"SmallLandscapeRotationAllPortrait", {{"ImageRotation", "Landscape"}}, true},
    {"BigAllLandscapeWithPortraitPages",
     {{"PaperSize", "A3"}, {"Orientation", "Landscape"}, {"ImageRotation", "All"}},
     true},
    {"BigLandscapeRotationLandscapeWithPortraitPages",
     {{"PaperSize", "A3"}, {"Orientation", "Landscape"}, {"ImageRotation", "Landscape"}},
     false},
    // The small paper's rule does not apply to a big paper.
    {"BigOffPortraitWithLandscapePages",
     {{"PaperSize", "A3"}, {"MixPageOrientation", "Landscape"}, {"ImageRotation", "Off"}},
     false},
    {"PaperOfNoMacro",
     {{"PaperSize", "A5"}, {"MixPageOrientation", "Landscape"}, {"ImageRotation", "Off"}},
     false},
    // An unreadable switch counts as on.
    {"UnreadableSwitchIsOn",
     {{"EnableMixSizePrint", ""}, {"MixPageOrientation", "Landscape"}, {"ImageRotation", "Off"}},
     true},
    {"SecondFitOff",
     {{"pfsst_MixSizeSettingPattern", "Second"},
      {"FitToOrientation", "On"},
      {"ImageRotation", "Off"}},
     false,
     kSecond},
    {"SecondFitPortrait",
     {{"pfsst_MixSizeSettingPattern", "Second"},
      {"FitToOrientation", "On"},
      {"ImageRotation", "Portrait"}},
     true,
     kSecond},
    {"SecondFitLandscape",
     {{"pfsst_MixSizeSettingPattern", "Second"},
      {"FitToOrientation", "On"},
      {"ImageRotation", "Landscape"}},
     true,
     kSecond},
    {"SecondFitAll",
     {{"pfsst_MixSizeSettingPattern", "Second"},
      {"FitToOrientation", "On"},
      {"ImageRotation", "All"}},
     true,
     kSecond},
    // Without fit to orientation the second form chooses as the first.
    {"SecondNoFitSmallPortrait",
     {{"pfsst_MixSizeSettingPattern", "Second"},
      {"FitToOrientation", "Off"},
      {"MixPageOrientation", "Landscape"},
      {"ImageRotation", "Portrait"}},
     false,
     kSecond},
};

class MixSizeTextTest : public MixSizeTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(MixSizeTextTest, ChoosesTextAOrB) {
  const TextCase& c = GetParam();
  // A full set is written for each case before its changes are laid over it, so no case depends on
  // the one before. An empty value in a row makes that setting unreadable.
  m_mix.answers = {{"EnableMixSizePrint", "True"}, {"PaperSize", "A4"},
                   {"Orientation", "Portrait"},    {"MixPageOrientation", "Portrait"},
                   {"FitToOrientation", "Off"},    {"pfsst_MixSizeSettingPattern", "First"}};
  for (const auto& [feature, value] : c.answers) m_mix.answers[feature] = value;
  std::u16string shown;
  Run(c.dialog, [&](HWND d) { shown = host::itemText(d, kInfo); });
  EXPECT_EQ(shown, c.textB ? kTextB : kTextA);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, MixSizeTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MixSizeTest, PartnerSizeFollowsThePaper) {
  // "Legal" counts as big but belongs to no pair, so its field stays blank; "LETTER" is blank
  // because paper names are compared with their case.
  for (const auto& [paper, partner] : std::vector<std::pair<std::string, std::u16string>>{
           {"A4", u"A3 (297 x 420 mm)"}, {"Legal", u""}, {"LETTER", u""}}) {
    m_mix.answers["PaperSize"] = paper;
    // The starting text differs from a blank field, so a script that never ran can't pass for a
    // paper without a partner.
    std::u16string shown = u"(unread)";
    Run(kFirst, [&](HWND d) { shown = host::itemText(d, kPartner); });
    EXPECT_EQ(shown, partner) << paper;
  }
}

// The text follows a change of the switch at the next refresh.
TEST_F(MixSizeTest, TextFollowsTheSwitch) {
  // The switch is written as a setting and left out of the answers below; the click then turns it
  // to "True".
  m_mix.SetOptionString("EnableMixSizePrint", "False");
  m_mix.answers = {
      {"PaperSize", "A4"}, {"MixPageOrientation", "Landscape"}, {"ImageRotation", "Off"}};
  std::u16string before, after;
  Run(kFirst, [&](HWND d) {
    before = host::itemText(d, kInfo);
    host::click(GetDlgItem(d, kCheck));
    host::pump();
    // The text is renewed at a refresh that comes after the click has been handled, hence a second
    // round of messages.
    host::pump();
    after = host::itemText(d, kInfo);
  });
  EXPECT_EQ(before, kTextA);
  // The same settings as the first two rows of the text table: switch off gives A, switch on gives
  // B for A4 portrait with landscape pages.
  EXPECT_EQ(after, kTextB);
  EXPECT_EQ(Setting("EnableMixSizePrint"), "True");
}

// --- The open flag -------------------------------------------------------------------------

TEST_F(MixSizeTest, OpenFlagThroughOk) {
  std::string whileOpen;
  const INT_PTR result = Run(
      kFirst,
      [&](HWND d) {
        // Read while the dialog is up; by the time Run returns the flag has been cleared again.
        whileOpen = Setting("IsOpenMixSizeDialog");
        host::click(GetDlgItem(d, IDOK));
      },
      true);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(whileOpen, "True");
  EXPECT_EQ(Setting("IsOpenMixSizeDialog"), "False");
}

TEST_F(MixSizeTest, RefusedOkKeepsTheDialogThenCancelCloses) {
  std::vector<std::string> log;
  std::string afterRefusal;
  bool stayed = false;
  // Built by hand and not through Run, because the script has to add a control to this very
  // object. The script captures it and the log by reference, so both must outlive Open.
  CDlgMixedSizeSettings dialog(m_sheetInfo.get(), &m_mix, kSecond, true);
  host::scriptDialog([&](HWND d) {
    host::pump();
    auto* invalid = new pftest::RecordingControl(m_sheetInfo.get(), &m_mix, d,
                                                 "TXT_D010_MixSizeInfo", "x", &log);
    // One control that reports itself invalid is enough for the dialog to refuse OK.
    invalid->valid = false;
    dialog.AddControl(invalid);
    host::click(GetDlgItem(d, IDOK));
    host::pump();
    stayed = IsWindow(d) && IsWindowVisible(d);
    // A refused OK must leave the flag set, since the dialog is still open; only the Cancel that
    // follows clears it.
    afterRefusal = Setting("IsOpenMixSizeDialog");
    host::click(GetDlgItem(d, IDCANCEL));
  });
  EXPECT_EQ(dialog.Open(), IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(afterRefusal, "True");
  EXPECT_EQ(Setting("IsOpenMixSizeDialog"), "False");
}

// --- The first form ------------------------------------------------------------------------

class MixBitmapTest : public MixSizeTest {
 protected:
  // The eight settings of the code: everything off, A4, portrait.
  void Plain() {
    // All eight are given each time, because a setting that can't be read keeps its last value,
    // and that value may come from another control.
    m_mix.answers = {{"PunchHoleInMenu", "None"},
                     {"ZFoldHalfSheet", "Off"},
                     {"ZFoldHalfSheetOrientation", "LeftBind"},
                     {"MixPageOrientation", "Portrait"},
                     {"Orientation", "Portrait"},
                     {"ImageRotation", "Off"},
                     {"StapleInMenu", "Off"},
                     {"PaperSize", "A4"}};
  }
  // Without a dialog there is no check box to read, so GetBitmapId treats mixed size as off;
  // GetCodedBitmapId doesn't look at the box and works either way.
  std::unique_ptr<CBitmapCtrl_MixBitmap> Make(HWND dialog = nullptr) {
    auto control = std::make_unique<CBitmapCtrl_MixBitmap>(m_sheetInfo.get(), &m_mix, dialog,
                                                           "BMP_D010_MixBitmap");
    control->LoadCodeTable();
    return control;
  }
};

// The ids run in 48 blocks of 16 from 55800, plus two single ones for mixed size off: 48 x 16 + 2
// = 770. The blocks are nested with rotation changing fastest, then paper, punch and staples, so
// the 18th block begins at 55800 + 17 x 16 = 56072. Within a block the ids 0 to 7 are without
// Z-fold and 8 to 15 with it.
TEST_F(MixBitmapTest, CodeMapByTheEnumeration) {
  auto control = Make();
  const auto& codes = control->GetCodeTable();
  EXPECT_EQ(codes.size(), 770u);
  const std::vector<std::pair<uint32_t, uint32_t>> expected = {
      // First block: small paper, everything off; its Z-fold codes in the special order.
      {1024, 55800},
      {1032, 55801},
      {1072, 55806},
      {1080, 55807},
      {1028, 55808},
      {1044, 55809},
      {1084, 55811},
      {1036, 55812},
      {1076, 55815},
      // The special block of big paper, rotation off (the fifth block).
      {2048, 55864},
      {2060, 55872},
      {2052, 55876},
      {2108, 55879},
      // Staple 1, punch 0, small paper, rotation 2 (the 18th block): the usual Z order.
      {1408, 56072},
      {1424, 56074},
      {1412, 56080},
      {1420, 56081},
      // The last block: two staples, punch, big paper, rotation "All".
      {2753, 56552},
      {2757, 56560},
      {2813, 56567},
      {4096, 56568},
      {4097, 56569}};
  for (const auto& [code, id] : expected) {
    // The count is asserted first because at would throw for a missing code.
    ASSERT_EQ(codes.count(code), 1u) << code;
    EXPECT_EQ(codes.at(code), id) << code;
  }
  // The ids 55800-56567 are each given once.
  std::map<uint32_t, int> ids;
  for (const auto& [code, id] : codes) ++ids[id];
  // As many different ids as codes means that no id is used twice.
  EXPECT_EQ(ids.size(), 770u);
  control->LoadCodeTable();
  // The reference taken above still refers to the table, so it would show entries added by a
  // second load.
  EXPECT_EQ(codes.size(), 770u) << "filled once";
}

TEST_F(MixBitmapTest, CodedPictureBySettings) {
  auto control = Make();
  // The id follows from the sum of the settings' weights. Everything off on A4 is 1024; Z-fold
  // adds 4, giving 1028 and 55808, and right binding 8 more, giving 1036 and 55812. For
  // "EverythingOn" the last block's 2753 plus 48 for the two landscape settings is 2801, the
  // seventh id of that block: 56552 + 6 = 56558. A paper or rotation without a weight falls back
  // to 56568, even in landscape.
  const struct {
    const char* name;
    Answers changes;
    uint32_t id;
  } cases[] = {
      {"EverythingOff", {}, 55800},
      {"ZFold", {{"ZFoldHalfSheet", "On"}}, 55808},
      {"ZFoldRightBind",
       {{"ZFoldHalfSheet", "On"}, {"ZFoldHalfSheetOrientation", "RightBind"}},
       55812},
      // Big paper, landscape, other pages landscape, rotation all, two staples, holes: 2801.
      {"EverythingOn",
       {{"PaperSize", "A3"},
        {"Orientation", "Landscape"},
        {"MixPageOrientation", "Landscape"},
        {"ImageRotation", "All"},
        {"StapleInMenu", "Staple4"},
        {"PunchHoleInMenu", "3Hole"}},
       56558},
      {"LegalHasNoWeight", {{"PaperSize", "Legal"}}, 56568},
      {"LegalHasNoWeightInLandscape",
       {{"PaperSize", "Legal"}, {"Orientation", "Landscape"}},
       56568},
      {"UnweightedRotationInLandscape",
       {{"Orientation", "Landscape"}, {"ImageRotation", "Sideways"}},
       56568},
  };
  for (const auto& c : cases) {
    Plain();
    for (const auto& [feature, value] : c.changes) m_mix.answers[feature] = value;
    EXPECT_EQ(control->GetCodedBitmapId(), c.id) << c.name;
  }
}

TEST_F(MixBitmapTest, UnreadableSettingKeepsTheLastValue) {
  auto control = Make();
  Plain();
  m_mix.answers["StapleInMenu"] = "Staple1";
  // One staple skips 16 blocks of 16 ids, so the picture is 55800 + 256 = 56056.
  EXPECT_EQ(control->GetCodedBitmapId(), 55800u + 16 * 16);
  m_mix.answers["StapleInMenu"] = "";  // fails
  EXPECT_EQ(control->GetCodedBitmapId(), 55800u + 16 * 16);
  // Another control of the process reads the same list.
  auto second = Make();
  // This control has never read a staple setting successfully itself; the value comes from the
  // list both controls share.
  EXPECT_EQ(second->GetCodedBitmapId(), 55800u + 16 * 16);
  m_mix.answers["StapleInMenu"] = "Off";
  EXPECT_EQ(second->GetCodedBitmapId(), 55800u);
}

TEST_F(MixBitmapTest, PictureFollowsTheLiveCheckBox) {
  Plain();
  // The dialog opens with its box unchecked, so the first two ids are the plain pictures: 56568
  // for portrait and 56569 for landscape.
  m_mix.SetOptionString("EnableMixSizePrint", "False");
  std::vector<uint32_t> ids;
  Run(kFirst, [&](HWND d) {
    auto control = Make(d);
    ids.push_back(control->GetBitmapId());
    m_mix.answers["Orientation"] = "Landscape";
    ids.push_back(control->GetBitmapId());
    m_mix.answers["Orientation"] = "Portrait";
    // The box's state counts, not the setting.
    SendMessageW(GetDlgItem(d, kCheck), BM_SETCHECK, BST_CHECKED, 0);
    // BM_SETCHECK only changes the box's state and sends no click, so the setting still says
    // "False" while the coded picture appears.
    ids.push_back(control->GetBitmapId());
    EXPECT_TRUE(control->NeedsRedraw(0, false));
  });
  EXPECT_EQ(ids, (std::vector<uint32_t>{56568, 56569, 55800}));
  // Without the dialog item the box counts as unchecked.
  EXPECT_EQ(Make()->GetBitmapId(), 56568u);
}

// --- The second form -----------------------------------------------------------------------

TEST_F(MixSizeTest, SecondFormPatternTable) {
  // The code is built from hex digits, read here from the right: paper, orientation, other pages'
  // orientation, rotation, fit to orientation and, with fit on, binding pattern. Rotation counts
  // 1, 2, 4 or 8 for "Off", "Portrait", "Landscape" and "All". So A3, landscape twice, "All", fit
  // on and Pattern1 give 0x118222, and the A4 base with fit off has five digits, 0x21211.
  CBitmapCtrl_MixBitmap_Second control(m_sheetInfo.get(), &m_mix, nullptr, "BMP_D010_MixBitmap");
  const Answers base = {{"EnableMixSizePrint", "True"}, {"PaperSize", "A4"},
                        {"Orientation", "Portrait"},    {"MixPageOrientation", "Landscape"},
                        {"ImageRotation", "Off"},       {"FitToOrientation", "Off"},
                        {"BindPosition", "Pattern1"}};
  const struct {
    const char* name;
    Answers changes;
    uint32_t code;
    uint32_t id;
  } cases[] = {
      {"SmallPortraitLandscapePagesOff", {}, 0x21211, 27201},
      {"SmallLandscapeRotation", {{"ImageRotation", "Landscape"}}, 0x24211, 27200},
      {"BigLandscapeAllPattern1",
       {{"PaperSize", "A3"},
        {"Orientation", "Landscape"},
        {"ImageRotation", "All"},
        {"FitToOrientation", "On"}},
       0x118222,
       27223},
      {"BigLandscapePortraitPattern2",
       {{"PaperSize", "B4"},
        {"Orientation", "Landscape"},
        {"MixPageOrientation", "Portrait"},
        {"ImageRotation", "Portrait"},
        {"FitToOrientation", "On"},
        {"BindPosition", "Pattern2"}},
       0x212122,
       27249},
      {"MissingBindPosition", {{"BindPosition", ""}}, 0, 27264},
      {"MissingBindPositionLandscape",
       {{"BindPosition", ""}, {"Orientation", "Landscape"}},
       0,
       27265},
      {"PaperOfNoMacro", {{"PaperSize", "A5"}}, 0, 27264},
      {"MixedSizeOff", {{"EnableMixSizePrint", "False"}}, 0x21211, 27264},
  };
  for (const auto& c : cases) {
    // Starts again from the base, so a change made for one row doesn't reach the next.
    m_mix.answers = base;
    for (const auto& [feature, value] : c.changes) m_mix.answers[feature] = value;
    // Code 0 means that some setting gave no digit: an unreadable binding pattern does this even
    // with fit off, and so does a paper of neither macro. The control then shows 27264 or, in
    // landscape, 27265. With mixed size off the code is still computed, but the control shows the
    // plain picture regardless.
    EXPECT_EQ(CBitmapCtrl_MixBitmap_Second::PatternCode(&m_mix), c.code) << c.name;
    EXPECT_EQ(control.GetBitmapId(), c.id) << c.name;
  }
}

// --- The PLW form --------------------------------------------------------------------------

using Layers = std::vector<std::tuple<uint32_t, int32_t, int32_t>>;

class MixPlwTest : public MixSizeTest {
 protected:
  // The settings are plain A4 portrait with nothing finished, so a test changes only what it is
  // about.
  void SetUp() override {
    MixSizeTest::SetUp();
    if (HasFatalFailure()) return;
    m_mix.answers = {{"EnableMixSizePrint", "True"},
                     {"PaperSize", "A4"},
                     {"Orientation", "Portrait"},
                     {"MixPageOrientation", "Portrait"},
                     {"ImageRotation", "Off"},
                     {"StapleInMenu", "Off"},
                     {"PunchHoleInMenu", "None"},
                     {"ZFoldHalfSheet", "Off"},
                     {"ZFoldHalfSheetOrientation", "LeftBind"}};
    m_picture = std::make_unique<CBitmapCtrl_MixBitmap_PLW>(m_sheetInfo.get(), &m_mix, nullptr,
                                                            "BMP_D010_MixBitmap");
  }
  // Composes anew and returns id and position of the layers in their order. The composing result
  // is handed out separately because layers can be present even when it is false.
  Layers Compose(bool* valid = nullptr) {
    const bool ok = m_picture->ComposeLayers();
    if (valid != nullptr) *valid = ok;
    Layers out;
    for (const BitmapLayer& l : m_picture->GetComposed()) {
      EXPECT_EQ(l.flag, 3);
      out.emplace_back(l.id, l.x, l.y);
    }
    return out;
  }
  // Computed straight from the settings by a static function, so the picture's own stored state is
  // left as it was.
  MixBitmapPlwState State() {
    MixBitmapPlwState s;
    EXPECT_TRUE(CBitmapCtrl_MixBitmap_PLW::ComputeState(&m_mix, s));
    return s;
  }
  std::unique_ptr<CBitmapCtrl_MixBitmap_PLW> m_picture;
};

TEST_F(MixPlwTest, MixedSizeOffIsOnePlainLayer) {
  m_mix.answers["EnableMixSizePrint"] = "False";
  EXPECT_EQ(Compose(), (Layers{{56568, 0, 0}}));
  m_mix.answers["Orientation"] = "Landscape";
  EXPECT_EQ(Compose(), (Layers{{56569, 0, 0}}));
  // A paper of neither macro leaves mixed size off as well.
  m_mix.answers = {
      {"EnableMixSizePrint", "True"}, {"PaperSize", "A5"}, {"Orientation", "Portrait"}};
  // The answers were replaced as a whole, so most settings are missing here; the plain picture
  // needs none of them.
  EXPECT_EQ(Compose(), (Layers{{56568, 0, 0}}));
}

TEST_F(MixPlwTest, BigPaperIndexes) {
  m_mix.answers["PaperSize"] = "A3";
  // size index 16 + 8m + 4g + r: m the other pages landscape, g the document landscape.
  const struct {
    const char* orientation;
    const char* other;
    const char* rotation;
    uint16_t sheet, size, staple, punch;
  } cases[] = {
      {"Portrait", "Portrait", "Off", 3, 16, 9, 12},
      {"Portrait", "Landscape", "Landscape", 3, 16 + 8 + 1, 9, 12},
      {"Landscape", "Portrait", "Portrait", 2, 16 + 4 + 2, 6, 8},
      {"Landscape", "Landscape", "All", 2, 16 + 8 + 4 + 3, 6, 8},
      {"Portrait", "Portrait", "Sideways", 3, 16, 9, 12},
  };
  for (const auto& c : cases) {
    m_mix.answers["Orientation"] = c.orientation;
    m_mix.answers["MixPageOrientation"] = c.other;
    m_mix.answers["ImageRotation"] = c.rotation;
    const MixBitmapPlwState s = State();
    EXPECT_EQ(s.sheetIndex, c.sheet) << c.orientation << c.other << c.rotation;
    EXPECT_EQ(s.sizeIndex, c.size) << c.orientation << c.other << c.rotation;
    EXPECT_EQ(s.stapleIndex, c.staple);
    EXPECT_EQ(s.punchIndex, c.punch);
    // 0x7FFF stands for no index: without a Z-fold there is no overlay to choose.
    EXPECT_EQ(s.zFoldIndex, 0x7FFF);
    EXPECT_EQ(s.mixedSize, 1);
  }
}

TEST_F(MixPlwTest, BigPaperLayersFromTheTables) {
  m_mix.answers["PaperSize"] = "A3";
  m_mix.answers["StapleInMenu"] = "Staple1";
  m_mix.answers["PunchHoleInMenu"] = "2Hole";
  // Starts as true so that the false expected below must come from the composing.
  bool valid = true;
  // Sheet 1 [3], small sheet (none for a big plain paper), sheet 2 [3], big sheet and pages
  // [16], no Z-fold overlay, staple [10], holes [13].
  EXPECT_EQ(Compose(&valid), (Layers{{24037, 40, 19},
                                     {0, 0, 0},
                                     {24121, 35, 14},
                                     {24124, 68, 26},
                                     {24042, 35, 53},
                                     {23806, 38, 17},
                                     {23828, 62, 21}}));
  EXPECT_FALSE(valid) << "no Z-fold overlay index";
}

// The finishing indexes again start from the sheet: for sheet 1 two staples give 3 + 2 = 5 and
// four holes 4 + 3 = 7. The big sheet's place is kept by an empty layer, so the positions after it
// don't shift.
TEST_F(MixPlwTest, SmallPaperWithStaplesAndHoles) {
  m_mix.answers["StapleInMenu"] = "Staple2";
  m_mix.answers["PunchHoleInMenu"] = "4Hole";
  m_mix.answers["Orientation"] = "Landscape";
  // A4 landscape: s = m = 1, g = 0; sheet 1, size 8, staple 5, holes 3 + 4.
  EXPECT_EQ(Compose(), (Layers{{24035, 40, 19},
                               {24042, 75, 57},
                               {24037, 35, 14},
                               {0, 0, 0},
                               {24140, 52, 31},
                               {23807, 51, 16},
                               {23830, 45, 17}}));
}

// Without a staple the Z-fold sheets don't come from the tables but are picked by a key. Rotation
// changes only the second and the fifth layer: "Off" and "Landscape" share one pair, "Portrait"
// and "All" the other.
TEST_F(MixPlwTest, ZFoldKeysOfLeftBinding) {
  m_mix.answers["ZFoldHalfSheet"] = "On";
  const struct {
    const char* rotation;
    Layers layers;
  } cases[] = {
      {"Off", {{26178, 63, 31}, {26162, 18, 87}, {24036, 80, 27}, {0, 0, 0}, {24140, 89, 53}}},
      {"Portrait", {{26178, 63, 31}, {26130, 18, 87}, {24036, 80, 27}, {0, 0, 0}, {24141, 89, 53}}},
      {"All", {{26178, 63, 31}, {26130, 18, 87}, {24036, 80, 27}, {0, 0, 0}, {24141, 89, 53}}},
      {"Landscape",
       {{26178, 63, 31}, {26162, 18, 87}, {24036, 80, 27}, {0, 0, 0}, {24140, 89, 53}}},
  };
  for (const auto& c : cases) {
    m_mix.answers["ImageRotation"] = c.rotation;
    Layers expected = c.layers;
    expected.insert(expected.end(), {{0, 0, 0}, {0, 0, 0}});  // no staple, no holes
    EXPECT_EQ(Compose(), expected) << c.rotation;
    EXPECT_EQ(State().zFoldBinding, 1);
  }
}

// A staple is enough to leave the keyed pictures: the first three layers differ from those of the
// same settings without one.
TEST_F(MixPlwTest, ZFoldWithStapleGoesToTheTables) {
  m_mix.answers["ZFoldHalfSheet"] = "On";
  m_mix.answers["StapleInMenu"] = "Staple1";
  // z = 1: sheet 4, size 128; the Z-fold group of A4 in the small-sheet table.
  EXPECT_EQ(Compose(), (Layers{{24038, 32, 31},
                               {24056, 80, 44},
                               {24036, 27, 26},
                               {0, 0, 0},
                               {24140, 35, 53},
                               {23806, 29, 28},
                               {0, 0, 0}}));
}

TEST_F(MixPlwTest, BigPaperZFoldOverlay) {
  m_mix.answers["PaperSize"] = "A3";
  m_mix.answers["Orientation"] = "Landscape";
  m_mix.answers["ZFoldHalfSheet"] = "On";
  m_mix.answers["ZFoldHalfSheetOrientation"] = "RightBind";
  m_mix.answers["StapleInMenu"] = "Staple1";  // the sheets from their tables
  const MixBitmapPlwState s = State();
  // With a Z-fold on big paper the overlay has a real index, here 0, so it takes its place between
  // the pages and the staple. That makes eight layers where big paper without a Z-fold has seven,
  // and the composing succeeds.
  EXPECT_EQ(s.zFoldIndex, 0);
  EXPECT_EQ(s.zFoldBinding, 2);
  bool valid = false;
  const Layers layers = Compose(&valid);
  // Asserted because the overlay is read by position below.
  ASSERT_EQ(layers.size(), 8u);
  EXPECT_TRUE(valid);
  // The key "rl" of the binding and orientation wins over the overlay table.
  EXPECT_EQ(layers[5], std::make_tuple(26180u, 104, 41));
}

TEST_F(MixPlwTest, LegalInAMacroIsDrawnAsABigPaper) {
  m_mix.answers["StapleInMenu"] = "Staple1";
  m_mix.answers["PunchHoleInMenu"] = "2Hole";
  m_mix.answers["PaperSize"] = "A3";
  Layers big = Compose();
  m_mix.answers["PaperSize"] = "Legal";
  bool valid = true;
  const Layers legal = Compose(&valid);
  // Legal counts as big through the macro but has no entry among the sizes, so the layers that
  // depend on the size index are dropped and the result is false.
  EXPECT_EQ(State().sizeIndex, 0x7FFF);
  EXPECT_FALSE(valid);
  // The layers 2, 4 and 5 of A3 are left out.
  big.erase(big.begin() + 3, big.begin() + 5);
  // The later layers were erased first, so position 1 still is the small sheet's layer. Both
  // sheets, the staple and the holes remain.
  big.erase(big.begin() + 1);
  EXPECT_EQ(legal, big);
}

TEST_F(MixPlwTest, RedrawsOnlyWhenTheStateChanges) {
  // There is no state before the first Update. That first call stores one without counting a
  // redraw, and the second finds nothing changed; both return true, so the return value doesn't
  // tell whether a redraw took place.
  EXPECT_EQ(m_picture->GetState(), nullptr);
  EXPECT_TRUE(m_picture->Update());
  ASSERT_NE(m_picture->GetState(), nullptr);
  EXPECT_TRUE(m_picture->Update());
  EXPECT_EQ(m_picture->RedrawCount(), 0);
  m_mix.answers["ImageRotation"] = "All";
  m_picture->Update();
  EXPECT_EQ(m_picture->RedrawCount(), 1);
  // Small paper in portrait adds nothing, so the index is the rotation's 3 for "All" alone.
  EXPECT_EQ(m_picture->GetState()->sizeIndex, 3);
  m_picture->Update();
  EXPECT_EQ(m_picture->RedrawCount(), 1);
  // An unlisted rotation counts as "Off": a change again.
  m_mix.answers["ImageRotation"] = "Sideways";
  m_picture->Update();
  // The rotation falls from 3 back to 0, which is a new state although the setting is one the
  // control doesn't know.
  EXPECT_EQ(m_picture->RedrawCount(), 2);
  // A setting no field depends on changes nothing.
  m_mix.answers["ZFoldHalfSheetOrientation"] = "RightBind";
  m_picture->Update();
  // The binding side matters only with a Z-fold, and that is off here, so the computed state stays
  // equal.
  EXPECT_EQ(m_picture->RedrawCount(), 2);
}

}  // namespace
}  // namespace mixsize_test
