// pf/framework/src/mgr/featurefactory.cpp - the feature class of a description feature
#include "qvpf/featurefactory.h"

#include <array>

namespace Qvpf {
namespace {

// Restricts a table row to one kind of core: Either matches whatever the core is, UnidrvOnly is
// passed over when the caller reports a core other than Unidrv.
enum class Core { Either, UnidrvOnly };

struct FactoryRow {
  std::string_view name;
  FeatureClass kind;
  // Handed on unchanged with the class; 1 on the paper size rows and 0 on the others.
  BYTE needOptionUpdate;
  // The default lets a row leave out its last field, so just the row that depends on the core has
  // to name it.
  Core core = Core::Either;
};

// In the order the names are tested. "PaperSize" is decided by the core before the table.
constexpr std::array<FactoryRow, 35> kFactoryRows = {{
    {"OutputPaperSize", FeatureClass::OutputPaperSize, 1},
    {"CustomPageWidth", FeatureClass::CustomSize, 0},
    {"CustomPageLength", FeatureClass::CustomSize, 0},
    {"BookletOutputPaperSize", FeatureClass::PaperSize_Common, 1},
    {"SPPaperSize", FeatureClass::PaperSize_Common, 1},
    {"SPPaperSize2nd", FeatureClass::PaperSize_Common, 1},
    {"AccountingSystem", FeatureClass::AccountingSystem, 0},
    {"wmPreviewPaperSize", FeatureClass::wmPreviewPaperSize, 1},
    {"wmLogfont", FeatureClass::LogFont, 0},
    {"FormFolder", FeatureClass::FormFolder, 0},
    {"SpecialPagesSummary", FeatureClass::SpecialPageSummary, 0},
    {"InputBin", FeatureClass::InputBin, 0},
    {"WarningDisplaying", FeatureClass::WarningDisplaying, 0},
    {"MarginsEntry1_PaperSize", FeatureClass::MarginsPaperSize, 1},
    {"MarginsEntry2_PaperSize", FeatureClass::MarginsPaperSize, 1},
    {"MarginsEntry3_PaperSize", FeatureClass::MarginsPaperSize, 1},
    {"MarginsEntry4_PaperSize", FeatureClass::MarginsPaperSize, 1},
    {"MarginsEntry5_PaperSize", FeatureClass::MarginsPaperSize, 1},
    {"MarginsEntry6_PaperSize", FeatureClass::MarginsPaperSize, 1},
    {"DefaultSource", FeatureClass::DefaultSource, 0},
    {"FunctionSettings", FeatureClass::FunctionSettings, 0},
    {"TrueTypeFont", FeatureClass::TrueTypeFont, 0, Core::UnidrvOnly},
    {"TTOption", FeatureClass::TrueTypeFont, 0},
    {"SpecifyZoomValue", FeatureClass::SpecifyZoomValue, 0},
    {"IndependentScaling", FeatureClass::IndependentScaling, 0},
    {"wmPreviewInColor", FeatureClass::PreviewInColor, 0},
    {"Units", FeatureClass::Units, 0},
    {"PerfectBindingUnits", FeatureClass::Units, 0},
    {"RegionalPaperSetting", FeatureClass::RegionalPaperSetting, 0},
    {"SwitchPaperSize", FeatureClass::SwitchPaperSize, 0},
    {"MarginShiftPosition", FeatureClass::MarginShiftPosition, 0},
    {"FinishingSize", FeatureClass::PaperSize_PerfectBinding_FinishingSize, 1},
    {"BodyPaperSize", FeatureClass::PaperSize_PerfectBinding, 1},
    {"CoverPaperSize", FeatureClass::PaperSize_PerfectBinding_CoverPaperSize, 1},
    {"EnvowizPaperSize", FeatureClass::EnvowizPaperSize, 1},
}};

}  // namespace

// Maps a feature name to its class and update flag by exact, case-sensitive comparison.
// "PaperSize" is settled first, since its class differs between the two cores and a row holds one
// class.
FeatureChoice ChooseFeatureClass(std::string_view name, bool unidrv) {
  if (name == "PaperSize") {
    return {unidrv ? FeatureClass::PaperSize_Uni : FeatureClass::PaperSize_PS, 1};
  }
  for (const FactoryRow& row : kFactoryRows) {
    if (row.name != name) continue;
    // Skipping the row rather than returning lets the search run on. "TrueTypeFont" without Unidrv
    // matches no later row, so it ends as a plain PlugIn with flag 0.
    if (row.core == Core::UnidrvOnly && !unidrv) continue;
    return {row.kind, row.needOptionUpdate};
  }
  // An unknown name is not an error: it gets the general description class and no option update.
  return {FeatureClass::PlugIn, 0};
}

}  // namespace Qvpf
