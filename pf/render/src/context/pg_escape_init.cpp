// pf/render/src/context/pg_escape_init.cpp - the escapes' values at enable time
// The values are the job code's (PgInitEscapeValues); it installs its function here, as
// the render core cannot call into it.

#include "qvrender/rm_context.h"

namespace Qvpf {

namespace {
RmEscapeInitFn g_rmEscapeInit = nullptr;
}  // namespace

void RmSetEscapeInit(RmEscapeInitFn init) { g_rmEscapeInit = init; }

int RmRunEscapeInit(RenderPDev* pdev) {
  return g_rmEscapeInit != nullptr ? g_rmEscapeInit(pdev) : 0;
}

}  // namespace Qvpf
