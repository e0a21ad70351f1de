// tests/pf/ui/watermark/wmjobpage_test.cpp - the PostScript watermark texts of a job's pages
// The sample printer with tq7140_wmjob.vnfi merged on top, an A4 job at 600 dpi whose
// imageable area lies 4 mm in from each edge, and a text watermark "Draft". Texts are typed
// out as the generator must write them; the renderer's drawing inside them is the
// generator's own RenderWatermark for the page. The job's DEVMODE reads as the current
// settings, so that fit to new page can print the A4 page on the sample's A3.
#include "qvui/watermark/wmjobpage.h"

#include "qvpf/devicemodelmgr.h"
#include "qvpf/watermark.h"
#include "golden_picture.h"
#include "ps_page_harness.h"
#include "support/sample_manager.h"

#include "host/gdi.h"
#include "host/picture.h"
#include "host/printhost.h"
#include "host/sample_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace wmjobpage_test {
namespace {

using Settings = std::map<std::string, std::string>;

// Builds the page of an A4 job by hand, lets it write its background, procedure and foreground
// PostScript, and compares the texts or the pictures Ghostscript prints from them. SetUp copies
// the DEVMODE and stores a text watermark with neutral settings; a test changes settings through
// Apply, Set or StoreText and only then calls Page, because the page takes its N-up count at that
// moment. Pages point into the fixture's manager, generator and job bytes, so they must not
// outlive the test. The picture fixtures below reuse all of this and add the rectangle expected
// from the painter.
class WMJobPageTest : public pftest::SampleManagerTest {
 protected:
  std::vector<std::u16string> MergedFiles() const override { return {u"tq7140_wmjob.vnfi"}; }

  void SetUp() override {
    pftest::SampleManagerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // lines below would run on a half-built sample.
    if (HasFatalFailure()) return;
    host::setScreenDpi(96);
    host::setFontFamilies(host::systemFontFamilies());
    m_mgr.Description()->devmodeHoldsCurrent = true;
    // The job gets its own copy of the bytes, so the paper size and resolution written below do
    // not reach m_devmode.
    m_job = m_devmode;
    DEVMODEW* dm = Job();
    // DEVMODE sizes are tenths of a millimetre: 2100 is 210 mm. Page repeats the same numbers in
    // its own fields, so the two places have to be changed together.
    dm->dmPaperWidth = 2100;
    dm->dmPaperLength = 2970;
    dm->dmPrintQuality = 600;
    StoreText(0);
    // Each feature that decides between the output forms is set explicitly, so a test states only
    // what differs from a plain foreground watermark on a PostScript device.
    Apply({{"MultipleUp", "None"},
           {"WatermarkOptions", "Foreground"},
           {"EnableMixSizePrint", "False"},
           {"ImageRotation", "Off"},
           {"MirroringImage", "False"},
           {"WatermarkFirstPageOnly", "Off"},
           {"PDLKind", "PS"}});
    // Without a name none of the three parts is written (see NoWatermarkNameWritesNothing), so the
    // other tests depend on this line.
    ASSERT_EQ(m_mgr.SetOptionString("wmName", "Draft"), S_OK);
  }
  // The pointer leads into m_job's buffer and is valid only until that vector is resized or
  // assigned again.
  DEVMODEW* Job() { return reinterpret_cast<DEVMODEW*>(m_job.data()); }

  // Stores a complete record, so anything a test changed in the stored watermark goes back to
  // these values. Type 1 gets a bitmap path as well, while the text stays "Draft" for either type.
  // The copies take size + 1 characters of two bytes, 12 bytes for "Draft", to include the
  // terminator. A failing ASSERT leaves this helper only; the calling test goes on.
  void StoreText(int type, bool repeat = false) {
    Qvpf::WatermarkRecord r{};
    r.type = type;
    const std::u16string text = u"Draft";
    std::memcpy(r.text, text.c_str(), (text.size() + 1) * 2);
    const std::u16string bitmap = u"C:\\logo.bmp";
    if (type == 1) std::memcpy(r.bitmapPath, bitmap.c_str(), (bitmap.size() + 1) * 2);
    r.logFont.lfHeight = 36;
    r.logFont.lfWeight = 700;
    r.color = RGB(0, 0, 255);
    r.density = 100;
    r.scale = 100;
    r.position = 4;
    r.repeatOnWholePage = repeat ? 1 : 0;
    ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
  }
  // Settings is a std::map, so features are set in the order of their names, whatever order the
  // caller lists them in. Where one setting has to come before another, use two calls.
  void Apply(const Settings& settings) {
    for (const auto& [feature, option] : settings) Set(feature.c_str(), option.c_str());
  }

  // The paper size and the imageable area are given upright even for a landscape page; the page
  // exchanges x and y itself in its getters. Paper sizes are tenths of a millimetre, the imageable
  // area is in thousandths, so 2100 and 206000 belong to the same 210 mm edge.
  Qvpf::CWMJobPage Page(uint16_t index, bool landscape = false) {
    Qvpf::CWMJobPage page;
    page.m_generator = &m_generator;
    page.m_manager = &m_mgr;
    page.m_devmode = Job();
    page.m_resolution = 600;
    page.m_landscape = landscape ? 1 : 0;
    page.m_paperWidth = 2100;
    page.m_paperLength = 2970;
    page.m_imageable = {4000, 4000, 206000, 293000};
    page.m_printer = m_printer;
    page.m_pageIndex = index;
    // This has to come after m_manager is set, since the count is read from the current
    // "MultipleUp". A later change of that setting does not update the field in a page already
    // built.
    page.m_nupCount = page.GetNupCount();
    return page;
  }
  /// The renderer's text for the page's drawing size and imageable area.
  std::string Rendered(const Qvpf::CWMJobPage& page) {
    // The expected drawing comes from the same generator as the tested text, so the text tests
    // prove the wrapping, placing and clipping around it; the drawing itself is checked by the
    // picture tests.
    int32_t w = 0, h = 0;
    page.GetDrawingSize(w, h);
    const Qvpf::WMArea a = page.GetImageableArea();
    std::string text;
    m_generator.RenderWatermark(text, &m_mgr, {w, h}, {a.left, a.top, a.right, a.bottom}, m_printer,
                                Job());
    return text;
  }
  // This helper and the two after it start from an empty string, so an empty result means that the
  // page wrote nothing for that part.
  static std::string Background(const Qvpf::CWMJobPage& p) {
    std::string s;
    p.MakeBackground(s);
    return s;
  }
  static std::string Procedure(const Qvpf::CWMJobPage& p) {
    std::string s;
    p.MakeProcedure(s);
    return s;
  }
  static std::string Foreground(const Qvpf::CWMJobPage& p) {
    std::string s;
    p.MakeForeground(s);
    return s;
  }

  // Holds the DEVMODE as raw bytes; Job() and the m_devmode of each page built point into it.
  std::vector<uint8_t> m_job;
  Qvpf::CWMJobGenerator<Qvpf::CDeviceModelMgr> m_generator;
};

TEST_F(WMJobPageTest, GeometryOfAnA4Page) {
  Qvpf::CWMJobPage page = Page(0);
  int32_t w = 0, h = 0;
  page.GetDrawingSize(w, h);
  EXPECT_EQ(w, 210000);
  EXPECT_EQ(h, 297000);
  // 210000 thousandths of a millimetre x 600 / 25400 = 4960.6, rounded to 4961; 297000 gives
  // 7015.7, rounded to 7016. These two numbers return in the half turn and mirror texts.
  page.GetDrawingSizeDots(w, h);
  EXPECT_EQ(w, 4961);
  EXPECT_EQ(h, 7016);
  EXPECT_EQ(page.ToDots(4000), 94);
  // A negative value keeps its sign (-94.49 + 0.5, cut towards zero) instead of wrapping.
  EXPECT_EQ(page.ToDots(-4000), -93);
  // 297 mm / 25.4 x 72 = 841.9 points, rounded to 842, the number in the "0 842 translate" of
  // portrait pages.
  EXPECT_EQ(page.HeightPoints(), 842);
  EXPECT_EQ(page.HeightPointsSingle(), 842);
  // The clip in the texts follows from these edges: 4866 - 94 = 4772 wide and 6921 - 94 = 6827
  // high.
  const Qvpf::WMArea dots = page.GetImageableAreaDots();
  EXPECT_EQ(dots.left, 94);
  EXPECT_EQ(dots.right, 4866);
  EXPECT_EQ(dots.bottom, 6921);
  EXPECT_FALSE(page.UsesOutputPaper());

  Qvpf::CWMJobPage across = Page(0, true);
  across.GetDrawingSize(w, h);
  EXPECT_EQ(w, 297000);
  EXPECT_EQ(h, 210000);
  // The left and top margins are both 4000, so only the right and bottom edges can show that the
  // axes were exchanged.
  const Qvpf::WMArea turned = across.GetImageableArea();
  EXPECT_EQ(turned.right, 293000) << "x and y exchanged";
  EXPECT_EQ(turned.bottom, 206000);
}

// Only 2Up and 6Up together with a repeated watermark turn the drawing area, from either
// orientation: 2Up upright becomes 297000 wide, 2Up landscape 210000. 4Up keeps the page's own
// direction, and 2Up without repeat does too. "32Up" counts as one page.
TEST_F(WMJobPageTest, NupCountAndTheTurnedDrawingArea) {
  struct Case {
    const char* nup;
    const char* repeat;
    bool landscape;
    uint16_t count;
    int32_t width;
  };
  for (const Case& c :
       {Case{"None", "On", false, 1, 210000}, Case{"2Up", "On", false, 2, 297000},
        Case{"2Up", "On", true, 2, 210000}, Case{"2Up", "Off", false, 2, 210000},
        Case{"6Up", "On", false, 6, 297000}, Case{"4Up", "On", false, 4, 210000},
        Case{"4Up", "On", true, 4, 297000}, Case{"9Up", "Off", false, 9, 210000},
        Case{"16Up", "Off", false, 16, 210000}, Case{"32Up", "Off", false, 1, 210000}}) {
    Apply({{"MultipleUp", c.nup}, {"wmRepeatOnWholePage", c.repeat}});
    const Qvpf::CWMJobPage page = Page(0, c.landscape);
    EXPECT_EQ(page.GetNupCount(), c.count) << c.nup;
    int32_t w = 0, h = 0;
    page.GetDrawingSize(w, h);
    EXPECT_EQ(w, c.width) << c.nup << " " << c.repeat << " " << c.landscape;
    EXPECT_FALSE(page.UsesOutputPaper()) << "N-up never uses another paper";
  }
}

// Neither another case nor a mere beginning of the option matches, and an unknown feature answers
// false.
TEST_F(WMJobPageTest, OptionEqualsIsExact) {
  const Qvpf::CWMJobPage page = Page(0);
  EXPECT_TRUE(page.OptionEquals("MultipleUp", "None"));
  EXPECT_FALSE(page.OptionEquals("MultipleUp", "none"));
  EXPECT_FALSE(page.OptionEquals("MultipleUp", "Non"));
  EXPECT_FALSE(page.OptionEquals("NoSuchFeature", ""));
}

TEST_F(WMJobPageTest, TheWorkedPortraitPage) {
  const Qvpf::CWMJobPage page = Page(0);
  EXPECT_EQ(Background(page), "");
  // The definition is made in global memory, which a PostScript restore leaves alone, so a page
  // that is wrapped in save and restore can still call it. "currentglobal" puts the old mode on
  // the stack and the last "setglobal" takes it back.
  EXPECT_EQ(Procedure(page),
            "\r\ncurrentglobal true setglobal globaldict /DrawWatermark {\r\ngsave\r\n" +
                Rendered(page) + "grestore} put setglobal\r\n");
  // Guards the comparison above: if the renderer drew nothing, both sides would still agree.
  EXPECT_NE(Rendered(page).find("fill"), std::string::npos);
  // "initmatrix" gives points from the lower left corner with y upwards. Moving up 842 points and
  // scaling by 0.12 (72 / 600) with a negative y gives 600 dpi dots that run down from the top
  // left, the units of the clip and of the drawing.
  EXPECT_EQ(Foreground(page),
            "gsave\r\n"
            "initclip\r\n"
            "initmatrix\r\n"
            "0 842 translate\r\n"
            "0.12 -0.12 scale\r\n"
            "94 94 4772 6827 rectclip\r\n"
            "DrawWatermark\r\n"
            "grestore\r\n");
  const Qvpf::CWMJobPage next = Page(1);
  EXPECT_EQ(Procedure(next), "") << "defined once";
  EXPECT_EQ(Foreground(next), Foreground(page)) << "later pages call it";

  // After "90 rotate" and the negative y scale, x runs up the sheet and y to the right, starting
  // from the lower left corner; landscape therefore needs no translate.
  const Qvpf::CWMJobPage across = Page(0, true);
  EXPECT_EQ(Foreground(across),
            "gsave\r\n"
            "initclip\r\n"
            "initmatrix\r\n"
            "90 rotate\r\n"
            "0.12 -0.12 scale\r\n"
            "94 94 6827 4772 rectclip\r\n"
            "DrawWatermark\r\n"
            "grestore\r\n");
}

TEST_F(WMJobPageTest, NumbersIgnoreTheCLocale) {
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // The name is copied because a later setlocale call may overwrite the string that the first one
  // returned.
  const std::string kept = old != nullptr ? old : "C";
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma";
  const std::string text = Foreground(Page(0));
  // The locale belongs to the whole process, so it goes back before the check. On the skip path
  // above both calls failed and nothing was changed.
  std::setlocale(LC_NUMERIC, kept.c_str());
  EXPECT_NE(text.find("0.12 -0.12 scale\r\n"), std::string::npos) << text;
}

TEST_F(WMJobPageTest, NoFitZoomNoOutputPaperWatermark) {
  // Papers the sample cannot size give no zoom: the page gets no watermark rather than a
  // division by zero.
  Apply({{"FitToNewPage", "On"}, {"OutputPaperSize", "B4"}});
  const Qvpf::CWMJobPage page = Page(0);
  EXPECT_EQ(page.GetFitZoom(), 0);
  std::string text;
  page.PlaceOnOutputPaper(text);
  EXPECT_EQ(text, "");
  // An output paper that cannot be sized leaves the page's own geometry.
  int32_t w = 0, h = 0;
  page.GetOutputPaperSize(w, h);
  EXPECT_EQ(w, 210000);
  EXPECT_EQ(h, 297000);
  EXPECT_EQ(page.GetOutputImageableArea().right, 206000);
}

TEST_F(WMJobPageTest, NoWatermarkNameWritesNothing) {
  ASSERT_EQ(m_mgr.SetOptionString("wmName", ""), S_OK);
  const Qvpf::CWMJobPage page = Page(0);
  // The joined text is empty only if each of the three parts is.
  EXPECT_EQ(Background(page) + Procedure(page) + Foreground(page), "");
}

// Two cases give up the shared procedure, so the renderer's text is written into the page itself,
// between the clip and "grestore".
TEST_F(WMJobPageTest, BitmapAndMixedSizeDrawInPlace) {
  StoreText(1);
  const Qvpf::CWMJobPage bitmap = Page(0);
  EXPECT_EQ(Procedure(bitmap), "") << "a bitmap is never a procedure";
  EXPECT_EQ(Foreground(bitmap),
            "gsave\r\ninitclip\r\ninitmatrix\r\n0 842 translate\r\n0.12 -0.12 scale\r\n"
            "94 94 4772 6827 rectclip\r\n" +
                Rendered(bitmap) + "\r\ngrestore\r\n");

  // Back to a text watermark, so that the mixed sizes alone are the reason for the missing
  // procedure.
  StoreText(0);
  Set("EnableMixSizePrint", "True");
  const Qvpf::CWMJobPage mixed = Page(0);
  EXPECT_EQ(Procedure(mixed), "");
  // No "initmatrix" here: the text builds on the current matrix, whose origin is the imageable
  // corner. Moving by -94 puts the origin at the paper corner, and the clip from 94 then starts at
  // the imageable corner again. "%%DrawWatermark" is a PostScript comment and calls nothing; the
  // drawing follows in place.
  EXPECT_EQ(Foreground(mixed),
            "gsave\r\n-94 -94 translate\r\n94 94 4772 6827 rectclip\r\n"
            "%%DrawWatermark\r\n" +
                Rendered(mixed) + "\r\ngrestore\r\n");
}

TEST_F(WMJobPageTest, BackgroundPagesAndSheets) {
  Set("WatermarkOptions", "Background");
  Set("WatermarkFirstPageOnly", "On");
  EXPECT_EQ(Foreground(Page(0)), "") << "a background watermark has no foreground";
  EXPECT_EQ(Background(Page(0)),
            "gsave\r\n-94 -94 translate\r\n94 94 4772 6827 rectclip\r\nDrawWatermark\r\n"
            "grestore\r\n");
  EXPECT_EQ(Background(Page(1)), "") << "first page only";

  Set("WatermarkFirstPageOnly", "Off");
  StoreText(0, true);
  Set("MultipleUp", "4Up");
  // With 4Up and repeat the background belongs to the sheet, so only the page that starts one
  // writes it: 0, 4 and 8.
  for (uint16_t index = 0; index < 10; ++index) {
    const std::string text = Background(Page(index));
    EXPECT_EQ(text.empty(), index % 4 != 0) << index;
  }
  // rfind with position 0 answers 0 only if the text starts with the prefix. The space after
  // "translate" is part of this sheet form; the foreground text has none there.
  const std::string portrait = Background(Page(4));
  EXPECT_EQ(portrait.rfind("gsave\r\ninitclip\r\ninitmatrix\r\n0 842 translate \r\n"
                           "0.12 -0.12 scale\r\n94 94 4772 6827 rectclip\r\n%%DrawWatermark\r\n",
                           0),
            0u)
      << portrait;
  const std::string landscape = Background(Page(0, true));
  EXPECT_EQ(landscape.rfind("gsave\r\ninitclip\r\ninitmatrix\r\n90 rotate \r\n"
                            "0.12 -0.12 scale\r\n94 94 6827 4772 rectclip\r\n",
                            0),
            0u)
      << landscape;
}

// With 4Up the first sheet holds pages 0 to 3, and each of them writes the foreground, unlike the
// sheet background, which only the sheet's first page writes.
TEST_F(WMJobPageTest, ForegroundOnTheFirstSheetOnly) {
  StoreText(0, true);
  Apply({{"MultipleUp", "4Up"}, {"WatermarkFirstPageOnly", "On"}});
  for (uint16_t index = 0; index < 8; ++index)
    EXPECT_EQ(Foreground(Page(index)).empty(), index >= 4) << index;
  // Without N-up only page 0.
  Set("MultipleUp", "None");
  EXPECT_FALSE(Foreground(Page(0)).empty());
  EXPECT_EQ(Foreground(Page(1)), "");
}

// The half turn moves to the far corner, 4961 7016 upright and 7016 4961 in landscape, and rotates
// 180 degrees, so the page covers itself again. "Landscape" turns landscape pages only. Mirroring
// swaps the ends of the paper's short edge in both orientations: x becomes 4961 - x upright, and y
// becomes 4961 - y in landscape, where y runs along that edge.
TEST_F(WMJobPageTest, HalfTurnAndMirror) {
  struct Case {
    const char* rotation;
    const char* mirror;
    bool landscape;
    const char* expected;  ///< between the clip and the drawing step
  };
  for (const Case& c : {
           Case{"Landscape", "False", false, ""},
           Case{"All", "False", false, "4961 7016 translate\r\n180 rotate\r\n"},
           Case{"Portrait", "False", true, ""},
           Case{"Landscape", "False", true, "7016 4961 translate\r\n180 rotate\r\n"},
           Case{"Off", "True", false, "4961 0 translate\r\n-1 1 scale\r\n"},
           Case{"Off", "True", true, "0 4961 translate\r\n1 -1 scale\r\n"},
       }) {
    Apply({{"ImageRotation", c.rotation}, {"MirroringImage", c.mirror}});
    const std::string text = Foreground(Page(0, c.landscape));
    // 10 is the length of "rectclip" with its line end, so the part compared starts right after
    // the clip.
    const size_t clip = text.find("rectclip\r\n") + 10;
    const size_t draw = text.find("DrawWatermark\r\n");
    ASSERT_NE(draw, std::string::npos) << text;
    EXPECT_EQ(text.substr(clip, draw - clip), c.expected) << c.rotation << " " << c.mirror;
  }
}

TEST_F(WMJobPageTest, WhenAnotherPaperIsPrintedOn) {
  struct Case {
    Settings settings;
    bool uses;
  };
  for (const Case& c : {
           Case{{{"FitToNewPage", "On"}, {"OutputPaperSize", "A3"}}, true},
           Case{{{"FitToNewPage", "Off"}, {"OutputPaperSize", "A3"}}, false},
           Case{{{"FitToNewPage", "On"}, {"OutputPaperSize", "A4"}}, false},
           Case{{{"FitToNewPage", "On"}, {"OutputPaperSize", "A3"}, {"MultipleUp", "2Up"}}, false},
           Case{{{"FitToNewPage", "On"},
                 {"OutputPaperSize", "SameAsPaperSize"},
                 {"pfsst_DevicePF", "Tolvar"}},
                false},
       }) {
    // The manager keeps its settings from case to case, so the three features that not every case
    // names are reset first. "OutputPaperSize" is left out because each case sets it.
    Apply({{"FitToNewPage", "Off"}, {"MultipleUp", "None"}, {"pfsst_DevicePF", "Standard"}});
    Apply(c.settings);
    std::string shown;
    for (const auto& [feature, option] : c.settings) shown += feature + "=" + option + " ";
    EXPECT_EQ(Page(0).UsesOutputPaper(), c.uses) << shown;
  }
}

TEST_F(WMJobPageTest, FitToNewPageA4OnA3) {
  // The sample's A3 (296968 x 419989, imageable 4233 in from each edge: 100 100 6915 9821
  // dots) takes an A4 page at 143 %. The clip is A3's imageable area in the page's units.
  Apply({{"FitToNewPage", "On"}, {"OutputPaperSize", "A3"}});
  struct Case {
    const char* placement;
    bool landscape;
    bool repeat;
    const char* expected;  ///< up to the renderer's text, if any
  };
  // The clip is A3's imageable size divided by the zoom: 6815 / 1.43 = 4766 and 9721 / 1.43 =
  // 6798. A repeated watermark is drawn in A3 dots, hence the scale of 0.70 (1 / 1.43); its
  // translate is the clip corner less A3's margin of 100 dots at that scale: -2 - 70 = -72 and -14
  // - 70 = -84.
  for (const Case& c : {
           Case{"Foreground", false, false,
                "gsave\r\n-2 -14 4766 6798 rectclip\r\n-100 -100 translate\r\n"
                "DrawWatermark\r\n\r\ngrestore\r\n"},
           Case{"Foreground", true, false,
                "gsave\r\n-14 -2 6798 4766 rectclip\r\n-100 -100 translate\r\n"
                "DrawWatermark\r\n\r\ngrestore\r\n"},
           Case{"Background", false, false,
                "gsave\r\n-2 -14 4766 6798 rectclip\r\n-100 -100 translate\r\n"
                "DrawWatermark\r\n\r\ngrestore\r\n"},
           Case{"Foreground", false, true,
                "gsave\r\n-2 -14 4766 6798 rectclip\r\n-72 -84 translate\r\n0.70 0.70 scale\r\n"},
           Case{"Foreground", true, true,
                "gsave\r\n-14 -2 6798 4766 rectclip\r\n-84 -72 translate\r\n0.70 0.70 scale\r\n"},
       }) {
    StoreText(0, c.repeat);
    Apply({{"WatermarkOptions", c.placement}, {"wmRepeatOnWholePage", c.repeat ? "On" : "Off"}});
    const Qvpf::CWMJobPage page = Page(0, c.landscape);
    ASSERT_EQ(page.GetFitZoom(), 143);
    const std::string where =
        std::string(c.placement) + (c.landscape ? " landscape" : "") + (c.repeat ? " repeat" : "");
    const bool background = std::string(c.placement) == "Background";
    const std::string sent = background ? Background(page) : Foreground(page);
    // The placement that is not chosen has to stay silent, or the watermark would be printed
    // twice.
    EXPECT_EQ(background ? Foreground(page) : Background(page), "") << where;
    // Without repeat the expected text is complete; with it the text is only the beginning, and
    // the renderer's drawing is added below.
    if (!c.repeat) {
      EXPECT_EQ(sent, c.expected) << where;
      continue;
    }
    // Repeated over the whole sheet: the renderer draws for A3 itself, scaled back.
    std::string rendered;
    const int32_t w = c.landscape ? 419989 : 296968, h = c.landscape ? 296968 : 419989;
    m_generator.RenderWatermark(rendered, &m_mgr, {w, h}, {4233, 4233, w - 4234, h - 4234},
                                m_printer, Job());
    EXPECT_NE(rendered.find("fill"), std::string::npos);
    EXPECT_EQ(sent, c.expected + rendered + "\r\ngrestore\r\n") << where;
  }
}

struct JobPictureCase {
  const char* name;
  Settings settings;
  /// Per page: whether the watermark shows, and whether it lies over the grey box.
  std::vector<bool> shown;
  // Selects the checks: true expects watermark pixels inside the grey box and the full outline,
  // false expects none inside and allows a later left edge.
  bool overContent;
};

// The number of "shown" entries is also the number of pages in the job. The names appear in the
// test names and in the names of the reviewed pictures, so renaming a case means renaming its
// picture.
const JobPictureCase kJobPictures[] = {
    {"foreground", {{"WatermarkOptions", "Foreground"}}, {true, true}, true},
    {"transparency", {{"WatermarkOptions", "Transparency"}}, {true}, true},
    {"background_first_only",
     {{"WatermarkOptions", "Background"}, {"WatermarkFirstPageOnly", "On"}},
     {true, false},
     false},
};

class WMJobPictureTest : public WMJobPageTest,
                         public ::testing::WithParamInterface<JobPictureCase> {
 protected:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  // The stored colour is pure blue. White fails on its red part and the 50 % grey box on its blue
  // part, so neither counts as watermark; paler edge pixels drop out too, which the tolerances of
  // the edge checks absorb.
  static bool IsWatermark(COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 100; }
  static bool IsBox(COLORREF c) {
    return GetRValue(c) == GetBValue(c) && GetRValue(c) > 100 && GetRValue(c) < 160;
  }
  /// The painter's placed rectangle of the stored watermark on the A4 page at 96 dpi.
  RECT Placed() {
    // The painter works in pixels at 96 dpi, the resolution of the rendered pictures: 210000 x 96
    // / 25400 + 0.5 is cut to 794. Its record has to be loaded before the rectangle is asked for.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    HDC dc = CreateCompatibleDC(nullptr);
    Qvpf::CPaintDC context(dc, &m_mgr);
    Qvpf::CGraphics graphics(&context);
    const auto px = [](int um) { return static_cast<int>(um * 96 / 25400.0 + 0.5); };
    Qvpf::CWatermarkPainter painter(&graphics, dc, px(210000), px(297000),
                                    {px(4000), px(4000), px(206000), px(293000)}, {0, 0, 0, 0});
    EXPECT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).GetWatermark(&painter.m_record));
    RECT placed{};
    EXPECT_TRUE(painter.GetPlacedRect(&placed));
    DeleteDC(dc);
    return placed;
  }
};

TEST_P(WMJobPictureTest, GhostscriptPrintsTheInjectedJob) {
  if (!pftest::hasGhostscript()) GTEST_SKIP() << "Ghostscript missing";
  const JobPictureCase& c = GetParam();
  Qvpf::WatermarkRecord r{};
  // Starts from the record SetUp stored and changes only the size, offsets and border, so colour
  // and text stay what IsWatermark and the pictures rely on.
  ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).GetWatermark(&r));
  r.logFont.lfHeight = 72;
  r.horizontal = 100;
  r.vertical = 150;
  r.border = 2;
  ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
  Apply(c.settings);

  // The page content: a grey box across the page centre (dots from the imageable corner).
  const std::string box = "0.5 setgray 1500 2600 1800 1600 rectfill\n";
  std::string setup;
  std::vector<pftest::PsJobPage> pages;
  for (uint16_t index = 0; index < c.shown.size(); ++index) {
    const Qvpf::CWMJobPage page = Page(index);
    pftest::PsJobPage injected;
    page.MakeBackground(injected.background);
    // The procedure goes into the job's setup once, from page 0; the later pages call it by name.
    if (index == 0) page.MakeProcedure(setup);
    page.MakeForeground(injected.foreground);
    injected.content = box;
    pages.push_back(injected);
  }
  // The process id and the case name keep test processes that run at the same time out of each
  // other's directory.
  const auto dir = std::filesystem::temp_directory_path() /
                   ("qv_wmjob_" + std::to_string(::getpid()) + "_" + c.name);
  std::string messages;
  const auto pictures = pftest::renderPsPages(
      pftest::psJob(setup, pages, 600, 210 / 25.4 * 72, 297 / 25.4 * 72, 94, 94), dir, 96,
      &messages);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(pictures.size(), c.shown.size()) << messages;

  const RECT placed = Placed();
  for (size_t i = 0; i < pictures.size(); ++i) {
    const host::Picture& p = pictures[i];
    // Starts inside out, so the first watermark pixel sets all four edges; right and bottom lie
    // one past the last pixel. If none is found, right stays 0, which is what the check for a page
    // without watermark reads.
    RECT ink{p.width, p.height, 0, 0};
    // "over" counts watermark pixels in the area of the grey box, "under" those anywhere else. The
    // box starts at (1500 + 94) x 96 / 600 = 255 and (2600 + 94) x 96 / 600 = 431; the area tested
    // starts one pixel further in, so the box's edge does not count.
    int over = 0, under = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const COLORREF colour = p.at(x, y);
        if (!IsWatermark(colour)) continue;
        ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
               std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
        // The box covers 240 - 528 x 416 - 672 at 96 dpi (with the corner's 94 dots).
        const bool inBox = x >= 256 && x < 512 && y >= 432 && y < 656;
        (inBox ? over : under)++;
      }
    if (!c.shown[i]) {
      EXPECT_EQ(ink.right, 0) << "page " << i << " stays clean";
      continue;
    }
    ASSERT_LT(ink.left, ink.right) << "page " << i;
    if (c.overContent) {
      EXPECT_NEAR(ink.left, placed.left, 2) << "page " << i;
      EXPECT_NEAR(ink.top, placed.top, 2) << "page " << i;
      EXPECT_NEAR(ink.right, placed.right, 2) << "page " << i;
      EXPECT_NEAR(ink.bottom, placed.bottom, 2) << "page " << i;
    } else {
      // Under the content the box hides the watermark's left part.
      EXPECT_GE(ink.left, placed.left - 2) << "page " << i;
      EXPECT_NEAR(ink.top, placed.top, 2) << "page " << i;
      EXPECT_NEAR(ink.right, placed.right, 2) << "page " << i;
      EXPECT_NEAR(ink.bottom, placed.bottom, 2) << "page " << i;
    }
    if (c.overContent)
      EXPECT_GT(over, 0) << "page " << i << ": above the content";
    else
      EXPECT_EQ(over, 0) << "page " << i << ": below the content";
    // Holds for either placement: part of the watermark reaches beyond the box and has to be
    // visible there.
    EXPECT_GT(under, 0);
  }
  host::Picture first = pictures.front();
  first.title = u"PostScript job " + host::fromUtf8(c.name);
  const std::string why = qvtest::matchReviewedPicture(
      first, std::string("psjob_") + c.name, host::fixturesDir() / "pictures" / "watermark",
      QV_PICTURE_OUTPUT_DIR);
  EXPECT_TRUE(why.empty()) << why;
}

// Takes over Placed and IsWatermark from the parameterised fixture. Its test is a TEST_F and has
// no parameter, so GetParam must not be called in it.
class WMJobFitPictureTest : public WMJobPictureTest {};

TEST_F(WMJobFitPictureTest, GhostscriptPrintsTheA4PageFittedOnA3) {
  if (!pftest::hasGhostscript()) GTEST_SKIP() << "Ghostscript missing";
  Qvpf::WatermarkRecord r{};
  ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).GetWatermark(&r));
  r.logFont.lfHeight = 72;
  r.horizontal = 100;
  r.vertical = 150;
  r.border = 2;
  Apply({{"FitToNewPage", "On"}, {"OutputPaperSize", "A3"}});

  // Without repeat the page's own watermark is fitted with the page; repeated over the
  // whole sheet it is drawn for A3 itself.
  for (const bool repeat : {false, true}) {
    // The repeat flag goes into the record and, below, into the feature; both have to agree before
    // the pages are built.
    r.repeatOnWholePage = repeat ? 1 : 0;
    ASSERT_TRUE(Qvpf::CWatermarkInfo(&m_mgr).StoreSettings(r));
    Set("wmRepeatOnWholePage", repeat ? "On" : "Off");
    const std::string name = repeat ? "fit_a4_on_a3_repeat" : "fit_a4_on_a3";
    std::string setup;
    std::vector<pftest::PsJobPage> pages;
    for (uint16_t index = 0; index < 2; ++index) {
      const Qvpf::CWMJobPage page = Page(index);
      ASSERT_EQ(page.GetFitZoom(), 143);
      pftest::PsJobPage injected;
      page.MakeBackground(injected.background);
      // The setup string is new in each round, so the procedure of the fitted job does not reach
      // the repeated one.
      if (index == 0) page.MakeProcedure(setup);
      page.MakeForeground(injected.foreground);
      injected.content = "0.5 setgray 1500 2600 1800 1600 rectfill\n";
      pages.push_back(injected);
    }
    // The PostScript side fits the A4 page onto A3: the page's clip corner (-2, -14) lies at
    // A3's imageable corner (100, 100 dots), everything 1.43 times its size.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("qv_wmjob_" + std::to_string(::getpid()) + "_" + name);
    std::string messages;
    const auto pictures = pftest::renderPsPages(
        pftest::psJob(setup, pages, 600, 297 / 25.4 * 72, 420 / 25.4 * 72, 100, 100, 1.43, -2, -14),
        dir, 96, &messages);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(pictures.size(), 2u) << name << " " << messages;

    // Fitted: the painter's rectangle on A4 in dots, moved by the 100 dots of the translate
    // and the clip corner, scaled by the zoom. Repeated: tiles filling A3's imageable area,
    // to which the group clips.
    const auto px = [](double um) { return static_cast<LONG>(um * 96 / 25400 + 0.5); };
    // For the repeated case the ink should fill A3's imageable area, 16 to 1106 across and 16 to
    // 1571 down at 96 dpi.
    RECT expected = {px(4233), px(4233), px(296968 - 4233), px(419989 - 4233)};
    if (!repeat) {
      const RECT a4 = Placed();
      // Example for a left edge at pixel 100: 625 dots, less 100 and plus 2 gives 527; times 1.43
      // plus A3's margin of 100 gives 853.6 dots, which is pixel 137 at 96 dpi.
      const auto onA3 = [](LONG px, int corner) {
        return static_cast<LONG>(((px * 600.0 / 96 - 100 - corner) * 1.43 + 100) * 96 / 600 + 0.5);
      };
      expected = {onA3(a4.left, -2), onA3(a4.top, -14), onA3(a4.right, -2), onA3(a4.bottom, -14)};
    }
    for (size_t i = 0; i < pictures.size(); ++i) {
      const host::Picture& p = pictures[i];
      EXPECT_EQ(p.width, 1123) << "A3 at 96 dpi";
      RECT ink{p.width, p.height, 0, 0};
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
          if (IsWatermark(p.at(x, y)))
            ink = {std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y),
                   std::max<LONG>(ink.right, x + 1), std::max<LONG>(ink.bottom, y + 1)};
      ASSERT_LT(ink.left, ink.right) << name << " page " << i;
      EXPECT_NEAR(ink.left, expected.left, 3) << name << " page " << i;
      EXPECT_NEAR(ink.top, expected.top, 3) << name << " page " << i;
      EXPECT_NEAR(ink.right, expected.right, 3) << name << " page " << i;
      EXPECT_NEAR(ink.bottom, expected.bottom, 3) << name << " page " << i;
    }
    host::Picture first = pictures.front();
    first.title = u"PostScript job " + host::fromUtf8(name);
    const std::string why = qvtest::matchReviewedPicture(
        first, "psjob_" + name, host::fixturesDir() / "pictures" / "watermark",
        QV_PICTURE_OUTPUT_DIR);
    EXPECT_TRUE(why.empty()) << why;
  }
}

// Test names may not contain every character, and underscores are discouraged, so they are
// dropped: "background_first_only" becomes "backgroundfirstonly". Case names have to stay
// different without them.
INSTANTIATE_TEST_SUITE_P(Sample, WMJobPictureTest, ::testing::ValuesIn(kJobPictures),
                         [](const auto& i) {
                           std::string n;
                           for (const char* p = i.param.name; *p != 0; ++p)
                             if (*p != '_') n += *p;
                           return n;
                         });

}  // namespace
}  // namespace wmjobpage_test
