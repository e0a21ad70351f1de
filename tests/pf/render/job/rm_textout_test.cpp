// tests/pf/render/job/rm_textout_test.cpp - text calls on a started page of the sample job:
// the sample's device fonts, the fixture TrueType font downloaded as an outline or bitmap
// soft font, the per-glyph spacing, the character attributes and red-text marks

#include "job_test_base.h"

#include "qvrender/color_match.h"
#include "qvrender/font_list.h"
#include "qvrender/render_text.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_devfont.h"
#include "qvrender/rm_output.h"
#include "qvrender/text_output.h"
#include "qvrender/xl_brush.h"
#include "qvrender/xl_emit.h"

#include "host/printhost.h"
#include "host/text.h"
#include "win/gdi.h"
#include "win/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace rm_textout_test {

using pclxl::Element;

// The low byte of a MIX is the foreground operation and the high byte the background one.
// R2_COPYPEN is 13, so the value is 0x0D0D.
constexpr MIX kCopyPen = R2_COPYPEN << 8 | R2_COPYPEN;

// Any face name is backed by the same font file. Tests can therefore pick a name for its effect,
// such as a leading @, "EUDC" or 120 letters, without needing another font.
host::FontFamily fixtureFamily(const char16_t* name) {
  return host::FontFamily{name, std::filesystem::path(QV_FIXTURES_DIR) / "fonts" / "soft_test.ttf"};
}

// Fixture for RenderTextOut. After StartDrawing a test gets a font from DeviceFont or TrueType,
// lays out a string with Line, sends it with Draw and reads the decoded operators with Drawn.
// Drawn moves the mark, so each call returns only what came since the one before, while the text
// state and downloaded fonts of the context live on between draws. Several tests rely on that to
// show what is not written again.
class TextOutTest : public jobtest::JobTest {
 protected:
  // The map gives item numbers and the values the job is opened with. Helpers that use m_ctx or
  // m_object work only after this call.
  void StartDrawing(const std::map<uint16_t, int32_t>& items = {}) {
    ASSERT_NE(Open(items), nullptr);
    ASSERT_TRUE(StartDoc());
    ASSERT_TRUE(Qvpf::PgDrvStartPage(m_ctx));
    m_cm = static_cast<ColorMatch*>(GlobalAlloc(GPTR, sizeof(ColorMatch)));
    ASSERT_NE(m_cm, nullptr);
    // The structure is zeroed, which leaves colour matching off, so a red brush can be expected as
    // exactly 255, 0, 0 in the stream.
    m_ctx->colorMatch = m_cm;
    // RenderTextOut finds the context by way of the surface, m_devobj and m_object. A surface
    // without these links is refused, as the stranger in a later test shows.
    m_object->m_renderContext = m_ctx;
    m_devobj.pdevOEM = m_object.get();
    m_surface.dhpdev = reinterpret_cast<DHPDEV>(&m_devobj);
    ASSERT_EQ(Qvpf::PgPrepareForDrawing(m_ctx), 0);
    ASSERT_EQ(OutFlush(m_ctx->output), 0);
    Mark();
  }
  // The order matters: the family switch needs m_object and the font removal needs m_ctx, so both
  // come before the base class takes the job down.
  void TearDown() override {
    // PdevIsTolvarDevice() takes no object, so the family is not bound to this job and would
    // otherwise carry over into later tests.
    if (m_tolvar) {
      Set("pfsst_DevicePF", "Standard");
      PdevUpdateFamilyFlags(m_object.get());
    }
    if (m_ctx != nullptr && m_ctx->colorMatch == m_cm) m_ctx->colorMatch = nullptr;
    if (m_cm != nullptr) GlobalFree(m_cm);
    // The page never ends here, so the fonts it downloaded are removed as a page end would.
    if (m_ctx != nullptr) Qvpf::FontRemoveDownloaded(m_ctx);
    JobTest::TearDown();
  }
  void Tolvar() {
    // Set before the switch is checked, so TearDown goes back to the standard family even if the
    // assertion below fails.
    m_tolvar = true;
    Set("pfsst_DevicePF", "Tolvar");
    PdevUpdateFamilyFlags(m_object.get());
    ASSERT_NE(PdevIsTolvarDevice(), FALSE);
  }

  /// The device font whose record id is \p id, at \p em pixels.
  FONTOBJ* DeviceFont(DWORD id, FLOAT em = 50) {
    // Faces count from 1 while the table counts from 0, hence face - 1 in the lookup.
    for (ULONG face = 1; face <= m_ctx->fontCount; ++face) {
      BYTE* block = m_ctx->fontInfos[face - 1];
      if (reinterpret_cast<const Qvpf::DevFontInfoHeader*>(block)->fontId != id) continue;
      IFIMETRICS* ifi = Qvpf::DevFontInfoMetrics(block);
      // Scale from font units to pixels: an em of 50 on a font of 1000 units gives 0.05.
      const FLOAT s = em / static_cast<FLOAT>(ifi->fwdUnitsPerEm);
      return m_arena.deviceFont(face, ifi, XFORML{s, 0, 0, s, 0, 0});
    }
    // ASSERT_ cannot be used in a function that returns a value, so the failure is recorded and
    // null returned.
    ADD_FAILURE() << "no device font " << id;
    return nullptr;
  }
  // A missing font is recorded here but does not end the test, so callers assert on the result
  // before using it.
  FONTOBJ* TrueType(const char16_t* face, double em = 40) {
    FONTOBJ* f = m_arena.trueTypeFont(fixtureFamily(face), em);
    EXPECT_NE(f, nullptr);
    return f;
  }
  /// \p text at \p x (each glyph \p step further right) on one baseline; TrueType glyph
  /// handles for a TrueType font, the characters for a device font.
  STROBJ* Line(FONTOBJ* font, std::u16string text, LONG x = 100, LONG step = 30, LONG y = 500) {
    // Explicit positions are built for the glyphs: with the defaults the third one is at 100 + 2 *
    // 30 = 160.
    std::vector<GLYPHPOS> glyphs;
    for (size_t i = 0; i < text.size(); ++i) {
      const HGLYPH hg = (font->flFontType & FO_TYPE_TRUETYPE) != 0
                            ? m_arena.trueTypeGlyph(font, text[i])
                            : text[i];
      glyphs.push_back(GLYPHPOS{hg, nullptr, POINTL{x + step * LONG(i), y}});
    }
    STROBJ* s = m_arena.string(std::move(text), glyphs);
    // The count comes from glyphs because text has been moved from by now. The box runs from 40
    // above the baseline down to it; three glyphs at the defaults give 100,460 - 190,500.
    s->rclBkGround = RECTL{x, y - 40, x + step * LONG(glyphs.size()), y};
    return s;
  }
  // Takes the opaque rectangle before the extra ones, while RenderTextOut wants them the other way
  // round.
  BOOL Draw(STROBJ* text, FONTOBJ* font, ULONG colour = 0, RECTL* opaque = nullptr,
            RECTL* extra = nullptr) {
    // Kept in a member so that a test can check afterwards that the call left the caller's brush
    // alone.
    m_brush = m_arena.brush(colour);
    return RenderTextOut(&m_surface, text, font, nullptr, extra, opaque, m_brush,
                         m_arena.brush(0xFFFFFF), nullptr, kCopyPen);
  }
  /// What was drawn since the last Mark, read back; Mark moves on.
  std::vector<Element> Drawn() {
    EXPECT_EQ(OutFlush(m_ctx->output), 0);
    const pclxl::Result r = pclxl::decodeOperators(Bytes());
    EXPECT_TRUE(r.ok) << r.error << " at " << r.errorOffset;
    // The bytes are decoded before the mark moves. Calling Drawn() and ignoring the result is thus
    // a way to skip output.
    Mark();
    return r.stream.elements;
  }
  // An unknown operator still gets an entry, so a position in the names is also the position in
  // the elements. The underline test relies on that to get from a name back to its operands.
  static std::vector<std::string> Names(const std::vector<Element>& elements) {
    std::vector<std::string> out;
    for (const Element& e : elements) {
      const char* name = pclxl::operatorName(e.op);
      out.push_back(name != nullptr ? name : "?");
    }
    return out;
  }
  /// The elements named \p op.
  static std::vector<Element> All(const std::vector<Element>& elements, const char* op) {
    std::vector<Element> out;
    for (const Element& e : elements) {
      const char* name = pclxl::operatorName(e.op);
      if (name != nullptr && std::string(name) == op) out.push_back(e);
    }
    return out;
  }
  // A missing attribute gives an empty vector, so comparing with {} checks that the attribute was
  // not written.
  static std::vector<double> Numbers(const Element& e, uint16_t attr) {
    const pclxl::Attribute* a = e.find(attr);
    return a != nullptr ? a->value.numbers : std::vector<double>{};
  }
  /// The FontName of the last SetFont.
  static std::string FontName(const std::vector<Element>& elements) {
    // Empty when no SetFont was written, which is what happens when the font in use stays the
    // same.
    const std::vector<Element> fonts = All(elements, "SetFont");
    if (fonts.empty()) return {};
    const pclxl::Attribute* a = fonts.back().find(0xA8);
    return a != nullptr ? a->value.text() : std::string{};
  }

  ColorMatch* m_cm = nullptr;
  SURFOBJ m_surface{};
  BRUSHOBJ* m_brush = nullptr;
  host::DdiArena m_arena;
  bool m_tolvar = false;
};

// --- Entry --------------------------------------------------------------------------

TEST_F(TextOutTest, SuppressedPageSucceedsSilentlyAndFailedJobRefuses) {
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0);
  m_ctx->jobFlags |= Qvpf::kJobDrawingSuppressed;
  EXPECT_TRUE(Draw(Line(courier, u"Hi"), courier));
  EXPECT_TRUE(Drawn().empty());
  // The suppressed flag stays set, so the refusal shows that a failed job takes precedence.
  m_ctx->jobFlags |= Qvpf::kJobFailed;
  EXPECT_FALSE(Draw(Line(courier, u"Hi"), courier));
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(TextOutTest, RefusesMissingObjectsAndStringsWithoutCharacters) {
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0);
  STROBJ* s = Line(courier, u"Hi");
  BRUSHOBJ* brush = m_arena.brush(0);
  // Cleared first, so the error code checked below must come from this call.
  SetLastError(0);
  EXPECT_FALSE(RenderTextOut(&m_surface, s, nullptr, nullptr, nullptr, nullptr, brush, nullptr,
                             nullptr, kCopyPen));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Its dhpdev is null, so no device object can be reached from it.
  SURFOBJ stranger{};
  EXPECT_FALSE(RenderTextOut(&stranger, s, courier, nullptr, nullptr, nullptr, brush, nullptr,
                             nullptr, kCopyPen));
  // The glyphs are still there, but the characters they stand for are gone.
  s->pwszOrg = nullptr;
  EXPECT_FALSE(Draw(s, courier));
  EXPECT_TRUE(All(Drawn(), "Text").empty());
}

TEST_F(TextOutTest, OpaqueAndExtraRectanglesAreNormalisedUpToTheFirstEmptyOne) {
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0);
  // Left is greater than right and top greater than bottom; sorted, it becomes 90,460 - 300,520.
  RECTL opaque{300, 520, 90, 460};
  // The first entry is upside down and the second has left and right swapped. The empty third one
  // ends the list, so the fourth would show up as an extra rectangle if the end were missed.
  RECTL extra[] = {{100, 510, 200, 505}, {250, 505, 220, 512}, {0, 0, 0, 0}, {1, 1, 9, 9}};
  ASSERT_TRUE(Draw(Line(courier, u"Hi"), courier, 0, &opaque, extra));
  const std::vector<Element> drawn = Drawn();
  const std::vector<Element> rects = All(drawn, "Rectangle");
  ASSERT_EQ(rects.size(), 3u) << ::testing::PrintToString(Names(drawn));
  EXPECT_EQ(Numbers(rects[0], 0x42), (std::vector<double>{90, 460, 300, 520}));
  EXPECT_EQ(Numbers(rects[1], 0x42), (std::vector<double>{100, 505, 200, 510}));
  EXPECT_EQ(Numbers(rects[2], 0x42), (std::vector<double>{220, 505, 250, 512}));
  // Background first, then the text, then the extra rectangles.
  const std::vector<std::string> names = Names(drawn);
  const auto text = std::find(names.begin(), names.end(), "Text");
  ASSERT_NE(text, names.end());
  // One rectangle before the text is the opaque one, which leaves the two extra ones to follow it.
  EXPECT_EQ(std::count(names.begin(), text, "Rectangle"), 1);
}

TEST_F(TextOutTest, EnumeratedBatchesEachGetTheirOwnCharacters) {
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0);
  // The engine hands out eight glyphs a batch: "ABCDEFGH", then "IJ".
  ASSERT_TRUE(Draw(Line(courier, u"ABCDEFGHIJ"), courier));
  const std::vector<Element> texts = All(Drawn(), "Text");
  // One Text operator for each batch. The second batch has to take its characters from offset 8 of
  // the string; starting over would give 65, 66 instead of 73, 74.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(Numbers(texts[0], 0xAB), (std::vector<double>{65, 66, 67, 68, 69, 70, 71, 72}));
  EXPECT_EQ(Numbers(texts[1], 0xAB), (std::vector<double>{73, 74}));
}

// --- Spacing ------------------------------------------------------------------------

struct SpacingCase {
  const char* name;
  std::vector<POINTL> at;
  // Other than 0 means a fixed pitch, and the distances then come from this value instead of the
  // positions.
  ULONG charInc;
  FLONG accel;
  std::vector<double> x, y;  ///< empty: no array
};

// An array entry is the distance to the next glyph, and the last entry is 0: x positions 100, 130,
// 170 give 30, 40, 0. A coordinate that does not vary gets no array, except that a single
// horizontal glyph still has one x entry. In FixedReversed the positions are irregular on purpose:
// the result of -600 per glyph shows they are not used.
const SpacingCase kSpacing[] = {
    {"OneGlyph", {{100, 500}}, 0, SO_HORIZONTAL, {0}, {}},
    {"FixedReversed",
     {{700, 500}, {100, 500}, {500, 500}},
     600,
     SO_HORIZONTAL | SO_REVERSED,
     {-600, -600, 0},
     {}},
    {"FixedVertical", {{100, 500}, {100, 500}, {100, 500}}, 600, 0, {}, {600, 600, 0}},
    {"SamePlace", {{100, 500}, {100, 500}}, 0, SO_HORIZONTAL, {}, {}},
    {"Proportional", {{100, 500}, {130, 500}, {170, 500}}, 0, SO_HORIZONTAL, {30, 40, 0}, {}},
    {"Diagonal", {{100, 500}, {130, 480}, {150, 450}}, 0, 0, {30, 20, 0}, {-20, -30, 0}},
    {"ColumnAfterFirst", {{100, 500}, {100, 500}, {100, 560}}, 0, 0, {}, {0, 60, 0}},
};

class TextSpacingTest : public TextOutTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(TextSpacingTest, WritesTheArraysOfTheCoordinatesThatVary) {
  const SpacingCase& c = GetParam();
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0);
  std::vector<GLYPHPOS> glyphs;
  // The same character throughout, so that only the positions and the flags differ between the
  // cases.
  for (const POINTL& p : c.at) glyphs.push_back(GLYPHPOS{'A', nullptr, p});
  STROBJ* s = m_arena.string(std::u16string(c.at.size(), u'A'), glyphs);
  s->ulCharInc = c.charInc;
  s->flAccel = c.accel;
  ASSERT_TRUE(Draw(s, courier));
  const std::vector<Element> texts = All(Drawn(), "Text");
  ASSERT_EQ(texts.size(), 1u);
  // 0xAF holds the x distances and 0xB0 the y distances.
  EXPECT_EQ(Numbers(texts[0], 0xAF), c.x);
  EXPECT_EQ(Numbers(texts[0], 0xB0), c.y);
  if (!c.x.empty()) {
    // The type has to be signed, as distances can be negative, such as the -600 of reversed text.
    EXPECT_EQ(texts[0].find(0xAF)->value.tag, 0xCB);  // sint16_array
  }
}

// GoogleTest builds the test names from these strings, so a case name has to be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Glyphs, TextSpacingTest, ::testing::ValuesIn(kSpacing),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Character attributes ---------------------------------------------------------

TEST_F(TextOutTest, ChangedScaleWritesTheAngleAgainOnce) {
  StartDrawing();
  FONTOBJ* narrow = DeviceFont(0);
  ASSERT_TRUE(Draw(Line(narrow, u"A"), narrow));
  // Drops the first text, which writes the complete text state; only changes against it are of
  // interest.
  Drawn();
  XFORML m{};
  XFORMOBJ_iGetXform(FONTOBJ_pxoGetXform(narrow), &m);
  // Same face and same height but twice the width, so the character scale is the one attribute
  // that differs.
  FONTOBJ* wide = m_arena.deviceFont(narrow->iFace, FONTOBJ_pifi(narrow),
                                     XFORML{2 * m.eM11, 0, 0, m.eM22, 0, 0});
  ASSERT_TRUE(Draw(Line(wide, u"A"), wide));
  const std::vector<std::string> names = Names(Drawn());
  const auto scale = std::find(names.begin(), names.end(), "SetCharScale");
  ASSERT_NE(scale, names.end()) << ::testing::PrintToString(names);
  ASSERT_NE(scale + 1, names.end());
  // The angle is 0 both times, yet it has to follow the new scale directly.
  EXPECT_EQ(*(scale + 1), "SetCharAngle");
  EXPECT_EQ(std::count(names.begin(), names.end(), "SetCharAngle"), 1);
  // These attributes are the same for both fonts and must not be written a second time.
  for (const char* unchanged :
       {"SetCharBoldValue", "SetCharShear", "SetCharSubMode", "SetCharAttributes", "SetFont"})
    EXPECT_EQ(std::count(names.begin(), names.end(), unchanged), 0) << unchanged;
}

// Nothing is known about the text state on a fresh page, so the complete set has to be written.
// The comparison starts at SetCharBoldValue, which leaves brush operators before it out of
// account.
TEST_F(TextOutTest, FirstTextWritesTheWholeTextStateInOrder) {
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0, 50);
  ASSERT_TRUE(Draw(Line(courier, u"A"), courier));
  const std::vector<Element> drawn = Drawn();
  std::vector<std::string> names = Names(drawn);
  const auto bold = std::find(names.begin(), names.end(), "SetCharBoldValue");
  ASSERT_NE(bold, names.end());
  EXPECT_EQ(std::vector<std::string>(bold, names.end()),
            (std::vector<std::string>{"SetCharBoldValue", "SetCharShear", "SetCharScale",
                                      "SetCharSubMode", "SetCharAttributes", "SetFont", "SetCursor",
                                      "SetCharAngle", "Text"}));
  ASSERT_FALSE(All(drawn, "SetFont").empty());
  const Element font = All(drawn, "SetFont").front();
  EXPECT_EQ(font.find(0xA8)->value.text(), "Courier         ");  // 16 bytes, blank-padded
  EXPECT_EQ(Numbers(font, 0xA6), std::vector<double>{50});       // CharSize: the em in pixels
  // Width and height are scaled alike, so both factors are 1; the size itself is carried by
  // SetFont.
  EXPECT_EQ(Numbers(All(drawn, "SetCharScale").front(), 0xA4), (std::vector<double>{1, 1}));
  EXPECT_EQ(Numbers(All(drawn, "SetCharAngle").front(), 0xA1), std::vector<double>{0});
  EXPECT_EQ(All(drawn, "SetCharAngle").front().find(0xA1)->value.tag, 0xC1);  // uint16
}

TEST_F(TextOutTest, VerticalFaceBecomesABitmapFontInVerticalMode) {
  StartDrawing();
  // The leading @ is the Windows sign for the vertical variant of a face.
  FONTOBJ* font = TrueType(u"@Soft Test");
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(Draw(Line(font, u"AB"), font));
  const std::vector<Element> drawn = Drawn();
  const std::string name = FontName(drawn);
  EXPECT_EQ(name.substr(0, 10), "@Soft Test") << name;
  // Digits stand between the face and the suffix of a bitmap font name, so only the two ends are
  // compared.
  EXPECT_EQ(name.substr(name.size() - 3), ":BM") << name;
  EXPECT_EQ(Numbers(All(drawn, "SetFont").back(), 0xAA), std::vector<double>{309});
  ASSERT_EQ(All(drawn, "SetCharSubMode").size(), 1u);
  EXPECT_EQ(Numbers(All(drawn, "SetCharSubMode").front(), 0xAC), std::vector<double>{1});
  EXPECT_EQ(Numbers(All(drawn, "SetCharAttributes").front(), 0xAD), std::vector<double>{1});
}

TEST_F(TextOutTest, TrueTypeFontIsDownloadedAsAnOutlineFont) {
  StartDrawing();
  FONTOBJ* font = TrueType(u"Soft Test");
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(Draw(Line(font, u"ABA"), font));
  const std::vector<Element> drawn = Drawn();
  const std::vector<std::string> names = Names(drawn);
  EXPECT_EQ(FontName(drawn), "Soft Test:OL");
  EXPECT_EQ(Numbers(All(drawn, "SetFont").back(), 0xAA), std::vector<double>{590});
  EXPECT_EQ(std::count(names.begin(), names.end(), "BeginFontHeader"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "ReadChar"), 2);  // A and B once each
  // Characters are numbered in the order of their first use: A becomes 0, B becomes 1, and the
  // second A uses 0 again.
  EXPECT_EQ(Numbers(All(drawn, "Text").front(), 0xAB), (std::vector<double>{0, 1, 0}));
  // The same font again: nothing more is downloaded.
  ASSERT_TRUE(Draw(Line(font, u"BA"), font));
  const std::vector<std::string> again = Names(Drawn());
  EXPECT_EQ(std::count(again.begin(), again.end(), "BeginFontHeader"), 0);
  EXPECT_EQ(std::count(again.begin(), again.end(), "ReadChar"), 0);
}

TEST_F(TextOutTest, EudcFaceCarriesItsUniqueNumberOnlyOnTheTolvarFamily) {
  StartDrawing();
  FONTOBJ* font = TrueType(u"EUDC");
  ASSERT_NE(font, nullptr);
  // A value with letters in it, so the expected 1a2b also fixes the number as lower-case
  // hexadecimal.
  font->iTTUniq = 0x1A2B;
  ASSERT_TRUE(Draw(Line(font, u"A"), font));
  EXPECT_EQ(FontName(Drawn()), "EUDC:OL");
  // Switching the family in the middle of the job changes the name, and with it a new SetFont is
  // due for FontName to find.
  Tolvar();
  ASSERT_TRUE(Draw(Line(font, u"A"), font));
  EXPECT_EQ(FontName(Drawn()), "EUDC:1a2b:OL");
}

TEST_F(TextOutTest, SimulatedStylesShearAndEmboldenOutlinesButNotBitmaps) {
  StartDrawing();
  FONTOBJ* font = TrueType(u"Soft Test");
  ASSERT_NE(font, nullptr);
  // These bits ask for simulated styles on top of a face that is neither bold nor italic.
  font->flFontType |= FO_SIM_ITALIC | FO_SIM_BOLD;
  ASSERT_TRUE(Draw(Line(font, u"A"), font));
  std::vector<Element> drawn = Drawn();
  const std::vector<double> shear = Numbers(All(drawn, "SetCharShear").front(), 0xA5);
  ASSERT_EQ(shear.size(), 2u);
  // The slant is in the x part alone, and the values went through single precision, hence the
  // tolerance.
  EXPECT_NEAR(shear[0], 0.3162, 1e-6);
  EXPECT_EQ(shear[1], 0);
  EXPECT_NEAR(Numbers(All(drawn, "SetCharBoldValue").front(), 0xB1).at(0), 0.015, 1e-7);
  EXPECT_EQ(FontName(drawn), "Soft Test:OL");  // the face's own style bits are not set
}

TEST_F(TextOutTest, BitmapFontsHaveNoShearOrBoldAndNameTheirSimulations) {
  // Item 1335 set to 1 makes the same font go out as a bitmap font.
  StartDrawing({{1335, 1}});
  FONTOBJ* font = TrueType(u"Soft Test");
  ASSERT_NE(font, nullptr);
  font->flFontType |= FO_SIM_ITALIC | FO_SIM_BOLD;
  ASSERT_TRUE(Draw(Line(font, u"A"), font));
  const std::vector<Element> drawn = Drawn();
  EXPECT_EQ(Numbers(All(drawn, "SetCharShear").front(), 0xA5), (std::vector<double>{0, 0}));
  EXPECT_EQ(Numbers(All(drawn, "SetCharBoldValue").front(), 0xB1), std::vector<double>{0});
  const std::string name = FontName(drawn);
  EXPECT_EQ(name.substr(0, 10), "Soft Test:") << name;
  EXPECT_EQ(name.substr(name.size() - 7), ":BM:B:I") << name;
  // The bitmap is made at the transform: the device gets no angle and unit width.
  EXPECT_EQ(Numbers(All(drawn, "SetCharAngle").front(), 0xA1), std::vector<double>{0});
  EXPECT_EQ(Numbers(All(drawn, "SetCharScale").front(), 0xA4).at(0), 1);
}

// --- Device-font characters ---------------------------------------------------------

TEST_F(TextOutTest, ShiftJisDeviceFontTakesTheBackslashForTheYen) {
  StartDrawing();
  FONTOBJ* gothic = DeviceFont(2);  // the sample's Shift-JIS font
  ASSERT_TRUE(Draw(Line(gothic, u"\u00A5\u00A0A"), gothic));
  // Shift-JIS has the yen sign at 0x5C, the ASCII backslash, and the no-break space is sent as a
  // plain blank.
  EXPECT_EQ(Numbers(All(Drawn(), "Text").front(), 0xAB), (std::vector<double>{0x5C, 0x20, 0x41}));
}

TEST_F(TextOutTest, SymbolAndOemDeviceFontsTakeThePrivateUseCharactersDown) {
  StartDrawing();
  FONTOBJ* courier = DeviceFont(0);
  Qvpf::DeviceFontEntry* entry = nullptr;
  // The entry is looked up by its id, since the order of this table need not match the ids. It
  // belongs to the context, so changing it affects the draws that follow.
  for (DWORD i = 0; i < m_ctx->fontItemCount; ++i)
    if (m_ctx->fontItems[i]->fontId == 0) entry = m_ctx->fontItems[i];
  ASSERT_NE(entry, nullptr);
  // 2 is the symbol character set and 255 the OEM one. F041 and F0FF lose their F000, while F100
  // lies just past the range and stays. The yen sign stays as well, unlike in the Shift-JIS font.
  for (const BYTE charset : {BYTE{2}, BYTE{255}}) {
    entry->charset = charset;  // the sample's Courier as a symbol or OEM font
    ASSERT_TRUE(Draw(Line(courier, u"\uF041\uF0FF\uF100\u00A5"), courier));
    EXPECT_EQ(Numbers(All(Drawn(), "Text").front(), 0xAB),
              (std::vector<double>{0x41, 0xFF, 0xF100, 0xA5}))
        << int(charset);
  }
}

TEST_F(TextOutTest, DeviceFontOutsideTheTableIsRefused) {
  StartDrawing();
  IFIMETRICS ifi{};
  ifi.cjThis = sizeof ifi;
  ifi.fwdUnitsPerEm = 1000;
  // Faces count from 1, so fontCount + 1 is the first number past the table.
  FONTOBJ* unknown =
      m_arena.deviceFont(m_ctx->fontCount + 1, &ifi, XFORML{0.05f, 0, 0, 0.05f, 0, 0});
  EXPECT_FALSE(Draw(Line(unknown, u"A"), unknown));
  EXPECT_TRUE(All(Drawn(), "Text").empty());
}

TEST_F(TextOutTest, SubstitutedTrueTypeFaceUsesTheDeviceFontWhileItHasTheCharacters) {
  // Item 17 = 3 substitutes device fonts; variant 0 falls back to the full matching.
  StartDrawing({{17, 3}, {292, 0}});
  FONTOBJ* font = TrueType(u"Courier New");
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(Draw(Line(font, u"Ab"), font));
  std::vector<Element> drawn = Drawn();
  EXPECT_EQ(FontName(drawn), "Courier         ");
  // Device fonts get character codes here, not the running numbers of a downloaded font.
  EXPECT_EQ(Numbers(All(drawn, "Text").front(), 0xAB), (std::vector<double>{'A', 'b'}));
  // A character the code page cannot give: the font is downloaded after all.
  ASSERT_TRUE(Draw(Line(font, u"A\u0416"), font));
  drawn = Drawn();
  // One character without a place in the code page decides for the whole string, so the A is no
  // longer drawn with the device font either.
  EXPECT_EQ(FontName(drawn), "Courier New:OL");
  // The single header shows that the first draw, made with the device font, downloaded nothing.
  EXPECT_EQ(All(drawn, "BeginFontHeader").size(), 1u);
}

struct SubstituteCase {
  const char* name;
  int32_t variant;  ///< item 292
  const char16_t* face;
  bool trueType;
  // The return value tells whether the lookup could be made, not whether it found a font: a face
  // missing from the table gives 0 as well.
  int result;
  bool found;  ///< an index other than none
};
// Variants 2 and 0 reach the same Courier by different lookups. Variant 1 is the one that returns
// an error, and a font that is not TrueType is no error but gets no substitute.
const SubstituteCase kSubstitutes[] = {
    // "Courier New" is in the printer's substitution table; "Soft Test" is not.
    {"TableChoice", 2, u"Courier New", true, 0, true},
    {"TableWithoutEntry", 2, u"Soft Test", true, 0, false},
    {"MatchedChoice", 0, u"Courier New", true, 0, true},
    {"OtherVariantFails", 1, u"Courier New", true, 1, false},
    {"NotTrueType", 2, u"Courier New", false, 0, false},
};

class TextSubstituteTest : public TextOutTest,
                           public ::testing::WithParamInterface<SubstituteCase> {};

TEST_P(TextSubstituteTest, VariantDecidesTheLookups) {
  const SubstituteCase& c = GetParam();
  StartDrawing({{292, c.variant}});
  FONTOBJ* font = TrueType(c.face);
  ASSERT_NE(font, nullptr);
  // Assigned rather than or-ed in, so that the TrueType bit goes away.
  if (!c.trueType) font->flFontType = FO_TYPE_RASTER;
  // Starts at an arbitrary value, so the cases without a font prove that the index is actually
  // written.
  DWORD index = 7;
  EXPECT_EQ(Qvpf::FontFindSubstitute(m_ctx, font, &index), c.result);
  if (c.found) {
    // Has to hold before the index is used on the table.
    ASSERT_LT(index, m_ctx->fontItemCount);
    EXPECT_STREQ(m_ctx->fontItems[index]->xlFontName, "Courier         ");
  } else {
    EXPECT_EQ(index, Qvpf::kTextNoDeviceFont);
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, TextSubstituteTest, ::testing::ValuesIn(kSubstitutes),
                         [](const auto& i) { return std::string(i.param.name); });

// --- Red text -----------------------------------------------------------------------

TEST_F(TextOutTest, RedTextInBlackAndWhiteIsBlackenedThenUnderlined) {
  StartDrawing({{270, 1}});
  // With this value red text is marked by a line below it; the neighbouring tests use 0 for no
  // mark and 1 and 2 for shading.
  m_ctx->jobSettings.emphasisPrint = 3;
  FONTOBJ* courier = DeviceFont(0);
  STROBJ* s = Line(courier, u"Red", 100, 30, 500);  // background 100,460 - 190,500
  ASSERT_TRUE(Draw(s, courier, 0xFF0000));
  EXPECT_EQ(m_brush->iSolidColor, 0xFF0000u) << "the caller's brush stays as it was";
  const std::vector<Element> drawn = Drawn();
  const std::vector<Element> sources = All(drawn, "SetBrushSource");
  ASSERT_FALSE(sources.empty());
  // The first brush source belongs to the text: red was replaced by black before drawing.
  EXPECT_EQ(Numbers(sources.front(), 0x0B), (std::vector<double>{0, 0, 0}));  // black
  const std::vector<std::string> names = Names(drawn);
  const auto text = std::find(names.begin(), names.end(), "Text");
  ASSERT_NE(text, names.end());
  // Searched from the text onwards, so the line is known to be drawn after it.
  const auto bar = std::find(text, names.end(), "Rectangle");
  ASSERT_NE(bar, names.end()) << ::testing::PrintToString(names);
  // 40 units high: t = (40 * 10 / 20 + 5) / 10 = 2, from bottom - 1 to bottom + 1.
  EXPECT_EQ(Numbers(drawn[size_t(bar - names.begin())], 0x42),
            (std::vector<double>{100, 499, 190, 501}));
}

TEST_F(TextOutTest, RedTextKeepsItsColourWithoutAMarkingMode) {
  StartDrawing({{270, 1}});
  // The counterpart to the test above: same item and same colour, only the marking is off.
  m_ctx->jobSettings.emphasisPrint = 0;
  FONTOBJ* courier = DeviceFont(0);
  ASSERT_TRUE(Draw(Line(courier, u"Red"), courier, 0xFF0000));
  const std::vector<Element> drawn = Drawn();
  const std::vector<Element> sources = All(drawn, "SetBrushSource");
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(Numbers(sources.front(), 0x0B), (std::vector<double>{255, 0, 0}));
  EXPECT_TRUE(All(drawn, "Rectangle").empty());
}

TEST_F(TextOutTest, ShadingIsRealisedAtThreeHundredAndTheResolutionRestored) {
  // Item 348 holds the resolution that is lowered while the shading is made.
  StartDrawing({{348, 600}});
  FONTOBJ* courier = DeviceFont(0);
  // The same light pattern realised at the item's own 600 for comparison.
  const BYTE red[3] = {0, 0, 255};
  // Eight rows of eight pixels, each row padded to four bytes.
  const BYTE light[32] = {0x77, 0, 0, 0, 0xFF, 0, 0, 0, 0xDD, 0, 0, 0, 0xFF, 0, 0, 0,
                          0x77, 0, 0, 0, 0xFF, 0, 0, 0, 0xDD, 0, 0, 0, 0xFF, 0, 0, 0};
  BrushSetMonoPattern(m_ctx, 2, 2, red, red, nullptr, 8, 8, light, -1);
  const std::vector<Element> reference = All(Drawn(), "BeginRastPattern");
  ASSERT_EQ(reference.size(), 1u);
  // Makes the context forget its brush, so that the pattern is written again and can be compared.
  XlResetGraphicsState(m_ctx);

  // Modes 1 and 2 both shade the background, so they share the same expectations.
  for (const LONG mode : {1, 2}) {
    m_ctx->jobSettings.emphasisPrint = mode;
    STROBJ* s = Line(courier, u"Red", 100, 30, 500);
    ASSERT_TRUE(Draw(s, courier, 0xFF0000));
    // The lower resolution must not outlast the call, or later brushes would be made with it.
    EXPECT_EQ(Mgr().items[348], 600);
    const std::vector<Element> drawn = Drawn();
    const std::vector<Element> patterns = All(drawn, "BeginRastPattern");
    ASSERT_EQ(patterns.size(), 1u) << mode;
    const std::vector<double> size = Numbers(patterns[0], 0x67);
    ASSERT_EQ(size.size(), 2u);
    // The same pattern at 300 instead of 600 covers twice the distance on paper, so its size has
    // to be double the reference.
    EXPECT_EQ(size[0], 2 * Numbers(reference[0], 0x67).at(0)) << "half the resolution";
    const std::vector<Element> rects = All(drawn, "Rectangle");
    ASSERT_EQ(rects.size(), 1u);
    // The shading covers the background box of the string: 100 to 100 + 3 * 30 across, 460 to 500
    // down.
    EXPECT_EQ(Numbers(rects[0], 0x42), (std::vector<double>{100, 460, 190, 500}));
    // Without this the second mode could find its pattern already set and write none.
    XlResetGraphicsState(m_ctx);
  }
}

// --- Code pages ---------------------------------------------------------------------

class TextCodePageTest : public TextOutTest, public ::testing::WithParamInterface<UINT> {
 protected:
  void TearDown() override {
    // The host's code page is not part of the job, so it is put back to 1252 for the tests that
    // follow.
    host::setAnsiCodePage(1252);
    TextOutTest::TearDown();
  }
};

TEST_P(TextCodePageTest, SubstitutionKeepsACharacterOnlyWhereTheCodePageHasIt) {
  // U+00C6 is 0xC6 in code page 1252, inside the device font's range 0xA0-0xFF; code
  // page 932 has neither it nor a best fit, so there the font is downloaded.
  host::setAnsiCodePage(GetParam());
  // The code page is set before the job is opened, so the job runs under it from the start.
  StartDrawing({{17, 3}, {292, 0}});
  FONTOBJ* font = TrueType(u"Courier New");
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(Draw(Line(font, u"\u00C6"), font));
  // The font name tells which way was taken: blank-padded for the device font, with :OL for the
  // download.
  EXPECT_EQ(FontName(Drawn()), GetParam() == 1252 ? "Courier         " : "Courier New:OL");
}

INSTANTIATE_TEST_SUITE_P(AnsiCodePages, TextCodePageTest, ::testing::Values(1252u, 932u));

struct LongNameCase {
  const char* name;
  UINT codePage;
  std::u16string face;
  FLONG flags;  ///< FO_SIM_* for the bitmap case
  int bitmaps;  ///< item 1335
  // The exact bytes of the name in the case's code page, suffix included.
  std::string expected;
};

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

// Room for 7 bytes of suffix is kept although :OL takes 3, so the longest outline name here has 90
// + 3 = 93 bytes. The faces are all longer than fits: 120 bytes, 60 * 2 = 120 bytes and 1 + 50 * 2
// = 101 bytes.
const LongNameCase kLongNames[] = {
    // The suffixes take at most 7 bytes of the 97 for an outline font: 90 for the face.
    {"OutlineAnsi", 1252, Repeat(u'F', 120), 0, 0, std::string(90, 'F') + ":OL"},
    // Shift-JIS: U+3042 is two bytes; 45 of them fill the 90 bytes.
    {"OutlineShiftJis", 932, Repeat(u'\u3042', 60), 0, 0,
     [] {
       // 82 A0 is U+3042 in Shift-JIS; 45 times two bytes use up the 90 exactly.
       std::string s;
       for (int i = 0; i < 45; ++i) s += "\x82\xA0";
       return s + ":OL";
     }()},
    // One byte first: the 45th double-byte character would end at 91, so it is left out.
    {"OutlineShiftJisBoundary", 932, u"A" + Repeat(u'\u3042', 50), 0, 0,
     [] {
       // 1 + 44 * 2 = 89 bytes: one byte stays unused, because half a character would garble the
       // end of the name.
       std::string s = "A";
       for (int i = 0; i < 44; ++i) s += "\x82\xA0";
       return s + ":OL";
     }()},
};

class TextLongNameTest : public TextOutTest, public ::testing::WithParamInterface<LongNameCase> {
 protected:
  // Goes back to code page 1252 before the job is closed, as the other code page fixture does.
  void TearDown() override {
    host::setAnsiCodePage(1252);
    TextOutTest::TearDown();
  }
};

TEST_P(TextLongNameTest, FaceIsCutAtACharacterBeforeTheSuffixes) {
  const LongNameCase& c = GetParam();
  host::setAnsiCodePage(c.codePage);
  StartDrawing({{1335, c.bitmaps}});
  FONTOBJ* font = TrueType(c.face.c_str());
  ASSERT_NE(font, nullptr);
  font->flFontType |= c.flags;
  ASSERT_TRUE(Draw(Line(font, u"A"), font));
  const std::string name = FontName(Drawn());
  EXPECT_EQ(name, c.expected);
  // The general limit on a font name, which has to hold whatever the case expects.
  EXPECT_LE(name.size(), 97u);
}

INSTANTIATE_TEST_SUITE_P(Faces, TextLongNameTest, ::testing::ValuesIn(kLongNames),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(TextOutTest, LongBitmapFontNameKeepsAllItsSuffixes) {
  // Bitmap fonts need far more room for their suffixes than outline fonts, so much less of the
  // face remains.
  StartDrawing({{1335, 1}});
  FONTOBJ* font = TrueType(Repeat(u'G', 100).c_str());
  ASSERT_NE(font, nullptr);
  // Both styles are set to get the longest ending, :BM:B:I.
  font->flFontType |= FO_SIM_BOLD | FO_SIM_ITALIC;
  ASSERT_TRUE(Draw(Line(font, u"A"), font));
  const std::string name = FontName(Drawn());
  // 67 bytes of face, then ":" 8 digits ":" 4 digits ":" 8 digits ":BM:B:I" (30 bytes).
  ASSERT_EQ(name.size(), 97u) << name;
  // The colon right after the 67th letter shows that the face was shortened and the suffixes were
  // not. The digits in between are left unchecked.
  EXPECT_EQ(name.substr(0, 68), std::string(67, 'G') + ":");
  EXPECT_EQ(name.substr(name.size() - 7), ":BM:B:I");
}

}  // namespace rm_textout_test
