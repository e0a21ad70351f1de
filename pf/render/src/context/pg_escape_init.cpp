// pf/render/src/context/pg_escape_init.cpp - the page-state escape values at enable time

#include "qvrender/render_pdev.h"

namespace Qvpf {

/// The escapes' job values start empty: the record is zero-filled at enable time and no
/// escape has run yet.
void PgInitEscapeValues(RenderPDev*) {}

}  // namespace Qvpf
