// platform/outside/filter/tvfilter.cpp - stand-in of the scanner's colour-filter library
// The default threshold comes from the host script; the image functions succeed without
// changing the image (the scan tests script what they need).

#include "win/module.h"
#include "win/types.h"

#include "host/twain.h"

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
QV_DLLEXPORT int GetDefaultThreshold() { return host::twainOutside().filter.defaultThreshold; }
QV_DLLEXPORT int ImageReduceEnlarge(void*) { return 1; }
QV_DLLEXPORT int ImageProcessingTwain(void*) { return 1; }
QV_DLLEXPORT int SaveImageFile() { return 0; }

// A straight line from OutputLow to OutputHigh.
QV_DLLEXPORT void MakeGammaTable(BYTE* table, int, int, int, int low, int high) {
  if (table == nullptr) return;
  for (int i = 0; i < 256; ++i) table[i] = static_cast<BYTE>(low + (high - low) * i / 255);
}

}  // extern "C"
