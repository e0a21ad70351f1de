// tests/pf/support/sample_devdata.cpp - the records of the sample's device-data pair
//
//   kind  id      what                                         file
//   4     20      "Resolution": options 300 and 600 (type 10)    .ddd, options in .cdd
//   4     274     "ColorAdjust": options Off/On (type 1)          .ddd
//   3     4100    "MediaType": options "Plain"/"Recycled" (6)     .ddd
//   13    -       options of kind-3 features, by list position    .cdd
//   14    -       options of kind-4 features, by list position    .cdd
//   10    1/8/9   Letter, A3, A4 (media sizes 0, 5, 2); 262 the    .ddd
//                 custom range (media size 'Q', size rule 2)
//   17    101-    their dimensions (size, margins, printable)     .cdd
//   5     0       automatic tray: media source 1, back faces       .ddd
//   5     1       tray 1: paper codes 9, 1 -> sides 1, 2           .ddd
//   6     2       tray 2: paper codes 9, 8 -> sides 2, 1           .ddd
//   11    1, 2, 3 device fonts Courier, Times New Roman (in the
//                 name table of the render context), TQ Gothic;    .cdd
//                 Courier with its face name and pitch 590; their
//                 font data below (sampleFontMetrics)
//   19    5       a label whose name is string 7 of tq7140res.dll  .ddd
// Header fields: 27 the font ids 1 and 2, 28 "tq7140.fnt", 35 "tq7140res.dll".
// Lengths of the dimensions records are in tenths of a millimetre.

#include "sample_devdata.h"

namespace pftest {
namespace {

Bytes numberValue(uint32_t v) { return DdBytes().valueNumber(10, v).bytes(); }
Bytes flagValue(bool v) { return DdBytes().valueFlag(v).bytes(); }
Bytes textValue(const char* v) { return DdBytes().valueText(v).bytes(); }

}  // namespace

// The font data of the three fonts (design units, 1000 per em):
//   Courier  id "0" (item 384, the default font, is 0), fixed pitch 600, direct
//            widths 0x20-0x7E all 600, a range 0xA0-0xFF of 600; weight 400, ascent
//            800, height 1100, leading 100
//   Times    id "1", variable pitch (0x11), direct widths 0x20-0x7E of
//            250 + 50 * (code % 8), average 0 (the mean), largest 600; kerning
//            "AV" -80, "To" -60, "VA" -80; pairs 0x2013 -> 500, 0x2014 -> 1000, a
//            range 0x100-0x17F of 520; underline 100 below, 50 thick; strike-out
//            300 up, 50 thick
//   Gothic   id "2", Shift-JIS (128), fixed pitch 1000 and no width table,
//            weight 700, not in the name table
Bytes sampleFontMetrics(int font) {
  DdFontMetrics m;
  if (font == 1) {
    m.deviceName = "Courier";
    m.id = "0";
    m.fixedPitch = m.average = m.maxWidth = 600;
    m.pitchAndFamily = 0x30;
    m.first = 0x20, m.last = 0x7E;
    m.widths.assign(0x7E - 0x20 + 1, 600);
    m.ranges = {{0xA0, 0xFF, 600}};
  } else if (font == 2) {
    m.deviceName = "Times New Roman";
    m.id = "1";
    m.pitchAndFamily = 0x11;
    m.maxWidth = 600;
    m.first = 0x20, m.last = 0x7E;
    for (int c = 0x20; c <= 0x7E; ++c) m.widths.push_back(static_cast<int16_t>(250 + 50 * (c % 8)));
    m.kerning = {{'A', 'V', -80}, {'T', 'o', -60}, {'V', 'A', -80}};
    m.pairs = {{0x2013, 500}, {0x2014, 1000}};
    m.ranges = {{0x100, 0x17F, 520}};
    m.underlineOffset = 100, m.underlineWidth = 50;
    m.strikeOffset = 300, m.strikeWidth = 50;
    m.capHeight = 660, m.xHeight = 450;
  } else {
    m.deviceName = "TQ Gothic";
    m.id = "2";
    m.charset = 128;
    m.weight = 700;
    m.fixedPitch = m.maxWidth = 1000;
    m.pitchAndFamily = 0x30;
    m.first = 0x20, m.last = 0xFF;
  }
  return ddFontMetrics(m);
}

DevDataWriter sampleDevDataWriter(const std::vector<DdFont>* fonts) {
  constexpr uint32_t v = kSampleDevDataVersion;
  DevDataWriter w(v);
  w.title = "Ravelline TQ7140 device data";
  w.versionText = "TQ7140DD:2.1.300";
  w.model = "Ravelline TQ7140";
  w.setFixedField(27, {1, 2});
  w.setTextField(28, {ddComplement("tq7140.fnt")});
  w.setTextField(35, {ddComplement("tq7140res.dll")});

  // Kind-14 options (positions 1-4) and kind-13 options (positions 1-2).
  w.addRecord(14, 201, ddOption("300", numberValue(300)), 1);
  w.addRecord(14, 202, ddOption("600", numberValue(600)), 1);
  w.addRecord(14, 203, ddOption("Off", flagValue(false)), 1);
  w.addRecord(14, 204, ddOption("On", flagValue(true)), 1);
  w.addRecord(13, 301, ddOption("Plain", textValue("Plain")), 1);
  w.addRecord(13, 302, ddOption("Recycled", textValue("Recycled")), 1);
  w.addRecord(4, 20, ddFeature("Resolution", 2, {1, 2}, v));
  w.addRecord(4, 274, ddFeature("ColorAdjust", 1, {3, 4}, v));
  w.addRecord(3, 4100, ddFeature("MediaType", 1, {1, 2}, v));

  // Papers, in tenths of a millimetre: A = size {width, length}, B = margins {left, top}
  // {right, bottom}, C = printable {smallest width, length} {largest width, length}.
  w.addRecord(17, 101, ddDimensions(2159, 2794, 0, 0), 1);  // Letter
  w.addRecord(17, 102, ddDimensions(2970, 4200, 0, 0), 1);  // A3
  w.addRecord(17, 103, ddDimensions(2100, 2970, 0, 0), 1);  // A4
  w.addRecord(17, 110, ddDimensions(50, 50, 50, 50), 1);    // margins
  w.addRecord(17, 111, ddDimensions(2059, 2694, 2059, 2694), 1);
  w.addRecord(17, 112, ddDimensions(2870, 4100, 2870, 4100), 1);
  w.addRecord(17, 113, ddDimensions(2000, 2870, 2000, 2870), 1);
  w.addRecord(17, 120, ddDimensions(1000, 1480, 2970, 4200), 1);  // custom range
  w.addRecord(10, 1, ddPaper("Letter", 101, 110, 111, 0, v));
  w.addRecord(10, 8, ddPaper("A3", 102, 110, 112, 0, v, 5));
  w.addRecord(10, 9, ddPaper("A4", 103, 110, 113, 0, v, 2));
  w.addRecord(10, 262, ddPaper("Custom", 103, 110, 120, 102, v, 'Q', 2));

  // Trays with the side of each paper code; tray 0, the job's default source, is the
  // device's automatic selection (media source 1).
  w.addRecord(5, 0, ddMapping("Auto", 0, {9, 1}, {1, 1}, v, 1, 1));
  w.addRecord(5, 1, ddMapping("Tray1", 0, {9, 1}, {1, 2}, v));
  w.addRecord(6, 2, ddMapping("Tray2", 110, {9, 8}, {2, 1}, v));

  DdFont courier{"Courier",
                 "Courier",
                 {"Courier New"},
                 {},
                 sampleFontMetrics(1),
                 590,
                 {textValue("Courier"), DdBytes().valueRaw(3, {0x4E, 0x02}).bytes()}};
  DdFont times{"Times New Roman",    "Times New", {"Times", "Times Roman"}, {},
               sampleFontMetrics(2), 600,         {numberValue(600)}};
  DdFont gothic{"TQ Gothic",          "TQ Gothic", {"Gothic"}, {"TQ Gothic Alt"},
                sampleFontMetrics(3), 610,         {}};
  const std::vector<DdFont> sampleFonts{courier, times, gothic};
  uint16_t fontId = 1;
  for (const DdFont& f : fonts != nullptr ? *fonts : sampleFonts)
    w.addRecord(11, fontId++, ddFont(f, v), 1);

  DdBytes label;
  label.entry(ddResourceRef("Toner Save", 1, 7)).u8(1).str("TonerSave");
  w.addRecord(19, 5, label.bytes());
  return w;
}

}  // namespace pftest
