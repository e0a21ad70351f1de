// pf/ui/include/qvui/favorites/favscreens.h - the favourites dialogs
// Saving, loading and editing favourites and saving the current settings as one. The
// save-as and edit dialogs write the store when their window goes after a committed OK;
// the PostScript save and load dialogs move the settings through the store of kind 5.
#pragma once

#include "qvui/screens/dspdlg.h"
#include "win/types.h"

#include <memory>
#include <string>

namespace Qvpf {

class CFavoriteDataCache;
class CFavoriteRegInfo;

/// What the PostScript save and load dialogs read once when they are built: the name
/// box's item id, the limits of "SettingName" ("*MaxLength:", "*MinLength:") and the most
/// stored names ("SettingNameSelect"'s options less one, at least 0).
class CFavoriteUIInfo {
 public:
  CFavoriteUIInfo(IDataMgr* data, int32_t itemId);

  int32_t GetItemId() const { return m_itemId; }
  int32_t GetMaxLength() const { return m_maxLength; }
  int32_t GetMinLength() const { return m_minLength; }
  int32_t GetMaxEntries() const { return m_maxEntries; }
  /// Set while the name list is to be filled again.
  bool NeedsRefill() const { return m_refill; }
  void SetRefill(bool refill) { m_refill = refill; }

 private:
  int32_t m_itemId;
  int32_t m_maxLength = 0;
  int32_t m_minLength = 0;
  int32_t m_maxEntries = 0;
  bool m_refill = true;
};

/// The favourite information of the PostScript save and load dialogs (their extra
/// object): the printer's stored names and the dialog's UI information, which the name
/// box and the Delete button borrow.
class CDspFavoriteInfo {
 public:
  CDspFavoriteInfo(IDataMgr* data, int32_t itemId, HANDLE printer);
  ~CDspFavoriteInfo();
  CDspFavoriteInfo(const CDspFavoriteInfo&) = delete;
  CDspFavoriteInfo& operator=(const CDspFavoriteInfo&) = delete;

  CFavoriteRegInfo& GetRegInfo() { return *m_regInfo; }
  CFavoriteUIInfo& GetUIInfo() { return m_uiInfo; }
  /// \returns \p info as a live favourite information, null for anything else.
  static CDspFavoriteInfo* FromExtra(void* info);

 private:
  std::unique_ptr<CFavoriteRegInfo> m_regInfo;
  CFavoriteUIInfo m_uiInfo;
};

/// The PostScript save settings dialog: the current settings stored (store kind 5) under
/// "SettingName", a stored name overwritten after confirmation (30), a new one only below
/// the most entries (29).
class CDlgSaveSetting : public CDspDlg {
 public:
  CDlgSaveSetting(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                  bool mayChange);
  ~CDlgSaveSetting() override;

  /// \returns EndDialog's answer, 0 when the dialog stays.
  LRESULT OnOK(CMsgInfo& message) override;
  CDspFavoriteInfo* GetFavoriteInfo() const;
  /// Deletes \p screen's favourite information and clears the pointer.
  static void DeleteFavoriteInfo(CDspBasic& screen);
};

/// The PostScript load settings dialog: the stored setting "SettingName" names loaded into
/// the current settings, locked document settings reset (112), the open pass's visible
/// changes written back when the user agrees (59).
class CDlgLoadSetting : public CDspDlg {
 public:
  CDlgLoadSetting(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                  bool mayChange);
  ~CDlgLoadSetting() override;

  /// \returns EndDialog's answer, 0 when the dialog stays.
  LRESULT OnOK(CMsgInfo& message) override;
  CDspFavoriteInfo* GetFavoriteInfo() const;
};

/// Every document setting that the administrator locked set back to its default
/// (customised, else the description's); message 112 owned by \p owner when there was
/// one. \returns whether there was.
bool ResetLockedFeatures(IDataMgr* data, HWND owner);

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
