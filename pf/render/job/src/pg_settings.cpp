// pf/render/src/job/pg_settings.cpp - the job settings from items, capability keys and
// features
// Every listed value is checked against its list; a value off its list fails the whole
// read, and with it the job start or the first page output.

#include "qvrender/pg_job.h"

#include "pg_items.h"
#include "qvrender/pg_services.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_context.h"
#include "qvrender/rm_items.h"

#include <cstring>
#include <string>

namespace Qvpf {

namespace pg_settings {

// Fills a JobSettings from numbered items, capability keywords and named features.
// PgReadJobSettings clears the structure and reads it top to bottom; the order matters because
// later fields are derived from earlier ones, such as recordForCopies from the collation, order
// and duplex flags. A value that is refused ends the read with -1 and leaves the fields read so
// far in place. The staple and punch rewrites replace a few general codes by ones that suit
// orientation, N-up and mixed sizes, and ReadCommentExtension stores their results.
bool TextItemSet(RenderPDev* pdev, WORD id) {
  const auto* text = reinterpret_cast<const WCHAR*>(ItemGetValue(pdev, id, kItemTypeText));
  return text != nullptr && text[0] != 0;
}

// The comparison is exact, case included. A feature that can't be read gives false, just like one
// set to another option.
bool FeatureIs(RenderPDev* pdev, const char* feature, const char* option) {
  char value[64] = {};
  return PdevGetFeatureValue(pdev->pdevObject, feature, sizeof value, value) == 1 &&
         std::strcmp(value, option) == 0;
}

// A failed query gives an empty string, which matches none of the option names compared here;
// callers need no separate error path.
std::string Feature(RenderPDev* pdev, const char* feature) {
  char value[64] = {};
  if (PdevGetFeatureValue(pdev->pdevObject, feature, sizeof value, value) != 1) return {};
  return value;
}

// Only the exact text "True" counts as on; a missing key is off.
bool KeyOn(RenderPDev* pdev, const char* key) {
  char value[16] = {};
  return PdevGetKeywordValue(pdev->pdevObject, key, sizeof value, value) == 1 &&
         std::strcmp(value, "True") == 0;
}

// Any value counts here, so a caller can tell a key that is switched off from one that is absent.
bool KeyPresent(RenderPDev* pdev, const char* key) {
  char value[16] = {};
  return PdevGetKeywordValue(pdev->pdevObject, key, sizeof value, value) == 1;
}

bool Portrait(RenderPDev* pdev) { return FeatureIs(pdev, "Orientation", "Portrait"); }

bool MixedSize(RenderPDev* pdev) {
  const std::string v = Feature(pdev, "MixPageSize_RM");
  return v == "A3" || v == "B4" || v == "Tabloid" || v == "8KAI" || v == "8KAI_GCO";
}

// Both features must agree; the pattern setting alone has no effect.
bool SecondPattern(RenderPDev* pdev) {
  return FeatureIs(pdev, "pfsst_MixSizeSettingPattern", "Second") &&
         FeatureIs(pdev, "FitToOrientation", "On");
}

// Takes tray and mode from items 407 and 1340 when the keyword is on and item 404 is 1, otherwise
// from items 333 and 332. Returns -1 for a mode off its list.
int ReadInterposer(JobSettings* s, RenderPDev* pdev) {
  const bool byPdl = KeyOn(pdev, "*CapSupport_INTERPOSER_BY_PDL:");
  if (byPdl && PgItem(pdev, 404, kItemTypeUInt16) == 1) {
    s->interposerTray = static_cast<SHORT>(PgItem(pdev, 407, kItemTypeInt16));
    // When both device tests hold, 0, 1 and 3 become 2, 1 and 3, and anything else, 2 included,
    // fails the read.
    if (PdevIsTolvarDevice() && PdevIsSelvoDevice()) {
      switch (PgItem(pdev, 1340, kItemTypeInt16)) {
        case 0: s->interposerMode = 2; break;
        case 1: s->interposerMode = 1; break;
        case 3: s->interposerMode = 3; break;
        default: return -1;
      }
    } else {
      // Here nothing can fail: 0 becomes 2 and any other value becomes 1.
      s->interposerMode = PgItem(pdev, 1340, kItemType32) == 0 ? 2 : 1;
    }
    return 0;
  }
  s->interposerTray = static_cast<SHORT>(PgItem(pdev, 333, kItemTypeInt16));
  // Item 332 is stored without translation, unlike item 1340 above, so its range is checked
  // directly.
  const LONG mode = PgItem(pdev, 332, kItemTypeUInt16);
  if (mode < 0 || mode > 2) return -1;
  s->interposerMode = mode;
  return 0;
}

void ReadCommentExtension(JobSettings* s, RenderPDev* pdev) {
  s->commentExtension = FeatureIs(pdev, "pfsst_PJLJobInfoCommentExtention", "On") ? 1 : 0;
  // With the extension off, the fields below keep the zeros from the reset in PgReadJobSettings.
  if (s->commentExtension == 0) return;
  s->landscapeItem = PgItem(pdev, 7, kItemTypeInt16) == 2 ? 1 : 0;
  s->biFoldMultiple = FeatureIs(pdev, "FoldingType", "BiFoldAndStapleMultiple") ? 1 : 0;
  s->stapleCode = PgRewriteStapleCode(pdev, static_cast<SHORT>(PgItem(pdev, 326, kItemTypeUInt16)));
  s->item445 = static_cast<BYTE>(PgItem(pdev, 445, kItemTypeUInt8));
  s->punchCode = PgRewritePunchCode(pdev, static_cast<SHORT>(PgItem(pdev, 344, kItemTypeUInt16)));
  // Item 1330 at 0 gives pattern 1 whatever the features say; otherwise SecondPattern chooses
  // between 3 and 2.
  if (PgItem(pdev, 1330, kItemType32) == 0)
    s->mixedSizePattern = 1;
  else
    s->mixedSizePattern = SecondPattern(pdev) ? 3 : 2;
}

}  // namespace pg_settings

using namespace pg_settings;

// Rewrites only 774, 1542 and 1799; other codes come back unchanged, as does any code when pdev is
// null.
SHORT PgRewriteStapleCode(RenderPDev* pdev, SHORT code) {
  if (pdev == nullptr) return code;
  if (code == 774) {
    bool portrait = Portrait(pdev);
    const std::string nup = Feature(pdev, "MultipleUp");
    // These N-up layouts swap the orientation used for the choice: portrait with 2Up gives 515,
    // landscape with 2Up gives 259.
    if (nup == "2Up" || nup == "6Up" || nup == "8Up" || nup == "32Up") portrait = !portrait;
    return portrait ? 259 : 515;
  }
  if (code != 1542 && code != 1799) return code;
  const std::string staple = Feature(pdev, "StapleInMenu");
  const bool one = staple == "Staple1";
  const bool mixed = MixedSize(pdev);
  // The second pattern is settled before orientation is looked at. Any staple option other than
  // Staple1, an unreadable one included, takes the second number of each pair.
  if (SecondPattern(pdev)) {
    if (FeatureIs(pdev, "BindPosition", "Pattern1"))
      return mixed ? (one ? 259 : 771) : (one ? 260 : 257);
    return mixed ? (one ? 515 : 771) : (one ? 259 : 257);
  }
  const bool portrait = Portrait(pdev);
  // Staple1 depends on orientation alone. Staple2 and Staple4 test for mixed sizes first, so a
  // mixed Staple2 job gives 771 in either orientation.
  if (one) return portrait ? 259 : 515;
  if (staple == "Staple2") return mixed ? 771 : portrait ? 257 : 514;
  if (staple == "Staple4") return mixed ? 2827 : portrait ? 2313 : 2570;
  return code;
}

// The tests are ranked: mixed sizes win over the second pattern, which wins over orientation. Code
// 1542 on a plain landscape job becomes 514.
SHORT PgRewritePunchCode(RenderPDev* pdev, SHORT code) {
  if (pdev == nullptr || code != 1542) return code;
  if (MixedSize(pdev)) return 771;
  if (SecondPattern(pdev)) return 257;
  return Portrait(pdev) ? 257 : 514;
}

// A null settings pointer or an invalid pdev returns before anything is written; every later
// failure comes after the structure has been cleared.
int PgReadJobSettings(JobSettings* settings, RenderPDev* pdev, DWORD protocolClass) {
  if (settings == nullptr || !RenderPDevIsValid(pdev)) return -1;
  JobSettings& s = *settings;
  s = JobSettings{};
  // Both ends of the range are accepted.
  if (protocolClass < 0x2000000u || protocolClass > 0x2010000u) return -1;
  s.protocolClass = protocolClass;

  s.colorAutoDetect = PgItem(pdev, 1289, kItemType32) != 0 ? 1 : 0;
  switch (PgItem(pdev, 270, kItemTypeUInt16)) {
    case 1: s.colorMode = 1; break;
    case 2: s.colorMode = 2; break;
    // Needs colorAutoDetect, read just above: value 3 gives mode 0 with detection on and mode 2
    // with it off.
    case 3: s.colorMode = s.colorAutoDetect != 0 ? 0 : 2; break;
    case 0: case 4: case 5: case 6: case 7: case 8: case 9: s.colorMode = 0; break;
    default: return -1;
  }
  switch (PgItem(pdev, 16, kItemTypeInt16)) {
    case 1: s.sides = 1; break;
    case 2: case 3: s.sides = 2; break;
    default: return -1;
  }
  const LONG nup = PgItem(pdev, 295, kItemTypeUInt16);
  if (nup != 1 && nup != 2 && nup != 4 && nup != 8 && nup != 9 && nup != 16 && nup != 32)
    return -1;
  s.nup = static_cast<WORD>(nup);
  s.skipBlankPages = PgItem(pdev, 1334, kItemType32) != 0 ? 1 : 0;

  const LONG layoutKind = PgItem(pdev, 321, kItemTypeUInt16);
  // One item drives both flags, so a job is never poster and booklet at once.
  s.poster = layoutKind == 1 ? 1 : 0;
  s.booklet = layoutKind == 2 ? 1 : 0;
  if (s.poster != 0) {
    // Each accepted code is 256 times the rows plus the columns: 258 is 1 * 256 + 2, two columns
    // by one row.
    switch (PgItem(pdev, 296, kItemTypeUInt16)) {
      case 258: s.posterColumns = 2; s.posterRows = 1; break;
      case 514: s.posterColumns = 2; s.posterRows = 2; break;
      case 771: s.posterColumns = 3; s.posterRows = 3; break;
      case 1028: s.posterColumns = 4; s.posterRows = 4; break;
      default: return -1;
    }
    s.posterCropMarks = PgItem(pdev, 1285, kItemType32) != 0 ? 1 : 0;
  }
  if (s.booklet != 0) {
    // Kinds 1 and 2 take the subset size from different items; kind 0 leaves it at its reset
    // value.
    s.bookletKind = PgItem(pdev, 446, kItemTypeUInt8);
    if (s.bookletKind > 2) return -1;
    if (s.bookletKind == 1)
      s.bookletSubset = static_cast<SHORT>(PgItem(pdev, 4364, kItemTypeUInt16));
    else if (s.bookletKind == 2)
      s.bookletSubset = static_cast<SHORT>(PgItem(pdev, 323, kItemTypeUInt16));
    // Item 465 decides only if the combo keyword reads "True". With that keyword absent or set to
    // something else, item 1328 decides.
    if (s.bookletKind == 1 && KeyOn(pdev, "*CapSupport_BJCL_BKTP:")) {
      if (KeyPresent(pdev, "*CapSupport_COMBO_BKLT_FINISHING:"))
        s.bookletDeviceFinishing = KeyOn(pdev, "*CapSupport_COMBO_BKLT_FINISHING:")
                                       ? (PgItem(pdev, 465, kItemTypeUInt8) == 2 ? 1 : 0)
                                       : (PgItem(pdev, 1328, kItemType32) != 0 ? 1 : 0);
      else
        s.bookletDeviceFinishing = PgItem(pdev, 1328, kItemType32) != 0 ? 1 : 0;
    }
  }

  // Needs text in item 297 and in at least one of 299 and 1857. Item 1288 then picks the target,
  // so at most one of the two flags is set.
  if (TextItemSet(pdev, 297) && (TextItemSet(pdev, 299) || TextItemSet(pdev, 1857))) {
    if (PgItem(pdev, 1288, kItemType32) != 0)
      s.stampTargetA = 1;
    else
      s.stampTargetB = 1;
  }
  s.stampValueA = PgItem(pdev, 1286, kItemType32);
  s.stampPassValue = PgItem(pdev, 1287, kItemType32);

  // Several pages on one sheet rule out both following the application's paper and choosing a tray
  // per page. A poster does not count as combined.
  const bool combined = s.nup > 1 || s.booklet != 0;
  s.paperFollowsApplication = !combined && PgItem(pdev, 262, kItemTypeUInt16) == 267 ? 1 : 0;
  s.trayPerPage = combined ? 0 : 1;
  s.sideFlagA = PgItem(pdev, 485, kItemType32) == 1 ? 1 : 0;
  s.sideFlagB = PgItem(pdev, 1294, kItemType32) == 1 ? 1 : 0;
  s.formFile = PgItem(pdev, 336, kItemTypeUInt16) == 1 ? 1 : 0;
  // The switch alone is not enough; item 340 must also hold text.
  s.resetGraphicsPerPage = PgItem(pdev, 339, kItemTypeUInt16) == 1 && TextItemSet(pdev, 340) ? 1 : 0;
  if (ReadInterposer(&s, pdev) != 0) return -1;

  for (int i = 0; i < 6; ++i) {
    // -1 marks an unused slot. Switch and value sit at parallel item numbers: slot 2 reads 1298
    // for the switch and 353 for the value.
    s.headerFooter[i] = -1;
    if (PgItem(pdev, static_cast<WORD>(1296 + i), kItemTypeUInt8) == 1) {
      s.headerFooterPresent = 1;
      s.headerFooter[i] = static_cast<SHORT>(PgItem(pdev, static_cast<WORD>(351 + i), kItemTypeInt16));
    }
  }
  // Depends on the loop above and on the booklet flag; the switch is possible only at one page per
  // side.
  if (s.headerFooterPresent != 0 && s.booklet != 0)
    s.switchBookletHeaderFooter =
        nup == 1 && KeyOn(pdev, "*CapSupport_SWITCH_BOOKLET_HEADERFOOTER:") ? 1 : 0;
  s.perJobExtras = 1;
  // These keep the item codes as read, with 2 passed as the default, while stapleCode and
  // punchCode hold the rewritten forms.
  s.staplePosition = static_cast<SHORT>(ItemGetValueOrDefault(pdev, 326, kItemTypeUInt16, 2));
  s.punchPosition = static_cast<SHORT>(ItemGetValueOrDefault(pdev, 344, kItemTypeUInt16, 2));
  s.borderless = PgItem(pdev, 383, kItemTypeUInt16) == 1 ? 1 : 0;
  s.userMarginsOn = PgItem(pdev, 387, kItemTypeUInt16) == 1 ? 1 : 0;
  s.copies = static_cast<SHORT>(PgItem(pdev, 12, kItemTypeUInt16));
  s.collate = PgItem(pdev, 18, kItemTypeInt16) == 1 ? 1 : 0;
  // The setting kind is queried only for a collated job whose copy count is not 1.
  s.driverCollation = s.copies != 1 && s.collate != 0 &&
                              RmGetSettingKind(pdev->reservedBlock, pdev, pdev->workBuffer) == 2
                          ? 1
                          : 0;
  s.reverseOrder = PgItem(pdev, 1312, kItemType32) != 0 ? 1 : 0;
  s.manualDuplex = PdevIsTolvarDevice() && s.sides == 2 &&
                           FeatureIs(pdev, "pfsst_ManualDuplex", "True") &&
                           PgItem(pdev, 1365, kItemType32) != 0
                       ? 1
                       : 0;
  // Copied from the job state, so that must be filled before this call. The flag also gates
  // antiCopyTempOutput below.
  s.markingFlag = pdev->jobState.markingFlag;
  s.markingValue = pdev->jobState.markingValue;
  s.antiCopyTempOutput = PgItem(pdev, 1339, kItemTypeInt16) != 0 && s.markingFlag != 0 ? 1 : 0;
  // Derived from the four flags above; computed any earlier, it would see their reset zeros.
  s.recordForCopies = s.driverCollation != 0 || s.reverseOrder != 0 ||
                              s.antiCopyTempOutput != 0 || s.manualDuplex != 0
                          ? 1
                          : 0;
  s.headerAtEnd = s.bookletDeviceFinishing != 0 || s.antiCopyTempOutput != 0 ? 1 : 0;
  s.informOrientation = PgItem(pdev, 5149, kItemTypeUInt8) == 1 && s.formFile == 0 ? 1 : 0;
  s.jobInfoComments = 1;
  s.item1320 = PgItem(pdev, 1320, kItemType32) == 1 ? 1 : 0;

  char jobType[256] = {};
  PdevGetJobTypeText(pdev, jobType);
  static constexpr const char* kJobTypes[] = {"SecurePrint",    "SamplePrint",   "SaveToMailBox",
                                              "PrivateMailBox", "PublicMailBox", "Fax",
                                              "DelayedPrint"};
  s.jobType = kJobTypeNormal;
  // The stored type is the list position plus one: "SecurePrint" gives 1 and "DelayedPrint" gives
  // 7. A text off the list stays kJobTypeNormal rather than failing.
  for (LONG i = 0; i < 7; ++i)
    if (std::strcmp(jobType, kJobTypes[i]) == 0) s.jobType = i + 1;
  // The kind stays at its reset value unless item 1313 is set.
  if (PgItem(pdev, 1313, kItemType32) != 0)
    s.mailboxKind = PgItem(pdev, 441, kItemTypeUInt8) != 0 ? 2 : 1;

  const bool byPdl = KeyOn(pdev, "*CapSupport_INTERPOSER_BY_PDL:");
  if (byPdl && PgItem(pdev, 405, kItemTypeUInt16) == 1) {
    s.backInterposer = 1;
    s.backInterposerTray = static_cast<SHORT>(PgItem(pdev, 408, kItemTypeInt16));
  }
  // Each sheet slot has its own item, counted up from 1834, and is read only when insertion is on.
  if (byPdl && PgItem(pdev, 406, kItemTypeUInt16) == 1) {
    s.insertInterposer = 1;
    s.insertionTray = static_cast<SHORT>(PgItem(pdev, 409, kItemTypeInt16));
    for (int i = 0; i < kInterposerSheetSlots; ++i)
      s.interposerSheets[i] = static_cast<SHORT>(PgItem(pdev, static_cast<WORD>(1834 + i), kItemTypeInt16));
  }
  s.newSectionCommand = KeyOn(pdev, "*CapSupport_PCL_NEWSECTION_COMMAND:") ? 1 : 0;

  const std::string emphasis = Feature(pdev, "UniversalEmphasisPrint");
  s.emphasisPrint = emphasis == "ShadeRedTextLight"  ? 1
                    : emphasis == "ShadeRedTextDark" ? 2
                    : emphasis == "UnderlineRedText" ? 3
                                                     : 0;
  s.item29253 = PgItem(pdev, 29253, kItemType32) != 0 ? 1 : 0;
  if (FeatureIs(pdev, "DualColorPrint", "On")) {
    s.dualColorOn = 1;
    // The codes index the table in PgTwoColourCode and do not follow the option order: green is 3,
    // which becomes 0x02 there. An unknown colour leaves 0, and the page header then writes no
    // two-colour comment.
    static constexpr struct {
      const char* option;
      LONG code;
    } kDualColours[] = {{"DualColorRed", 1},  {"DualColorGreen", 3},   {"DualColorBlue", 2},
                        {"DualColorCyan", 4}, {"DualColorMagenta", 5}, {"DualColorYellow", 6}};
    const std::string colour = Feature(pdev, "OutputColor");
    for (const auto& c : kDualColours)
      if (colour == c.option) s.dualColor = c.code;
    s.dualColorSaturation = FeatureIs(pdev, "DualColorMode", "Saturation") ? 1 : 0;
  }
  const std::string transparency = Feature(pdev, "TransparentProcessMethod");
  // The numbers cross over: Type2 gives 3 and Type3 gives 2. Any other text gives 0.
  s.transparencyMethod = transparency == "Type1" ? 1 : transparency == "Type2" ? 3
                         : transparency == "Type3" ? 2 : 0;
  const std::string stapleMenu = Feature(pdev, "StapleInMenu");
  // The empty test matters because an unreadable feature comes back empty and would otherwise
  // differ from "Off" and count as on.
  s.stapleInMenu = !stapleMenu.empty() && stapleMenu != "Off" ? 1 : 0;
  const std::string punchMenu = Feature(pdev, "PunchHoleInMenu");
  s.punchInMenu = !punchMenu.empty() && punchMenu != "None" ? 1 : 0;
  ReadCommentExtension(&s, pdev);
  return 0;
}

}  // namespace Qvpf
