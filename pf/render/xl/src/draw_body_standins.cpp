// pf/render/xl/src/draw_body_standins.cpp - interim bodies of the blit and text entries
// They draw nothing and answer TRUE; the blit and text code replaces this file.

#include "qvrender/render_blit.h"
#include "qvrender/render_text.h"

BOOL RenderBitBlt(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, RECTL*, POINTL*,
                  POINTL*, BRUSHOBJ*, POINTL*, ROP4, int, COLORADJUSTMENT*, ULONG) {
  return TRUE;
}

BOOL RenderBltThroughMask(SURFOBJ*, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, XLATEOBJ*, RECTL*,
                          RECTL*, int) {
  return TRUE;
}

BOOL RenderTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                   POINTL*, MIX) {
  return TRUE;
}
