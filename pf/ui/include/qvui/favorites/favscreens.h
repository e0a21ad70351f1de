// pf/ui/include/qvui/favorites/favscreens.h - the favourites dialogs
// Saving, loading and editing favourites and saving the current settings as one. The
// save-as and edit dialogs write the store when their window goes after a committed OK;
// the others have the dialog base's behaviour for now.
#pragma once

#include "qvui/screens/dspdlg.h"

#include <memory>
#include <string>

namespace Qvpf {

class CFavoriteDataCache;

class CDlgSaveSetting : public CDspDlg {
 public:
  CDlgSaveSetting(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                  bool mayChange)
      : CDspDlg(info, data, templateName, mayChange) {}
};

class CDlgLoadSetting : public CDspDlg {
 public:
  CDlgLoadSetting(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                  bool mayChange)
      : CDspDlg(info, data, templateName, mayChange) {}
};

/// The favourites edit dialog. Its controls work on the favourites cache it owns (the
/// screen's extra object); only a confirmed deletion reaches the store at once. OK is
/// refused while two favourites share a name; after OK the cache is written back as the
/// window goes: new favourites created with their values, renames, comments, the order.
class CDlgEditSetting : public CDspDlg {
 public:
  CDlgEditSetting(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                  bool mayChange);
  ~CDlgEditSetting() override;

  /// Committed and ended with IDOK when every control accepts and no two favourites
  /// share a name (then message 57 names the later one, which becomes current).
  /// \returns EndDialog's answer, 0 when it stays.
  LRESULT OnOK(CMsgInfo& message) override;
  /// The write-back when committed, then the base's.
  LRESULT OnDestroy(CMsgInfo& message) override;
  /// Writes the cache to the store (see the class comment) and clears the flag.
  void WriteBack();

  bool GetFlag() const { return m_flag; }
  CFavoriteDataCache* GetFavorites() const { return m_favorites.get(); }

 private:
  std::unique_ptr<CFavoriteDataCache> m_favorites;
  bool m_flag = false;
};

/// The favourite save dialog: on a validated OK it is committed, and as its window goes
/// the favourite "FavoriteNameSelect" names is written (created at the end of the order,
/// or its values replaced in its place) with the comment "FavoriteCommentSave" and every
/// scope feature's current value, and becomes "FavoriteCurrentSelName". Cancel writes
/// nothing.
class CDlgFavoriteSaveSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// Committed and ended with IDOK when every control accepts. \returns EndDialog's
  /// answer, 0 when it stays.
  LRESULT OnOK(CMsgInfo& message) override;
  /// The write when committed, then the base's.
  LRESULT OnDestroy(CMsgInfo& message) override;
  bool GetFlag() const { return m_flag; }

 private:
  bool m_flag = false;
};

}  // namespace Qvpf
