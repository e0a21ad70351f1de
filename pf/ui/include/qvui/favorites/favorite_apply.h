// pf/ui/include/qvui/favorites/favorite_apply.h - applying a favourite and change detection
// What the favourite selection combo does with the store: it sets the current settings to
// a favourite's values, reports what the constraint passes changed, and tells whether the
// current settings still match the selected favourite.
#pragma once

#include "qvpf/cst.h"
#include "win/types.h"

#include <string>

namespace Qvpf {

class CUICmd_Favorite;
class IDataMgr;

/// One stored favourite as the constraint messages and the apply step see it.
class CFavoriteFromReg : public IFavoriteInterfaceForCstMsg {
 public:
  CFavoriteFromReg(std::u16string name, CUICmd_Favorite& store)
      : m_name(std::move(name)), m_store(store) {}
  /// \returns true with the value the favourite holds, paper forms matched; false and ""
  /// when it holds none.
  bool GetValue(const std::string& feature, std::u16string& value) override;
  /// Removes the registry value of \p feature from the favourite's sub-key.
  bool DeleteValue(const std::string& feature) override;

 private:
  std::u16string m_name;
  CUICmd_Favorite& m_store;
};

/// False for a feature whose change after applying needs no confirmation ("DocProp",
/// "PrintPositionBitmap", "PJLOutputBin", "OpenAdvancedPaperSelection", "PageLayout_Poster",
/// and on a Tolvar device "DeviceCollate").
bool IsFavoriteRelevantChange(const std::string& feature, bool tolvar);

/// How ApplyFavorite ended.
enum class FavoriteApplyResult {
  NotStored,  ///< no favourite of the name: nothing done
  Applied,    ///< the values set, nothing else changed
  Locked,     ///< a value the customisation locks was left; message 112 shown
  Informed,   ///< a built-in changed by the passes; message 60 shown, nothing stored
  Updated,    ///< a user favourite changed; message 59 accepted and the favourite updated
  Kept,       ///< a user favourite changed; message 59 declined, the favourite as it was
};

/// Sets the current settings to the favourite \p name of \p store, runs the resolution
/// and open passes and reports their changes in a box owned by \p owner; \p comboFeature
/// is the combo's feature, named in message 59.
FavoriteApplyResult ApplyFavorite(IDataMgr* data, CUICmd_Favorite& store, HWND owner,
                                  const std::string& comboFeature, const std::u16string& name);

/// Sets "IsFavoriteChanged" to whether the current settings differ from the favourite
/// "FavoriteCurrentSelName" names. \returns that flag.
bool UpdateChangedFlag(IDataMgr* data, CUICmd_Favorite& store);

}  // namespace Qvpf
