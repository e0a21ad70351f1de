// pf/render/xl/src/drawing_standins.cpp - interim forms of the pixel colour detection and
// the stamp pass value that the pen and brush code calls
// Each keeps its interface; their own code replaces this file.

#include "qvrender/color_detect.h"
#include "qvrender/pg_stamp.h"

// Tests nothing: the page colour stays undecided.
int ColorDetectPixels(DWORD* result, ColorCollector*, Qvpf::RenderPDev* pdev, const BYTE* pixels,
                      DWORD, DWORD, const BYTE*, DWORD, BYTE, DWORD) {
  if (result == nullptr) return -1;
  *result = 4;
  return pdev != nullptr && pixels != nullptr ? 0 : -1;
}

DWORD PgGetStampPassValue(const Qvpf::RenderPDev*) { return 0; }
