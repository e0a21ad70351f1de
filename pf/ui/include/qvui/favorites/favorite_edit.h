// pf/ui/include/qvui/favorites/favorite_edit.h - what the favourites edit dialog shows
// The display information of its list (the cache's names, the current entry selected) and
// of its name and comment boxes (the current entry's name and comment); the favourite read
// from an export file as the header/footer check sees it; the file name an export
// proposes.
#pragma once

#include "qvpf/cst.h"
#include "qvui/controls/dspinfo.h"

#include <string>

namespace Qvpf {

class CFavoriteDataCache;
struct FavoriteEntry;

/// The characters an export's file name leaves out, in the order they are removed.
inline constexpr char16_t kFavoriteFileForbidden[] = u"\\/:,;*?\"<>|";

/// \p name without its trailing, then leading spaces (a name of spaces only stays), and
/// without any of \p forbidden.
std::u16string MakeFavoriteFileName(const std::u16string& name, const std::u16string& forbidden);

/// The edit dialog's list: one option a cache entry (empty keyword, the name, state 0).
class CDspInfo_SelectFavoriteList : public CDspInfo_Select {
 public:
  CDspInfo_SelectFavoriteList(IDataMgr* data, CFavoriteDataCache* favorites)
      : CDspInfo_Select(data, nullptr), m_favorites(favorites) {}

  /// The binding; a new feature rebuilds the list.
  bool SetFeature(const std::string& name) override;
  bool RefreshOptionStates() override { return RefreshList(); }
  bool ReadValue() override { return RefreshSelection(); }
  bool WriteValue() override { return false; }

  virtual void RebuildList();
  /// Rebuilds when the names differ from the cache's. \returns true then.
  virtual bool RefreshList();
  /// The cache's current index (0 past the list). \returns true when it moved.
  virtual bool RefreshSelection();

 private:
  CFavoriteDataCache* m_favorites;
};

/// The name box: "FavoriteNameEdit" and the text always the current entry's name.
class CDspInfo_FavoriteNameEdit : public CDspInfo_Text {
 public:
  CDspInfo_FavoriteNameEdit(IDataMgr* data, ICstHandler* source, CFavoriteDataCache* favorites)
      : CDspInfo_Text(data, source), m_favorites(favorites) {}

  bool ReadValue() override { return RefreshText(); }
  /// The name box writes the cache itself.
  bool WriteValue() override { return false; }
  /// \returns true when the text changed.
  virtual bool RefreshText();

 private:
  CFavoriteDataCache* m_favorites;
};

/// The comment box: the current entry's comment.
class CDspInfo_FavoriteCommentEdit : public CDspInfo_Text {
 public:
  CDspInfo_FavoriteCommentEdit(IDataMgr* data, ICstHandler* source, CFavoriteDataCache* favorites)
      : CDspInfo_Text(data, source), m_favorites(favorites) {}

  bool ReadValue() override { return RefreshText(); }
  bool WriteValue() override { return CommitText(); }
  /// \returns true when the text changed.
  virtual bool RefreshText();
  /// The text into "FavoriteCommentEdit" and the current entry's comment. \returns true.
  virtual bool CommitText();

 private:
  CFavoriteDataCache* m_favorites;
};

/// A favourite read from a file (the entry is the caller's).
class CFavoriteFromFile : public IFavoriteInterfaceForCstMsg {
 public:
  explicit CFavoriteFromFile(FavoriteEntry& entry) : m_entry(entry) {}
  /// \returns true with the entry's value; false and "" when it holds none.
  bool GetValue(const std::string& feature, std::u16string& value) override;
  /// Removes the feature from the entry's settings.
  bool DeleteValue(const std::string& feature) override;

 private:
  FavoriteEntry& m_entry;
};

}  // namespace Qvpf
