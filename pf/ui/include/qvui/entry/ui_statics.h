// pf/ui/include/qvui/entry/ui_statics.h - process-wide objects of the UI plug-in
// Built when the module loads, before DllMain sees the attach, and destroyed in reverse
// order when it unloads: the DevMode lock, the layout codes of the mixed-size preview,
// the custom paper-size dialog's switch text, the document-event map with its lock and
// the favourites cache. The framework's singletons keep their own locks.
#pragma once

#include "qvpf/critsec.h"
#include "win/types.h"

#include <list>
#include <map>
#include <string>
#include <vector>

namespace Qvpf {
class CDocEvent;
}

/// One placement of a picture of the mixed-size preview: the picture (a bitmap of the
/// resource libraries) at (x, y). \p fourth is 3 in every entry.
struct LayoutCodeEntry {
  std::string code;
  DWORD pictureId;
  LONG x;
  LONG y;
  DWORD fourth;
};

/// The 105 layout codes in their fixed order; every code occurs once.
const std::vector<LayoutCodeEntry>& LayoutCodeTable();

/// The narrow text "On" of the custom paper-size dialog.
const std::string& SwitchTextOn();

/// Held for the whole of every IOemUI::DevMode call.
Qvpf::CCriticalSection2& DevModeLock();

/// Printer handle (compared as a pointer value) to the document-event object it owns.
/// Objects still held when the module unloads are not deleted: the map is only emptied.
using DocEventMap = std::map<HANDLE, Qvpf::CDocEvent*>;
/// Guards every look-up, insertion and removal in GetDocEventMap().
Qvpf::CCriticalSection2& DocEventMapLock();
DocEventMap& GetDocEventMap();

/// The favourite names the favourites command keeps between calls; empty at load.
std::list<std::u16string>& FavoritesCache();
