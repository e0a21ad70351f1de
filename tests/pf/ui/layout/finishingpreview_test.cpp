// tests/pf/ui/layout/finishingpreview_test.cpp - the finishing preview picture
// The layers a settings record gives (one table of cases against the exact ordered layer
// lists), the record the sample's settings fill, the picture composed on the preview bench
// (dialog 1890: the picture and the output-bin description) with the sample's drawings of
// every layer, its tips, the output-bin proposal, and the bench's golden pictures. After a
// reviewed change of the looks the goldens are written again with
//   QV_WRITE_GOLDENS=tests/fixtures/pictures build/dev/tests/pf/ui/ui_tests
//   --gtest_filter='*FinishingPreviewGolden*'
#include "bench_picture.h"
#include "control_bench.h"
#include "screen_bench.h"

#include "qvpf/cst.h"
#include "qvui/controls/ctrcreator.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvui/layout/finishingpreview.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace finishingpreview_test {
namespace {

using namespace Qvpf;

using Layers = std::vector<std::tuple<uint32_t, int32_t, int32_t>>;
using Setup = std::function<void(FinishingPreviewSettings&)>;

// One-up, portrait, one-sided, mono, nothing finished.
FinishingPreviewSettings Plain() {
  // Value initialisation zeroes each field not set below, so covers, staples, punching, folding
  // and page layout start as "none" and a case's setup names just what it changes.
  FinishingPreviewSettings s{};
  s.orientation = 1;
  s.sheetOrientation = 1;
  s.duplex = 1;
  s.mono = 1;
  s.nup = 1;
  s.imageOrder = 3;
  // The poster mode packs two counts into two bytes: 0x0404 is 4 by 4, as "1x3" is read as 0x0103
  // further down. It has no effect here, because pageLayout stays 0.
  s.posterMode = 0x0404;
  return s;
}

// The two icons every plain case ends with: upright rotation off, collation off.
const Layers kIcons = {{24157, 2, 0}, {24165, 2, 32}};

// The head comes by value, so the shared tail is never altered. Nested calls build longer tails:
// With(kIcons, {{24245, 36, 0}}) puts a third icon after the two usual ones.
Layers With(Layers head, const Layers& tail = kIcons) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

struct LayerCase {
  const char* name;
  const char* pdlKind;
  Setup setup;
  // Layers are listed as bitmap id, x and y in drawing order. The order matters, because a later
  // layer is painted over an earlier one.
  Layers expected;
  bool result;
};

// A case starts from Plain(), applies its setup and compares the complete list, so an extra,
// missing or misplaced layer fails it. Cases that change the rotation or collation icon write
// their tail out instead of using With().
const LayerCase kLayerCases[] = {
    {"OneUpPortraitSimplex", "PCL", [](auto&) {}, With({{23301, 95, 15}, {23303, 104, 24}}), true},
    {"FourUpLongEdgeStapledPunched",
     "PCL",
     [](auto& s) {
       s.nup = 4;
       s.mono = 0;
       s.duplex = 2;
       s.stapleCode = 1;
       s.punchCode = 1;
       // Collation on swaps the second icon from 24165 to 24166 at the same place, which is why
       // this case cannot end with kIcons.
       s.collate = 1;
     },
     {{23301, 95, 15},
      {23323, 104, 24},
      {23439, 104, 24},
      {23527, 140, 7},
      {23693, 145, 16},
      {23796, 156, 7},
      {23804, 97, 35},
      {23822, 98, 50},
      {24157, 2, 0},
      {24166, 2, 32}},
     true},
    // Staples on the back edge turn the duplex binding side: d = 1.
    {"LongEdgeBackBinding", "PCL",
     [](auto& s) {
       s.duplex = 2;
       s.stapleCode = 4;
     },
     With({{23301, 95, 15}, {23303, 104, 24}, {23505, 107, 7}, {23797, 95, 7}, {23809, 161, 17}}),
     true},
    {"ThirtyTwoUp", "PCL",
     [](auto& s) {
       s.nup = 32;
       // A turned sheet uses picture 23302 at 87,27 instead of 23301 at 95,15, and its pages move
       // along with it, from 104,24 to 96,36.
       s.sheetOrientation = 2;
     },
     With({{23302, 87, 27}, {23419, 96, 36}, {23471, 96, 36}}), true},
    {"TwoUpRegularVertHasNoPages", "PCL",
     [](auto& s) {
       s.nup = 2;
       // With order 0 a single layer remains at 96,36, where the 32-up case above has two.
       s.imageOrder = 0;
       s.sheetOrientation = 2;
       s.mono = 0;
     },
     With({{23302, 87, 27}, {23431, 96, 36}}), true},
    {"NineUpLongEdgeColour", "PCL",
     [](auto& s) {
       s.nup = 9;
       s.mono = 0;
       // Layer 23796 at 156,7 also appears in the stapled four-up case. No staple is set here, so
       // it belongs to the long-edge duplex and not to the staples.
       s.duplex = 2;
     },
     With({{23301, 95, 15},
           {26181, 104, 24},
           {26213, 104, 24},
           {26221, 140, 7},
           {26253, 145, 16},
           {23796, 156, 7}}),
     true},
    // The colour duplex entry 9 is 0: no layer.
    {"ShortEdgeRotatedColourDuplexZero",
     "PCL",
     [](auto& s) {
       s.mono = 0;
       s.duplex = 3;
       // The rotation digit is added to the icon's id: 24157 + 3 = 24160.
       s.imageRotation = 3;
     },
     {{23301, 95, 15},
      {23304, 104, 24},
      {23428, 104, 101},
      {23592, 87, 88},
      {23800, 87, 104},
      {24160, 2, 0},
      {24165, 2, 32}},
     true},
    {"PerfectBindingAlone", "PCL",
     [](auto& s) {
       // Perfect binding replaces the whole sheet drawing. The staple and duplex values are set on
       // purpose, to show that they add no layers beside picture 28417.
       s.perfectBinding = 1;
       s.bindingPosition = 1;
       s.stapleCode = 1;
       s.duplex = 2;
     },
     With({{28417, 96, 36}}), true},
    {"PosterStripOneByFour", "PCL",
     [](auto& s) {
       s.pageLayout = 1;
       // One by four keeps the ordinary sheet and page and lays the strip over them, while the two
       // by two poster in the next case replaces both with its own pictures.
       s.posterMode = 0x0104;
       s.posterCropMarks = 1;
     },
     With({{23301, 95, 15}, {23303, 104, 24}, {24023, 93, 14}}), true},
    {"PosterTwoByTwoCropMarks", "PCL",
     [](auto& s) {
       s.pageLayout = 1;
       s.posterMode = 0x0202;
       s.posterCropMarks = 1;
       s.mono = 0;
     },
     With({{24008, 93, 14}, {24027, 94, 15}}), true},
    // Booklet pages entry 0 is 0: only the sheet.
    {"BookletPclSubsetsHasNoSubsetLayers", "PCL",
     [](auto& s) {
       s.pageLayout = 2;
       s.divide = 1;
     },
     With({{23842, 100, 13}}), true},
    {"BookletPlwFourUpSubsets", "PLW",
     [](auto& s) {
       s.pageLayout = 2;
       s.divide = 1;
       // Unlike the PCL booklet above, this one draws two groups: three layers around 135,42 and
       // then four around 100,13. Some ids occur in both groups, so only the positions tell them
       // apart.
       s.nup = 4;
       s.foldAndStaple = 1;
     },
     With({{23846, 135, 42},
           {23862, 135, 42},
           {23838, 133, 65},
           {23846, 100, 13},
           {23862, 100, 13},
           {23894, 100, 13},
           {23838, 98, 36}}),
     true},
    {"StapleCode9ShowsMixedSize", "PCL", [](auto& s) { s.stapleCode = 9; },
     With({{23301, 95, 15}, {23303, 104, 24}, {23806, 97, 17}}, With(kIcons, {{24245, 36, 0}})),
     true},
    {"StapleCode10ShowsMixedSize", "PCL", [](auto& s) { s.stapleCode = 10; },
     With({{23301, 95, 15}, {23303, 104, 24}, {23804, 97, 35}}, With(kIcons, {{24245, 36, 0}})),
     true},
    // Staple entry 19 (code 12 on a turned sheet) is 0.
    {"StapleEntryZero", "PCL",
     [](auto& s) {
       s.stapleCode = 12;
       s.sheetOrientation = 2;
     },
     With({{23302, 87, 27}, {23303, 104, 24}}), true},
    // The same staple picture at its place on a turned sheet.
    {"StapleSameIdTurnedSheet", "PCL",
     [](auto& s) {
       s.stapleCode = 2;
       s.sheetOrientation = 2;
     },
     With({{23302, 87, 27}, {23303, 104, 24}, {23806, 89, 29}}), true},
    {"FrontCoverAndSeparators", "PCL",
     [](auto& s) {
       s.frontCover = 1;
       s.printOnFrontCover = 1;
       // The cover and the separators share one combined icon, 24199 at 2,64, instead of getting
       // one each.
       s.separators = 1;
     },
     With({{23301, 95, 15}, {23303, 104, 24}}, With(kIcons, {{24199, 2, 64}})), true},
    {"TolvarBlankFrontCoverWatermarkFold", "PCL",
     [](auto& s) {
       s.frontCover = 1;
       // This repeats the value Plain() already gives, to make the blank cover explicit. With
       // printOnFrontCover left at 0 and no separators the icon is 24177. The watermark and the
       // header/footer likewise share one icon, 24172.
       s.frontCoverSides = 0;
       s.watermark = 1;
       s.headerFooter = 1;
       s.foldCode = 2;
       s.outsideFold = 1;
     },
     With({{23301, 95, 15}, {23303, 104, 24}},
          With(kIcons, {{24177, 2, 64}, {24172, 2, 96}, {24250, 36, 32}})),
     true},
    // A digit out of range fails its steps only: no pages, no rotation icon.
    {"RotationOutOfRange",
     "PCL",
     [](auto& s) { s.imageRotation = 7; },
     {{23301, 95, 15}, {24165, 2, 32}},
     true},
    // A failed layout part: no icons.
    {"PunchCodeOutOfRange",
     "PCL",
     [](auto& s) { s.punchCode = 7; },
     {{23301, 95, 15}, {23303, 104, 24}},
     false},
    {"UnknownPageLayout", "PCL", [](auto& s) { s.pageLayout = 3; }, {}, false},
};

class FinishingLayersTest : public ::testing::TestWithParam<LayerCase> {};

TEST_P(FinishingLayersTest, OrderedLayers) {
  FinishingPreviewSettings s = Plain();
  GetParam().setup(s);
  std::vector<BitmapLayer> layers;
  // The return value is checked apart from the list, because a failed collection still leaves the
  // layers gathered before the failure: "PunchCodeOutOfRange" returns false with the sheet and
  // page in place.
  EXPECT_EQ(CollectFinishingLayers(s, GetParam().pdlKind, layers), GetParam().result);
  Layers got;
  // Only the id and position are copied; the fourth member of a layer is not compared here.
  for (const BitmapLayer& l : layers) got.emplace_back(l.id, l.x, l.y);
  EXPECT_EQ(got, GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Table, FinishingLayersTest, ::testing::ValuesIn(kLayerCases),
                         [](const auto& i) { return std::string(i.param.name); });

// --- The record the settings fill ---------------------------------------------------------

class FinishingSettingsTest : public pftest::ScreenBenchTest {};

TEST_F(FinishingSettingsTest, SampleDefaults) {
  // The record starts zeroed, so the zero checks below cannot be met by leftover values but would
  // also hold for a field that is not filled. The non-zero checks prove that the filling took
  // place.
  FinishingPreviewSettings s{};
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "HBPL", s));
  EXPECT_EQ(s.orientation, 1);
  EXPECT_EQ(s.sheetOrientation, 1);
  EXPECT_EQ(s.nup, 1);
  EXPECT_EQ(s.duplex, 1);
  EXPECT_EQ(s.collate, 1);
  EXPECT_EQ(s.mono, 0);
  EXPECT_EQ(s.transparencies, 0u);
  EXPECT_EQ(s.separators, 0);
  EXPECT_EQ(s.imageRotation, 0) << "the sample's \"Off\"";
  EXPECT_EQ(s.bannerSheet, 2);
  EXPECT_EQ(s.posterMode, 0x0202);
  EXPECT_EQ(s.watermark, 0);
}

TEST_F(FinishingSettingsTest, FieldsByValue) {
  // Assigning the map drops earlier answers as a whole. The two empty answers at its end stand for
  // settings that cannot be read.
  m_sd.answers = {{"MultipleUp", "6Up"},
                  {"ImageOrder", "Regular_Vert"},
                  {"ColorMode", "Color"},
                  {"OutputColor", "Gray"},
                  {"PosterMode", "1x3"},
                  {"wmName", "Draft"},
                  {"ImageRotation", "Landscape"},
                  {"PunchHoleInMenu", "3Hole"},
                  {"BannerSheet", "StartPage"},
                  {"EnablePerfectBinding", "True"},
                  {"BindingPosition", "RightBind"},
                  {"HFTimeToPrint", "On"},
                  {"EnableMixSizePrint", ""},
                  {"OHPInsertEnabled", ""}};
  FinishingPreviewSettings s{};
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "PCL", s));
  EXPECT_EQ(s.nup, 32) << "6Up is drawn with the 32-up pages";
  EXPECT_EQ(s.imageOrder, 4);
  // "Color" alone does not make the picture coloured: the output colour "Gray" turns it to mono.
  EXPECT_EQ(s.mono, 1);
  EXPECT_EQ(s.posterMode, 0x0103);
  EXPECT_EQ(s.watermark, 1);
  EXPECT_EQ(s.imageRotation, 1);
  // The field holds a code and not the number of holes: "3Hole" gives 2.
  EXPECT_EQ(s.punchHoles, 2);
  EXPECT_EQ(s.bannerSheet, 1);
  EXPECT_EQ(s.bindingPosition, 2);
  EXPECT_EQ(s.headerFooter, 1u);
  EXPECT_EQ(s.mixedSize, 1u) << "an unreadable setting is not \"False\"";
  EXPECT_EQ(s.transparencies, 1u) << "an unreadable setting is not \"Off\"";

  m_sd.answers = {{"MultipleUp", "2Up"}, {"ImageOrder", "Regular_Vert"}, {"ColorMode", "Mono"}};
  // The same record is filled again without clearing. It still holds order 4 and binding position
  // 2 from above, so the zeros expected below show that the fill resets these fields itself.
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "PCL", s));
  EXPECT_EQ(s.imageOrder, 0) << "2-up knows only the horizontal orders";
  EXPECT_EQ(s.mono, 1);
  EXPECT_EQ(s.bindingPosition, 0) << "only with perfect binding";
}

TEST_F(FinishingSettingsTest, FrontCoverBySwitchAndFamily) {
  m_sd.answers = {{"AddFrontCover", "On"}, {"PrintOnFrontCover", "1Sided"}};
  FinishingPreviewSettings s{};
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "PCL", s));
  // Without the Tolvar family the cover's sides stay 0, even though the cover is switched on with
  // "1Sided".
  EXPECT_EQ(s.frontCoverSides, 0);
  EXPECT_EQ(s.printOnFrontCover, 0u);
  // One answer is added to the map and the others stay, so the change from 0 to 3 sides comes from
  // the device family alone.
  m_sd.answers["pfsst_DevicePF"] = "Tolvar";
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "PCL", s));
  EXPECT_EQ(s.frontCoverSides, 3);
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "PS", s));
  EXPECT_EQ(s.frontCoverSides, 0) << "PostScript devices read the switch";
  // As a switch this setting knows "On"; the "1Sided" of the earlier fills left printOnFrontCover
  // at 0.
  m_sd.answers["PrintOnFrontCover"] = "On";
  ASSERT_TRUE(FillFinishingPreviewSettings(&m_sd, "PS", s));
  EXPECT_EQ(s.printOnFrontCover, 1u);
}

TEST_F(FinishingSettingsTest, ColourPreview) {
  // "Mono" wins over any output colour, and "Gray" counts only together with "Color": with "Auto"
  // the preview stays coloured. When neither setting can be read, colour is the fallback.
  const struct {
    const char* colorMode;
    const char* outputColor;
    bool colour;
  } rows[] = {{"Mono", "Color", false},
              {"Color", "Gray", false},
              {"Color", "Color", true},
              {"Auto", "Gray", true},
              {"", "", true}};
  for (const auto& row : rows) {
    m_sd.answers = {{"ColorMode", row.colorMode}, {"OutputColor", row.outputColor}};
    EXPECT_EQ(IsColourPreview(&m_sd), row.colour) << row.colorMode << " " << row.outputColor;
  }
}

// --- The picture on the preview bench -----------------------------------------------------

constexpr int kPreviewBench = 1890;
constexpr int kPicture = 4900;
constexpr char kPreviewTemplate[] = "DLG_D918_FinishingPreview";

// The background pattern's colour at client pixel (x, y): 4 x 4 squares of two greys.
COLORREF PatternAt(int x, int y) {
  // Integer division finds the square and the parity of the sum picks the grey. Pixel 80,100 gives
  // 20 + 25 = 45, odd, so the lighter 225; pixel 200,2 gives 50 + 0, even, so 200.
  return (x / 4 + y / 4) % 2 == 0 ? RGB(200, 200, 200) : RGB(225, 225, 225);
}

// SetUp opens the bench at 96 dpi but does not show it. A test first changes its settings, then
// calls Show(), and only then reads pixels or tips.
class FinishingPreviewTest : public pftest::ControlBenchTest {
 protected:
  void SetUp() override {
    ControlBenchTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so the check is needed here to
    // keep Open() from working on a half-built bench.
    if (HasFatalFailure()) return;
    Open(96);
  }
  void TearDown() override {
    ControlBenchTest::TearDown();
    // The screen resolution is not part of the fixture, so it is put back to 96 for the tests that
    // run after this one.
    host::setScreenDpi(96);
  }
  void Open(int dpi) {
    // The resolution must be set before the sheet is made, because the dialog and its controls are
    // created for the resolution in force at that time.
    host::setScreenDpi(dpi);
    MakeSheet(kSheetKindDocument, true, kPreviewBench);
    CCtrCreator creator(m_info.get(), &m_data);
    // The order of the names fixes the places in Controls(): the picture is 0 and the output-bin
    // text is 1, and the tests fetch them by these indexes.
    for (const char* name : {"BMP_T016_FinishingBitmap", "TXT_T016_OutputBin"}) {
      std::unique_ptr<CCtrlBase> control(
          creator.CreateControl(name, m_screen->Dialog(), kPreviewTemplate, nullptr));
      ASSERT_NE(control, nullptr) << name;
      ASSERT_NE(m_screen->Add(std::move(control)), nullptr) << name;
    }
    // The cast also checks that the creator made the right class for the name. The pointer only
    // borrows; the screen owns the control.
    m_picture = dynamic_cast<CFinishingBitmap*>(m_screen->Controls()[0].get());
    ASSERT_NE(m_picture, nullptr);
  }
  void Show() {
    m_screen->InitDone();
    m_screen->Refresh();
    // Pumping the messages lets the paints requested by the refresh happen before a test looks at
    // the window.
    host::pump();
  }
  // The pixel (x, y) of the picture's client area as the dialog shows it.
  COLORREF At(int x, int y) {
    std::optional<host::Picture> shot = host::renderWindow(m_screen->Dialog());
    EXPECT_TRUE(shot.has_value());
    // EXPECT does not leave the function, so this return keeps the empty optional from being used;
    // the test has already failed by then.
    if (!shot) return 0;
    POINT at{x, y};
    ClientToScreen(m_screen->Item(kPicture), &at);
    RECT frame{};
    GetWindowRect(m_screen->Dialog(), &frame);
    // The point goes from the picture's client area to screen coordinates and then relative to the
    // dialog's window rectangle, since the shot is indexed from the window's corner and not from
    // its client area.
    return shot->at(at.x - frame.left, at.y - frame.top);
  }
  // A point of tip area i in the dialog's client coordinates.
  POINT AreaPoint(int i) {
    RECT r{};
    GetWindowRect(m_screen->Item(kPicture), &r);
    POINT corner{r.left, r.top};
    ScreenToClient(m_screen->Dialog(), &corner);
    // Areas run down columns of four, each column 34 pixels wide and each row 32 high, and the
    // point is the middle of the icon. Area 5 is column 1, row 1, so it lies at 34 + 2 + 16 = 52
    // across and 32 + 16 = 48 down from the picture's corner.
    return POINT{corner.x + (i / 4) * 34 + 2 + 16, corner.y + (i % 4) * 32 + 16};
  }
  CFinishingBitmap* m_picture = nullptr;
};

TEST_F(FinishingPreviewTest, ComposedLayersOverThePattern) {
  Set("ImageRotation", "All");
  Show();
  EXPECT_NE(GetWindowLongPtrW(m_screen->Item(kPicture), GWL_EXSTYLE) & WS_EX_CLIENTEDGE, 0);
  // The sheet at 95,15 (white inside its grey edge), the page frame at 104,24 in blue.
  EXPECT_EQ(At(96, 16), RGB(255, 255, 255));
  EXPECT_EQ(At(95, 15), RGB(128, 128, 128));
  EXPECT_EQ(At(105, 25), RGB(60, 110, 200));
  // Magenta inside the page frame lets the sheet show.
  EXPECT_EQ(At(134, 30), RGB(255, 255, 255));
  // The rotation icon's frame at 2,0; nothing covers 80,100 but the pattern.
  EXPECT_EQ(At(2, 0), RGB(90, 90, 90));
  // This pixel lies left of the sheet, which starts at 95, and away from the icon column, so it
  // tells whether the background was painted at all.
  EXPECT_EQ(At(80, 100), PatternAt(80, 100));
  EXPECT_EQ(At(200, 2), PatternAt(200, 2));
}

TEST_F(FinishingPreviewTest, StaplesAndHolesWhereTheSettingsPutThem) {
  // The menu choice gives the number of staples and the "2Staple" setting their position; together
  // they make staple code 1.
  Set("StapleInMenu", "Staple2");
  Set("2Staple", "P_L_L_T");
  Set("PunchHoleInMenu", "2Hole");
  Show();
  // Staple code 1: 23804 at 97,35 (its bars at rows 4-5); punch code 1: two holes at 98,50.
  EXPECT_EQ(At(99, 39), RGB(0, 0, 0));
  // Both points lie inside the one punch layer placed at 98,50, at offsets 3,3 and 3,13, one in
  // each hole.
  EXPECT_EQ(At(101, 53), RGB(0, 0, 0));
  EXPECT_EQ(At(101, 63), RGB(0, 0, 0));
}

// A picture whose layers name one bitmap the libraries lack.
class MissingLayerBitmap : public CFinishingBitmap {
 public:
  using CFinishingBitmap::CFinishingBitmap;
  // The unknown bitmap comes first on purpose: the sheet after it must still be drawn, which shows
  // that a failed load skips one layer and does not end the composition.
  bool CollectLayers() override {
    Layers().clear();
    Layers().push_back(BitmapLayer{42899, 0, 0, 1});
    Layers().push_back(BitmapLayer{23301, 95, 15, 1});
    return true;
  }
};

TEST_F(FinishingPreviewTest, ScalesAreTheDrawingSizeOverTheClientSize) {
  RECT client{};
  ASSERT_TRUE(GetClientRect(m_screen->Item(kPicture), &client));
  // The drawing measures 203 by 132, and the scale converts client pixels to drawing pixels. The
  // divisor is the client size, so the control's sunken edge does not count.
  EXPECT_DOUBLE_EQ(m_picture->GetScaleX(), 203.0 / client.right);
  EXPECT_DOUBLE_EQ(m_picture->GetScaleY(), 132.0 / client.bottom);
  EXPECT_EQ(m_picture->GetPdlKind(), "HBPL");
}

TEST_F(FinishingPreviewTest, MissingBitmapIsSkipped) {
  // Clearing destroys the controls made by SetUp, so m_picture must not be used in this test from
  // here on. At() still works, because it finds the picture by its dialog item id.
  m_screen->Controls().clear();
  ASSERT_NE(Add<MissingLayerBitmap>("BMP_T016_FinishingBitmap"), nullptr);
  Show();
  // The missing layer was placed at 0,0, so the pattern must show through at 1,1.
  EXPECT_EQ(At(1, 1), PatternAt(1, 1));
  EXPECT_EQ(At(96, 16), RGB(255, 255, 255));
}

TEST_F(FinishingPreviewTest, ChangeInvalidatesOnce) {
  Show();
  // Showing the picture invalidates it too, so the test counts from here and does not assume a
  // total.
  const int before = m_picture->InvalidationCount();
  m_screen->Refresh();
  host::pump();
  EXPECT_EQ(m_picture->InvalidationCount(), before) << "nothing changed";
  Set("Duplex", "DuplexLongEdge");
  m_screen->Refresh();
  host::pump();
  EXPECT_EQ(m_picture->InvalidationCount(), before + 1);
  ASSERT_NE(m_picture->GetSettings(), nullptr);
  EXPECT_EQ(m_picture->GetSettings()->duplex, 2);
  // Refreshing again with the same settings must not invalidate: the changed record was kept as
  // the new state to compare with.
  m_screen->Refresh();
  host::pump();
  EXPECT_EQ(m_picture->InvalidationCount(), before + 1);
  // The duplex back now shows at 140,7 (the long edge of an upright sheet).
  EXPECT_EQ(At(141, 8), RGB(225, 225, 225));
}

// The sample's facade with names for the settings the sample leaves unnamed; a feature
// listed as "" cannot be named.
class NamedData : public pftest::SampleDataMgr {
 public:
  // Features not listed here take their names from the sample. The "&" in "Watermark" and in the
  // option "Portrait" is an access-key mark, which the tips must leave out.
  std::map<std::string, std::u16string> featureNames = {
      {"Orientation", u"Orientation"}, {"ImageRotation", u"Rotation"},
      {"Collate", u"Collate"},         {"StapleInMenu", u"Staple"},
      {"PunchHoleInMenu", u"Punch"},   {"EnableMixSizePrint", u"Mixed Sizes"},
      {"FoldingType", u"Folding"},     {"Watermark", u"&Watermark"}};
  NamedData() {
    optionNames = {{{"Orientation", "Portrait"}, u"&Portrait"},
                   {{"ImageRotation", "Landscape"}, u"Landscape"},
                   {{"Collate", "On"}, u"On"},
                   {{"StapleInMenu", "Staple1"}, u"1 Staple"},
                   {{"PunchHoleInMenu", "2Hole"}, u"2 Holes"},
                   {{"FoldingType", "BiFoldSingleInside"}, u"Bi-Fold"}};
  }
  bool GetFeatureDisplayName(const std::string& feature, std::u16string& name) override {
    const auto given = featureNames.find(feature);
    if (given == featureNames.end()) return SampleDataMgr::GetFeatureDisplayName(feature, name);
    name = given->second;
    // An empty name is reported as a failure, which lets a test make a single feature unnameable
    // by changing one entry.
    return !name.empty();
  }
};

class FinishingTipsTest : public FinishingPreviewTest {
 protected:
  // The picture alone over m_named, shown.
  void ShowNamed() {
    // The facade needs the same model manager and handlers as the bench's own, so that the
    // settings changed through Set() before this call are the ones the picture reads.
    m_named.SetDeviceModelMgr(&m_mgr);
    m_named.SetLayoutHandler(&m_layout);
    m_named.SetCstHandler(m_cst.get());
    m_named.SetResourceHandler(m_resources.get());
    m_named.description = m_desc.get();
    m_screen->Controls().clear();
    // The picture is built directly and not by the creator, so that it works on m_named while the
    // rest of the bench stays as it was. The old picture is gone by now, and m_picture is pointed
    // at the new one.
    m_picture = m_screen->Add(std::make_unique<CFinishingBitmap>(
        m_info.get(), &m_named, m_screen->Dialog(), "BMP_T016_FinishingBitmap"));
    ASSERT_NE(m_picture, nullptr);
    Show();
  }
  std::optional<std::u16string> TipAt(int area) {
    return host::showTip(m_screen->Dialog(), AreaPoint(area));
  }
  NamedData m_named;
};

TEST_F(FinishingTipsTest, EachAreaListsItsSettings) {
  Set("ImageRotation", "Landscape");
  Set("AddFrontCover", "On");
  Set("InsertSeparators", "On");
  Set("BannerSheet", "StartPage");
  Set("HFTimeToPrint", "On");
  Set("FormOverlay", "On");
  Set("EnableMixSizePrint", "True");
  Set("StapleInMenu", "Staple1");
  Set("PunchHoleInMenu", "2Hole");
  Set("FoldingType", "BiFoldSingleInside");
  ShowNamed();
  // Items of one area are joined with a comma and a space, each as feature name, colon and option
  // name. An area is the tip region around one icon place, so area 0 covers the icon at 2,0 and
  // area 4 the one at 36,0.
  EXPECT_EQ(TipAt(0), u"Orientation: Portrait, Rotation: Landscape");
  EXPECT_EQ(TipAt(1), u"Collate: On");
  EXPECT_EQ(TipAt(2), u"Front Cover: On, Separators: On, Banner Sheet: Start Page");
  EXPECT_EQ(TipAt(3), u"Header/Footer: On, Form Overlay: On");
  // The mixed-size option is "True", yet the tip says "On": this item shows a switch text and not
  // the option's own name.
  EXPECT_EQ(TipAt(4), u"Staple: 1 Staple, Punch: 2 Holes, Mixed Sizes: On");
  EXPECT_EQ(TipAt(5), u"Folding: Bi-Fold");
}

TEST_F(FinishingTipsTest, WatermarkAndEmptyAreas) {
  Set("wmName", "Draft");
  ShowNamed();
  // The feature part comes from "Watermark" but the value is the watermark's name from "wmName".
  EXPECT_EQ(TipAt(3), u"Watermark: Draft");
  // No covers, no mixed sizes, no folding: those areas show no tip.
  for (int i : {2, 4, 5}) {
    // Both sides are checked: no text is stored for the area, and hovering over it brings up no
    // tip.
    EXPECT_FALSE(m_picture->GetTips()->HasText(i)) << i;
    EXPECT_EQ(TipAt(i), std::nullopt) << i;
  }
}

TEST_F(FinishingTipsTest, UnnamedAreaStopsTheLaterOnes) {
  m_named.featureNames["Collate"] = u"";
  // Folding is set so that area 5 would have a text. Its absence then shows that the rebuild
  // stopped at the unnamed area 1, while area 0, handled earlier, keeps its tip.
  Set("FoldingType", "BiFoldSingleInside");
  ShowNamed();
  EXPECT_EQ(TipAt(0), u"Orientation: Portrait") << "no rotation item while it is Off";
  EXPECT_EQ(TipAt(1), std::nullopt);
  EXPECT_FALSE(m_picture->GetTips()->HasText(5)) << "not rebuilt after the unnamed area";
  EXPECT_EQ(TipAt(5), std::nullopt);
}

// --- The output-bin text ------------------------------------------------------------------

// A bin handler that proposes the changes a test gives.
class ProposingHandler : public CCstHandler_OutputBin {
 public:
  // The base class gets null for both arguments; the override below answers from m_changes alone
  // and uses neither.
  ProposingHandler(std::vector<std::pair<std::string, std::string>> changes)
      : CCstHandler_OutputBin(nullptr, nullptr), m_changes(std::move(changes)) {}
  bool GetFinalSolutions(UINT_PTR, DWORD, const char*, const char*,
                         CFinalSolutionsInfo& solutions) override {
    for (const auto& [feature, option] : m_changes)
      solutions.GetList().push_back({feature, option});
    // Success is reported even when there are no changes, so the empty row tests "solved, nothing
    // proposed" and not a failed solution.
    return true;
  }

 private:
  std::vector<std::pair<std::string, std::string>> m_changes;
};

TEST_F(FinishingPreviewTest, OutputBinTakesOnlyASingleProposal) {
  Show();
  auto* text = dynamic_cast<CStaticText_OutputBin*>(m_screen->Controls()[1].get());
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetOutputBinHandler(), nullptr);
  const struct {
    std::vector<std::pair<std::string, std::string>> changes;
    const char* bin;
  } rows[] = {{{{"OutputBin", "FinisherTray"}}, "FinisherTray"},
              {{{"OutputBin", "SideTray"}, {"Collate", "Off"}}, "CenterTray"},
              {{}, "CenterTray"}};
  for (const auto& row : rows) {
    // The first row moves the bin to "FinisherTray", so the start value is set anew for each row.
    Set("OutputBin", "CenterTray");
    // The text takes ownership of the handler, and the next row's handler replaces it.
    text->SetOutputBinHandler(std::make_unique<ProposingHandler>(row.changes));
    text->Update();
    EXPECT_EQ(Current("OutputBin"), row.bin) << row.changes.size() << " changes";
  }
  // The second row proposed "Off" for collation together with a bin. Two changes at once are
  // refused as a whole, so neither may have been applied.
  EXPECT_EQ(Current("Collate"), "On");
}

// --- Golden pictures ------------------------------------------------------------------------

struct GoldenCase {
  const char* name;
  int dpi;
  std::vector<std::pair<const char*, const char*>> settings;
};
// The sample's defaults and five rows of settings, each at 96 and 144 dpi.
using Settings = std::vector<std::pair<const char*, const char*>>;
const Settings kFourUp = {{"MultipleUp", "4Up"},
                          {"Duplex", "DuplexLongEdge"},
                          {"StapleInMenu", "Staple2"},
                          {"2Staple", "P_L_L_T"},
                          {"PunchHoleInMenu", "2Hole"}};
const Settings kLandscape = {
    {"Orientation", "Landscape"}, {"MultipleUp", "2Up"}, {"ColorMode", "Mono"}};
const Settings kPoster = {{"PageLayout", "Poster"}, {"PosterCropMarks", "On"}};
// "PLW" is chosen because the PCL booklet in the layer table draws no subset layers, which would
// leave little to see in this picture.
const Settings kBooklet = {{"PageLayout", "Booklet"},
                           {"PDLKind", "PLW"},
                           {"MultipleUp", "4Up"},
                           {"Divide", "AutoSubsets"},
                           {"BookletFinishing", "FoldAndStaple"}};
const Settings kCovers = {{"AddFrontCover", "On"},
                          {"InsertSeparators", "On"},
                          {"wmName", "Draft"},
                          {"FoldingType", "CTriFoldSingleOutside"}};
// The name selects the stored picture and also ends in the resolution, so it must agree with the
// dpi value beside it.
const GoldenCase kGoldens[] = {
    {"ui_finishing_defaults_96dpi", 96, {}},
    {"ui_finishing_defaults_144dpi", 144, {}},
    {"ui_finishing_4up_duplex_staple_punch_96dpi", 96, kFourUp},
    {"ui_finishing_4up_duplex_staple_punch_144dpi", 144, kFourUp},
    {"ui_finishing_landscape_2up_mono_96dpi", 96, kLandscape},
    {"ui_finishing_landscape_2up_mono_144dpi", 144, kLandscape},
    {"ui_finishing_poster_2x2_96dpi", 96, kPoster},
    {"ui_finishing_poster_2x2_144dpi", 144, kPoster},
    {"ui_finishing_booklet_plw_96dpi", 96, kBooklet},
    {"ui_finishing_booklet_plw_144dpi", 144, kBooklet},
    {"ui_finishing_covers_fold_96dpi", 96, kCovers},
    {"ui_finishing_covers_fold_144dpi", 144, kCovers},
};

// It does not build on FinishingPreviewTest, whose SetUp already opens a bench at 96 dpi. Here the
// sheet may be made only after the row's settings and resolution are in force.
class FinishingPreviewGoldenTest : public pftest::ControlBenchTest,
                                   public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void TearDown() override {
    ControlBenchTest::TearDown();
    host::setScreenDpi(96);
  }
};

TEST_P(FinishingPreviewGoldenTest, BenchMatchesItsReviewedPicture) {
  const GoldenCase& c = GetParam();
  for (const auto& [feature, option] : c.settings) Set(feature, option);
  host::setScreenDpi(c.dpi);
  MakeSheet(kSheetKindDocument, true, kPreviewBench);
  CCtrCreator creator(m_info.get(), &m_data);
  for (const char* name : {"BMP_T016_FinishingBitmap", "TXT_T016_OutputBin"}) {
    std::unique_ptr<CCtrlBase> control(
        creator.CreateControl(name, m_screen->Dialog(), kPreviewTemplate, nullptr));
    // Adding the controls stays in the test body, so a failed ASSERT ends the test at once, before
    // a half-filled bench is compared.
    ASSERT_NE(control, nullptr) << name;
    ASSERT_NE(m_screen->Add(std::move(control)), nullptr) << name;
  }
  m_screen->InitDone();
  m_screen->Refresh();
  host::pump();
  // An empty text means the pictures match; otherwise it holds the reason, which becomes the
  // failure message.
  const std::string why = pftest::MatchBenchPicture(m_screen->Dialog(), c.name);
  EXPECT_TRUE(why.empty()) << why;
}
INSTANTIATE_TEST_SUITE_P(Pictures, FinishingPreviewGoldenTest, ::testing::ValuesIn(kGoldens),
                         pftest::GoldenCaseName());

}  // namespace
}  // namespace finishingpreview_test
