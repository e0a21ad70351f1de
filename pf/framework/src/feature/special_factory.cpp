// pf/framework/src/feature/special_factory.cpp - the specialised classes of the feature
// factory
#include "qvpf/feature_special.h"

#include <new>

namespace Qvpf {

namespace {

// Builds the specialised feature object for a FeatureClass value. MakerOf maps the value to an
// instance of the Make template, or to null when there is no specialised class, and both public
// functions go through it, so the membership test and the creation cannot disagree. The caller
// receives a raw pointer from new and must see to its release. Null means either no specialised
// class or a failed allocation; IsSpecialFeatureClass tells the two apart.
template <class Feature>
CFeature* Make(IDeviceModelMgr* manager, CDeviceModelContainer* container, const char* name,
               const VnfNodeHandle& node) {
  return new (std::nothrow) Feature(manager, container, name, node);
}

using Maker = CFeature* (*)(IDeviceModelMgr*, CDeviceModelContainer*, const char*,
                            const VnfNodeHandle&);

// The Make instances share one signature, which lets them fit a single pointer type. A new class
// therefore needs a constructor with the same four parameters and a case here; without the case it
// is treated as not special.
Maker MakerOf(FeatureClass kind) {
  switch (kind) {
    case FeatureClass::InputBin: return Make<CFeature_InputBin>;
    case FeatureClass::DefaultSource: return Make<CFeature_DefaultSource>;
    case FeatureClass::AccountingSystem: return Make<CFeature_AccountingSystem>;
    case FeatureClass::FormFolder: return Make<CFeature_FormFolder>;
    case FeatureClass::LogFont: return Make<CFeature_LogFont>;
    case FeatureClass::SpecialPageSummary: return Make<CFeature_SpecialPageSummary>;
    case FeatureClass::WarningDisplaying: return Make<CFeature_WarningDisplaying>;
    case FeatureClass::FunctionSettings: return Make<CFeature_FunctionSettings>;
    case FeatureClass::TrueTypeFont: return Make<CFeature_TrueTypeFont>;
    case FeatureClass::SpecifyZoomValue: return Make<CFeature_SpecifyZoomValue>;
    case FeatureClass::IndependentScaling: return Make<CFeature_IndependentScaling>;
    case FeatureClass::PreviewInColor: return Make<CFeature_PreviewInColor>;
    case FeatureClass::Units: return Make<CFeature_Units>;
    case FeatureClass::RegionalPaperSetting: return Make<CFeature_RegionalPaperSetting>;
    case FeatureClass::SwitchPaperSize: return Make<CFeature_SwitchPaperSize>;
    case FeatureClass::MarginShiftPosition: return Make<CFeature_MarginShiftPosition>;
    default: return nullptr;
  }
}

}  // namespace

// Only the pointer is tested, so asking constructs nothing.
bool IsSpecialFeatureClass(FeatureClass kind) { return MakerOf(kind) != nullptr; }

CFeature* CreateSpecialFeature(FeatureClass kind, IDeviceModelMgr* manager,
                               CDeviceModelContainer* container, const char* name,
                               const VnfNodeHandle& node) {
  const Maker make = MakerOf(kind);
  return make != nullptr ? make(manager, container, name, node) : nullptr;
}

}  // namespace Qvpf
