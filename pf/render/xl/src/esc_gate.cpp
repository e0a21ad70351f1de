// pf/render/xl/src/esc_gate.cpp - the private gate, page colour mode, layout and anti-copy
// marking escapes, and the layout values applied at the job's first page

#include "qvrender/esc_private.h"

#include "esc_input.h"
#include "qvrender/rm_access.h"
#include "qvrender/rm_items.h"
#include "win/memory.h"

#include <cstring>

using Qvpf::RenderPDev;
using namespace esc_input;

namespace esc_gate {

/// The query answer of every handler but the gate's.
int QueryAnswer(const RenderPDev* pdev) {
  // Handlers come here for a query or for a null device, so a null device gives -1 even outside a
  // query.
  if (pdev == nullptr) return -1;
  return pdev->esc.gateOpen == 1 ? 1 : 0;
}

// Support is looked up only once the gate is open.
bool Usable(const RenderPDev* pdev, WORD subId) {
  return pdev->esc.gateOpen == 1 && EscCheckPrivateSupport(pdev, subId, nullptr) == 0;
}

bool IsNupValue(LONG v) {
  return v == 1 || v == 2 || v == 4 || v == 8 || v == 9 || v == 16 || v == 32;
}

// Fills an 18-byte answer: the first four bytes belong to the caller and stay as they are, the
// escape follows at 4, and the three values at 6, 10 and 14.
int ReportSupport(RenderPDev* pdev, WORD subId, DWORD outSize, BYTE* out) {
  if (out == nullptr || outSize < 4) return kEscBadSize;
  // Either the size written in the buffer or outSize itself must be 18. A 64-byte buffer therefore
  // passes if it starts with 18, and the next test makes sure that 18 bytes really fit.
  if (U32(out) != 18 && outSize != 18) return kEscBadSize;
  if (outSize < 18) return kEscBadSize;
  EscSupportEntry entry{};
  if (EscCheckPrivateSupport(pdev, subId, &entry) != 0) return kEscUnsupported;
  PutU16(out + 4, entry.escape);
  PutU32(out + 6, entry.values[0]);
  PutU32(out + 10, entry.values[1]);
  PutU32(out + 14, entry.values[2]);
  return 1;
}

struct CodeHandler {
  DWORD code;
  EscHandler handler;
};

// Searched from the front by EscFindPrivateHandler, so the order does not matter as long as each
// code appears once.
const CodeHandler kHandlers[] = {
    {0x1071, &EscPrivateGate},      {0x1072, &EscDirectBlt},
    {0x1073, &EscSetPageColorMode}, {0x1074, &EscLayout},
    {0x1078, &EscQmbInteraction},   {0x1080, &EscJobOwner},
    {0x1081, &EscAccountId},        {0x1082, &EscJobOwnerPassword},
    {0x1083, &EscBillingId},        {0x1084, &EscBillingIdPassword},
    {0x1085, &EscLoginName},        {0x1086, &EscDocName},
};

/// Writes \p value of \p item; the value of a 16-bit item widened as the item store takes it.
void WriteItem(const RenderPDev* pdev, WORD item, DWORD value) {
  Qvpf::ItemWrite(item, pdev, &value);
}

}  // namespace esc_gate

// Opens and closes the gate that the other handlers test, so it does not test the gate itself. The
// input is a length of 8, a function and an argument; the argument is used only by function 3, the
// support report.
int EscPrivateGate(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                   int query) {
  if (pdev == nullptr) return kEscFailed;
  if (query != 0) return 1;
  if (in == nullptr) return kEscFailed;
  const BYTE* p = static_cast<const BYTE*>(in);
  // The size is tested first so that the length is read only when it is there. A larger inSize is
  // accepted, but the stored length must be exactly 8.
  if (inSize < 8 || U32(p) != 8) return kEscBadSize;
  const WORD function = U16(p + 4);
  const WORD argument = U16(p + 6);
  BYTE* o = static_cast<BYTE*>(out);
  switch (function) {
    case 1: pdev->esc.gateOpen = 1; return 1;
    case 2: pdev->esc.gateOpen = 0; return 1;
    case 3: return esc_gate::ReportSupport(pdev, argument, outSize, o);
    case 25989:
      if (o == nullptr || outSize < 4) return kEscBadSize;
      PutU32(o, kEscGateTag);
      return 1;
    default: return kEscUnknownFunction;
  }
}

// Switches the page colour override on (4609) or off (4610), and while it is on picks code 1
// (4611), code 2 (4612) or the job's own code (4613). The input is a bare 16-bit code without a
// leading length.
int EscSetPageColorMode(RenderPDev* pdev, DWORD inSize, const void* in, DWORD, void*, int query) {
  if (query != 0 || pdev == nullptr) return esc_gate::QueryAnswer(pdev);
  if (!esc_gate::Usable(pdev, 4355)) return kEscNotNow;
  if (in == nullptr || inSize < 2) return kEscBadSize;
  const WORD code = U16(static_cast<const BYTE*>(in));
  Qvpf::EscLayoutState& s = pdev->esc;
  const bool inDocument = (pdev->jobFlags & Qvpf::kJobDocumentOpen) != 0;
  switch (code) {
    case 4609:
      // The override can be switched only before the document opens; the codes for single pages
      // may change later too.
      if (inDocument) return kEscWrongState;
      s.colourOverride = 1;
      // Starts from the job's own code, so the state holds a usable value before a page chooses
      // one.
      s.pageColourCode = EscGetPageColourCode(pdev);
      return 1;
    case 4610:
      if (inDocument) return kEscWrongState;
      s.colourOverride = 0;
      return 1;
    case 4611:
    case 4612:
      if (s.colourOverride != 1) return kEscWrongState;
      s.pageColourCode = code == 4611 ? 1 : 2;
      return 1;
    case 4613:
      if (s.colourOverride != 1) return kEscWrongState;
      s.pageColourCode = EscGetPageColourCode(pdev);
      return 1;
    default: return kEscUnsupported;
  }
}

// Reads or requests duplex and N-up. Requests are only noted in the esc state;
// EscApplyLayoutSettings writes them to the items later, so a read after a request still shows the
// item's value.
int EscLayout(RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out, int query) {
  if (query != 0 || pdev == nullptr) return esc_gate::QueryAnswer(pdev);
  if (!esc_gate::Usable(pdev, 4356)) return kEscNotNow;
  const BYTE* p = static_cast<const BYTE*>(in);
  if (p == nullptr || inSize < 8 || U32(p) != 8) return kEscBadSize;
  const WORD sub = U16(p + 4);
  const WORD value = U16(p + 6);
  BYTE* o = static_cast<BYTE*>(out);
  Qvpf::EscLayoutState& s = pdev->esc;
  switch (sub) {
    case 4865: {
      if (o == nullptr || outSize < 2) return kEscBadSize;
      const SHORT duplex = Qvpf::ItemGetInt16(pdev, 16);
      if (duplex < 1 || duplex > 3) return kEscFailed;
      // Item values 1 to 3 are answered as 4881 to 4883, the same codes that sub-function 4866
      // accepts.
      PutU16(o, static_cast<WORD>(4880 + duplex));
      return 1;
    }
    case 4866:
      if (value == 4881) {
        s.layoutDuplex = 1;
      } else if (value == 4882 || value == 4883) {
        // Both two-sided values need this flag; 4881 and 4884 are accepted without it.
        if ((Qvpf::ItemGetFlags6(pdev) & 0x1000) == 0) return kEscWrongState;
        s.layoutDuplex = value == 4882 ? 2 : 3;
      } else if (value == 4884) {
        // 4884 withdraws an earlier request, so the job's own duplex value stays.
        s.layoutDuplex = Qvpf::kEscKeep;
      } else {
        return kEscBadValue;
      }
      return 1;
    case 4867: {
      if (o == nullptr || outSize < 2) return kEscBadSize;
      // While item 321 is set, the answer is 0, which is not a valid N-up value and so cannot be
      // mistaken for one.
      if (Qvpf::ItemGetInt16(pdev, 321) != 0) {
        PutU16(o, 0);
        return 1;
      }
      const SHORT nup = Qvpf::ItemGetInt16(pdev, 295);
      if (!esc_gate::IsNupValue(nup)) return kEscFailed;
      PutU16(o, static_cast<WORD>(nup));
      return 1;
    }
    case 4868:
      if (!EscIsLayoutItemChangeable(pdev, 295)) return kEscBadValue;
      // Zero withdraws all five related requests together, since a valid N-up value below sets
      // them together.
      if (value == 0) {
        s.layoutNup = s.layoutImageOrder = s.layoutNupOrientation = Qvpf::kEscKeepSigned;
        s.layoutSpecial = s.layoutPoster = Qvpf::kEscKeep;
        return 1;
      }
      if (!esc_gate::IsNupValue(value)) return kEscBadValue;
      s.layoutNup = static_cast<SHORT>(value);
      // The image order follows the page count: a value of 4 gives order 3 with orientation 1 and
      // poster 0, while a value of 2 gives order 1.
      s.layoutImageOrder = value == 1 ? 0 : value == 2 ? 1 : 3;
      s.layoutNupOrientation = 1;
      s.layoutSpecial = Qvpf::kEscKeep;
      s.layoutPoster = 0;
      return 1;
    default: return kEscUnsupported;
  }
}

// Clears pointer and size together, so repeated calls do no harm and a stale size cannot match a
// new block.
void EscFreeQmbData(RenderPDev* pdev) {
  if (pdev == nullptr) return;
  if (pdev->qmbData != nullptr) GlobalFree(pdev->qmbData);
  pdev->qmbData = nullptr;
  pdev->qmbSize = 0;
}

// Keeps a copy of the caller's data, which is a 32-bit length followed by that many bytes. A
// length of 0 discards the stored copy and succeeds; 1 to 3 discards it and fails.
int EscQmbInteraction(RenderPDev* pdev, DWORD inSize, const void* in, DWORD, void*, int query) {
  if (query != 0 || pdev == nullptr) return esc_gate::QueryAnswer(pdev);
  const BYTE* p = static_cast<const BYTE*>(in);
  if (p == nullptr || inSize < 4) return kEscBadSize;
  const DWORD n = U32(p);
  // inSize is at least 4 here, so the subtraction cannot wrap.
  if (n > 0xFFFC || n > inSize - 4) return kEscBadSize;
  if (n >= 1 && n <= 3) {
    EscFreeQmbData(pdev);
    return kEscFailed;
  }
  if (n == 0) {
    EscFreeQmbData(pdev);
    return 1;
  }
  // A block of the same size is reused and simply overwritten below.
  if (pdev->qmbData == nullptr || pdev->qmbSize != n) {
    EscFreeQmbData(pdev);
    pdev->qmbData = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, n));
    if (pdev->qmbData == nullptr) return kEscFailed;
    // Set only after the allocation succeeds, so the size always describes an existing block.
    pdev->qmbSize = n;
  }
  std::memcpy(pdev->qmbData, p + 4, n);
  return 1;
}

// Returns null for a code outside the table, such as 0x1075, so the caller must test the result.
EscHandler EscFindPrivateHandler(DWORD code) {
  for (const esc_gate::CodeHandler& e : esc_gate::kHandlers)
    if (e.code == code) return e.handler;
  return nullptr;
}

void EscInitLayoutState(RenderPDev* pdev) {
  if (pdev != nullptr) Qvpf::EscResetLayoutState(pdev->esc);
}

WORD EscGetPageColourCode(const RenderPDev* pdev) {
  if (pdev == nullptr) return 0;
  // Indexed by the dual colour setting: 2 gives 6 and 3 gives 5. Settings outside 1 to 6 give 0.
  static constexpr WORD kCodes[] = {0, 4, 6, 5, 7, 8, 9};
  const LONG mode = pdev->jobSettings.dualColor;
  return mode >= 1 && mode <= 6 ? kCodes[mode] : 0;
}

// Answers false only when the gate is open and the feature's flag reads exactly NotChange. Items
// other than 264, 294 and 295, and flags that cannot be read, count as changeable.
bool EscIsLayoutItemChangeable(const RenderPDev* pdev, WORD item) {
  if (pdev == nullptr || pdev->esc.gateOpen == 0) return true;
  const char* feature = item == 264   ? "ImageOrder"
                        : item == 294 ? "NupOrientation"
                        : item == 295 ? "MultipleUp"
                                      : nullptr;
  if (feature == nullptr || pdev->pdevObject == nullptr) return true;
  char flag[65] = {};
  if (PdevGetFeatureKeywordValue(pdev->pdevObject, feature, "*CustomizeFlag:", sizeof flag, flag) !=
      1)
    return true;
  return std::strcmp(flag, "NotChange") != 0;
}

// Writes the noted layout requests into the items and keeps the previous values. layoutApplied is
// 0 while this runs and becomes 1 once all steps are done.
int EscApplyLayoutSettings(RenderPDev* pdev) {
  if (pdev == nullptr) return -1;
  Qvpf::EscLayoutState& s = pdev->esc;
  s.layoutApplied = 0;
  struct Step {
    WORD item;
    WORD requested;
    bool keep;
    bool checked;  ///< written only while the item may be changed
    WORD* saved;
  };
  // Each row pairs an item with its request and the place for its old value. The N-up group is
  // checked for permission, while duplex, special and poster are not.
  const Step steps[] = {
      {16, s.layoutDuplex, s.layoutDuplex == Qvpf::kEscKeep, false, &s.savedDuplex},
      {295, WORD(s.layoutNup), s.layoutNup == Qvpf::kEscKeepSigned, true, &s.savedNup},
      {264, WORD(s.layoutImageOrder), s.layoutImageOrder == Qvpf::kEscKeepSigned, true,
       &s.savedImageOrder},
      {294, WORD(s.layoutNupOrientation), s.layoutNupOrientation == Qvpf::kEscKeepSigned, true,
       &s.savedNupOrientation},
      {321, s.layoutSpecial, s.layoutSpecial == Qvpf::kEscKeep, false, &s.savedSpecial},
      {296, s.layoutPoster, s.layoutPoster == Qvpf::kEscKeep, false, &s.savedPoster},
  };
  for (const Step& step : steps) {
    *step.saved = Qvpf::ItemGetUInt16(pdev, step.item);
    // The old value was saved just above, so the saved set is complete even for items that are
    // skipped here.
    if (step.keep || (step.checked && !EscIsLayoutItemChangeable(pdev, step.item))) continue;
    esc_gate::WriteItem(pdev, step.item, step.requested);
  }
  s.savedColour = Qvpf::ItemGetUInt16(pdev, 270);
  // The gate is tested again because it may have been closed since the override was switched on;
  // the item then keeps the job's colour mode.
  if (s.colourOverride == 1 && s.gateOpen == 1 && EscCheckPrivateSupport(pdev, 4355, nullptr) == 0)
    esc_gate::WriteItem(pdev, 270, EscGetPageColourCode(pdev));
  s.layoutApplied = 1;
  return 0;
}
