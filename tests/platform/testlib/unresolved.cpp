// tests/platform/testlib/unresolved.cpp - a shared library whose import nothing defines
// Loading it must fail as a missing import does on the system (ERROR_PROC_NOT_FOUND).

#include "win/module.h"

extern "C" int QvDefinedNowhere();

extern "C" QV_DLLEXPORT int QvCallsNowhere() { return QvDefinedNowhere(); }
