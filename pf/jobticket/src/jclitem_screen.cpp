// pf/jobticket/src/jclitem_screen.cpp - the screen, tone-curve and colour-processing items

#include "qvjobticket/jclitem_screen.h"

#include "jclitem_lookup.h"

#include <string>
#include <string_view>

namespace Qvpf {

namespace jclitem_screen_detail {

using jclitem_lookup::ClassBit;

// One bit per mode, so that a table row can accept several with one mask. Bit 2 also has a role in
// code: ClassReader::Intent reads the intent for that mode alone.
constexpr ClassBit kModes[] = {{"Recommended", 1},
                               {"ICMAdjustment", 2},
                               {"CMSAdjustment", 4},
                               {"ComplementaryColorConversion", 8}};
// Leaves out "Recommended", so in PLW expert graphics that option yields class 0 and no row
// matches.
constexpr ClassBit kExpertModes[] = {
    {"ICMAdjustment", 2}, {"CMSAdjustment", 4}, {"ComplementaryColorConversion", 8}};
constexpr ClassBit kImageTypes[] = {{"Standard", 1}, {"Photo", 2}, {"Presentation", 4}, {"Web", 8},
                                    {"CAD", 16},     {"POP", 32},  {"Off", 64}};
// These bits go into the same imageType field as kImageTypes and overlap with them: 1 is "RT1"
// here and "Standard" there. They have meaning just with the RedTitle tables. The largest, 512,
// still fits the 16-bit class.
constexpr ClassBit kRedTitles[] = {{"RT1", 1},   {"RT2", 2},   {"RT3", 4},  {"RT4", 8},
                                   {"RT5", 16},  {"RT6", 32},  {"RT7", 64}, {"RT8", 128},
                                   {"RT9", 256}, {"RT10", 512}};
constexpr ClassBit kScreens[] = {{"Auto", 1}, {"Fineness", 2}, {"Standard", 4}, {"Gradation", 8}};
// Bit 64 is kept out of this list because Intent returns it when no intent applies. A new intent
// must not take that value.
constexpr ClassBit kIntents[] = {
    {"Saturate", 1}, {"Contrast", 2}, {"ColorIMetric", 4}, {"AbsColorIMetric", 8}};
// Starts at 2 because ProfileAndCorrection uses 1 for "no particular profile"; kCorrections does
// the same. WriteColorEntry relies on 2 and 4 when it writes RGBP.
constexpr ClassBit kProfiles[] = {{"sRGB", 2}, {"AdobeRGB", 4}};
constexpr ClassBit kCorrections[] = {{"Perceptual", 2},
                                     {"Saturation", 4},
                                     {"RelativeColorimetric", 8},
                                     {"AbsoluteColorimetric", 16}};

// A value of 0 meets no mask, which is how an unlisted option rules out every row.
bool Meets(uint16_t mask, uint16_t value) { return (mask & value) != 0; }

// Reads the classes that the two items share from the item's features.
class ClassReader {
 public:
  // Keeps a reference, not a copy, so the item must outlive the reader. Both Output methods use it
  // as a local object on *this.
  explicit ClassReader(const CJclGatedItem& item) : m_item(item) {}

  // A feature by its current option or its default; empty when neither reads.
  bool Read(const char* feature, std::string& value) const {
    // Cleared first, so that text left in the caller's string from an earlier read is not carried
    // into this one.
    value.clear();
    return m_item.GetOptionOrDefault(feature, value);
  }
  bool Is(const char* feature, std::string_view text) const {
    std::string value;
    return Read(feature, value) && value == text;
  }
  // Separates two fallbacks: missing when neither the option nor its default reads, other when a
  // value was read but is not in the map. HalftonePrint, for example, uses 2 and 0: an absent
  // feature counts as off, an unknown value blocks the match.
  uint16_t Class(const char* feature, std::span<const ClassBit> map, uint16_t missing,
                 uint16_t other) const {
    std::string value;
    if (!Read(feature, value)) return missing;
    return jclitem_lookup::BitOf(map, value, other);
  }
  // The mode class: "ImageAdjustmentMode", or for PLW "GraphicsMode" with its expert modes.
  uint16_t Mode() const {
    if (m_item.GetPdlKind() != kJclPdlPlw) return Class("ImageAdjustmentMode", kModes, 0, 0);
    std::string graphics;
    if (!Read("GraphicsMode", graphics)) return 0;
    // "General" counts as mode 1, the bit of "Recommended", so PLW jobs share those table rows
    // without ImageAdjustmentMode being read.
    if (graphics == "General") return 1;
    if (graphics == "Expert") return Class("ImageAdjustmentMode", kExpertModes, 0, 0);
    return 0;
  }
  // Needs the result of Mode(), so the callers set sel.mode first. Outside mode 2 the answer is 64
  // and ICMIntent is not read; in mode 2 a missing or unlisted intent gives 64 too.
  uint16_t Intent(uint16_t mode) const {
    return mode == 2 ? Class("ICMIntent", kIntents, 64, 64) : 64;
  }
  // For the Tolvar family with PostScript in expert graphics, the profile and correction
  // come from their features; otherwise both are 1.
  void ProfileAndCorrection(bool tolvar, uint16_t& profile, uint16_t& correction) const {
    // Both outputs are set before the test, so the caller gets 1 and 1 whenever the condition
    // fails. In expert graphics an unreadable or unlisted feature also ends up as 1.
    profile = correction = 1;
    if (tolvar && m_item.IsPostScript() && Is("GraphicsMode", "Expert")) {
      profile = Class("SourceRGBProfile", kProfiles, 1, 1);
      correction = Class("RGBColorCorrection", kCorrections, 1, 1);
    }
  }
  // The red-title image type; \p keep for another value or a missing feature.
  uint16_t RedTitle(uint16_t keep) const {
    return Class("ImageType_RedTitle", kRedTitles, keep, keep);
  }

 private:
  const CJclGatedItem& m_item;
};

// Writes the three codes with the near, near and far value (text, graphics, image).
void WriteTriple(const CJclItem& item, std::string& header, const char* const (&codes)[3],
                 const char* near, const char* far) {
  // The first two codes get the near value and the third the far one, so the caller must list the
  // image code last. Near "37" and far "38" with TSCR, GSCR, ISCR writes 37, 37 and 38.
  item.WriteJobAttr(header, codes[0], near);
  item.WriteJobAttr(header, codes[1], near);
  item.WriteJobAttr(header, codes[2], far);
}

// A 0 in a table row means that the row has no value for this code, and the attribute is left out
// rather than written as 0.
void WriteNumber(const CJclItem& item, std::string& header, const char* code, uint32_t value) {
  if (value != 0) item.WriteJobAttr(header, code, std::to_string(value));
}

}  // namespace jclitem_screen_detail

namespace jsd = jclitem_screen_detail;

// All ten settings must share a bit with the row, so a single class of 0 rejects the whole table.
bool Matches(const ScreenEntry& r, const ScreenSelection& s) {
  return jsd::Meets(r.mode, s.mode) && jsd::Meets(r.colour, s.colour) &&
         jsd::Meets(r.quality, s.quality) && jsd::Meets(r.imageType, s.imageType) &&
         jsd::Meets(r.screen, s.screen) && jsd::Meets(r.guarantee, s.guarantee) &&
         jsd::Meets(r.halftone, s.halftone) && jsd::Meets(r.intent, s.intent) &&
         jsd::Meets(r.sourceProfile, s.sourceProfile) &&
         jsd::Meets(r.rgbCorrection, s.rgbCorrection);
}

// Works like the screen match but without screen and halftone, which have no influence on colour
// processing.
bool Matches(const ColorEntry& r, const ColorSelection& s) {
  return jsd::Meets(r.mode, s.mode) && jsd::Meets(r.colour, s.colour) &&
         jsd::Meets(r.quality, s.quality) && jsd::Meets(r.imageType, s.imageType) &&
         jsd::Meets(r.guarantee, s.guarantee) && jsd::Meets(r.intent, s.intent) &&
         jsd::Meets(r.sourceProfile, s.sourceProfile) &&
         jsd::Meets(r.rgbCorrection, s.rgbCorrection);
}

// Rows are tried in table order and the first match wins. The pointer refers into the caller's
// table and is valid as long as that table is; null means that no row fits.
const ScreenEntry* FindScreenEntry(std::span<const ScreenEntry> table, const ScreenSelection& sel) {
  for (const ScreenEntry& row : table) {
    if (Matches(row, sel)) return &row;
  }
  return nullptr;
}

const ColorEntry* FindColorEntry(std::span<const ColorEntry> table, const ColorSelection& sel) {
  for (const ColorEntry& row : table) {
    if (Matches(row, sel)) return &row;
  }
  return nullptr;
}

// Barcode mode writes fixed numbers. Otherwise the settings become class bits, red title or the
// imager picks a table, and WriteScreenEntry writes the matching row. Some imagers overwrite part
// of the selection first, so the table choice has to follow the reads.
void CJclItem_ScreenAndTone::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string imager;
  // If barcode mode is on but the imager cannot be read, control goes on to the table path below,
  // where the red-title branch can still work without an imager.
  if (IsOptionValue("BarcodeMode", "On") && ReadImagerType(imager)) {
    if (imager == "MonoTolvarLM1" || imager == "Mono" || imager == "TolvarKWD" ||
        imager == "MonoTolvarLM1V2" || imager == "ColorTolvarLM1") {
      std::string colour;
      // These imagers need the colour to choose between the pairs 37/38 and 35/36, so an
      // unreadable OutputColor writes nothing. The other imagers get 12 for any colour and no tone
      // curves.
      if (!ReadOption("OutputColor", colour)) return;
      const bool gray = colour == "Gray";
      jsd::WriteTriple(*this, header, {"TSCR", "GSCR", "ISCR"}, gray ? "37" : "35",
                       gray ? "38" : "36");
      jsd::WriteTriple(*this, header, {"TTRC", "GTRC", "ITRC"}, gray ? "37" : "35",
                       gray ? "38" : "36");
    } else {
      jsd::WriteTriple(*this, header, {"TSCR", "GSCR", "ISCR"}, "12", "12");
    }
    return;
  }

  const jsd::ClassReader read(*this);
  ScreenSelection sel;
  // Must come before the intent, which depends on it.
  sel.mode = read.Mode();
  sel.intent = read.Intent(sel.mode);
  sel.colour = read.Class("OutputColor", jclitem_lookup::kColourBits, 2, 0);
  sel.quality = read.Class("ImageQuality", jclitem_lookup::kQualityBits, 0, 0);
  sel.imageType = read.Class("ImageType", jsd::kImageTypes, 0, 0);
  std::string screen;
  if (read.Read("Screen", screen)) {
    sel.screen = jclitem_lookup::BitOf(jsd::kScreens, screen, 0);
    // With VerdantoPrint on, the automatic screen (1) becomes "Fineness" (2). A screen that was
    // chosen explicitly is kept.
    if (sel.screen == 1 && read.Is("VerdantoPrint", "On")) sel.screen = 2;
  }
  // At quality 2 or 4 guarantee is taken as off without reading the feature, so a stored
  // GuaranteePrint "On" has no effect on the screen there.
  sel.guarantee = (sel.quality == 2 || sel.quality == 4)
                      ? 2
                      : read.Class("GuaranteePrint", jclitem_lookup::kOnOffBits, 2, 0);
  sel.halftone = read.Class("HalftonePrint", jclitem_lookup::kOnOffBits, 2, 0);

  std::string family;
  // An unreadable family ends the item: it decides about red title, the profile and the Mono
  // table.
  if (!ReadOption("pfsst_DevicePF", family)) return;
  const bool tolvar = family == "Tolvar";
  read.ProfileAndCorrection(tolvar, sel.sourceProfile, sel.rgbCorrection);

  std::span<const ScreenEntry> table;
  // Red title takes precedence over the imager, which is not even read. If ImageType_RedTitle is
  // missing or unlisted, the class from ImageType stays in place and is matched against the
  // RedTitle table.
  if (tolvar && read.Is("pfsst_RedTitle", "On")) {
    sel.imageType = read.RedTitle(sel.imageType);
    table = GetScreenTable(JclScreenTable::RedTitle);
  } else {
    if (!ReadImagerType(imager)) return;
    // For monochrome imagers the colour settings are replaced with fixed classes: recommended
    // mode, gray, standard image type, no intent. Quality, screen, guarantee and halftone keep
    // what was read. Intent 64 is also what Intent() returns for mode 1.
    auto monochrome = [&sel] {
      sel.mode = 1;
      sel.colour = 2;
      sel.imageType = 1;
      sel.intent = 64;
    };
    if (imager == "Ordo" || imager == "VeskLED") {
      table = GetScreenTable(JclScreenTable::Ordo);
    } else if (imager == "VeskLaser") {
      table = GetScreenTable(JclScreenTable::VeskLaser);
    } else if (imager == "ZERO") {
      table = GetScreenTable(JclScreenTable::Zero);
    } else if (imager == "Mono") {
      monochrome();
      // The one imager whose table depends on the family.
      table = GetScreenTable(tolvar ? JclScreenTable::MonoTolvar : JclScreenTable::Mono);
    } else if (imager == "OrdoV2") {
      table = GetScreenTable(JclScreenTable::OrdoV2);
    } else if (imager == "TolvarKWD") {
      table = GetScreenTable(JclScreenTable::TolvarKWD);
    } else if (imager == "MonoTolvarLM1" || imager == "MonoTolvarLM1V2") {
      monochrome();
      table = GetScreenTable(JclScreenTable::MonoTolvarLM1);
    } else if (imager == "ColorTolvarLM1") {
      table = GetScreenTable(JclScreenTable::ColorTolvarLM1);
    } else {
      // An imager that is not listed gets no screen or curve attributes.
      return;
    }
  }
  WriteScreenEntry(header, table.data(), table.size(), sel);
}

void CJclItem_ScreenAndTone::WriteScreenEntry(std::string& header, const ScreenEntry* table,
                                              size_t count, const ScreenSelection& sel) const {
  std::string family;
  // The family is read again because the selection does not carry it; it decides whether the tone
  // curves are written.
  if (table == nullptr || !ReadOption("pfsst_DevicePF", family)) return;
  const ScreenEntry* row = FindScreenEntry({table, count}, sel);
  if (row == nullptr) return;
  jsd::WriteNumber(*this, header, "TSCR", row->textScreen);
  jsd::WriteNumber(*this, header, "GSCR", row->graphicsScreen);
  jsd::WriteNumber(*this, header, "ISCR", row->imageScreen);
  // Tone curves belong to the Tolvar family; for the others the row's curve values are ignored.
  if (family != "Tolvar") return;
  jsd::WriteNumber(*this, header, "TTRC", row->textCurve);
  jsd::WriteNumber(*this, header, "GTRC", row->graphicsCurve);
  jsd::WriteNumber(*this, header, "ITRC", row->imageCurve);
}

void CJclItem_ColorProcessing::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string imager;
  if (IsOptionValue("BarcodeMode", "On")) {
    std::string colour;
    // Unlike the screen item, barcode mode with an unreadable imager or colour stops here and does
    // not fall back to the tables.
    if (!ReadImagerType(imager) || !ReadOption("OutputColor", colour)) return;
    const bool gray = colour == "Gray";
    if (imager == "TolvarKWD" || imager == "ColorTolvarLM1") {
      jsd::WriteTriple(*this, header, {"TCPR", "GCPR", "ICPR"}, gray ? "37" : "35",
                       gray ? "38" : "36");
      jsd::WriteTriple(*this, header, {"TUCR", "GUCR", "IUCR"}, gray ? "37" : "35",
                       gray ? "38" : "36");
    } else if (!gray) {
      // The remaining imagers get 14 for all three processing codes and no UCR codes. In gray they
      // get nothing.
      jsd::WriteTriple(*this, header, {"TCPR", "GCPR", "ICPR"}, "14", "14");
    }
    return;
  }

  const jsd::ClassReader read(*this);
  const bool tolvar = IsTolvarFamily();
  ColorSelection sel;
  // PostScript has a mode only for the Tolvar family (or an unknown one).
  if (!IsPostScript() || !IsOtherFamily()) sel.mode = read.Mode();
  sel.intent = read.Intent(sel.mode);
  // A missing OutputColor gives 0 here, not the gray class that the screen item uses, so without a
  // readable colour no row matches and no colour attributes are written.
  sel.colour = read.Class("OutputColor", jclitem_lookup::kColourBits, 0, 0);
  sel.quality = read.Class("ImageQuality", jclitem_lookup::kQualityBits, 0, 0);
  sel.imageType = read.Class("ImageType", jsd::kImageTypes, 0, 0);
  // Read at every quality, whereas the screen item forces it to 2 for quality 2 and 4.
  sel.guarantee = read.Class("GuaranteePrint", jclitem_lookup::kOnOffBits, 2, 0);
  // Outside the Tolvar family the profile and correction stay unset: no row matches.
  if (tolvar) read.ProfileAndCorrection(true, sel.sourceProfile, sel.rgbCorrection);

  std::span<const ColorEntry> table;
  if (tolvar && read.Is("pfsst_RedTitle", "On")) {
    sel.imageType = read.RedTitle(sel.imageType);
    table = GetColorTable(JclColorTable::RedTitle);
  } else {
    if (!ReadImagerType(imager)) return;
    // Four imagers share one table here, although the screen item separates VeskLaser and OrdoV2.
    if (imager == "Ordo" || imager == "VeskLED" || imager == "VeskLaser" || imager == "OrdoV2") {
      table = GetColorTable(JclColorTable::Ordo);
    } else if (imager == "ZERO") {
      table = GetColorTable(JclColorTable::Zero);
    } else if (imager == "TolvarKWD") {
      table = GetColorTable(JclColorTable::TolvarKWD);
    } else if (imager == "ColorTolvarLM1") {
      table = GetColorTable(JclColorTable::ColorTolvarLM1);
    } else {
      // The monochrome imagers end here too, as they have no colour table.
      return;
    }
  }
  WriteColorEntry(header, table.data(), table.size(), sel);
}

void CJclItem_ColorProcessing::WriteColorEntry(std::string& header, const ColorEntry* table,
                                               size_t count, const ColorSelection& sel) const {
  if (table == nullptr) return;
  const ColorEntry* row = FindColorEntry({table, count}, sel);
  // Without a matching row neither the numbers nor RGBP are written.
  if (row == nullptr) return;
  jsd::WriteNumber(*this, header, "TCPR", row->textProcessing);
  jsd::WriteNumber(*this, header, "GCPR", row->graphicsProcessing);
  jsd::WriteNumber(*this, header, "ICPR", row->imageProcessing);
  jsd::WriteNumber(*this, header, "TUCR", row->textUcr);
  jsd::WriteNumber(*this, header, "GUCR", row->graphicsUcr);
  jsd::WriteNumber(*this, header, "IUCR", row->imageUcr);
  // Compares the row's mask, not the selected class, and compares it for equality. A row that
  // accepts exactly one profile names it in RGBP; a row that accepts both (2 + 4 = 6) writes no
  // RGBP.
  if (row->sourceProfile == 2) WriteJobAttr(header, "RGBP", "SRGB");
  if (row->sourceProfile == 4) WriteJobAttr(header, "RGBP", "ADOBERGB");
}

}  // namespace Qvpf
