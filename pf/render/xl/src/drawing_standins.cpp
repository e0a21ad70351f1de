// pf/render/xl/src/drawing_standins.cpp - interim form of the stamp pass value that the pen and
// brush code calls; the stamp code replaces this file.

#include "qvrender/pg_stamp.h"

DWORD PgGetStampPassValue(const Qvpf::RenderPDev*) { return 0; }
