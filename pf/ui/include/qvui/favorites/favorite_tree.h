// pf/ui/include/qvui/favorites/favorite_tree.h - the settings tree of the favourites editor
// The tree shows the current favourite like the document-property screens: a branch per
// tab, below it the dialogs, menus and groups of the layout, and one line per setting,
// "title : value". A line of the favourite's own value starts with "*"; every branch above
// one is expanded. The favourite's values are in the live settings while the lines are
// made, so that availability and dependent texts are those the favourite gives.
#pragma once

#include "qvui/controls/ctrcreator.h"
#include "qvui/controls/treeview.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

class CFavoriteDataCache;
class CPreConfigInfo;
class CSPElement;

/// Layout type ids the tree looks at (menus and trees: ctrcreator.h).
inline constexpr int32_t kLayoutTab = 1;
inline constexpr int32_t kLayoutDialog = 2;
inline constexpr int32_t kLayoutPropSheet = 3;
inline constexpr int32_t kLayoutPropPage = 4;

/// One layout entry offered to the node factory.
struct FavoriteLayoutEntry {
  int32_t type = 0;
  std::string name;     ///< the control's or node's layout name
  std::string feature;  ///< the feature bound to it, may be empty
  std::string templ;    ///< the dialog or menu its "*Action:" opens, or the tab; may be empty
};
using FavoriteLayoutEntries = std::vector<FavoriteLayoutEntry>;

/// A feature the tree shows although it has no key map: one with "*GPDKeywordMap:" or
/// "*PPDKeywordMap:", a stored "*OEMDataType:" (not "NODATA" or "TEMPORARY"), and four
/// more.
bool IsFavoriteSettingFeature(IDataMgr* data, const std::string& feature);
/// The first value of the feature's "*Security:" is "Encrypt".
bool IsEncryptedFeature(IDataMgr* data, const std::string& feature);
/// \p text without any "%s" and any "[...]" part.
std::u16string StripFormatMarks(const std::u16string& text);

// The value texts (bounded: an out-of-range value shows what fits).
/// "%d:%d" of the second and the first byte, at most five characters.
std::u16string FormatFavoriteTime(int32_t value);
/// "%d.%02d" of hundredths, at most nine characters.
std::u16string FormatFavoriteScale(int32_t value);
/// A length of \p value (tenths or hundredths of a millimetre, by \p factor) in \p units
/// ("Inches": \p kind + 1 decimals, "Millimeter": \p kind decimals, other: empty).
std::u16string FormatFavoriteLength(int32_t value, int kind, uint32_t factor,
                                    const std::string& units);
/// The number of an integer setting as the tree shows it: lengths in the "Units" unit
/// ("TabMarginShiftValue" in millimetres, "TrimWidth" converted first), scales, else the
/// decimal value.
std::u16string FormatFavoriteNumber(IDataMgr* data, const std::string& feature, int32_t value);

/// The parts of a LOGFONTW (hexadecimal text) the tree shows; a short value is zero-filled.
struct FavoriteFont {
  std::u16string face;  ///< at most 32 units
  int32_t height = 0;
  int32_t weight = 0;
  bool italic = false;
};
FavoriteFont ReadFavoriteFont(const std::string& hex);
/// The UI string of a weight and italic flag: 20632 to 20635, 0 for another weight.
uint32_t FavoriteFontStyleId(const FavoriteFont& font);

/// A node of the favourites tree.
class CNodeItem_Favorite : public CNodeItem {
 public:
  CNodeItem_Favorite(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                     HWND tree, CFavoriteDataCache* favorites, std::string feature = {});
  ~CNodeItem_Favorite() override;

  /// Inserts the node and its children; a marked child expands it and marks it.
  void InsertTreeItems(HTREEITEM parent) override;
  /// The nodes of CollectChildEntries, each made by the factory.
  void BuildChildNodes() override;
  /// The "FavoriteName" string of the entry, else its "Name" string; no value.
  std::u16string GetNodeText() override;
  virtual bool IsMarked() const { return m_marked; }
  virtual void SetMarked(bool marked) { m_marked = marked; }
  /// The child layout entries the tree offers below this node.
  virtual void CollectChildEntries(FavoriteLayoutEntries& entries);

  /// The entry's "FavoriteName" string, else the feature's display name.
  bool GetFeatureTitle(const std::string& feature, std::u16string& title);
  const std::string& GetNodeFeature() const { return m_feature; }
  CFavoriteDataCache* GetFavorites() const { return m_favorites; }

 protected:
  /// The variant of \p text for the node, accelerator marks removed.
  std::u16string Shown(const std::u16string& text);
  /// "*" (the node marked) when \p isDefault is false.
  std::u16string Mark(bool isDefault);
  /// The option's display name of the node's feature (\p feature when given).
  std::u16string Display(const std::u16string& option, const std::string& feature = {});
  /// The favourite's value of \p feature; empty, default, when it has none.
  std::u16string Value(const std::string& feature, bool& isDefault);
  /// Value, matched to the installed forms when it is the favourite's own.
  std::u16string PaperValue(const std::string& feature, bool& isDefault);
  /// The pre-configuration, read on first use.
  const CPreConfigInfo& PreConfig();

 private:
  CFavoriteDataCache* m_favorites;
  std::string m_feature;
  bool m_marked = false;
  std::unique_ptr<CPreConfigInfo> m_preConfig;
};

/// The node factory of one child enumeration.
class CFavNodeCreator {
 public:
  CFavNodeCreator(CSystemUIInfo* owner, IDataMgr* data, CFavoriteDataCache* favorites)
      : m_owner(owner), m_data(data), m_favorites(favorites) {}
  virtual ~CFavNodeCreator() = default;

  /// The node of \p entry, or null. \p extra points at a component number or a special-page
  /// element, or is null.
  virtual std::unique_ptr<CNodeItem_Favorite> CreateNode(HWND dialog,
                                                         const FavoriteLayoutEntry& entry,
                                                         HWND tree, const void* extra);
  virtual std::unique_ptr<CNodeItem_Favorite> CreateFeatureNode(HWND dialog,
                                                                const FavoriteLayoutEntry& entry,
                                                                HWND tree, const void* extra);
  virtual std::unique_ptr<CNodeItem_Favorite> CreateGenericNode(HWND dialog,
                                                                const FavoriteLayoutEntry& entry,
                                                                HWND tree, const void* extra);

 private:
  template <typename Node, typename... More>
  std::unique_ptr<CNodeItem_Favorite> Make(HWND dialog, const std::string& name, HWND tree,
                                           const std::string& feature, More&&... more);
  CSystemUIInfo* m_owner;
  IDataMgr* m_data;
  CFavoriteDataCache* m_favorites;
};

// The node kinds; each computes its line in GetNodeText.
class CNodeItem_Favorite_Text : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_PickOne : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  std::u16string GetNodeText() override;

 protected:
  /// The line of the grey-output and job-management choices: the title without
  /// accelerator marks and line feeds, then the value's display name.
  std::u16string ChoiceLineText();
};
class CNodeItem_Favorite_Number : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  std::u16string GetNodeText() override;
};
/// "wmColor": the group (component 0) and its R, G, B lines (1 to 3).
class CNodeItem_Favorite_Color : public CNodeItem_Favorite {
 public:
  CNodeItem_Favorite_Color(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                           const std::string& name, HWND tree, CFavoriteDataCache* favorites,
                           std::string feature, int component)
      : CNodeItem_Favorite(owner, data, dialog, name, tree, favorites, std::move(feature)),
        m_component(component) {}
  void BuildChildNodes() override;
  std::u16string GetNodeText() override;
  int GetComponent() const { return m_component; }

 private:
  int m_component;
};
/// "wmLogfont": the group and its face, style and size lines (components 1, 3, 2).
class CNodeItem_Favorite_Font : public CNodeItem_Favorite {
 public:
  CNodeItem_Favorite_Font(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                          const std::string& name, HWND tree, CFavoriteDataCache* favorites,
                          std::string feature, int component)
      : CNodeItem_Favorite(owner, data, dialog, name, tree, favorites, std::move(feature)),
        m_component(component) {}
  void BuildChildNodes() override;
  std::u16string GetNodeText() override;

 private:
  int m_component;
};
class CNodeItem_Favorite_SeparatorLocations : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  std::u16string GetNodeText() override;
};
/// The special pages: the group lists the elements of the list model of key 1.
class CNodeItem_Favorite_SpecialPages : public CNodeItem_Favorite {
 public:
  CNodeItem_Favorite_SpecialPages(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                  const std::string& name, HWND tree, CFavoriteDataCache* favorites,
                                  std::string feature, const CSPElement* element,
                                  int32_t layoutType)
      : CNodeItem_Favorite(owner, data, dialog, name, tree, favorites, std::move(feature)),
        m_element(element),
        m_layoutType(layoutType) {}
  bool Init(CToolTip* tip) override;
  void BuildChildNodes() override;
  std::u16string GetNodeText() override;
  bool IsGroup() const { return m_element == nullptr; }

 private:
  const CSPElement* m_element;
  int32_t m_layoutType;
};
class CNodeItem_Favorite_MixPageSize : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_MarginsEntry : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  bool Init(CToolTip* tip) override;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_MarginsEntryOtherSize : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  bool Init(CToolTip* tip) override;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_DelayedPrintTime : public CNodeItem_Favorite {
 public:
  using CNodeItem_Favorite::CNodeItem_Favorite;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_ProfileName : public CNodeItem_Favorite_PickOne {
 public:
  using CNodeItem_Favorite_PickOne::CNodeItem_Favorite_PickOne;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_ImageOrder : public CNodeItem_Favorite_PickOne {
 public:
  using CNodeItem_Favorite_PickOne::CNodeItem_Favorite_PickOne;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_HFFont : public CNodeItem_Favorite_Text {
 public:
  using CNodeItem_Favorite_Text::CNodeItem_Favorite_Text;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_Density : public CNodeItem_Favorite_Text {
 public:
  using CNodeItem_Favorite_Text::CNodeItem_Favorite_Text;
  std::u16string GetNodeText() override;
};
class CNodeItem_Favorite_AppSpecifiedColorWhenOutputColorGray : public CNodeItem_Favorite_PickOne {
 public:
  using CNodeItem_Favorite_PickOne::CNodeItem_Favorite_PickOne;
  std::u16string GetNodeText() override { return ChoiceLineText(); }
};
class CNodeItem_Favorite_UseTobrin : public CNodeItem_Favorite_PickOne {
 public:
  using CNodeItem_Favorite_PickOne::CNodeItem_Favorite_PickOne;
  std::u16string GetNodeText() override { return ChoiceLineText(); }
};

}  // namespace Qvpf
