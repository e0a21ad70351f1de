// pf/render/xl/include/qvrender/pg_stamp.h - stamp and header drawing modes of the page
#pragma once

#include "qvrender/render_pdev.h"

/// True while a stamp or a header is being drawn (colours are then left alone).
bool PgIsStampOrHeaderMode(const Qvpf::RenderPDev* pdev);
