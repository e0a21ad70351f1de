// twain/entry/dllentry.cpp - the exports of the data source: DllMain and DS_Entry

#include "qvtwain/data_source.h"
#include "win/module.h"

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return DsProcessAttach(reinterpret_cast<HMODULE>(module)) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH: DsProcessDetach(); return TRUE;
  }
  return TRUE;
}

QV_DLLEXPORT TW_UINT16 DS_Entry(pTW_IDENTITY origin, TW_UINT32 dg, TW_UINT16 dat, TW_UINT16 msg,
                                TW_MEMREF data) {
  return DsEntry(origin, dg, dat, msg, data);
}

}  // extern "C"
