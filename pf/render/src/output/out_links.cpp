// pf/render/src/output/out_links.cpp - the output code's stand-ins for the item store and
// the page sequencing (see out_links.h)

#include "output/out_links.h"

DWORD OutReadItemDword(Qvpf::RenderPDev* /*pdev*/, WORD /*id*/) { return 0; }

int OutEnsurePageOutput(Qvpf::RenderPDev* /*pdev*/) { return 0; }
