// pf/framework/src/ddm/ddm_layout.cpp - adapters of the tray module, memory, N-up order,
// page composition and mixed page orientation

#include "qvpf/ddmadapters_paper.h"

#include "ddm/ddm_util.h"
#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/forms.h"
#include "qvpf/papercodes.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>

namespace Qvpf {

namespace ddm {

// Clears the list first, so names from an earlier call with the same vector do not mix with the
// new ones.
bool OptionNames(CDeviceModelMgrDdm* manager, const std::string& feature,
                 std::vector<std::string>* names) {
  names->clear();
  return SUCCEEDED(manager->GetOptionNames(feature, *names, 0));
}

// Takes the first "*DdmMap:" value of the option. The output is written on success alone, which
// lets callers set a default and keep it when the option has no number.
bool OptionDdmMap(CDeviceModelMgrDdm* manager, const std::string& feature,
                  const std::string& option, int32_t* value) {
  std::vector<std::string> values;
  if (FAILED(manager->GetOptionKeywordValue(feature, option, "*DdmMap:", values)) || values.empty())
    return false;
  *value = StringToLong(values.front());
  return true;
}

// Gets the number through GetPaperSizeDdmValue and, unlike OptionDdmMap, has no way to report that
// an option has none.
int32_t PaperNumber(CDeviceModelMgrDdm* manager, const std::string& option) {
  return StringToLong(GetPaperSizeDdmValue(manager, option));
}

// Returns common and local forms in one list, empty when there is no form store. The paper
// adapters turn list positions into item numbers, so the order of this list must not be changed
// here.
std::vector<FormEntry> SpoolerForms(CDeviceModelMgrDdm* manager) {
  std::vector<FormEntry> forms;
  if (CForm* store = CForm::GetInstance(manager))
    store->GetForms(forms, kSelectCommonForms | kSelectLocalForms, false);
  return forms;
}

// Clears the lowest four bits of item 5137, so models that differ only there share a group: 0x7C3
// and 0x7C0 both give 0x7C0. A failed read gives 0.
uint16_t ModelGroupOfItem(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size) {
  int32_t model = 0;
  if (FAILED(manager->GetItemValue(devmode, size, 5137, &model))) return 0;
  return static_cast<uint16_t>(model & 0xFFF0);
}

// Same grouping, taken from the device model's "*ModelID:" instead of the DEVMODE. The
// GetAllowedValues methods use this one because they receive no DEVMODE.
uint16_t ModelGroupOfKeyword(CDeviceModelMgrDdm* manager) {
  std::string text;
  if (FAILED(manager->GetKeywordString("*ModelID:", text))) return 0;
  return static_cast<uint16_t>(StringToLong(text) & 0xFFF0);
}

}  // namespace ddm

namespace {

constexpr uint16_t kItemTrayModule = 4357, kItemMemory = 4355, kItemNup = 264,
                   kItemPageCompose = 321, kItemMixOrientation = 328;

/// The groups whose tray module has one form only.
bool IsSingleTrayModuleGroup(uint16_t group) { return group == 0x7C0 || group == 0x860; }

// The item's number is the position of the chosen option in the feature's list: with options A, B
// and C, a stored "B" gives 1. Reordering that list in the device model therefore changes what a
// number means.
HRESULT GetOptionPosition(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size,
                          const char* feature, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  *value = 0;
  std::vector<std::string> names;
  std::string option;
  if (!ddm::OptionNames(manager, feature, &names) ||
      FAILED(ddm::ReadOption(manager, devmode, size, feature, &option)))
    return E_FAIL;
  const auto it = std::find(names.begin(), names.end(), option);
  // The output was set to 0 earlier, so after a failure it holds 0 and only the result tells this
  // from a real first position.
  if (it == names.end()) return E_FAIL;
  *value = static_cast<int32_t>(it - names.begin());
  return S_OK;
}

HRESULT SetOptionPosition(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size,
                          const char* feature, int32_t value) {
  // The reverse of GetOptionPosition, using the same list. With three options the values 0 to 2
  // are accepted; 3 and -1 fail without a write.
  std::vector<std::string> names;
  if (!ddm::OptionNames(manager, feature, &names)) return E_FAIL;
  // A position outside the list names no option.
  if (value < 0 || static_cast<size_t>(value) >= names.size()) return E_FAIL;
  return ddm::WriteOption(manager, devmode, size, feature, names[static_cast<size_t>(value)]);
}

bool OptionPositions(CDeviceModelMgrDdm* manager, const char* feature,
                     std::vector<int32_t>& values) {
  std::vector<std::string> names;
  if (!ddm::OptionNames(manager, feature, &names)) return false;
  // Lists 0 up to the last position, which are exactly the numbers SetOptionPosition accepts for
  // the same list.
  for (size_t i = 0; i < names.size(); ++i) values.push_back(static_cast<int32_t>(i));
  return true;
}

}  // namespace

// --- Tray module and memory --------------------------------------------------------------

HRESULT CDdmAdpt_TrayModuleSelect::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t* value) {
  return GetOptionPosition(m_manager, devmode, size, "TrayComposition", value);
}
HRESULT CDdmAdpt_TrayModuleSelect::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t value) {
  return SetOptionPosition(m_manager, devmode, size, "TrayComposition", value);
}
// CDdmAdpt_TrayModuleSelect_Kisyu announces the same id with another numbering: here a value is a
// list position from 0, there it is 1 or 2.
void CDdmAdpt_TrayModuleSelect::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemTrayModule);
}
bool CDdmAdpt_TrayModuleSelect::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  return OptionPositions(m_manager, "TrayComposition", values);
}

// The value is a position in the "InstalledMemory" list and not an amount of memory.
HRESULT CDdmAdpt_MemorySelect::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                            int32_t* value) {
  return GetOptionPosition(m_manager, devmode, size, "InstalledMemory", value);
}
HRESULT CDdmAdpt_MemorySelect::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                            int32_t value) {
  return SetOptionPosition(m_manager, devmode, size, "InstalledMemory", value);
}
void CDdmAdpt_MemorySelect::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemMemory); }
bool CDdmAdpt_MemorySelect::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  return OptionPositions(m_manager, "InstalledMemory", values);
}

HRESULT CDdmAdpt_TrayModuleSelect_Kisyu::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                      int32_t* value) {
  if (value == nullptr) return E_FAIL;
  *value = 1;
  // The value already stands at 1. Single-form groups keep it without a look at the tray option,
  // and for the others it remains unless "4TrayHC" is read. A failed read therefore also gives 1
  // with success.
  if (IsSingleTrayModuleGroup(ddm::ModelGroupOfItem(m_manager, devmode, size))) return S_OK;
  std::string trays;
  if (SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "TrayComposition", &trays)) &&
      trays == "4TrayHC")
    *value = 2;
  return S_OK;
}
HRESULT CDdmAdpt_TrayModuleSelect_Kisyu::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                      int32_t value) {
  // 2 selects the high-capacity trays, and any other value falls back to "4Tray". In a single-form
  // group 2 is stored as "4Tray" too, which agrees with the 1 that reading gives there.
  const bool highCapacity =
      value == 2 && !IsSingleTrayModuleGroup(ddm::ModelGroupOfItem(m_manager, devmode, size));
  return ddm::WriteOption(m_manager, devmode, size, "TrayComposition",
                          highCapacity ? "4TrayHC" : "4Tray");
}
void CDdmAdpt_TrayModuleSelect_Kisyu::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemTrayModule);
}
bool CDdmAdpt_TrayModuleSelect_Kisyu::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.push_back(1);
  // Offers the second form under the same group rule that reading and writing follow, but with the
  // group from the keyword, as there is no DEVMODE here.
  if (!IsSingleTrayModuleGroup(ddm::ModelGroupOfKeyword(m_manager))) values.push_back(2);
  return true;
}

// --- N-up order --------------------------------------------------------------------------

HRESULT CDdmAdpt_NupType::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  // The number joins two options: "MultipleUp" tells whether there is N-up and whether it is two
  // pages, and "ImageOrder" tells the direction.
  std::string nup, order;
  if (value == nullptr || FAILED(ddm::ReadOption(m_manager, devmode, size, "MultipleUp", &nup)) ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "ImageOrder", &order)))
    return E_FAIL;
  // The tests run from special to general. "None" gives 0 whatever the order. "2Up" knows two
  // directions, so each order but "Converse_Horz" gives 1. For the other layouts "Regular_Vert"
  // gives 4, and an order not named here gives 6.
  if (nup == "None") {
    *value = 0;
  } else if (nup == "2Up") {
    *value = order == "Converse_Horz" ? 2 : 1;
  } else if (order == "Regular_Horz") {
    *value = 3;
  } else if (order == "Regular_Vert") {
    *value = 4;
  } else if (order == "Converse_Horz") {
    *value = 5;
  } else {
    *value = 6;
  }
  return S_OK;
}
// Writes the order and leaves "MultipleUp" alone, so the number read back depends on that option:
// 5 stores "Converse_Horz", which under "2Up" reads as 2.
HRESULT CDdmAdpt_NupType::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  static const char* const kOrders[] = {"Regular_Horz", "Regular_Horz", "Converse_Horz",
                                        "Regular_Horz", "Regular_Vert", "Converse_Horz",
                                        "Converse_Vert"};
  // The table has seven entries and the value is used directly as the index, so this range must
  // change along with the table.
  if (value < 0 || value > 6) return E_FAIL;
  return ddm::WriteOption(m_manager, devmode, size, "ImageOrder", kOrders[value]);
}
// The item is announced unless "PDLKind" is "PS"; with "PS" it takes an "OSType" of
// "WindowsVista". When "PDLKind" cannot be read, no id is added.
void CDdmAdpt_NupType::GetItemIds(std::vector<uint16_t>& ids) {
  std::string pdl, system;
  if (FAILED(m_manager->GetOptionString("PDLKind", pdl))) return;
  if (pdl != "PS" ||
      (SUCCEEDED(m_manager->GetOptionString("OSType", system)) && system == "WindowsVista"))
    ids.push_back(kItemNup);
}
bool CDdmAdpt_NupType::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.insert(values.end(), {0, 1, 2, 3, 4, 5, 6});
  return true;
}

// --- Page composition --------------------------------------------------------------------

HRESULT CDdmAdpt_PageComposeType::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  // The answer comes from "PageLayout" alone, and any layout other than "Booklet" and "Poster"
  // counts as 0.
  std::string layout;
  if (value == nullptr || FAILED(ddm::ReadOption(m_manager, devmode, size, "PageLayout", &layout)))
    return E_FAIL;
  *value = layout == "Booklet" ? 2 : layout == "Poster" ? 1 : 0;
  return S_OK;
}
// Two options describe the composition and have to move together: "BookletLayout" is "On" with the
// "Booklet" layout and "Off" with the others. Values other than 1 and 2 reset both.
HRESULT CDdmAdpt_PageComposeType::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t value) {
  const char* booklet = "Off";
  const char* layout = "None";
  if (value == 1) {
    std::string pdl;
    // Poster is refused for "PS" and when the kind cannot be read. The test comes ahead of both
    // writes, so a refused value changes nothing.
    if (FAILED(m_manager->GetOptionString("PDLKind", pdl)) || pdl == "PS") return E_FAIL;
    layout = "Poster";
  } else if (value == 2) {
    booklet = "On";
    layout = "Booklet";
  }
  ddm::WriteOption(m_manager, devmode, size, "BookletLayout", booklet);
  // The result returned is that of "PageLayout", the option GetItemValue reads.
  return ddm::WriteOption(m_manager, devmode, size, "PageLayout", layout);
}
void CDdmAdpt_PageComposeType::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemPageCompose);
}
bool CDdmAdpt_PageComposeType::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.insert(values.end(), {0, 2});
  std::string pdl;
  // Poster is offered for "PLW" alone, which is narrower than SetItemValue, where each readable
  // kind but "PS" passes.
  if (SUCCEEDED(m_manager->GetOptionString("PDLKind", pdl)) && pdl == "PLW") values.push_back(1);
  return true;
}

// --- Mixed page orientation --------------------------------------------------------------

HRESULT CDdmAdpt_MixPageOrientation::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                  int32_t* value) {
  std::string orientation;
  if (value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "MixPageOrientation", &orientation)))
    return E_FAIL;
  // Any orientation other than "Landscape" reads as 1 in all model groups, so the group is looked
  // up for landscape only.
  if (orientation != "Landscape") {
    *value = 1;
    return S_OK;
  }
  // The number for landscape depends on the group: 0 for groups in the set, 2 for the rest.
  const auto group = static_cast<int16_t>(ddm::ModelGroupOfItem(m_manager, devmode, size));
  *value = IsModelGroupInSet(group) ? 0 : 2;
  return S_OK;
}
HRESULT CDdmAdpt_MixPageOrientation::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                  int32_t value) {
  const auto group = static_cast<int16_t>(ddm::ModelGroupOfItem(m_manager, devmode, size));
  // Must follow the same rule as GetItemValue. In a group of the set, 0 writes "Landscape" and 2
  // writes "Portrait"; in other groups it is the other way round. 1 means "Portrait" in both.
  const int32_t landscape = IsModelGroupInSet(group) ? 0 : 2;
  return ddm::WriteOption(m_manager, devmode, size, "MixPageOrientation",
                          value == landscape ? "Landscape" : "Portrait");
}
void CDdmAdpt_MixPageOrientation::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemMixOrientation);
}
bool CDdmAdpt_MixPageOrientation::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  // The group comes from the keyword, as no DEVMODE is passed in. The list then holds that group's
  // landscape number and 1.
  const auto group = static_cast<int16_t>(ddm::ModelGroupOfKeyword(m_manager));
  values.insert(values.end(), {IsModelGroupInSet(group) ? 0 : 2, 1});
  return true;
}

}  // namespace Qvpf
