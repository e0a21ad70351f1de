// pf/ui/include/qvui/favorites/uicmd_favorite.h - the favourites store of one printer
// CUICmd_Favorite keeps the current user's favourites of a printer below HKEY_CURRENT_USER:
// "<driver path>\<printer id>\Favorite" holds "DriverVersion" and one sub-key per
// favourite, named by its name in hexadecimal (four digits a UTF-16 unit), with its
// "Order", its "Comment" and one REG_SZ value per stored setting. The built-in favourites
// are the options of "FavoriteDefaultList"; of them only "Previous" stores settings, the
// others answer from their option's attributes. The store is created, upgraded and
// repaired here; each call reads the registry afresh.
#pragma once

#include "qvui/screens/uicmd_default.h"
#include "win/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Qvpf {

class CFinalSolutionsInfo;
class IFavoriteInterfaceForCstMsg;

/// Favourite names in list order.
using FavoriteNames = std::vector<std::u16string>;

/// The favourites store of the data manager's printer and the current user.
class CUICmd_Favorite : public CUICmd_DefaultBase {
 public:
  /// Kind 1, flag 1; the key path of the data manager's printer; the store upgraded when
  /// it exists, created otherwise; the favourite scope of the device built once.
  explicit CUICmd_Favorite(IDataMgr* data);

  /// Does nothing. \returns 0.
  int64_t Execute() override;
  /// True for "Booklet", otherwise the base test.
  bool IsPersistentFeature(const std::string& feature) override;

  /// The favourites key has the sub-key of \p name.
  virtual bool IsStored(const std::u16string& name);
  /// The favourites in "Order" order. An impossible "Order" (not below the number of
  /// sub-keys as an unsigned 32-bit number) replaces the store by the built-in set; a
  /// sub-key whose "Order" another took goes to the first free place; sub-keys whose
  /// names are not favourite names are left out.
  virtual FavoriteNames LoadNameList();
  /// The number of sub-keys of the favourites key.
  virtual DWORD CountStored();
  /// \p name is a built-in favourite.
  virtual bool IsListed(const std::u16string& name);
  /// The display names of the options of "FavoriteDefaultList" in option order; of a
  /// customised driver those of "Standard" and "Previous" only.
  virtual FavoriteNames GetBuiltInNames();
  /// The display name of the option "Previous"; empty without one.
  virtual std::u16string GetPreviousName();
  virtual bool HasComment(const std::u16string& name);
  /// The names of LoadNameList that have a comment, in order.
  virtual FavoriteNames CollectNames();
  /// \returns false unless \p names is LoadNameList in another order; then writes each
  /// "Order" (false at the first failed write).
  virtual bool Reorder(const FavoriteNames& names);
  /// A new favourite at the end. \returns false when \p name is stored.
  virtual bool Add(const std::u16string& name);
  /// Removes a listed user favourite and closes up the order.
  virtual bool Delete(const std::u16string& name);
  /// \returns false when \p from is not stored or built-in, or \p to is stored. The
  /// values are copied to the new sub-key, then the old one goes; when a copy fails the
  /// new sub-key is removed again and \p from stays as it was.
  virtual bool Rename(const std::u16string& from, const std::u16string& to);
  /// Deletes every stored setting of a changeable favourite.
  virtual bool RemoveValues(const std::u16string& name);
  /// The paper size \p value with "SelectedFormName" and the current "SelectedFormType".
  virtual bool StorePaperValue(const std::u16string& name, const std::string& feature,
                               const std::u16string& value);
  /// Writes \p value, or removes the feature's value when \p value is its default.
  virtual bool StoreValue(const std::u16string& name, const std::string& feature,
                          const std::u16string& value);
  /// \returns true with \p fromDefault cleared when the favourite defines \p feature;
  /// otherwise \p value is the feature's default and \p fromDefault set. An unstored
  /// favourite gives false with \p fromDefault as it was.
  virtual bool ReadValue(const std::u16string& name, const std::string& feature,
                         std::u16string& value, bool& fromDefault);
  /// Refused for built-in and unstored favourites.
  virtual bool SetComment(const std::u16string& name, const std::u16string& text);
  /// A built-in's "*Comment:", a user favourite's "Comment".
  virtual bool GetComment(const std::u16string& name, std::u16string& text);
  /// The first option of "FavoriteDefaultList" whose display name is \p displayName.
  virtual bool GetBuiltInOption(const std::u16string& displayName, std::string& option);
  /// The features favourites store, for this device description and PDL kind.
  virtual const FeatureList& GetFeatureScope();
  /// The scope features \p name stores: a changeable favourite's stored values (registry
  /// order), another built-in's attributes (scope order).
  virtual bool ListStoredSettings(const std::u16string& name, FeatureList& features);
  virtual bool IsDefaultValue(const std::string& feature, const std::u16string& value);
  /// The first "DefaultOption"; of a byte feature its bytes in hexadecimal; "" unreadable.
  virtual std::u16string GetDefaultValue(const std::string& feature);
  /// RemoveHeaderFooterFeatures. \returns true.
  virtual bool FilterStorableFeatures(FeatureList& features);
  /// With "IsEnableChangeHF" "True": the header/footer settings of the favourite \p reader
  /// answers that differ from the current ones, as solutions keeping the current values,
  /// the features named in \p names and \p changed set.
  virtual void CollectHeaderFooterChanges(IFavoriteInterfaceForCstMsg& reader,
                                          CFinalSolutionsInfo& solutions, FeatureList& names,
                                          bool& changed);
  /// "<driver path>\<printer id>\Favorite".
  virtual std::u16string GetFavoritesKeyPath(HANDLE printer);
  /// "DriverVersion" and the built-in favourites. \returns false when the key exists.
  virtual bool CreateInitialSet(const std::u16string& keyPath);
  /// After another driver version: commented user favourites and the built-ins kept in
  /// their order, missing built-ins appended, the version rewritten.
  virtual bool UpgradeStore(const std::u16string& keyPath);
  /// The device's features that favourites keep.
  virtual void BuildFeatureScope(FeatureList& features);

  /// Points the paper choice \p value of \p feature of favourite \p name at the option
  /// that has the stored form ("OutputPaperSize": its CRC). \returns false, \p value empty,
  /// when no option has it; false, \p value unchanged, without a stored companion.
  bool MatchPaperForm(const std::u16string& name, const std::string& feature,
                      std::u16string& value);

  const std::u16string& GetKeyPath() const { return m_keyPath; }

 private:
  /// Stored, and not built-in or the built-in "Previous".
  bool IsChangeable(const std::u16string& name);
  std::u16string SubKeyPath(const std::u16string& name) const;
  /// LoadNameList over the favourites key \p keyPath.
  FavoriteNames LoadNameListAt(const std::u16string& keyPath);
  /// Deletes every sub-key of \p keyPath and writes the built-in set.
  void RepairToBuiltIns(const std::u16string& keyPath, const std::vector<std::u16string>& keys);
  /// The "FormName" of \p option matches the companion \p stored (a CRC for \p byCrc).
  bool FormMatches(const std::string& feature, const std::string& option,
                   const std::u16string& stored, bool byCrc);

  std::u16string m_keyPath;
};

}  // namespace Qvpf
