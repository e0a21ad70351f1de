// pf/render/src/output/out_links.cpp - the output code's links to the item store and its
// stand-in for the page sequencing (see out_links.h)

#include "output/out_links.h"

#include "qvrender/rm_items.h"

DWORD OutReadItemDword(Qvpf::RenderPDev* pdev, WORD id) { return Qvpf::ItemGetDword(pdev, id); }

int OutEnsurePageOutput(Qvpf::RenderPDev* /*pdev*/) { return 0; }
