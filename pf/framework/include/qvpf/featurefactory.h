// pf/framework/include/qvpf/featurefactory.h - the feature class of a description feature
// The factory picks the class of each "*Feature:" of the description by the feature's
// name (whole name, case-sensitive; the first row that matches decides) and the
// "NeedOptionUpdate" flag it is built with. Names of no row get the plain description
// feature.
#pragma once

#include "qvpf/vnf_desc.h"
#include "win/types.h"

#include <string_view>

namespace Qvpf {

class CDeviceModelContainer;
class CFeature;
class IDeviceModelMgr;

enum class FeatureClass {
  PlugIn,
  PaperSize_Uni,
  PaperSize_PS,
  OutputPaperSize,
  CustomSize,
  PaperSize_Common,
  AccountingSystem,
  wmPreviewPaperSize,
  LogFont,
  FormFolder,
  SpecialPageSummary,
  InputBin,
  WarningDisplaying,
  MarginsPaperSize,
  DefaultSource,
  FunctionSettings,
  TrueTypeFont,
  SpecifyZoomValue,
  IndependentScaling,
  PreviewInColor,
  Units,
  RegionalPaperSetting,
  SwitchPaperSize,
  MarginShiftPosition,
  PaperSize_PerfectBinding_FinishingSize,
  PaperSize_PerfectBinding,
  PaperSize_PerfectBinding_CoverPaperSize,
  EnvowizPaperSize,
};

struct FeatureChoice {
  FeatureClass kind;
  BYTE needOptionUpdate;
};

/// The class and flag of the description feature \p name under the Unidrv core
/// (\p unidrv) or the PostScript core.
FeatureChoice ChooseFeatureClass(std::string_view name, bool unidrv);

/// A new feature of the class ChooseFeatureClass picks for \p name, over \p node; null
/// when it cannot be made.
CFeature* CreateDescriptionFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                   const char* name, const VnfNodeHandle& node);

}  // namespace Qvpf
