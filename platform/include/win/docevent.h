// platform/include/win/docevent.h - document events of the printer interface DLL
// The escape event a driver's DrvDocumentEvent receives for ExtEscape on its device context.
#pragma once

#include "win/types.h"

inline constexpr int DOCUMENTEVENT_ESCAPE = 11;

/// The input of DOCUMENTEVENT_ESCAPE: the escape number, the input length and the input.
struct DOCEVENT_ESCAPE {
  int iEscape;
  int cjInput;
  PVOID pvInData;
};
