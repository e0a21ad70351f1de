// tests/pf/ui/paper/envowiz_test.cpp - the envelope and postcard guide over the sample
// The guide as a user runs it: the settings it starts from (the PLW kind, the fit to the
// output size switched off, the bypass tray, a postcard left from the last use), Next
// and Back through its pages, the guidance preset, OK and Cancel and what they write
// back; the macro lists, the step picture's saved background, the vertical centring of
// a two-line text, and the colour tab's Defaults.
#include "screen_bench.h"

#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/paper/envowiz.h"
#include "qvui/paper/paperscreens.h"
#include "qvui/screens/dspdlg.h"
#include "win/gdi.h"
#include "win/module.h"
#include "win/user.h"

#include "host/host.h"
#include "host/module.h"
#include "host/sample_device.h"
#include "host/window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace envowiz_test {
namespace {

using namespace Qvpf;

constexpr char kGuide[] = "DLG_D091_Envowiz";
// Items of template 2040.
constexpr int kStep1Text = 31103, kPageText = 31109, kGuidanceText = 31163;
constexpr int kBack = 6967, kNext = 6968;

/// The sample's facade keeping the guide's silent writes in their order.
class GuideDataMgr : public pftest::ScreenDataMgr {
 public:
  std::vector<std::string> silent;  ///< "feature=option"

  bool ApplyConstraintActionSilently(const char* feature, const char* option,
                                     ICstHandler* handler) override {
    silent.push_back(std::string(feature) + "=" + option);
    return ScreenDataMgr::ApplyConstraintActionSilently(feature, option, handler);
  }
  /// When set, the library that answers layout bitmap 31120.
  HMODULE stepLibrary = nullptr;
  HMODULE FindResourceModule(const std::u16string& libraries, int id, LPCWSTR type) override {
    if (stepLibrary != nullptr && id == 31120) return stepLibrary;
    return ScreenDataMgr::FindResourceModule(libraries, id, type);
  }
};

// The bench keeps no DEVMODE, so the core's paper size and tray are answered as read.
class EnvowizTest : public pftest::ScreenBenchTest {
 protected:
  void SetUp() override {
    ScreenBenchTest::SetUp();
    if (HasFatalFailure()) return;
    m_gd.SetDeviceModelMgr(&m_mgr);
    m_gd.SetLayoutHandler(&m_layout);
    m_gd.SetCstHandler(m_cst.get());
    m_gd.SetResourceHandler(m_resources.get());
    m_gd.description = m_desc.get();
    m_info = MakeInfo(kSheetKindDocument);
  }
  void Set(const char* feature, const char* option) {
    ASSERT_TRUE(SUCCEEDED(m_gd.SetOptionString(feature, option))) << feature << "=" << option;
  }
  /// A job setting: the core's ones answered as read, the others set.
  void Job(const char* feature, const char* option) {
    for (const char* core : {"PaperSize", "OutputPaperSize", "InputBin", "FitToNewPage"})
      if (std::string(feature) == core) {
        m_gd.answers[feature] = option;
        return;
      }
    Set(feature, option);
  }
  std::string Get(const char* feature) {
    std::string value;
    return SUCCEEDED(m_gd.GetOptionString(feature, value)) ? value : "(failed)";
  }
  /// Opens the guide, runs \p script on it, then leaves it with \p endWith.
  INT_PTR Run(const std::function<void(HWND)>& script, int endWith = IDCANCEL) {
    CDlgEnvowiz guide(m_info.get(), &m_gd, kGuide, true);
    host::scriptDialog([&](HWND d) {
      host::pump();
      script(d);
      host::pump();
      if (IsWindow(d)) host::click(GetDlgItem(d, endWith));
    });
    return guide.Open();
  }
  std::u16string String(UINT id) {
    std::u16string text;
    return m_gd.LoadString(id, text) ? text : u"(missing)";
  }
  static void Click(HWND d, int id) {
    host::click(GetDlgItem(d, id));
    host::pump();
  }

  GuideDataMgr m_gd;
  std::unique_ptr<CSystemUIInfo> m_info;
};

// --- Opening ------------------------------------------------------------------------------

struct OpeningCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> settings;  // the job's settings
  std::vector<std::pair<const char*, const char*>> answers;   // the switches
  const char* size;
  const char* type;
  const char* tray;
  const char* object;
};

const OpeningCase kOpening[] = {
    // The PLW kind takes the output size, and the input size for "SameAsPaperSize".
    {"PlwSameAsPaperSize",
     {{"PDLKind", "PLW"}, {"PaperSize", "A5"}, {"OutputPaperSize", "SameAsPaperSize"}},
     {},
     "A5",
     "Plain",
     "Tray1",
     "Postcard"},
    {"PlwOutputSize",
     {{"PDLKind", "PLW"}, {"PaperSize", "A5"}, {"OutputPaperSize", "LETTER"}},
     {},
     "LETTER",
     "Plain",
     "Tray1",
     "Envelope"},
    // Another kind with the fit to the output size off takes the input size.
    {"FitOffTakesPaperSize",
     {{"PaperSize", "LETTER"}, {"OutputPaperSize", "A4"}},
     {{"FitToNewPage", "Off"}},
     "LETTER",
     "Plain",
     "Tray1",
     "Envelope"},
    {"FitOnTakesOutputSize",
     {{"PaperSize", "LETTER"}, {"OutputPaperSize", "A4"}},
     {{"FitToNewPage", "On"}},
     "A4",
     "Plain",
     "Tray1",
     "Other"},
    // The bypass tray's own paper type; a postcard type makes a postcard of a plain size.
    {"BypassTakesItsPaperType",
     {{"PaperSize", "A4"}, {"PaperType", "Thick"}, {"BypassPaperType", "Hagaki"}},
     {{"FitToNewPage", "Off"}, {"InputBin", "Bypass"}},
     "A4",
     "Hagaki",
     "Bypass",
     "Postcard"},
    {"EnvelopePaperType",
     {{"PaperSize", "A4"}, {"PaperType", "Thick"}},
     {{"FitToNewPage", "Off"}},
     "A4",
     "Thick",
     "Tray1",
     "Envelope"},
    // The last use left a postcard: the rotation decides the curled or flat Hagaki, while
    // the job's own plain paper type makes the object "Other".
    {"PostcardLandscapeCurls",
     {{"PaperSize", "A4"}, {"EnvowizObjectType", "Postcard"}, {"ImageRotation", "Landscape"}},
     {{"FitToNewPage", "Off"}},
     "A4",
     "HagakiCurl",
     "Tray1",
     "Other"},
    {"PostcardNoRotationIsFlat",
     {{"PaperSize", "A4"}, {"EnvowizObjectType", "Postcard"}, {"ImageRotation", "Off"}},
     {{"FitToNewPage", "Off"}},
     "A4",
     "Hagaki",
     "Tray1",
     "Other"},
};

class EnvowizOpeningTest : public EnvowizTest, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(EnvowizOpeningTest, CopiesTheJobsPaperIntoTheGuide) {
  const OpeningCase& c = GetParam();
  for (const auto& [feature, option] : c.settings) Job(feature, option);
  for (const auto& [feature, option] : c.answers) Job(feature, option);
  std::string page;
  Run([&](HWND) { page = Get("EnvowizStatus"); });
  EXPECT_EQ(page, "page1");
  EXPECT_EQ(Get("EnvowizPaperSize"), c.size);
  EXPECT_EQ(Get("EnvowizPaperType"), c.type);
  EXPECT_EQ(Get("EnvowizSourceTray"), c.tray);
  EXPECT_EQ(Get("EnvowizObjectType"), c.object);
}

INSTANTIATE_TEST_SUITE_P(Table, EnvowizOpeningTest, ::testing::ValuesIn(kOpening),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(EnvowizTest, FeedDirectionSetsBothFeedOrientations) {
  for (const auto& [direction, orientation] :
       {std::pair{"LR", "Landscape"}, std::pair{"FB", "Portrait"}, std::pair{"", "Portrait"}}) {
    m_gd.answers["pfsst_FeedDirection"] = direction;  // "" fails the read
    Run([](HWND) {});
    EXPECT_EQ(Get("BypassFeedOrienation"), orientation) << direction;
    EXPECT_EQ(Get("TrayFeedOrienation"), orientation) << direction;
  }
}

// A fixed output size is "Other" whatever the paper type.
TEST_F(EnvowizTest, AFixedOutputSizeIsOtherThroughTheConstraintEngine) {
  Set("pfsst_DeviceConfiguration", "AFinisher");
  Job("PaperSize", "A4");
  Set("PaperType", "Thick");
  Job("FitToNewPage", "Off");
  Run([](HWND) {});
  EXPECT_EQ(Get("EnvowizObjectType"), "Other");
}

// --- Pages --------------------------------------------------------------------------------

TEST_F(EnvowizTest, NextAndBackWalkThePagesAndShowEachPagesTexts) {
  Job("PaperSize", "LETTER");
  Job("FitToNewPage", "Off");
  struct Seen {
    std::string page;
    std::u16string pageText, guidance;
    bool finishShown, guidanceShown;
  };
  std::vector<Seen> seen;
  std::u16string step;
  Run([&](HWND d) {
    const auto note = [&] {
      seen.push_back({Get("EnvowizStatus"), host::itemText(d, kPageText),
                      host::itemText(d, kGuidanceText),
                      IsWindowVisible(GetDlgItem(d, IDOK)) != FALSE,
                      IsWindowVisible(GetDlgItem(d, kGuidanceText)) != FALSE});
    };
    step = host::itemText(d, kStep1Text);
    note();
    Click(d, kBack);  // nothing before page 1
    note();
    Click(d, kNext);
    note();
    Click(d, kNext);
    note();
    Click(d, kNext);  // nothing after page 3
    note();
    Click(d, kBack);
    note();
    Click(d, kBack);
    note();
  });
  EXPECT_EQ(step, String(31117));
  const std::vector<std::string> pages = {"page1", "page1", "page2", "page3",
                                          "page3", "page2", "page1"};
  ASSERT_EQ(seen.size(), pages.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    const Seen& s = seen[i];
    EXPECT_EQ(s.page, pages[i]);
    const UINT text = s.page == "page1" ? 31114 : s.page == "page2" ? 31115 : 31116;
    EXPECT_EQ(s.pageText, String(text));
    EXPECT_EQ(s.finishShown, s.page == "page3");
    EXPECT_EQ(s.guidanceShown, s.page == "page3");
    if (s.page == "page3") {
      EXPECT_EQ(s.guidance, u"Envelope, flap open and to the left");
    }
  }
}

// The object type is the user's choice on page 1; Back, dimmed on page 1, hands the
// focus on before it is disabled.
TEST_F(EnvowizTest, TheUserChoosesTheObjectTypeAndBackLetsTheFocusGo) {
  Job("PaperSize", "LETTER");
  std::string chosen;
  HWND back = nullptr, focused = nullptr;
  BOOL backEnabled = TRUE;
  Run([&](HWND d) {
    Click(d, 6956);  // Postcard
    chosen = Get("EnvowizObjectType");
    Click(d, kNext);
    back = GetDlgItem(d, kBack);
    host::focus(back);
    Click(d, kBack);
    focused = GetFocus();
    backEnabled = IsWindowEnabled(back);
  });
  EXPECT_EQ(chosen, "Postcard");
  EXPECT_FALSE(backEnabled) << "dimmed on page 1";
  EXPECT_NE(focused, back);
}

TEST_F(EnvowizTest, TheFinishButtonCarriesItsOwnCaption) {
  std::u16string caption;
  Run([&](HWND d) { caption = host::itemText(d, IDOK); });
  EXPECT_EQ(caption, String(31196));
}

// One guidance for the size is preset on page 3; two leave the guidance as it was.
TEST_F(EnvowizTest, GuidanceIsPresetOnlyFromAOneOptionMacro) {
  Job("FitToNewPage", "Off");
  for (const auto& [size, guidance] :
       {std::pair{"A5", "PostcardFaceDown"}, std::pair{"A4", "PostcardFaceDown"},
        std::pair{"LETTER", "EnvelopeFlapLeft"}}) {
    Job("PaperSize", size);
    Run([&](HWND d) {
      Click(d, kNext);
      Click(d, kNext);
    });
    EXPECT_EQ(Get("EnvowizGuidance"), guidance) << size;
  }
}

// --- OK and Cancel -------------------------------------------------------------------------

using Writes = std::vector<std::string>;

TEST_F(EnvowizTest, OkFromPageThreeWritesAPostcardBackInItsOrder) {
  Job("PaperSize", "A4");
  Set("EnvowizObjectType", "Postcard");
  Set("ImageRotation", "Landscape");
  Job("FitToNewPage", "Off");
  std::string typeInGuide;
  const INT_PTR result = Run(
      [&](HWND d) {
        typeInGuide = Get("EnvowizPaperType");
        Click(d, kNext);
        ASSERT_TRUE(SUCCEEDED(m_gd.SetOptionString("EnvowizPaperSize", "A5")));
        Click(d, kNext);
        m_gd.silent.clear();
      },
      IDOK);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(typeInGuide, "HagakiCurl");
  // The curled type goes back flat; the sizes after the fit switched on.
  EXPECT_EQ(m_gd.silent, (Writes{"FitToNewPage=On", "PaperSize=A5", "OutputPaperSize=A5",
                                 "InputBin=Tray1", "PaperType=Hagaki"}));
  EXPECT_EQ(Get("PaperType"), "Hagaki");
  EXPECT_EQ(Get("ImageRotation"), "All") << "a curled postcard is rotated";
  EXPECT_EQ(Get("EnvowizStatus"), "page0");
}

TEST_F(EnvowizTest, OkWritesTheBypassPaperTypeAndTheEnvelopeRotation) {
  Job("PaperSize", "LETTER");
  Set("PaperType", "Plain");
  Set("BypassPaperType", "Plain");
  Job("FitToNewPage", "Off");
  Job("InputBin", "Bypass");
  Run(
      [&](HWND d) {
        Click(d, kNext);
        ASSERT_TRUE(SUCCEEDED(m_gd.SetOptionString("EnvowizPaperType", "Transparency")));
        Click(d, kNext);
        m_gd.silent.clear();
      },
      IDOK);
  EXPECT_EQ(m_gd.silent, (Writes{"FitToNewPage=On", "PaperSize=LETTER", "OutputPaperSize=LETTER",
                                 "InputBin=Bypass", "BypassPaperType=Transparency"}));
  EXPECT_EQ(Get("BypassPaperType"), "Transparency");
  EXPECT_EQ(Get("PaperType"), "Plain") << "the tray's type stays";
  EXPECT_EQ(Get("ImageRotation"), "All") << "the envelope size turns by 180 degrees";
}

// The PLW kind keeps the output size apart: a custom size prints as it is.
TEST_F(EnvowizTest, OkWritesTheSizesByPdlKind) {
  struct Case {
    const char* pdl;
    const char* size;
    Writes sizes;
  };
  const Case cases[] = {
      {"PLW", "SpecifySize", {"PaperSize=SpecifySize", "OutputPaperSize=SameAsPaperSize"}},
      {"PLW", "A4", {"PaperSize=A4", "OutputPaperSize=A4"}},
      {"HBPL", "SpecifySize", {"FitToNewPage=Off", "PaperSize=SpecifySize"}},
  };
  for (const Case& c : cases) {
    Set("PDLKind", c.pdl);
    Set("ImageRotation", "All");
    Job("PaperSize", "A4");
    Run(
        [&](HWND d) {
          Click(d, kNext);
          Click(d, kNext);
          m_gd.answers["EnvowizPaperSize"] = c.size;
          m_gd.silent.clear();
        },
        IDOK);
    m_gd.answers.erase("EnvowizPaperSize");
    Writes expected = c.sizes;
    expected.insert(expected.end(), {"InputBin=Tray1", "PaperType=Plain"});
    EXPECT_EQ(m_gd.silent, expected) << c.pdl << " " << c.size;
    EXPECT_EQ(Get("ImageRotation"), "Off") << "a plain sheet is not rotated";
  }
}

TEST_F(EnvowizTest, CancelFromAnyPageEndsOnPageZeroAndKeepsTheGuidesChoices) {
  for (int nexts = 0; nexts < 3; ++nexts) {
    Job("PaperSize", "LETTER");
    const INT_PTR result = Run([&](HWND d) {
      for (int i = 0; i < nexts; ++i) Click(d, kNext);
      ASSERT_TRUE(SUCCEEDED(m_gd.SetOptionString("EnvowizObjectType", "Other")));
      m_gd.silent.clear();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Get("EnvowizStatus"), "page0") << nexts;
    EXPECT_EQ(Get("EnvowizObjectType"), "Other") << nexts;
    EXPECT_EQ(m_gd.silent, Writes{}) << "nothing written back";
  }
}

// --- Helpers ------------------------------------------------------------------------------

TEST_F(EnvowizTest, MacroListsHoldTheirOwnOptionsOnly) {
  struct Case {
    EnvowizList list;
    const char* value;
    bool in;
  };
  const Case cases[] = {
      {EnvowizList::kEnvelopePaperSize, "LETTER", true},
      {EnvowizList::kEnvelopePaperSize, "A5", false},
      {EnvowizList::kPostcardPaperSize, "A5", true},
      {EnvowizList::kPostcardPaperSize, "A", false},  // exact comparison
      {EnvowizList::kFixedOutputSize, "A4", false},   // only with the A finisher
      {EnvowizList::kEnvelopePaperType, "Thick", true},
      {EnvowizList::kPostcardPaperType, "HagakiCurl", true},
      {EnvowizList::kPostcardPaperType, "Plain", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsOptionInMacro(&m_gd, c.list, c.value), c.in) << c.value;
  Set("pfsst_DeviceConfiguration", "AFinisher");
  EXPECT_TRUE(IsOptionInMacro(&m_gd, EnvowizList::kFixedOutputSize, "A4"));
  EXPECT_FALSE(IsOptionInMacro(nullptr, EnvowizList::kEnvelopePaperSize, "LETTER"));
}

// The background under a step picture is taken once: later paint over the window does
// not reach the copy, while a larger size takes it again.
TEST_F(EnvowizTest, TheStepPictureCapturesItsBackgroundOnlyWhenItMakesItsCopy) {
  COLORREF first = 0, second = 0, grown = 0;
  Run([&](HWND d) {
    CBitmapCtrl_StatusStep step(m_info.get(), &m_gd, d, "BMP_D091_EnvowizStatus_Step1");
    HWND window = step.GetControlWindow();
    ASSERT_NE(window, nullptr);
    HDC windowDc = GetDC(window);
    HDC target = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 40, 20);
    HGDIOBJ old = SelectObject(target, bitmap);
    const auto paint = [&](COLORREF colour) {
      HBRUSH brush = CreateSolidBrush(colour);
      RECT r{0, 0, 40, 20};
      FillRect(windowDc, &r, brush);
      DeleteObject(brush);
    };
    paint(RGB(0, 0, 255));
    EXPECT_TRUE(step.DrawSavedBackground(target, 10, 10));
    first = GetPixel(target, 5, 5);
    paint(RGB(255, 0, 0));
    EXPECT_TRUE(step.DrawSavedBackground(target, 10, 10));
    second = GetPixel(target, 5, 5);
    EXPECT_TRUE(step.DrawSavedBackground(target, 0, 10)) << "an empty size draws nothing";
    EXPECT_TRUE(step.DrawSavedBackground(target, 20, 12));
    grown = GetPixel(target, 5, 5);
    SelectObject(target, old);
    DeleteObject(bitmap);
    DeleteDC(target);
    ReleaseDC(window, windowDc);
  });
  EXPECT_EQ(first, RGB(0, 0, 255));
  EXPECT_EQ(second, RGB(0, 0, 255)) << "the copy is kept";
  EXPECT_EQ(grown, RGB(255, 0, 0)) << "a larger copy is taken afresh";
}

RECT PlaceOf(HWND dialog, HWND item) {
  RECT r{};
  GetWindowRect(item, &r);
  POINT p{r.left, r.top};
  ScreenToClient(dialog, &p);
  return RECT{p.x, p.y, p.x + (r.right - r.left), p.y + (r.bottom - r.top)};
}

// A step's text is laid over its picture by the size of bitmap 31120; the sample's own
// 31120 is the library's 4 x 2 logo, too narrow, which leaves the text in place.
TEST_F(EnvowizTest, AStepTextIsLaidOverItsPictureByTheStepBitmapsSize) {
  const auto folder = host::hostPath(u"C:\\EnvSteps");
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(
      host::fixturesDir() / "ravelline_tq7140" / "uipictures" / "envowiz_step.bmp",
      folder / "banner.bmp", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "steps.dll") << "QVRES 1\nBITMAP 31120 \"banner.bmp\"\n";
  RECT picture{}, placed{}, narrowBefore{}, narrowAfter{};
  Run([&](HWND d) {
    narrowBefore = PlaceOf(d, GetDlgItem(d, 31107));
    CBitmapCtrl_StatusStep narrow(m_info.get(), &m_gd, d, "BMP_D091_EnvowizStatus_Step3");
    narrowAfter = PlaceOf(d, GetDlgItem(d, 31107));
    m_gd.stepLibrary = LoadLibraryExW(u"C:\\EnvSteps\\steps.dll", nullptr, 9);
    ASSERT_NE(m_gd.stepLibrary, nullptr) << host::moduleLoadError();
    CBitmapCtrl_StatusStep step(m_info.get(), &m_gd, d, "BMP_D091_EnvowizStatus_Step2");
    picture = PlaceOf(d, step.GetControlWindow());
    placed = PlaceOf(d, GetDlgItem(d, 31105));
    FreeLibrary(m_gd.stepLibrary);
    m_gd.stepLibrary = nullptr;
  });
  EXPECT_EQ(placed.left, picture.left + 3);
  EXPECT_EQ(placed.top, picture.top);
  EXPECT_EQ(placed.right - placed.left, 140 - 21);
  EXPECT_EQ(placed.bottom - placed.top, 26);
  EXPECT_EQ(narrowAfter.left, narrowBefore.left);
  EXPECT_EQ(narrowAfter.right, narrowBefore.right);
}

TEST_F(EnvowizTest, CentringMovesATwoLineTextByHalfTheSpareHeightOnce) {
  CDspDlg dialog(m_info.get(), &m_gd, "CTAB_C002_ProFileSettings", true);
  RECT before{}, first{}, second{};
  int lineHeight = 0;
  host::scriptDialog([&](HWND d) {
    host::pump();
    HWND label = GetDlgItem(d, 6603);
    SetWindowTextW(label, u"Step one\nStep two");
    const RECT r = PlaceOf(d, label);
    MoveWindow(label, r.left, r.top, 100, 60, FALSE);
    before = PlaceOf(d, label);
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    lineHeight = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    CentreTextVertically(d, 6603);
    first = PlaceOf(d, label);
    CentreTextVertically(d, 6603);
    second = PlaceOf(d, label);
    CentreTextVertically(d, 9999);  // no such item: nothing
    EndDialog(d, IDCANCEL);
  });
  dialog.Open();
  ASSERT_GT(lineHeight, 0);
  const int spare = 60 - 2 * lineHeight;
  ASSERT_GE(spare, 2);
  EXPECT_EQ(first.top, before.top + spare / 2);
  EXPECT_EQ(first.bottom - first.top, 60 - spare);
  EXPECT_EQ(first.left, before.left);
  EXPECT_EQ(first.right - first.left, 100);
  EXPECT_EQ(second.top, first.top) << "a second call finds no spare height";
  EXPECT_EQ(second.bottom, first.bottom);
}

// --- The colour tab's Defaults --------------------------------------------------------------

TEST_F(EnvowizTest, ColourTabDefaultsDropTheProfileFiles) {
  Set("ProfileMonitor", "FileName");
  ASSERT_TRUE(SUCCEEDED(m_gd.SetOptionWide("MonitorICCSetting", u"C:\\x\\monitor.icc")));
  ASSERT_TRUE(SUCCEEDED(m_gd.SetOptionWide("InputImageICCSetting", u"C:\\x\\input.icc")));
  CDspDlg tab(m_info.get(), &m_gd, "TAB_T011_Color", true);
  LRESULT selected = -2;
  host::scriptDialog([&](HWND d) {
    host::pump();
    host::click(GetDlgItem(d, 6972));
    host::pump();
    selected = SendMessageW(GetDlgItem(d, 6971), CB_GETCURSEL, 0, 0);
    EndDialog(d, IDCANCEL);
  });
  tab.Open();
  std::u16string monitor = u"(failed)", input = u"(failed)";
  m_gd.GetOptionWide("MonitorICCSetting", monitor);
  m_gd.GetOptionWide("InputImageICCSetting", input);
  EXPECT_EQ(monitor, u"");
  EXPECT_EQ(input, u"");
  EXPECT_EQ(Get("ProfileMonitor"), "SRGB");
  EXPECT_EQ(selected, 1) << "the combo box shows the default";
}

}  // namespace
}  // namespace envowiz_test
