// pf/render/xl/src/esc_support.cpp - whether a private escape may be used in this job
// By the protocol version the escapes are checked against, the device's settings and the
// feature set of the description; the table entries are what PESC_PRIVATEGATE function 3
// hands to the application.

#include "qvrender/esc_private.h"

#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"

#include <cstring>

using Qvpf::RenderPDev;

// Kept as the applications know it: sub-ids 4358 and 4359 both name 0x1077.
const EscSupportEntry kEscSupportTable[kEscSupportCount] = {
    {4353, 0x1071, 0x2000000, {0x7F8F, 0xFF00, 0xFF00}},
    {4354, 0x1072, 0x2010000, {0x10, 0, 0}},
    {4354, 0x1072, 0x2000000, {0, 0, 0}},
    {4355, 0x1073, 0x2010000, {0x1F, 0, 0}},
    {4356, 0x1074, 0x2000000, {799, 0x8B, 0}},
    {4360, 0x1078, 0x2000000, {1, 0, 0}},
    {4357, 0x1075, 0x2000000, {0, 0, 0}},
    {4358, 0x1077, 0x2000000, {0, 0, 0}},
    {4359, 0x1077, 0x2000000, {0, 0, 0}},
    {4368, 0x1080, 0x2000000, {1, 0, 0}},
    {4369, 0x1081, 0x2000000, {1, 0, 0}},
    {4370, 0x1082, 0x2000000, {1, 0, 0}},
    {4371, 0x1083, 0x2000000, {1, 0, 0}},
    {4372, 0x1084, 0x2000000, {1, 0, 0}},
    {4373, 0x1085, 0x2000000, {1, 0, 0}},
    {4374, 0x1086, 0x2000000, {1, 0, 0}},
};

namespace esc_support {

// The first condition that holds refuses. A null pdevObject or a failed "*CustomizeFlag:" lookup
// does not refuse by itself; outputColorEnforced decides then.
bool ColourModeRefused(const RenderPDev* pdev) {
  if (pdev->esc.pageColourSwitch == 0) return true;
  if (Qvpf::ItemGetValue(pdev, 5202, Qvpf::kItemTypeUInt8) == 1) return true;
  char flag[65] = {};
  if (pdev->pdevObject != nullptr &&
      PdevGetFeatureKeywordValue(pdev->pdevObject, "OutputColor", "*CustomizeFlag:", sizeof flag,
                                 flag) == 1 &&
      std::strcmp(flag, "NotChange") == 0)
    return true;
  return pdev->outputColorEnforced != 0;
}

}  // namespace esc_support

// Returns 0 when the escape may be used, else -1. Rows are tried in table order and the first that
// fits wins, so the 4354 row with the higher minimum has to stay first: a version in range but
// below 0x2010000 skips it and gets the row of zero values.
int EscCheckPrivateSupport(const RenderPDev* pdev, WORD subId, EscSupportEntry* entry) {
  if (pdev == nullptr) return -1;
  if (subId == 4354 && Qvpf::ItemGetValue(pdev, 1333, Qvpf::kItemType32) != 0) return -1;
  const DWORD version = pdev->esc.escapeVersion;
  for (const EscSupportEntry& e : kEscSupportTable) {
    if (e.subId != subId) continue;
    if (version < kEscVersionMin || version > kEscVersionMax || version < e.minimumVersion)
      continue;
    // Filled before the refusal tests below, so the entry counts only when the result is 0.
    if (entry != nullptr) {
      *entry = e;
      // Changes the caller's copy, not the table: 799 is 0x31F, and without bits 0x4 and 0x8 it
      // becomes 0x313 (787).
      if (subId == 4356 && pdev->esc.layoutCapability == 0) entry->values[0] &= ~DWORD{0x4 | 0x8};
    }
    bool refused = false;
    if (subId == 4355)
      refused = esc_support::ColourModeRefused(pdev);
    else if (subId >= 4368 && subId <= 4374)
      refused = EscIsOwnFeatureSet(pdev->pdevObject) != 1;
    if (!refused) return 0;
  }
  return -1;
}

// A feature set that cannot be read gives 0, while a PDLKind that cannot be read still passes. A
// null object gives 0 too, which makes EscCheckPrivateSupport refuse 4368 to 4374.
int EscIsOwnFeatureSet(Qvpf::COemPDEVUni* object) {
  if (object == nullptr) return 0;
  char featureSet[64] = {};
  char pdl[64] = {};
  if (PdevGetFeatureValue(object, "pfsst_FeatureSet", sizeof featureSet, featureSet) != 1 ||
      std::strcmp(featureSet, "QV") != 0)
    return 0;
  if (PdevGetFeatureValue(object, "PDLKind", sizeof pdl, pdl) == 1 && std::strcmp(pdl, "PS") == 0)
    return 0;
  return 1;
}
