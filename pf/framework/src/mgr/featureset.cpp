// pf/framework/src/mgr/featureset.cpp - the manager's feature set
#include "qvpf/devicemodelmgr.h"

#include "qvpf/devicemodel.h"
#include "qvpf/feature.h"
#include "qvpf/feature_special.h"
#include "qvpf/featurefactory.h"
#include "qvpf/papersize.h"
#include "qvpf/papersize_core.h"
#include "qvpf/papersize_derived.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Qvpf {

// Turns the class chosen for the name into a new object that the caller owns. The result can be
// null, because the allocations are nothrow; RegisterFeature accepts that null.
CFeature* CreateDescriptionFeature(IDeviceModelMgr* manager, CDeviceModelContainer* models,
                                   const char* name, const VnfNodeHandle& node) {
  const FeatureChoice choice = ChooseFeatureClass(name, models->IsUnidrv());
  switch (choice.kind) {
    case FeatureClass::PaperSize_PS:
      return new (std::nothrow)
          CFeature_PaperSize_PS(manager, models, name, node, choice.needOptionUpdate);
    case FeatureClass::PaperSize_Uni:
      return new (std::nothrow)
          CFeature_PaperSize_Uni(manager, models, name, node, choice.needOptionUpdate);
    case FeatureClass::PaperSize_Common:
      return new (std::nothrow)
          CFeature_PaperSize_Common(manager, models, name, node, choice.needOptionUpdate);
    default:
      // These two groups are built by their own creators. The derived paper sizes receive the
      // whole choice, since their creator needs the class as well as the update flag, while the
      // special creator is given the class alone.
      if (IsSpecialFeatureClass(choice.kind)) {
        return CreateSpecialFeature(choice.kind, manager, models, name, node);
      }
      if (IsDerivedPaperSizeClass(choice.kind)) {
        return CreateDerivedPaperSizeFeature(choice, manager, models, name, node);
      }
      break;
  }
  // The specialised classes build on the description feature; a row whose class is not
  // there yet gets the description feature with the row's flag.
  return new (std::nothrow) CFeature_PlugIn(manager, models, name, node, choice.needOptionUpdate);
}

// Takes ownership of the feature in every case: it is stored in the map, or deleted when the name
// is already taken. The first registration of a name therefore wins, and callers must not use the
// pointer after a false return.
bool CDeviceModelMgr::RegisterFeature(const std::string& name, CFeature* feature) {
  if (feature == nullptr) return false;
  if (!m_features.emplace(name, feature).second) {
    delete feature;
    return false;
  }
  return true;
}

// Builds the set in an order that decides which source wins a shared name: description nodes, then
// core-only names, then the public model, then the three fixed features. The description and core
// models are required; the public one may be absent.
bool CDeviceModelMgr::BuildFeatureSet() {
  CDeviceModel* description = Model(kModelKeyPlugIn);
  CDeviceModel* core = Model(kModelKeyCore);
  if (description == nullptr || core == nullptr) return false;
  std::vector<VnfNodeHandle> nodes;
  if (FAILED(description->GetFeatureNodes(&nodes))) return false;
  const char* const* coreNames = nullptr;
  DWORD coreCount = 0;
  if (FAILED(core->GetFeatureNameArray(&coreNames, &coreCount))) return false;
  std::vector<std::string> mapped;
  // Must run before the next two steps: it removes nodes from the list that
  // CreateDescriptionFeatures walks, and fills the mapped names that CollectCoreOnlyNames leaves
  // out.
  CollectMappedFeatures(description, nodes, mapped, coreNames, coreCount);
  CollectCoreOnlyNames(mapped, coreNames, coreCount);
  CreateDescriptionFeatures(nodes);
  AddCoreOnlyFeatures();
  AddPublicModelFeatures();
  RegisterFeature("OSType", new (std::nothrow) CFeature_OSType(this, m_models.get()));
  RegisterFeature("CPUType", new (std::nothrow) CFeature_CPUType(this, m_models.get()));
  RegisterFeature("PluginType", new (std::nothrow) CFeature_PluginType(this, m_models.get()));
  return true;
}

// Filters the nodes in place and notes which core features they stand for. A node without a
// mapping is kept as a feature of the description alone; a node mapped to a name the core reports
// is kept and that core name recorded.
bool CDeviceModelMgr::CollectMappedFeatures(CDeviceModel* descriptionModel,
                                            std::vector<VnfNodeHandle>& nodes,
                                            std::vector<std::string>& mappedCoreNames,
                                            const char* const* coreNames, DWORD coreCount) {
  // The keyword differs by core because the core's own description is a GPD for Unidrv and a PPD
  // for PostScript.
  const char* keyword = m_models->IsUnidrv() ? "*GPDKeywordMap:" : "*PPDKeywordMap:";
  mappedCoreNames.clear();
  std::vector<VnfNodeHandle> kept;
  for (const VnfNodeHandle& node : nodes) {
    const char* name = m_description != nullptr ? m_description->GetNodeValue(&node) : nullptr;
    DWORD type = 0;
    const BYTE* value = nullptr;
    DWORD size = 0;
    if (SUCCEEDED(
            descriptionModel->GetFeatureAttributeOfNode(&node, keyword, &type, &value, &size)) &&
        value != nullptr) {
      const std::string coreName(reinterpret_cast<const char*>(value));
      const char* const* end = coreNames + coreCount;
      const char* const* hit = std::find_if(
          coreNames, end, [&](const char* n) { return n != nullptr && coreName == n; });
      if (hit == end) continue;  // maps a core feature the core lacks: dropped
      mappedCoreNames.push_back(coreName);
    }
    // A node without a name stays in the list but adds nothing to the name array;
    // CreateDescriptionFeatures passes it over later.
    if (name != nullptr) m_featureNames.push_back(name);
    kept.push_back(node);
  }
  nodes = std::move(kept);
  return true;
}

// Appends the core features that no description node maps, so that a core feature is not offered
// twice under two names.
bool CDeviceModelMgr::CollectCoreOnlyNames(const std::vector<std::string>& mappedCoreNames,
                                           const char* const* coreNames, DWORD coreCount) {
  // Marks where the core-only names begin in m_featureNames. With 40 description names it is 40,
  // and AddCoreOnlyFeatures finds its third name at 42.
  m_coreOnlyStart = static_cast<int32_t>(m_featureNames.size());
  m_coreOnlyNames.clear();
  for (DWORD i = 0; i < coreCount; ++i) {
    const char* name = coreNames[i];
    // RESDLL and names starting with '%' are kept out of the feature set, as are null entries.
    if (name == nullptr || std::strcmp(name, "RESDLL") == 0 || name[0] == '%') continue;
    if (std::find(mappedCoreNames.begin(), mappedCoreNames.end(), name) != mappedCoreNames.end()) {
      continue;
    }
    m_coreOnlyNames.emplace_back(name);
  }
  // The pointers are taken after the list is complete, because growing the vector could move the
  // strings and leave earlier pointers dangling. m_coreOnlyNames must stay unchanged for as long
  // as m_featureNames refers to it.
  for (const std::string& name : m_coreOnlyNames) m_featureNames.push_back(name.c_str());
  return true;
}

// Expects the list already filtered by CollectMappedFeatures. A feature that cannot be created or
// whose name is taken is left out without stopping the others.
bool CDeviceModelMgr::CreateDescriptionFeatures(const std::vector<VnfNodeHandle>& nodes) {
  for (const VnfNodeHandle& node : nodes) {
    const char* name = m_description != nullptr ? m_description->GetNodeValue(&node) : nullptr;
    if (name == nullptr) continue;
    RegisterFeature(name, CreateDescriptionFeature(this, m_models.get(), name, node));
  }
  return true;
}

// Relies on CollectCoreOnlyNames having appended its names in the same order as m_coreOnlyNames,
// so one index serves both arrays.
bool CDeviceModelMgr::AddCoreOnlyFeatures() {
  for (size_t i = 0; i < m_coreOnlyNames.size(); ++i) {
    const char* name = m_featureNames[m_coreOnlyStart + i];
    RegisterFeature(name, new (std::nothrow) CFeature_GpdPpd(this, m_models.get(), name));
  }
  return true;
}

// Fills the gaps from the public DEVMODE model. A missing model, a failed query or an empty list
// leaves the set as it is, and BuildFeatureSet still succeeds.
void CDeviceModelMgr::AddPublicModelFeatures() {
  CDeviceModel* model = Model(kModelKeyPublic);
  const char* const* names = nullptr;
  DWORD count = 0;
  if (model == nullptr || FAILED(model->GetFeatureNameArray(&names, &count)) || count == 0) {
    return;
  }
  for (DWORD i = 0; i < count; ++i) {
    // Names already registered by the description or the core keep their feature; testing first
    // avoids building an object that RegisterFeature would delete.
    if (names[i] == nullptr || m_features.count(names[i]) != 0) continue;
    RegisterFeature(
        names[i], new (std::nothrow) CFeature(this, m_models.get(), names[i], kModelKeyPublic, 0));
  }
}

}  // namespace Qvpf
