// pf/ui/include/qvui/entry/ui_entry.h - the COM entry of the UI plug-in pdui
// What the exports of pdui forward to: the module's attach and detach, the class-object
// look-up and the unload question, and the process-wide counts they keep. One class
// factory serves both class ids; the interface asked for decides what it builds.
#pragma once

#include "win/com.h"
#include "win/types.h"

/// The class of the PrintTicket provider role (the OEM UI role is CLSID_OEMUI).
inline constexpr CLSID CLSID_OEMPTPROVIDER = {
    0x91723892, 0x45D2, 0x48E2, {0x9E, 0xC9, 0x56, 0x23, 0x79, 0xDA, 0xF9, 0x92}};

/// How long the delayed-unload thread keeps the module loaded before Windows 7.
inline constexpr DWORD kDelayedUnloadMs = 2000;

/// Process attach: the debugger text "UI Process attach.\n", the module handle kept
/// and handed to the framework (SetPluginModule). The host's C locale is left alone.
/// \returns TRUE.
BOOL UiProcessAttach(HINSTANCE module);
/// Process detach: "UI Process detach.\n"; the process-wide objects made at attach go.
void UiProcessDetach();
/// The module handle kept at attach (null before).
HINSTANCE UiModule();

/// E_POINTER for a null \p out; otherwise \p out is cleared first. CLASS_E_CLASSNOTAVAILABLE
/// for a class other than CLSID_OEMUI and CLSID_OEMPTPROVIDER; else a new COemUICF asked
/// for \p iid (E_NOINTERFACE leaves no factory behind).
HRESULT UiDllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out);
/// S_FALSE while an object lives or a lock is held, else S_OK. Before Windows 7 a call
/// that finds no pending unload also pins the module for kDelayedUnloadMs on a thread of
/// its own (one such thread at a time); that does not change the answer.
HRESULT UiDllCanUnloadNow();

/// The live-object count: raised for each object CreateInstance makes, lowered when one
/// is deleted at its last Release.
void UiObjectCreated();
void UiObjectDeleted();
LONG UiLiveObjects();
/// The lock count LockServer changes.
void UiLockServer(bool lock);
LONG UiServerLocks();

/// The process-wide PostScript-core flag: 1 after an object obtained the PScript5 core
/// helper, 0 after one obtained Unidrv's (the last writer wins).
void UiSetPostScriptCore(bool postScript);
bool UiIsPostScriptCore();

/// LoadLibraryW of the module's own file (at most 259 characters) inside the module's
/// activation context: one more reference. Null when the path or the load fails.
HMODULE UiPinModule();
