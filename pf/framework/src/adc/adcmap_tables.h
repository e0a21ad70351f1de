// pf/framework/src/adc/adcmap_tables.h - the device's media-type and colour names
// Lookup order matters: the first row of a name wins.
#pragma once

namespace Qvpf {

// Pairs the names a device uses for paper types and paper colours with the option names they stand
// for. Each table is a constant array of rows keyed by the device's text, and nothing here trims a
// name, changes its case or builds one name from another. The short table for the Tolvar devices
// comes before the general one in a lookup, so its rows take precedence for the names it holds.
// The row counts of the two larger tables are checked at compile time.
struct NameRow {
  // The device's full spelling; a suffix such as "(reverse)" is part of the key, not a flag to be
  // parsed.
  const char* device;
  // The option for that device text. Two rows may give the same one, as heavyWeight3 and
  // roughSurface both give Thick3.
  const char* option;
};

// Device names are unique here but option names are not: Thick3 and LetterHead each stand in two
// rows. A search from the option back to the device would meet heavyWeight3 and letterhead first,
// so the order of those rows counts too. Back-side names follow no single rule: pre-punched sits
// beside punched(reverse), and the back of stationery is just "reverse". A new type therefore
// needs each of its names spelled out in a row.
inline constexpr NameRow kMediaTypes[] = {
    {"", "None"},
    {"fineQuality", "Bond"},
    {"fineQuality(reverse)", "BondBackside"},
    {"fineQuality(heavyWeight2)", "FineThick2"},
    {"stationery", "Plain"},
    {"stationeryS1", "PlainS1"},
    {"reverse", "PlainBackside"},
    {"stationeryS1(reverse)", "PlainBacksideS1"},
    {"recycled", "Recycled"},
    {"recycledS1", "RecycledS1"},
    {"recycled(reverse)", "RecycledBackside"},
    {"lightWeight", "Thin"},
    {"heavyWeight", "Thick1"},
    {"heavyWeight(reverse)", "Thick1Backside"},
    {"heavyWeightS1", "Thick1S1"},
    {"heavyWeightA", "Thick1A"},
    {"heavyWeightA(reverse)", "Thick1ABackside"},
    {"heavyWeightB", "Thick1B"},
    {"heavyWeightB(reverse)", "Thick1BBackside"},
    {"heavyWeightC", "Thick1C"},
    {"heavyWeightC(reverse)", "Thick1CBackside"},
    {"heavyWeightS", "Thick1S"},
    {"heavyWeightS(reverse)", "Thick1SBackside"},
    {"heavyWeight2", "Thick2"},
    {"heavyWeight2(reverse)", "Thick2Backside"},
    {"heavyWeight2S1", "Thick2S1"},
    {"heavyWeight2A", "Thick2A"},
    {"heavyWeight2A(reverse)", "Thick2ABackside"},
    {"heavyWeight2B", "Thick2B"},
    {"heavyWeight2B(reverse)", "Thick2BBackside"},
    {"heavyWeight2C", "Thick2C"},
    {"heavyWeight2C(reverse)", "Thick2CBackside"},
    {"heavyWeight2D", "Thick2D"},
    {"heavyWeight2D(reverse)", "Thick2DBackside"},
    {"heavyWeight2S", "Thick2S"},
    {"heavyWeight2S(reverse)", "Thick2SBackside"},
    {"heavyWeight3", "Thick3"},
    {"roughSurface", "Thick3"},
    {"heavyWeight3(reverse)", "Thick3Backside"},
    {"heavyWeight1F", "Thick_F"},
    {"heavyWeightFA", "Thick_FA"},
    {"heavyWeightFB", "Thick_FB"},
    {"heavyWeightFC", "Thick_FC"},
    {"heavyWeightFS", "Thick_FS"},
    {"transparency", "OHP"},
    {"pre-punched", "Punched"},
    {"letterhead", "LetterHead"},
    {"stationery(letterhead)", "LetterHead"},
    {"preprinted", "PrePrinted"},
    {"labels", "Label"},
    {"labels1", "Label1"},
    {"labels2", "Label2"},
    {"labels3", "Label3"},
    {"tabHeavyWeight1", "Tab1"},
    {"tabHeavyWeight2", "Tab2"},
    {"coated", "Coated1"},
    {"coated(reverse)", "Coated1Backside"},
    {"coatedA", "Coated1A"},
    {"coatedB", "Coated1B"},
    {"coated2", "Coated2"},
    {"coated2(reverse)", "Coated2Backside"},
    {"coated3", "Coated3"},
    {"coated3(reverse)", "Coated3Backside"},
    {"coated1F", "Coated_F"},
    {"tackFilm", "TackFilm"},
    {"envelope", "Envelope"},
    {"postCard", "Hagaki"},
    {"postCard(reverse)", "HagakiBackside"},
    {"xxxxx", "Glossy"},
    {"stationery(color)", "Colored"},
    {"stationery(color reverse)", "ColoredBackside"},
    {"special", "Special"},
    {"special(reverse)", "SpecialBackside"},
    {"letterhead(reverse)", "LetterHeadBackside"},
    {"preprinted(reverse)", "PrePrintedBackside"},
    {"punched(reverse)", "PunchedBackside"},
    {"define1(reverse)", "Define1Backside"},
    {"customPaper", "Custom_PaperType01"},
    {"customPaper2", "Custom_PaperType02"},
    {"customPaper3", "Custom_PaperType03"},
    {"customPaper4", "Custom_PaperType04"},
    {"customPaper5", "Custom_PaperType05"},
    {"preprintedS1", "PlainS1_PrePrinted"},
    {"preprintedLightWeight", "Thin_PrePrinted"},
    {"preprintedHeavyWeight1", "Thick1_PrePrinted"},
    {"preprintedHeavyWeight2", "Thick2_PrePrinted"},
    {"preprintedHeavyWeight1S1", "Thick1S1_PrePrinted"},
    {"preprintedHeavyWeight2S1", "Thick2S1_PrePrinted"},
    {"other", "Other"},
};
// Adding or dropping a row stops the build until this count is changed with it. Only the number is
// checked, so a misspelt or swapped name still compiles.
static_assert(sizeof kMediaTypes / sizeof kMediaTypes[0] == 89);

/// Names the "Tolvar" devices look up before the general table.
inline constexpr NameRow kTolvarMediaTypes[] = {
    {"stationery(reverse)", "PlainBackside"},
    {"coated", "Coated1"},
    {"coated2", "Coated2"},
    {"coated3", "Coated3"},
};

// The option cannot be made by capitalising the device's name: transparent becomes Clear, and
// custom1 becomes Custom01 with a two-digit number.
inline constexpr NameRow kPaperColours[] = {
    {"white", "White"},       {"blue", "Blue"},         {"yellow", "Yellow"},
    {"green", "Green"},       {"pink", "Pink"},         {"transparent", "Clear"},
    {"ivory", "Ivory"},       {"gray", "Gray"},         {"buff", "Buff"},
    {"goldenrod", "Goldenrod"}, {"red", "Red"},         {"orange", "Orange"},
    {"custom1", "Custom01"},  {"custom2", "Custom02"},  {"custom3", "Custom03"},
    {"custom4", "Custom04"},  {"custom5", "Custom05"},  {"other", "Other"},
    {"xxxxx", "Auto"},
};
// Nineteen rows give valid indexes 0 to 18; the number has to move with the table.
static_assert(sizeof kPaperColours / sizeof kPaperColours[0] == 19);

}  // namespace Qvpf
