// pf/ui/include/qvui/controls/ctrcreator_hooks.h - what the name tables take from elsewhere
// A few table rows hand their control an object that another part of the plug-in makes.
// Each such object is reached through one hook here, null until that part sets it; while
// a hook is null the row does without (see each hook). The printer-status button is made
// through the advanced tab's maker (SetPrinterStatusButtonMaker, qvui/screens/dspadvanced.h).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Qvpf {

class CFavoriteRegInfo;
class CFavoriteUIInfo;
class IDataMgr;

struct CtrCreatorHooks {
  /// Fills the code table of a first-pattern mixed-size preview. Null: the table stays
  /// empty.
  void (*loadMixCodeTable)(std::map<uint32_t, uint32_t>& codes) = nullptr;
  /// The duplicate-size list of the tray items ("|name|" for every paper size loaded in
  /// more than one tray). Null: the list is empty.
  void (*countTrayPaperSizes)(std::u16string& out, IDataMgr* data) = nullptr;
  /// The registry layout and UI information of the favourite information the save and
  /// load dialogs pass. \returns false when \p favoriteInfo holds none. Null: the
  /// favourite rows build nothing, as without favourite information.
  bool (*getFavoriteParts)(void* favoriteInfo, CFavoriteRegInfo*& regInfo,
                           CFavoriteUIInfo*& uiInfo) = nullptr;
};

/// The process-wide hooks.
CtrCreatorHooks& GetCtrCreatorHooks();

}  // namespace Qvpf
