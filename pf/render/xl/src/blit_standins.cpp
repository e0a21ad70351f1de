// pf/render/xl/src/blit_standins.cpp - interim bodies of the blit entries
// They draw nothing and answer TRUE; the blit code replaces this file.

#include "qvrender/render_blit.h"

BOOL RenderBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, POINTL*,
                  POINTL*, BRUSHOBJ*, POINTL*, ROP4, int, COLORADJUSTMENT*, ULONG) {
  return TRUE;
}

BOOL RenderBltThroughMask(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, XLATEOBJ*, RECTL*,
                          RECTL*, int) {
  return TRUE;
}
