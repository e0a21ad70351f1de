// pf/render/xl/src/text_standins.cpp - interim body of the text entry
// It draws nothing and answers TRUE; the text code replaces this file.

#include "qvrender/render_text.h"

BOOL RenderTextOut(SURFOBJ*, STROBJ*, FONTOBJ*, CLIPOBJ*, RECTL*, RECTL*, BRUSHOBJ*, BRUSHOBJ*,
                   POINTL*, MIX) {
  return TRUE;
}
