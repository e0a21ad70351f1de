// pf/framework/src/papersize/derived_factory.cpp - the factory's part for the features
// whose options are the paper sizes of "PaperSize"
#include "qvpf/papersize_derived.h"

#include <new>

namespace Qvpf {
namespace {

// Creates the feature object for a class whose options derive from the paper sizes.
// IsDerivedPaperSizeClass tells whether a class belongs to this group, and
// CreateDerivedPaperSizeFeature maps it to its C++ type through the Make template, which passes
// the same arguments to each constructor. Allocation does not throw, so a failed one comes back as
// null.
template <class F>
CFeature* Make(const FeatureChoice& choice, IDeviceModelMgr* manager,
               CDeviceModelContainer* container, const char* name, const VnfNodeHandle& node) {
  return new (std::nothrow) F(manager, container, name, node, choice.needOptionUpdate);
}

}  // namespace

bool IsDerivedPaperSizeClass(FeatureClass kind) {
  // These cases must stay the same as those of CreateDerivedPaperSizeFeature: a class listed here
  // but not there would be reported as part of the group and still yield null.
  switch (kind) {
    case FeatureClass::OutputPaperSize:
    case FeatureClass::CustomSize:
    case FeatureClass::MarginsPaperSize:
    case FeatureClass::wmPreviewPaperSize:
    case FeatureClass::EnvowizPaperSize:
    case FeatureClass::PaperSize_PerfectBinding:
    case FeatureClass::PaperSize_PerfectBinding_CoverPaperSize:
    case FeatureClass::PaperSize_PerfectBinding_FinishingSize: return true;
    default: return false;
  }
}

CFeature* CreateDerivedPaperSizeFeature(const FeatureChoice& choice, IDeviceModelMgr* manager,
                                        CDeviceModelContainer* container, const char* name,
                                        const VnfNodeHandle& node) {
  using K = FeatureClass;
  // Each case differs in the type alone; \p choice travels along because Make takes
  // needOptionUpdate from it.
  switch (choice.kind) {
    case K::OutputPaperSize:
      return Make<CFeature_OutputPaperSize>(choice, manager, container, name, node);
    case K::CustomSize: return Make<CFeature_CustomSize>(choice, manager, container, name, node);
    case K::MarginsPaperSize:
      return Make<CFeature_MarginsPaperSize>(choice, manager, container, name, node);
    case K::wmPreviewPaperSize:
      return Make<CFeature_wmPreviewPaperSize>(choice, manager, container, name, node);
    case K::EnvowizPaperSize:
      return Make<CFeature_EnvowizPaperSize>(choice, manager, container, name, node);
    case K::PaperSize_PerfectBinding:
      return Make<CFeature_PaperSize_PerfectBinding>(choice, manager, container, name, node);
    case K::PaperSize_PerfectBinding_CoverPaperSize:
      return Make<CFeature_PaperSize_PerfectBinding_CoverPaperSize>(choice, manager, container,
                                                                    name, node);
    case K::PaperSize_PerfectBinding_FinishingSize:
      return Make<CFeature_PaperSize_PerfectBinding_FinishingSize>(choice, manager, container, name,
                                                                   node);
    // A class outside the group gives null, just as a failed allocation does, so null alone does
    // not tell the two apart; IsDerivedPaperSizeClass does.
    default: return nullptr;
  }
}

}  // namespace Qvpf
