// pf/render/xl/include/qvrender/pg_stamp.h - stamp and header drawing modes of the page
#pragma once

#include "qvrender/render_pdev.h"

/// True while a stamp or a header is being drawn (colours are then left alone).
bool PgIsStampOrHeaderMode(const Qvpf::RenderPDev* pdev);

/// The value of the stamp's second drawing pass while stamp mode is on with a stamp
/// target set, 0 otherwise.
DWORD PgGetStampPassValue(const Qvpf::RenderPDev* pdev);

/// True while a stamp or a header is drawn without clipping: header mode on without the
/// header-clipping switch, or, with header mode off, stamp mode on with a stamp target set.
bool PgIsUnclippedStampOrHeader(const Qvpf::RenderPDev* pdev);
