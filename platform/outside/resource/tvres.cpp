// platform/outside/resource/tvres.cpp - stand-in of the scanner's resource library
// Icon ids by resolution; the pictures themselves are in its resource file.

#include "win/module.h"
#include "win/types.h"

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

QV_DLLEXPORT int GetResolutionIconId(double dpi) {
  return dpi <= 150 ? 201 : dpi <= 300 ? 202 : 203;
}

}  // extern "C"
