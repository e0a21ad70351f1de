// pf/framework/src/ddm/devicemodelmgrddm.cpp - CDeviceModelMgrDdm and its adapter list
// The list is made in a fixed order; the simple map comes first, so an item the
// description maps with "*DdmMap:" is served by the description even where a built-in
// adapter later in the list names it too.

#include "qvpf/devicemodelmgrddm.h"

#include "qvpf/ddmadapter.h"
#include "qvpf/ddmadapters.h"
#include "qvpf/ddmadapters_finish.h"
#include "qvpf/ddmadapters_job.h"
#include "qvpf/ddmadapters_paper.h"
#include "qvpf/devicemodel.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>
#include <new>
#include <string>

namespace Qvpf {

namespace {

// The group passed in has its low four bits cleared, so an entry of the table can match only if
// its low four bits are zero too.
bool IsTrayModuleModelGroup(uint16_t group) {
  return std::find(std::begin(kTrayModuleModelGroups), std::end(kTrayModuleModelGroups), group) !=
         std::end(kTrayModuleModelGroups);
}

}  // namespace

CDeviceModelMgrDdm::CDeviceModelMgrDdm() = default;

CDeviceModelMgrDdm::CDeviceModelMgrDdm(std::unique_ptr<CDeviceModelContainer> models)
    : CDeviceModelMgr(std::move(models)) {}

// The item map holds plain pointers to the adapters, so it is emptied before they are destroyed.
// The feature map goes first of all, which means that an adapter's destructor must not use the
// feature map pointer it was given.
CDeviceModelMgrDdm::~CDeviceModelMgrDdm() {
  m_featureMap.reset();
  m_itemMap.clear();
  m_adapters.clear();
}

// The base class loads first because the adapter list is chosen from the model id and the
// "PDLKind" option, both read through this manager. The last argument is ignored and passed on as
// false.
void CDeviceModelMgrDdm::LoadSettingsOfKind(HANDLE target, int32_t kind, bool markChanged, bool) {
  CDeviceModelMgr::LoadSettingsOfKind(target, kind, markChanged, false);
  BuildAdapters();
}

// The item map is filled by BuildAdapters, so until the first LoadSettingsOfKind this returns null
// and the item calls below answer E_FAIL, 0 or false.
CDdmAdapter* CDeviceModelMgrDdm::FindAdapter(uint16_t item) {
  const auto it = m_itemMap.find(item);
  return it != m_itemMap.end() ? it->second : nullptr;
}

// The item calls share one pattern: find the adapter that owns the id, hand it the arguments
// unchanged and return its result as it is. E_FAIL can therefore mean an unowned item or a failure
// inside the adapter.
HRESULT CDeviceModelMgrDdm::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t value) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->SetItemValue(devmode, size, item, value) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t* value) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->GetItemValue(devmode, size, item, value) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::SetItemText(DEVMODEW* devmode, DWORD size, uint16_t item,
                                        const char* text, DWORD length) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->SetItemText(devmode, size, item, text, length) : E_FAIL;
}

// Unlike GetItemText, which fills a buffer of the caller, this hands out a pointer to wide text.
// The pointer is not set when no adapter owns the item.
HRESULT CDeviceModelMgrDdm::GetItemTextPointer(DEVMODEW* devmode, DWORD size, uint16_t item,
                                               const WCHAR** text) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->GetItemTextPointer(devmode, size, item, text) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemText(DEVMODEW* devmode, DWORD size, uint16_t item, char* buffer,
                                        DWORD* length) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->GetItemText(devmode, size, item, buffer, length) : E_FAIL;
}

// The font calls take no DEVMODE, so an adapter that serves them has to find its storage by other
// means, such as the manager it was made with.
HRESULT CDeviceModelMgrDdm::SetItemFontWide(uint16_t item, LOGFONTW font) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->SetItemFontWide(item, font) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::SetItemFont(uint16_t item, LOGFONTA font) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->SetItemFont(item, font) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemFontWide(uint16_t item, LOGFONTW* font) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->GetItemFontWide(item, font) : E_FAIL;
}

HRESULT CDeviceModelMgrDdm::GetItemFont(uint16_t item, LOGFONTA* font) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->GetItemFont(item, font) : E_FAIL;
}

// Asks the adapters in list order and does not consult the item map. An id that two adapters
// report can therefore appear twice, and an id of 0 is not filtered out, although FindAdapter
// knows one owner per id and none for 0.
void CDeviceModelMgrDdm::GetItemIds(std::vector<uint16_t>& ids) {
  for (const auto& adapter : m_adapters) adapter->GetItemIds(ids);
}

// An item without an adapter gives 0 and leaves the type untouched, so callers must test the
// result before reading it.
int32_t CDeviceModelMgrDdm::GetItemType(uint16_t item, int32_t* type) {
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr ? adapter->GetItemType(item, type) : 0;
}

bool CDeviceModelMgrDdm::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  // Cleared before the lookup, so an unknown item leaves an empty list and not the caller's old
  // values.
  values.clear();
  CDdmAdapter* adapter = FindAdapter(item);
  return adapter != nullptr && adapter->GetAllowedValues(item, values);
}

// Runs its body once per manager. Later loads keep the same adapters, so a change of "PDLKind"
// after the first load does not change which adapters serve the items.
void CDeviceModelMgrDdm::BuildAdapters() {
  if (!m_adaptersBuilt) {
    // Without the map the simple map serves no items; the rest of the list still stands.
    if (!m_featureMap) m_featureMap.reset(new (std::nothrow) CDdmFeature(this));
    // The feature map must be in place by now, because the simple map adapter is given its plain
    // pointer while the list is made.
    CreateAdapterList();
  }
  m_adaptersBuilt = true;
}

void CDeviceModelMgrDdm::AddAdapter(std::unique_ptr<CDdmAdapter> adapter) {
  // A failed allocation arrives here as null and is skipped; the items of that adapter then go
  // unserved or fall to a later one.
  if (!adapter) return;
  // Taken before the move, which empties the parameter. The pointer stays good while the list
  // grows, since the list moves the owning pointers and not the adapters.
  CDdmAdapter* added = adapter.get();
  m_adapters.push_back(std::move(adapter));
  std::vector<uint16_t> ids;
  added->GetItemIds(ids);
  for (uint16_t id : ids) {
    // The first adapter to report an id keeps it. If the simple map reports item 20 and a later
    // adapter reports 20 and 21, the later one receives only 21. Id 0 is never mapped.
    if (id != 0) m_itemMap.try_emplace(id, added);
  }
}

namespace {

/// A new adapter of class \p T; null when it cannot be allocated.
template <class T>
std::unique_ptr<CDdmAdapter> MakeDdmAdapter(CDeviceModelMgrDdm* manager, int32_t kind,
                                            int32_t size) {
  // Each adapter class used with this template needs a constructor that takes manager, kind and
  // size in that order.
  return std::unique_ptr<CDdmAdapter>(new (std::nothrow) T(manager, kind, size));
}

}  // namespace

void CDeviceModelMgrDdm::CreateAdapterList() {
  std::string modelId;
  GetKeywordString("*ModelID:", modelId);
  // Clearing the low four bits puts sixteen neighbouring model ids in one group: 0x1234 and 0x123F
  // both give 0x1230. The cast also drops anything above 16 bits.
  const auto group = static_cast<uint16_t>(StringToLong(modelId) & 0xFFF0);

  // Every device.
  AddAdapter(std::unique_ptr<CDdmAdapter>(new (std::nothrow) CDdmAdapter_SimpleMap(
      this, kDdmKindSelfDescribed, 0, m_featureMap.get())));
  // Position decides who owns a shared id. An adapter inserted above others can take ids from
  // those below it, while one added at the end gets only ids that nobody has claimed.
  AddAdapter(MakeDdmAdapter<CDdmAdpt_OffsetCatch>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_WatermarkOptions>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_EnableTQR>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_NupType>(this, kDdmKindPickOne, 26));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_DMFields>(this, kDdmKindInteger, 4));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_FormName>(this, kDdmKindText, 64));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PunchHoleSetting>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_FoldingType>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_ResolutionPQYR>(this, kDdmKindPickOne, 2));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PrintQuality>(this, kDdmKindPickOne, 2));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PaperWidthLength>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_DriverVersion>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_DMDriverVersion>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_DMStructVersion>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_ModelName>(this, kDdmKindText, 64));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_StampNameList>(this, kDdmKindText, 64));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_StampColor>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_MixStaple>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_MixPunch>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_Password>(this, kDdmKindSelfDescribed, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_NetworkAddress>(this, kDdmKindText, 84));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_ModelID>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_DelayedPrintTime>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_UseTabCoatPaper>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_DeviceName>(this, kDdmKindText, 64));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_SpecVersion>(this, kDdmKindInteger, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PunchEdge>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_StapleEdge>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_MarginEdge>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_LorebinNo>(this, kDdmKindText, 10));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PasswordWithEncrypting>(this, kDdmKindSelfDescribed, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_ConfigEnableBidi>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_TonerSave>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_ColorTemperature>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_GammaCorrection>(this, kDdmKindPickOne, 0));
  // Exactly one of the two tray adapters is added, so they never compete for the same ids.
  if (IsTrayModuleModelGroup(group)) {
    AddAdapter(MakeDdmAdapter<CDdmAdpt_TrayModuleSelect_Kisyu>(this, kDdmKindPickOne, 0));
  } else {
    AddAdapter(MakeDdmAdapter<CDdmAdpt_TrayModuleSelect>(this, kDdmKindPickOne, 0));
  }
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PaperInDevice>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_FixedQuality>(this, kDdmKindInteger, 4));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_CustomPaperSize>(this, kDdmKindInteger, 4));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_CustomPaperName>(this, kDdmKindText, 64));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_StampScale>(this, kDdmKindInteger, 2));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PageComposeType>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_MixPageOrientation>(this, kDdmKindPickOne, 0));
  AddAdapter(MakeDdmAdapter<CDdmAdpt_PaperSize_PerfectBinding>(this, kDdmKindPickOne, 0));

  // The rest depends on the page description language of this moment.
  std::string pdl;
  // On the first build the feature map has read the same option just before, so its "PS" rule and
  // the choices below go by the same language.
  GetOptionString("PDLKind", pdl);
  const bool postScript = pdl == "PS";
  // This branch also covers an empty or unknown language, since the test is only for "PS".
  if (!postScript) {
    AddAdapter(MakeDdmAdapter<CDdmAdpt_OutputPaperSize>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_ProfileInputImage>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_FewColorPrint>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_PrintType>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_AdjustObject>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_DefaultFontSize>(this, kDdmKindInteger, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_HeaderLFHeight>(this, kDdmKindInteger, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_MemorySelect>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_GradationEnhance>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_EnvowizPaperSize>(this, kDdmKindPickOne, 0));
  }
  // These two go to three named languages; "PLW" and unknown ones do without them.
  if (pdl == "PS" || pdl == "PCL" || pdl == "HBPL") {
    AddAdapter(MakeDdmAdapter<CDdmAdpt_SeparatorOptions>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_CenterMargin>(this, kDdmKindPickOne, 0));
  }
  if (postScript) {
    // The counterpart of the output paper size adapter in the branch above; the two branches
    // exclude each other.
    AddAdapter(MakeDdmAdapter<CDdmAdpt_OutputPaperSize_PS>(this, kDdmKindPickOne, 0));
    AddAdapter(MakeDdmAdapter<CDdmAdpt_NegativeImage>(this, kDdmKindPickOne, 0));
  }
  // "PLW" is not PostScript either, so this comes on top of the adapters of that branch.
  if (pdl == "PLW") AddAdapter(MakeDdmAdapter<CDdmAdpt_ICMMode>(this, kDdmKindPickOne, 0));
  // Stays last so that its ids yield to every adapter already in the list.
  if (!postScript) {
    // Kept only when some required item is not mapped by the description.
    std::unique_ptr<CDdmAdpt_RequisiteFeatures> requisite(
        new (std::nothrow) CDdmAdpt_RequisiteFeatures(this, kDdmKindPickOne, 2));
    // The question is asked before the move, while the pointer still owns the adapter. One without
    // items is destroyed at the end of the block.
    if (requisite && requisite->HasItems()) AddAdapter(std::move(requisite));
  }
}

}  // namespace Qvpf
