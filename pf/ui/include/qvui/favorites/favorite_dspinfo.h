// pf/ui/include/qvui/favorites/favorite_dspinfo.h - display information of favourite lists
// What the favourite chooser and the save dialog's name box list: the stored favourites
// (or only the user favourites) in their order, each with an empty option name, its
// favourite name as the text and state 0, rebuilt whenever the store's names change.
#pragma once

#include "qvui/controls/dspinfo.h"
#include "qvui/favorites/uicmd_favorite.h"

#include <string>

namespace Qvpf {

/// The chooser's list; its current entry is the favourite "FavoriteCurrentSelName" names.
class CDspInfo_SelectFavoriteName : public CDspInfo_Select {
 public:
  using CDspInfo_Select::CDspInfo_Select;
  /// The binding; a new feature rebuilds the list.
  bool SetFeature(const std::string& name) override;
  /// RefreshList in place of the option states.
  bool RefreshOptionStates() override { return RefreshList(); }
  /// RefreshSelection.
  bool ReadValue() override { return RefreshSelection(); }
  /// Nothing: the chooser writes its name itself.
  bool WriteValue() override { return false; }

  /// The store's names in "Order" order.
  virtual void RebuildList();
  /// Rebuilds when the store's names differ from the list. \returns true then.
  virtual bool RefreshList();
  /// The entry of "FavoriteCurrentSelName" (an empty one becomes the default built-in's
  /// display name), the first when none has the name. \returns true when it moved.
  virtual bool RefreshSelection();
};

/// The save dialog's name list: the user favourites (with a "Comment").
class CDspInfo_SaveSettings_EditComboBox : public CDspInfo_SelectText {
 public:
  using CDspInfo_SelectText::CDspInfo_SelectText;
  /// The binding; a new feature rebuilds the list and clears the text.
  bool SetFeature(const std::string& name) override;
  /// RefreshList in place of the option states.
  bool RefreshOptionStates() override { return RefreshList(); }
  virtual void RebuildList();
  virtual bool RefreshList();
};

}  // namespace Qvpf
