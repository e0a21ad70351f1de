// pf/render/xl/src/form_standins.cpp - interim form-file opener: no form file can be opened
// yet; the form code replaces this file.

#include "qvrender/form_file.h"

int OutOpenFormFile(Qvpf::RenderPDev*) { return -1; }
