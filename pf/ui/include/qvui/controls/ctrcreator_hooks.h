// pf/ui/include/qvui/controls/ctrcreator_hooks.h - what the name tables take from elsewhere
// A few table rows hand their control an object that another part of the plug-in makes.
// Each such object is reached through one hook here, null until that part sets it; while
// a hook is null the row does without (see each hook).
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace Qvpf {

class CFavoriteRegInfo;
class CFavoriteUIInfo;

struct CtrCreatorHooks {
  /// The registry layout and UI information of the favourite information the save and
  /// load dialogs pass. \returns false when \p favoriteInfo holds none. Null: the
  /// favourite rows build nothing, as without favourite information.
  bool (*getFavoriteParts)(void* favoriteInfo, CFavoriteRegInfo*& regInfo,
                           CFavoriteUIInfo*& uiInfo) = nullptr;
};

/// The process-wide hooks.
CtrCreatorHooks& GetCtrCreatorHooks();

}  // namespace Qvpf
