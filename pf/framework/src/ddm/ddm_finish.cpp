// pf/framework/src/ddm/ddm_finish.cpp - finishing adapters
// Several description settings depend on each other (a staple count and a position, a
// punch kind sharing the staple position); each item folds them into one number and a
// write unfolds it again. Other items are read and written through the manager, so the
// adapter that serves them answers.

#include "qvpf/ddmadapters_finish.h"

#include "ddm/ddm_util.h"
#include "qvpf/devicemodelmgrddm.h"
#include "win/error.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

namespace Qvpf {

namespace {

// Adapters below serve some of these items. Others, such as 7, 267 and 295, are only read or
// written here through the manager.
constexpr uint16_t kItemStapleEdge = 326, kItemPunchEdge = 344, kItemMarginEdge = 325,
                   kItemPunchKind = 445, kItemTabCoil = 1360, kItemMixStaple = 342,
                   kItemMixPunch = 343, kItemFoldKind = 448, kItemFoldSide = 450,
                   kItemFoldStaple = 465, kItemOffsetMode = 331, kItemOrientation = 7,
                   kItemMarginCode = 267, kItemMarginSheet = 295;

// These two codes stand for stapling on mixed sizes, where no position is given. They have no row
// in kEdgeCodes, so they must be tested before FindEdgeCode. The punch edge item uses the first
// one as well.
constexpr int32_t kMixOneStapleCode = 1542, kMixTwoStaplesCode = 1799;

// One row unfolds a code into the two settings it stands for: a staple count and a position under
// the feature that belongs to that count.
struct EdgeCode {
  int32_t code;
  const char* count;     ///< "StapleInMenu"
  const char* feature;   ///< the position feature
  const char* position;  ///< its option
};
// Staple2 and Staple4 share the "2Staple" positions, so a position alone does not identify a row;
// the count is needed too. Each Staple4 code is 2056 above the Staple2 code of the same position,
// as in 771 and 2827.
constexpr EdgeCode kEdgeCodes[] = {
    {259, "Staple1", "1Staple", "P_TL_L_TR"}, {260, "Staple1", "1Staple", "P_TR_L_BR"},
    {515, "Staple1", "1Staple", "P_BL_L_TL"}, {516, "Staple1", "1Staple", "P_BR_L_BL"},
    {774, "Staple1", "1Staple", "P_TL_L_TL"}, {257, "Staple2", "2Staple", "P_T_L_R"},
    {514, "Staple2", "2Staple", "P_B_L_L"},   {771, "Staple2", "2Staple", "P_L_L_T"},
    {1028, "Staple2", "2Staple", "P_R_L_B"},  {2313, "Staple4", "2Staple", "P_T_L_R"},
    {2570, "Staple4", "2Staple", "P_B_L_L"},  {2827, "Staple4", "2Staple", "P_L_L_T"},
    {3084, "Staple4", "2Staple", "P_R_L_B"},
};

// Gives a pointer into the constant table, which stays valid, or null for a code without a row, 0
// and the mixed-size codes included.
const EdgeCode* FindEdgeCode(int32_t code) {
  for (const EdgeCode& e : kEdgeCodes) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

/// The code of \p position for staple count \p count; \p fallback when none has it.
int32_t EdgeCodeOf(const char* count, const std::string& position, int32_t fallback) {
  // Both parts must match: "P_L_L_T" gives 771 with "Staple2" and 2827 with "Staple4".
  for (const EdgeCode& e : kEdgeCodes) {
    if (std::strcmp(e.count, count) == 0 && position == e.position) return e.code;
  }
  return fallback;
}

/// The punch positions: those of the two-staple codes.
constexpr int32_t kPunchCodes[] = {771, 257, 514, 1028};

bool IsPunchCode(int32_t code) {
  return std::find(std::begin(kPunchCodes), std::end(kPunchCodes), code) != std::end(kPunchCodes);
}

// Adds behind what values already holds, so several calls can build one list.
HRESULT AppendValues(std::vector<int32_t>& values, std::initializer_list<int32_t> list) {
  values.insert(values.end(), list);
  return S_OK;
}

}  // namespace

// --- Staples -----------------------------------------------------------------------------

HRESULT CDdmAdpt_StapleEdge::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  int32_t mix = 0;
  // Mixed sizes are asked first, since there the item reports only the count: 1 gives 1542 and 2
  // gives 1799. If this read fails or gives 0, the ordinary settings decide.
  if (SUCCEEDED(m_manager->GetItemValue(devmode, size, kItemMixStaple, &mix)) &&
      (mix == 1 || mix == 2)) {
    *value = mix == 1 ? kMixOneStapleCode : kMixTwoStaplesCode;
    return S_OK;
  }
  *value = 0;
  std::string count, position;
  // A staple setting that cannot be read counts as no stapling, with S_OK and 0. A position that
  // cannot be read is an error further down, while an unknown position takes a fallback code: 516,
  // 1028 or 3084.
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "StapleInMenu", &count))) return S_OK;
  if (count == "Staple1") {
    if (FAILED(ddm::ReadOption(m_manager, devmode, size, "1Staple", &position))) return E_FAIL;
    *value = EdgeCodeOf("Staple1", position, 516);
  } else if (count == "Staple2" || count == "Staple4") {
    if (FAILED(ddm::ReadOption(m_manager, devmode, size, "2Staple", &position))) return E_FAIL;
    *value = EdgeCodeOf(count.c_str(), position, count == "Staple2" ? 1028 : 3084);
  }
  return S_OK;
}

HRESULT CDdmAdpt_StapleEdge::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  // Switching off changes only the count; the position options keep their last choice.
  if (value == 0) return ddm::WriteOption(m_manager, devmode, size, "StapleInMenu", "Off");
  if (value == kMixOneStapleCode || value == kMixTwoStaplesCode)
    return m_manager->SetItemValue(devmode, size, kItemMixStaple,
                                   value == kMixOneStapleCode ? 1 : 2);
  const EdgeCode* edge = FindEdgeCode(value);
  if (edge == nullptr) return E_FAIL;
  // For one or two staples two settings are written and the result of the position is returned.
  // Code 259, for example, sets StapleInMenu to Staple1 and then 1Staple to P_TL_L_TR.
  if (std::strcmp(edge->count, "Staple4") != 0) {
    ddm::WriteOption(m_manager, devmode, size, "StapleInMenu", edge->count);
    return ddm::WriteOption(m_manager, devmode, size, edge->feature, edge->position);
  }
  // This must come before the count. CDdmAdpt_MixStaple carries out 0 by writing StapleInMenu as
  // Off, which would wipe out a Staple4 written earlier.
  const HRESULT mix = m_manager->SetItemValue(devmode, size, kItemMixStaple, 0);
  const HRESULT count = ddm::WriteOption(m_manager, devmode, size, "StapleInMenu", edge->count);
  const HRESULT position =
      ddm::WriteOption(m_manager, devmode, size, edge->feature, edge->position);
  // All three writes have been tried by now. A failed position is reported first, then a failed
  // count, then the result of the mixed-size write.
  if (FAILED(position)) return position;
  return FAILED(count) ? count : mix;
}

void CDdmAdpt_StapleEdge::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemStapleEdge); }

bool CDdmAdpt_StapleEdge::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendValues(values, {0, 774, 259, 260, 516, 515, 257, 514, 771, 1028});
  // The four-staple codes are offered only when HasOption finds Staple4, although SetItemValue
  // looks them up without that test.
  if (HasOption("StapleInMenu", "Staple4")) AppendValues(values, {2313, 2570, 2827, 3084});
  AppendValues(values, {kMixOneStapleCode, kMixTwoStaplesCode});
  return true;
}

// --- Punching ----------------------------------------------------------------------------

HRESULT CDdmAdpt_PunchEdge::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  std::string punch, position;
  // Punching off wins over the other settings. If the option cannot be read, the method does not
  // fail but goes on to the mixed-size item and the position.
  if (SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "PunchHoleInMenu", &punch)) &&
      punch == "None") {
    *value = 0;
    return S_OK;
  }
  int32_t mix = 0;
  if (SUCCEEDED(m_manager->GetItemValue(devmode, size, kItemMixPunch, &mix)) && mix == 1) {
    *value = kMixOneStapleCode;
    return S_OK;
  }
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "2Staple", &position))) return E_FAIL;
  // Punching has no position option of its own and reads the one for two staples, so P_L_L_T gives
  // 771. An unknown position becomes 0, which is no punch code and therefore ends in E_FAIL.
  const int32_t code = EdgeCodeOf("Staple2", position, 0);
  if (!IsPunchCode(code)) return E_FAIL;
  *value = code;
  return S_OK;
}

HRESULT CDdmAdpt_PunchEdge::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  if (value == 0) return ddm::WriteOption(m_manager, devmode, size, "PunchHoleInMenu", "None");
  if (value == kMixOneStapleCode) return m_manager->SetItemValue(devmode, size, kItemMixPunch, 1);
  // The filter comes first because FindEdgeCode also knows one-staple and four-staple codes: 259
  // would be found, but is not a punch position.
  const EdgeCode* edge = IsPunchCode(value) ? FindEdgeCode(value) : nullptr;
  if (edge == nullptr) return E_FAIL;
  // The position is shared, so this also moves the edge of a two-staple or four-staple setting.
  // The kind of hole stays as it is; item 445 selects that.
  return ddm::WriteOption(m_manager, devmode, size, "2Staple", edge->position);
}

void CDdmAdpt_PunchEdge::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemPunchEdge); }

bool CDdmAdpt_PunchEdge::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendValues(values, {0, 257, 514, 771, 1028, kMixOneStapleCode});
  return true;
}

HRESULT CDdmAdpt_PunchHoleSetting::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t* value) {
  std::string punch;
  if (value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "PunchHoleInMenu", &punch)))
    return E_FAIL;
  // None and 2Hole both read as 0, so this item does not tell whether punching is on; item 344
  // does. The numbers do not follow the hole count: four holes are 1 and three holes are 2.
  if (punch == "None" || punch == "2Hole") {
    *value = 0;
  } else if (punch == "4Hole") {
    *value = 1;
  } else if (punch == "3Hole") {
    *value = 2;
  } else if (punch == "CoilPunch" || punch == "CoilPunchTab") {
    *value = 3;
  } else {
    return E_FAIL;
  }
  return S_OK;
}

HRESULT CDdmAdpt_PunchHoleSetting::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t value) {
  const char* option = nullptr;
  switch (value) {
    case 0: option = "2Hole"; break;
    case 1: option = "4Hole"; break;
    case 2: option = "3Hole"; break;
    // Both coil options read back as 3, so item 1360 decides which one to write. That keeps a tab
    // setting in place when the coil kind is set again. If the item cannot be read, nothing is
    // written.
    case 3: {
      int32_t tab = 0;
      if (FAILED(m_manager->GetItemValue(devmode, size, kItemTabCoil, &tab))) return E_FAIL;
      option = tab != 0 ? "CoilPunchTab" : "CoilPunch";
      break;
    }
    default: return E_FAIL;
  }
  return ddm::WriteOption(m_manager, devmode, size, "PunchHoleInMenu", option);
}

void CDdmAdpt_PunchHoleSetting::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemPunchKind);
}

// Offers two, three and four holes. The coil kind, 3, is accepted and reported by this adapter but
// not listed.
bool CDdmAdpt_PunchHoleSetting::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  if (item != kItemPunchKind) return false;
  AppendValues(values, {0, 2, 1});
  return true;
}

// The flag has no setting of its own; it is read out of the punch option and is 1 only for
// CoilPunchTab.
HRESULT CDdmAdpt_UseTabCoatPaper::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  std::string punch;
  if (value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "PunchHoleInMenu", &punch)))
    return E_FAIL;
  *value = punch == "CoilPunchTab" ? 1 : 0;
  return S_OK;
}

HRESULT CDdmAdpt_UseTabCoatPaper::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t value) {
  // Switching on replaces whatever punch option was set, None and 2Hole included.
  if (value == 1)
    return ddm::WriteOption(m_manager, devmode, size, "PunchHoleInMenu", "CoilPunchTab");
  int32_t current = 0;
  if (FAILED(m_manager->GetItemValue(devmode, size, kItemTabCoil, &current))) return E_FAIL;
  // Switching off acts only when the tab option is active and then falls back to CoilPunch.
  // Without this test a 0 would turn 2Hole or None into coil punching.
  if (current != 1) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, "PunchHoleInMenu", "CoilPunch");
}

void CDdmAdpt_UseTabCoatPaper::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemTabCoil);
}

bool CDdmAdpt_UseTabCoatPaper::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendValues(values, {0, 1});
  return true;
}

// --- Mixed sizes -------------------------------------------------------------------------

HRESULT CDdmAdpt_MixStaple::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  *value = 0;
  std::string mix, count;
  // Without mixed sizes, or when either option cannot be read, the answer is 0 with S_OK, so
  // CDdmAdpt_StapleEdge falls through to its own settings.
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "EnableMixSizePrint", &mix)) ||
      mix != "True" || FAILED(ddm::ReadOption(m_manager, devmode, size, "StapleInMenu", &count)))
    return S_OK;
  if (count == "Staple1") {
    *value = 1;
  } else if (count != "Off") {
    *value = 2;
  }
  return S_OK;
}

// Writes the count only; EnableMixSizePrint is read by GetItemValue but not changed here. Values
// other than 1 and 2 turn stapling off.
HRESULT CDdmAdpt_MixStaple::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  const char* count = value == 1 ? "Staple1" : value == 2 ? "Staple2" : "Off";
  return ddm::WriteOption(m_manager, devmode, size, "StapleInMenu", count);
}

void CDdmAdpt_MixStaple::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemMixStaple); }

bool CDdmAdpt_MixStaple::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendValues(values, {0, 1, 2});
  return true;
}

HRESULT CDdmAdpt_MixPunch::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  if (value == nullptr) return E_FAIL;
  std::string mix, punch;
  // Unlike the staple item, a failed read is passed on to the caller, and value is left untouched.
  HRESULT hr = ddm::ReadOption(m_manager, devmode, size, "EnableMixSizePrint", &mix);
  if (FAILED(hr)) return hr;
  hr = ddm::ReadOption(m_manager, devmode, size, "PunchHoleInMenu", &punch);
  if (FAILED(hr)) return hr;
  *value = mix == "True" && punch != "None" ? 1 : 0;
  return S_OK;
}

// A write reports success and changes nothing. CDdmAdpt_PunchEdge sends its mixed-size code to
// this item through the manager.
HRESULT CDdmAdpt_MixPunch::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }

void CDdmAdpt_MixPunch::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemMixPunch); }

bool CDdmAdpt_MixPunch::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendValues(values, {0, 1});
  return true;
}

// --- Binding margin ----------------------------------------------------------------------

namespace {

/// The class of a sheet value of item 295: 1 or 2; 0 for neither.
int MarginSheetClass(int32_t sheet) {
  // The class selects a column of kMarginCodes. A value outside both lists, such as 6, gives 0,
  // and the margin edge write then refuses edges 1 to 4.
  switch (sheet) {
    case 1:
    case 4:
    case 9:
    case 16: return 1;
    case 2:
    case 8:
    case 32: return 2;
    default: return 0;
  }
}

/// Item 267 for edges 1 to 4, by {orientation 1, class 1}, {1, 2}, {2, 1}, {2, 2}.
constexpr int32_t kMarginCodes[4][4] = {{6, 5, 5, 6}, {8, 4, 4, 8}, {1, 3, 3, 1}, {2, 7, 7, 2}};

}  // namespace

HRESULT CDdmAdpt_MarginEdge::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  int32_t code = 0;
  if (value == nullptr || FAILED(m_manager->GetItemValue(devmode, size, kItemMarginCode, &code)))
    return E_FAIL;
  // Undoes kMarginCodes. Each of its rows holds two codes that occur in no other row, so the edge
  // follows from the code without knowing the orientation or the sheet value.
  switch (code) {
    case 0: *value = 0; break;
    case 1:
    case 3: *value = 3; break;
    case 2:
    case 7: *value = 4; break;
    case 4:
    case 8: *value = 2; break;
    case 5:
    case 6: *value = 1; break;
    default: return E_FAIL;
  }
  return S_OK;
}

HRESULT CDdmAdpt_MarginEdge::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  int32_t sheet = 1, orientation = 1, current = 0;
  // Both inputs fall back to 1 when they cannot be read. They are assigned again because a failed
  // call may have changed the variable.
  if (FAILED(m_manager->GetItemValue(devmode, size, kItemMarginSheet, &sheet))) sheet = 1;
  if (FAILED(m_manager->GetItemValue(devmode, size, kItemOrientation, &orientation)))
    orientation = 1;
  m_manager->GetItemValue(devmode, size, kItemMarginCode, &current);
  // Edge 0 needs neither orientation nor sheet class, so it is written before those are checked.
  if (value == 0) return m_manager->SetItemValue(devmode, size, kItemMarginCode, 0);
  if (value < 1 || value > 4) return E_FAIL;
  const int sheetClass = MarginSheetClass(sheet);
  if ((orientation != 1 && orientation != 2) || sheetClass == 0) return E_FAIL;
  // The row is the edge, the column combines orientation and class. Edge 3 with orientation 2 and
  // sheet value 2 takes row 2, column 3, which is code 1; GetItemValue turns 1 back into 3.
  const int32_t code = kMarginCodes[value - 1][(orientation - 1) * 2 + (sheetClass - 1)];
  return m_manager->SetItemValue(devmode, size, kItemMarginCode, code);
}

void CDdmAdpt_MarginEdge::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(kItemMarginEdge); }

bool CDdmAdpt_MarginEdge::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendValues(values, {0, 1, 2, 3, 4});
  return true;
}

// --- Row-table items ---------------------------------------------------------------------

CDdmAdpt_FoldingType::CDdmAdpt_FoldingType(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kFoldingTypeIds, kFoldingTypeRows,
                        std::size(kFoldingTypeRows)) {}

// Finds the first row of the kind and steps one row on for side 1. This relies on the table
// keeping the two rows of a kind next to each other, inside first.
const char* CDdmAdpt_FoldingType::FoldOption(int32_t kind, int32_t side) const {
  if (side != 0 && side != 1) return nullptr;
  for (size_t i = 0; i < m_rowCount; ++i) {
    if (m_rows[i].first != kind) continue;
    // The outside row of a fold kind follows its inside row.
    const size_t row = i + static_cast<size_t>(side);
    // A kind with a single row has no outside option. Without this check side 1 would pick the
    // next kind's option or run past the table.
    if (row >= m_rowCount || m_rows[row].first != kind) return nullptr;
    return m_rows[row].option;
  }
  return nullptr;
}

HRESULT CDdmAdpt_FoldingType::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                           int32_t value) {
  if (item == kItemFoldKind) {
    int32_t side = 0;
    // The side is read before the value is looked at, so an unreadable side also refuses switching
    // folding off. For kinds 2 to 4 it keeps the current side when the kind changes.
    if (FAILED(m_manager->GetItemValue(devmode, size, kItemFoldSide, &side))) return E_FAIL;
    if (value == 0) return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, "Off");
    if (value >= 2 && value <= 4) {
      const char* option = FoldOption(value, side);
      if (option == nullptr) return E_FAIL;
      return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, option);
    }
    // Kind 5 is chosen by stapling instead of by side: item 465 at 2 selects the stapled variant,
    // any other value the plain one.
    if (value == 5) {
      int32_t staple = 0;
      if (FAILED(m_manager->GetItemValue(devmode, size, kItemFoldStaple, &staple))) return E_FAIL;
      return ddm::WriteOption(m_manager, devmode, size, m_ids->setting,
                              staple == 2 ? "BiFoldAndStapleMultiple" : "BiFoldMutiple");
    }
    return SetByValue(devmode, size, item, value);
  }
  if (item == kItemFoldSide) {
    int32_t kind = 0;
    if (FAILED(m_manager->GetItemValue(devmode, size, kItemFoldKind, &kind))) return E_FAIL;
    // Only kinds 2 to 4 have a side in their option. For the others the write succeeds without
    // effect, so a side sent before its kind is not kept.
    if (kind < 2 || kind > 4) return S_OK;
    const char* option = FoldOption(kind, value);
    if (option == nullptr) return E_FAIL;
    return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, option);
  }
  return S_OK;
}

CDdmAdpt_OffsetCatch::CDdmAdpt_OffsetCatch(CDeviceModelMgrDdm* manager, int32_t kind, int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kOffsetCatchIds, kOffsetCatchRows,
                        std::size(kOffsetCatchRows)) {}

// Both items write the same setting with different option sets, so the later write replaces the
// earlier one.
HRESULT CDdmAdpt_OffsetCatch::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                           int32_t value) {
  static const char* const kPerSetOptions[] = {"None", "OffsetPerJob", "OffsetPerSet"};
  static const char* const kPerPageOptions[] = {"None", "OffsetPerPage", "OffsetPerCollate"};
  // Values outside 0 to 2 are ignored with S_OK. The test also keeps the index within the
  // three-entry arrays.
  if (value < 0 || value > 2) return S_OK;
  if (item == kOffsetCatchIds.first)
    return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, kPerSetOptions[value]);
  if (item == kOffsetCatchIds.second) {
    // The second item gives way to item 331: unless that reads as 0, the shared setting is left
    // alone and the call still succeeds.
    int32_t mode = 0;
    if (FAILED(m_manager->GetItemValue(devmode, size, kItemOffsetMode, &mode)) || mode != 0)
      return S_OK;
    return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, kPerPageOptions[value]);
  }
  return S_OK;
}

CDdmAdpt_SeparatorOptions::CDdmAdpt_SeparatorOptions(CDeviceModelMgrDdm* manager, int32_t kind,
                                                     int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kSeparatorOptionsIds, kSeparatorOptionsRows,
                        std::size(kSeparatorOptionsRows)) {}

HRESULT CDdmAdpt_SeparatorOptions::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                int32_t value) {
  int32_t current = 0;
  // The current value is read through the base class, and a failure there refuses the write.
  if (FAILED(CDdmAdpt_MultiIDs::GetItemValue(devmode, size, item, &current))) return E_FAIL;
  // A 0 or 1 that is already in force is not written again. Other values go to SetByValue even
  // when they equal the current one.
  if ((value == 0 || value == 1) && value == current) return S_OK;
  return SetByValue(devmode, size, item, value);
}

CDdmAdpt_CenterMargin::CDdmAdpt_CenterMargin(CDeviceModelMgrDdm* manager, int32_t kind,
                                             int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kCenterMarginIds, kCenterMarginRows,
                        std::size(kCenterMarginRows)) {}

HRESULT CDdmAdpt_CenterMargin::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t value) {
  int32_t current = 0;
  if (FAILED(CDdmAdpt_MultiIDs::GetItemValue(devmode, size, item, &current))) return E_FAIL;
  // Only off against on is compared. With 1 in force, a 2 counts as no change and is not written;
  // a 0 is.
  if ((value == 0) == (current == 0)) return S_OK;
  return SetByValue(devmode, size, item, value);
}

}  // namespace Qvpf
