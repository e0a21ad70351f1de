// pf/render/xl/src/esc_standins.cpp - interim forms of the private-escape handlers
// Each answers "not allowed now" (0), queries included; their own code replaces this file.

#include "qvrender/esc_private.h"

namespace {

// A null device is an error (-1), told apart from the refusal (0) that a real device gets. The
// query flag and both buffers are ignored, so nothing is written to the output.
int escClosed(Qvpf::RenderPDev* pdev, DWORD, const void*, DWORD, void*, int) {
  return pdev == nullptr ? -1 : 0;
}

struct EscCodeHandler {
  DWORD code;
  EscHandler handler;
};

// Searched by code alone: the row order is free, but a code needs a single row, because a second
// one would never be reached.
const EscCodeHandler kEscHandlers[] = {
    {0x1071, &EscPrivateGate},      {0x1072, &EscDirectBlt},
    {0x1073, &EscSetPageColorMode}, {0x1074, &EscLayout},
    {0x1078, &EscQmbInteraction},   {0x1080, &EscJobOwner},
    {0x1081, &EscAccountId},        {0x1082, &EscJobOwnerPassword},
    {0x1083, &EscBillingId},        {0x1084, &EscBillingIdPassword},
    {0x1085, &EscLoginName},        {0x1086, &EscDocName},
};

}  // namespace

#define QV_ESC_STANDIN(name)                                                               \
  int name(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out, \
           int query) {                                                                    \
    return escClosed(pdev, inSize, in, outSize, out, query);                               \
  }
QV_ESC_STANDIN(EscPrivateGate)
QV_ESC_STANDIN(EscDirectBlt)
QV_ESC_STANDIN(EscSetPageColorMode)
QV_ESC_STANDIN(EscLayout)
QV_ESC_STANDIN(EscQmbInteraction)
QV_ESC_STANDIN(EscJobOwner)
QV_ESC_STANDIN(EscAccountId)
QV_ESC_STANDIN(EscJobOwnerPassword)
QV_ESC_STANDIN(EscBillingId)
QV_ESC_STANDIN(EscBillingIdPassword)
QV_ESC_STANDIN(EscLoginName)
QV_ESC_STANDIN(EscDocName)
#undef QV_ESC_STANDIN

EscHandler EscFindPrivateHandler(DWORD code) {
  for (const EscCodeHandler& e : kEscHandlers)
    if (e.code == code) return e.handler;
  // Codes with no row, such as 0x1075 and 0x1077 of kEscSupportTable, end here, so a caller has to
  // test for null before it calls the handler.
  return nullptr;
}

void EscInitLayoutState(Qvpf::RenderPDev*) {}
