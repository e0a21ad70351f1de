// pf/jobticket/src/jclitem_quality.cpp - the image-quality items

#include "qvjobticket/jclitem_quality.h"

#include "jclitem_lookup.h"

#include <array>
#include <string>
#include <string_view>

namespace Qvpf {

namespace jclitem_quality_detail {

// A mask of A still needs a class to be present: Matches tests for a shared bit, so a selection
// field of 0 fails against A as well.
constexpr uint16_t A = kQualityAny;

// What a matching row makes WriteQualityEntry write. A resolution or bits of 0 writes no line, and
// a quality of 0 writes no DDQM, so the tables that end in 0 leave DDQM out of the header.
struct Result {
  uint32_t resolution, bits, drawing, quality;
};
// What a row accepts, one bit set per setting. A mask may hold several class bits: colour 5 is 1 +
// 4, so it takes class 1 and class 4 but not class 2.
struct Masks {
  uint16_t quality, colour, halftone, guarantee, smoothing;
};

// Joins masks and results by index into finished table rows at compile time. Both arrays deduce
// the same N, so a table with a mask row too many or a result row missing does not compile.
// Swapped rows do compile, so keep both lists in the same order.
template <size_t N>
constexpr std::array<QualityEntry, N> Rows(const Masks (&masks)[N], const Result (&results)[N]) {
  std::array<QualityEntry, N> t{};
  for (size_t k = 0; k < N; ++k) {
    const Masks& m = masks[k];
    const Result& r = results[k];
    // The values are assigned by position, five masks and then four results, so this order has to
    // follow the fields of QualityEntry.
    t[k] = {m.quality,    m.colour, m.halftone, m.guarantee, m.smoothing,
            r.resolution, r.bits,   r.drawing,  r.quality};
  }
  return t;
}

// The masks of the Ordo, Vesk, OrdoV2 and ZERO tables (colour 5: Auto and dual colours);
// the last row is OrdoV2's and ZERO's half-speed row.
constexpr Masks kOrdoMasks[9] = {
    {1, 5, A, 2, A}, {1, 5, A, 1, A}, {1, 2, 1, 2, A}, {1, 2, 1, 1, A}, {1, 2, 2, 2, A},
    {1, 2, 2, 1, A}, {2, A, A, A, A}, {4, A, A, A, A}, {8, A, A, A, A},
};
// Without the ninth row, quality class 8 matches nothing in kOrdo and kVesk, and WriteQualityEntry
// then leaves the header unchanged.
constexpr Masks kOrdoMasks8[8] = {
    kOrdoMasks[0], kOrdoMasks[1], kOrdoMasks[2], kOrdoMasks[3],
    kOrdoMasks[4], kOrdoMasks[5], kOrdoMasks[6], kOrdoMasks[7],
};

// Guarantee decides the depth at quality 1. For example quality 1, colour 2, halftone 1, guarantee
// 1 passes over the first three rows and takes the fourth: 600 dpi, 1 bit, drawing mode 1.
constexpr auto kOrdo = Rows(kOrdoMasks8, {{600, 8, 1, 0},
                                          {600, 1, 1, 0},
                                          {600, 8, 1, 0},
                                          {600, 1, 1, 0},
                                          {600, 8, 1, 0},
                                          {600, 1, 1, 0},
                                          {600, 8, 1, 0},
                                          {1200, 1, 1, 0}});
// Drawing modes 2 and 4 appear in this table alone and become VESKFAST and VESKQUALITY. With
// guarantee 1 at quality 1 the row switches from 300 dpi and 8 bits to 600 dpi, 1 bit and RASTER.
constexpr auto kVesk = Rows(kOrdoMasks8, {{300, 8, 2, 0},
                                          {600, 1, 1, 0},
                                          {300, 8, 2, 0},
                                          {600, 1, 1, 0},
                                          {300, 8, 2, 0},
                                          {600, 1, 1, 0},
                                          {300, 8, 4, 0},
                                          {1200, 1, 1, 0}});
// Same resolutions and depths as kOrdo, but the last column also selects DDQM: 1 gives STANDARD,
// and the 2 of the ninth row gives HIGHQUALITY for quality class 8.
constexpr auto kOrdoV2 = Rows(kOrdoMasks, {{600, 8, 1, 1},
                                           {600, 1, 1, 1},
                                           {600, 8, 1, 1},
                                           {600, 1, 1, 1},
                                           {600, 8, 1, 1},
                                           {600, 1, 1, 1},
                                           {600, 8, 1, 1},
                                           {1200, 1, 1, 1},
                                           {600, 8, 1, 2}});
// Standard gray with halftone and guarantee off is one bit on ZERO.
constexpr auto kZero = Rows(kOrdoMasks, {{600, 8, 1, 1},
                                         {600, 1, 1, 1},
                                         {600, 8, 1, 1},
                                         {600, 1, 1, 1},
                                         {600, 1, 1, 1},
                                         {600, 1, 1, 1},
                                         {600, 8, 1, 1},
                                         {1200, 1, 1, 1},
                                         {600, 8, 1, 2}});
// One bit throughout; only the resolution changes, to 1200 at quality 4. There is no row for
// quality 2, nor for quality 1 with a colour class other than 2, so those selections write
// nothing.
constexpr auto kMono = Rows({Masks{1, 2, 1, 2, A}, Masks{1, 2, 1, 1, A}, Masks{1, 2, 2, 2, A},
                             Masks{1, 2, 2, 1, A}, Masks{4, A, A, A, A}},
                            {Result{600, 1, 1, 0}, Result{600, 1, 1, 0}, Result{600, 1, 1, 0},
                             Result{600, 1, 1, 0}, Result{1200, 1, 1, 0}});
// Here smoothing decides between paired rows, while halftone and guarantee accept any class.
// Quality 2 is covered for colour 1 alone, so quality 2 with colour 2 finds no row.
constexpr Masks kTolvarMasks[7] = {{1, 1, A, A, 2}, {1, 1, A, A, 1}, {1, 2, A, A, 2},
                                   {1, 2, A, A, 1}, {2, 1, A, A, 2}, {2, 1, A, A, 1},
                                   {4, A, A, A, A}};
// Smoothing 2 gives 8 bits with drawing mode 8, smoothing 1 gives 1 bit with mode 1.
// WriteQualityEntry turns both modes into RASTER.
constexpr auto kTolvarKWD = Rows(kTolvarMasks, {{600, 8, 8, 0},
                                                {600, 1, 1, 0},
                                                {600, 8, 8, 0},
                                                {600, 1, 1, 0},
                                                {600, 8, 8, 0},
                                                {600, 1, 1, 0},
                                                {1200, 1, 1, 0}});
// Takes six of the seven shared mask rows. The quality 4 row is left out, so that class has no
// 1200 dpi result and writes nothing for this imager.
constexpr auto kColorTolvarLM1 =
    Rows({kTolvarMasks[0], kTolvarMasks[1], kTolvarMasks[2], kTolvarMasks[3], kTolvarMasks[4],
          kTolvarMasks[5]},
         {Result{600, 8, 1, 0}, Result{600, 1, 1, 0}, Result{600, 8, 1, 0}, Result{600, 1, 1, 0},
          Result{600, 8, 1, 0}, Result{600, 1, 1, 0}});
// At quality 4, smoothing 1 drops the resolution from 1200 to 600. Those two rows accept any
// colour class, the quality 1 rows just class 2.
constexpr auto kMonoTolvarLM1 =
    Rows({Masks{1, 2, A, A, 2}, Masks{1, 2, A, A, 1}, Masks{4, A, A, A, 2}, Masks{4, A, A, A, 1}},
         {Result{600, 1, 1, 0}, Result{600, 1, 1, 0}, Result{1200, 1, 1, 0}, Result{600, 1, 1, 0}});
// Differs from kMonoTolvarLM1 in two ways: quality 1 with smoothing 2 has 8 bits instead of 1, and
// the quality 4 rows also require colour class 2.
constexpr auto kMonoTolvarLM1V2 =
    Rows({Masks{1, 2, A, A, 2}, Masks{1, 2, A, A, 1}, Masks{4, 2, A, A, 2}, Masks{4, 2, A, A, 1}},
         {Result{600, 8, 1, 0}, Result{600, 1, 1, 0}, Result{1200, 1, 1, 0}, Result{600, 1, 1, 0}});

using jclitem_lookup::ClassBit;
using jclitem_lookup::kOnOffCodes;
using ValueCode = JclCodePair;

constexpr ValueCode kTransparency[] = {
    {"Standard", "NORMAL"}, {"ROP", "ROP"}, {"Automatic", "BOTH"}};
// Two options share OFF, so FLMD becomes ON for "Thinner" alone.
constexpr ValueCode kLineWidths[] = {{"Normal", "OFF"}, {"Thicker", "OFF"}, {"Thinner", "ON"}};
constexpr ValueCode kSharpness[] = {{"None", "1"}, {"Low", "2"}, {"Medium", "3"}, {"High", "4"}};
// Not interchangeable with kSharpness: the codes start at 0 instead of 1, and the names differ
// ("Off" and "Mid" against "None" and "Medium"). An option looked up in the wrong table would be
// unlisted or get a shifted code.
constexpr ValueCode kSharpnessLevels[] = {{"Off", "0"}, {"Low", "1"}, {"Mid", "2"}, {"High", "3"}};

// The class of \p feature's value: \p missing when it cannot be read, 0 when unlisted.
uint16_t ClassOf(const CJclGatedItem& item, const char* feature, std::span<const ClassBit> map,
                 uint16_t missing) {
  std::string value;
  if (!item.ReadOption(feature, value)) return missing;
  // An unlisted value becomes 0, which shares no bit with any mask, so one unknown option is
  // enough to keep every row from matching.
  return jclitem_lookup::BitOf(map, value, 0);
}

// Writes \p code with the value that \p map gives \p feature's option; nothing when the
// feature is missing or its option unlisted.
void WriteMapped(const CJclGatedItem& item, std::string& header, const char* feature,
                 const char* code, std::span<const ValueCode> map) {
  std::string option;
  if (!item.ReadOption(feature, option)) return;
  if (const char* value = JclLookupCode(map, option)) {
    item.WriteJobAttr(header, code, value);
  }
}

}  // namespace jclitem_quality_detail

namespace jqd = jclitem_quality_detail;

// The spans point at constexpr arrays of static storage duration, so callers may keep them without
// copying.
std::span<const QualityEntry> GetQualityTable(JclQualityTable table) {
  switch (table) {
    case JclQualityTable::Ordo: return jqd::kOrdo;
    case JclQualityTable::Vesk: return jqd::kVesk;
    case JclQualityTable::OrdoV2: return jqd::kOrdoV2;
    case JclQualityTable::Zero: return jqd::kZero;
    case JclQualityTable::Mono: return jqd::kMono;
    case JclQualityTable::TolvarKWD: return jqd::kTolvarKWD;
    case JclQualityTable::ColorTolvarLM1: return jqd::kColorTolvarLM1;
    case JclQualityTable::MonoTolvarLM1: return jqd::kMonoTolvarLM1;
    case JclQualityTable::MonoTolvarLM1V2: return jqd::kMonoTolvarLM1V2;
  }
  // Reached for a value outside the enumerators. The empty span has a null data pointer, which
  // WriteQualityEntry checks before it searches.
  return {};
}

// All five settings must share a bit with the row. Quality 1, colour 4, guarantee 2 meets masks
// {1, 5, A, 2, A} because 5 & 4 is not 0; colour 2 would fail, since 5 & 2 is 0.
bool Matches(const QualityEntry& r, const QualitySelection& s) {
  return (r.quality & s.quality) != 0 && (r.colour & s.colour) != 0 &&
         (r.halftone & s.halftone) != 0 && (r.guarantee & s.guarantee) != 0 &&
         (r.smoothing & s.smoothing) != 0;
}

// Barcode mode writes a fixed set of values and stops; otherwise the settings are reduced to class
// bits, the imager name picks a table, and WriteQualityEntry writes the first matching row. An
// unreadable or unlisted imager writes nothing from a table.
void CJclItem_ImageQuality::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string imager;
  if (!ReadImagerType(imager)) return;
  // Barcode mode takes precedence over the tables: 600 dpi and 1 bit whatever quality, colour or
  // smoothing say. The rest depends on the imager.
  if (IsOptionValue("BarcodeMode", "On")) {
    WritePjlSet(header, "RESOLUTION", "600", false);
    WritePjlSet(header, "BITSPERPIXEL", "1", false);
    if (imager == "MonoTolvarLM1") {
      // IMAGEADAPT is left out for PostScript here, as it is in WriteQualityEntry, while
      // RESOLUTION and BITSPERPIXEL are written either way.
      if (!IsPostScript()) WritePjlSet(header, "IMAGEADAPT", "ON", false);
    } else if (imager == "MonoTolvarLM1V2") {
      WriteJobAttr(header, "DRDM", "RASTER");
    } else {
      if (!IsPostScript()) WritePjlSet(header, "IMAGEADAPT", "OFF", false);
      WriteJobAttr(header, "DRDM", "RASTER");
      // These are the two imagers whose tables carry a quality mode, so DDQM stays limited to them
      // in barcode mode too.
      if (imager == "ZERO" || imager == "OrdoV2") WriteJobAttr(header, "DDQM", "STANDARD");
    }
    return;
  }
  QualitySelection sel;
  // The third argument is the class for an unreadable feature. Colour falls back to 2 (gray), and
  // guarantee, halftone and smoothing to 2 (off), so a model without them can still match. Quality
  // falls back to 0, which matches no row: without a readable ImageQuality nothing is written.
  sel.colour = jqd::ClassOf(*this, "OutputColor", jclitem_lookup::kColourBits, 2);
  sel.quality = jqd::ClassOf(*this, "ImageQuality", jclitem_lookup::kQualityBits, 0);
  sel.guarantee = jqd::ClassOf(*this, "GuaranteePrint", jclitem_lookup::kOnOffBits, 2);
  sel.halftone = jqd::ClassOf(*this, "HalftonePrint", jclitem_lookup::kOnOffBits, 2);
  sel.smoothing = jqd::ClassOf(*this, "BitmapTextSmoothing", jclitem_lookup::kOnOffBits, 2);

  struct Engine {
    std::string_view imager;
    JclQualityTable table;
  };
  // Names are compared whole, so "Mono" does not catch "MonoTolvarLM1" and the order is free.
  // VeskLED and VeskLaser share a table here, although the screen item gives them separate ones.
  static constexpr Engine kEngines[] = {
      {"Ordo", JclQualityTable::Ordo},
      {"VeskLED", JclQualityTable::Vesk},
      {"VeskLaser", JclQualityTable::Vesk},
      {"ZERO", JclQualityTable::Zero},
      {"Mono", JclQualityTable::Mono},
      {"OrdoV2", JclQualityTable::OrdoV2},
      {"TolvarKWD", JclQualityTable::TolvarKWD},
      {"MonoTolvarLM1", JclQualityTable::MonoTolvarLM1},
      {"ColorTolvarLM1", JclQualityTable::ColorTolvarLM1},
      {"MonoTolvarLM1V2", JclQualityTable::MonoTolvarLM1V2},
  };
  for (const Engine& engine : kEngines) {
    if (engine.imager == imager) {
      const auto table = GetQualityTable(engine.table);
      WriteQualityEntry(header, table.data(), table.size(), sel);
      return;
    }
  }
}

// Writes one table row as header lines: resolution, depth, IMAGEADAPT, drawing mode, quality mode.
// IMAGEADAPT comes from the selection and the device family, not from the row, but it too needs a
// matching row.
void CJclItem_ImageQuality::WriteQualityEntry(std::string& header, const QualityEntry* table,
                                              size_t count, const QualitySelection& sel) const {
  if (table == nullptr) return;
  const QualityEntry* row = nullptr;
  // The first match wins, so if a new row overlaps an existing one, the more specific of the two
  // has to come first.
  for (size_t k = 0; k < count && row == nullptr; ++k) {
    if (Matches(table[k], sel)) row = &table[k];
  }
  if (row == nullptr) return;
  if (row->resolution != 0)
    WritePjlSet(header, "RESOLUTION", std::to_string(row->resolution), false);
  if (row->bitsPerPixel != 0)
    WritePjlSet(header, "BITSPERPIXEL", std::to_string(row->bitsPerPixel), false);
  std::string family;
  // An unreadable family skips IMAGEADAPT but not the lines that follow.
  if (!IsPostScript() && ReadOption("pfsst_DevicePF", family)) {
    if (family != "Tolvar") {
      // Quality 2 is tested before guarantee, so quality 2 with guarantee 1 gives ON, whereas
      // quality 1 with guarantee 1 gives OFF. A guarantee class of 0 cannot get here, as no row
      // would have matched.
      if (sel.quality == 2) {
        WritePjlSet(header, "IMAGEADAPT", "ON", false);
      } else if (sel.guarantee == 1) {
        WritePjlSet(header, "IMAGEADAPT", "OFF", false);
      } else if (sel.guarantee == 2) {
        WritePjlSet(header, "IMAGEADAPT", "ON", false);
      }
    } else if (sel.smoothing == 1) {
      // In the Tolvar family smoothing class 1 turns adaptation off; with class 2 no IMAGEADAPT
      // line is written at all, rather than ON.
      WritePjlSet(header, "IMAGEADAPT", "OFF", false);
    }
  }
  // Modes 1 and 8 are distinct in the tables but give the same attribute. Any other number writes
  // no DRDM.
  switch (row->drawingMode) {
    case 1:
    case 8: WriteJobAttr(header, "DRDM", "RASTER"); break;
    case 2: WriteJobAttr(header, "DRDM", "VESKFAST"); break;
    case 4: WriteJobAttr(header, "DRDM", "VESKQUALITY"); break;
    default: break;
  }
  if (row->qualityMode == 1) WriteJobAttr(header, "DDQM", "STANDARD");
  if (row->qualityMode == 2) WriteJobAttr(header, "DDQM", "HIGHQUALITY");
}

void CJclItem_MTFCorrection::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob() || IsTolvarFamily()) return;
  jqd::WriteMapped(*this, header, "MTFCorrection", "DSHP", jqd::kOnOffCodes);
}

// Has no family test, so unlike MTF correction it also applies to the Tolvar family. The
// image-quality item reads the same feature to fix its resolution and depth.
void CJclItem_BarcodeMode::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob()) return;
  jqd::WriteMapped(*this, header, "BarcodeMode", "AOTB", jqd::kOnOffCodes);
}

// Fax jobs are not excluded here, unlike in most items of this group; form jobs are.
void CJclItem_TransparentProcessing::Output(std::string& header) {
  if (IsPostScript() || IsFormJob() || IsTolvarFamily()) return;
  jqd::WriteMapped(*this, header, "TransparentProcessing", "FSCM", jqd::kTransparency);
}

void CJclItem_PeelingPrevention::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob()) return;
  // Within the Tolvar family this one OEM is left out. The next test drops the other known
  // families, so UNPP remains for Tolvar models of other OEMs and for an unknown family.
  if (IsTolvarFamily() && IsOptionValue("pfsst_OEM", "Selvo")) return;
  if (IsOtherFamily()) return;
  jqd::WriteMapped(*this, header, "PrintingPeelingPreventionMode", "UNPP", jqd::kOnOffCodes);
}

// Form jobs do get FLMD; just PostScript and fax are turned away.
void CJclItem_LineWidth::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob()) return;
  jqd::WriteMapped(*this, header, "LineWidth", "FLMD", jqd::kLineWidths);
}

void CJclItem_TextSmoothing::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob() || IsTolvarFamily()) return;
  jqd::WriteMapped(*this, header, "TextSmoothing", "TGRT", jqd::kOnOffCodes);
}

void CJclItem_LineSmoothing::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob() || IsTolvarFamily()) return;
  jqd::WriteMapped(*this, header, "LineSmoothing", "GGRT", jqd::kOnOffCodes);
}

void CJclItem_BitmapSmoothing::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob() || IsTolvarFamily()) return;
  std::string option;
  if (!ReadOption("BitmapSmoothing", option)) return;
  // "On" counts only while the feature is available. Everything else that can be read, even an
  // unlisted option, writes OFF, whereas WriteMapped would write nothing for it.
  const bool on = option == "On" && IsFeatureAvailable("BitmapSmoothing");
  WriteJobAttr(header, "IREC", on ? "ON" : "OFF");
}

void CJclItem_ImageEnhancement::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("ImageEnhancement", option)) return;
  if (option == "Off") {
    WritePjlSet(header, "RET", "OFF", false);
  } else if (option == "On") {
    // An unavailable feature that is set to "On" is written as OFF, so the header states the
    // setting explicitly. Options other than "On" and "Off" write nothing.
    WritePjlSet(header, "RET", IsFeatureAvailable("ImageEnhancement") ? "ON" : "OFF", false);
  }
}

void CJclItem_Sharpness::Output(std::string& header) {
  if (IsPostScript() || IsFaxJob() || IsFormJob() || IsTolvarFamily()) return;
  jqd::WriteMapped(*this, header, "Sharpness", "IDFT", jqd::kSharpness);
}

void CJclItem_SharpnessAdjustment::Output(std::string& header) {
  if (IsPostScript() || m_pdlKind == kJclPdlPlw || IsFaxJob() || IsFormJob()) return;
  if (IsOtherFamily()) return;
  std::string option;
  if (!ReadOption("SharpnessAdjustment", option)) return;
  // When the feature is unavailable the level is forced to "0", the code of "Off", whatever the
  // option says. The null check below therefore concerns an available feature with an unlisted
  // option.
  const char* value = IsFeatureAvailable("SharpnessAdjustment")
                          ? JclLookupCode(jqd::kSharpnessLevels, option)
                          : "0";
  if (value == nullptr) return;
  // One level is applied to all three codes. CJclItem_Sharpness writes IDFT too, but it returns
  // for the Tolvar family, while this item returns for the other known families.
  for (const char* code : {"TDFT", "GDFT", "IDFT"}) WriteJobAttr(header, code, value);
}

void CJclItem_Trapping::Output(std::string& header) {
  if (!PassesPostScriptGate() || IsFaxJob() || IsFormJob()) return;
  std::string option;
  if (!ReadOption("Trapping", option)) return;
  if (option == "Off") {
    WriteJobAttr(header, "TRAP", "OFF");
  } else if (option == "On") {
    // For the Tolvar family, gray output or high resolution suppresses the attribute entirely
    // instead of writing OFF. An explicit "Off" has been handled above and is still written.
    if (IsTolvarFamily() &&
        (IsOptionValue("OutputColor", "Gray") || IsOptionValue("ImageQuality", "HighResolution")))
      return;
    WriteJobAttr(header, "TRAP", "ON");
  }
}

}  // namespace Qvpf
