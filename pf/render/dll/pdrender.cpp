// pf/render/dll/pdrender.cpp - the exports of the rendering plug-in pdrender

#include "qvrender/oem_entry.h"
#include "qvrender/pg_job.h"

#include "win/module.h"

extern "C" {

// Connects the plug-in to its host. Loading installs the document hooks and escape services before
// PdProcessAttach, whose result decides whether the load succeeds; unloading calls
// PdProcessDetach, and the class-object exports simply forward.
QV_DLLEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    Qvpf::PgInstallDocumentHooks();
    Qvpf::PgInstallEscapeServices();
    return PdProcessAttach(module);
  }
  if (reason == DLL_PROCESS_DETACH) PdProcessDetach();
  return TRUE;
}

QV_DLLEXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return PdDllGetClassObject(clsid, iid, out);
}

QV_DLLEXPORT HRESULT DllCanUnloadNow() { return PdDllCanUnloadNow(); }

}  // extern "C"
