// pf/render/xl/include/qvrender/esc_private.h - handlers of the private escapes 0x1071-0x1086
#pragma once

#include "qvrender/render_pdev.h"

/// Size of RenderPDev::jobOwnerInfo.
inline constexpr DWORD kJobOwnerInfoSize = 850;

/// Every handler takes the dispatcher's arguments. With \p query set it answers whether the
/// escape is usable (1 open, 0 closed, -1 without a record); otherwise a positive value for
/// success, 0 when not allowed now, -1 to -6 for errors.
using EscHandler = int (*)(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                           void* out, int query);

int EscPrivateGate(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                   int query);
int EscDirectBlt(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscSetPageColorMode(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                        void* out, int query);
int EscLayout(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
              int query);
int EscQmbInteraction(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                      void* out, int query);
int EscJobOwner(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                int query);
int EscAccountId(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscJobOwnerPassword(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                        void* out, int query);
int EscBillingId(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscBillingIdPassword(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize,
                         void* out, int query);
int EscLoginName(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
                 int query);
int EscDocName(Qvpf::RenderPDev* pdev, DWORD inSize, const void* in, DWORD outSize, void* out,
               int query);

/// The handler of a private escape code, or null for any other code.
EscHandler EscFindPrivateHandler(DWORD code);

/// Sets the escape layout state to its initial values (at the start of each document).
void EscInitLayoutState(Qvpf::RenderPDev* pdev);
