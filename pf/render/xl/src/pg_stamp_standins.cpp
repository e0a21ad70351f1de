// pf/render/xl/src/pg_stamp_standins.cpp - interim form of the page's stamp and header
// mode that the drawing code asks; the stamp code replaces this file.

#include "qvrender/pg_stamp.h"

bool PgIsStampOrHeaderMode(const Qvpf::RenderPDev*) { return false; }
