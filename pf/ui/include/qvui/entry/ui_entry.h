// pf/ui/include/qvui/entry/ui_entry.h - the COM entry of the UI plug-in pdui
// What the exports of pdui forward to: the module's attach and detach, the class
// factory look-up and the unload question.
#pragma once

#include "win/com.h"
#include "win/types.h"

/// Keeps the module handle. \returns TRUE.
BOOL UiProcessAttach(HINSTANCE module);
void UiProcessDetach();
/// The module handle kept at attach (null before).
HINSTANCE UiModule();

/// E_POINTER for a null \p out; otherwise \p out is cleared first. No class is served
/// yet: CLASS_E_CLASSNOTAVAILABLE.
HRESULT UiDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out);
/// S_OK: the module holds no object and no lock.
HRESULT UiDllCanUnloadNow();
