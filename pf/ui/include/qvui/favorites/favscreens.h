// pf/ui/include/qvui/favorites/favscreens.h - the favourites dialogs
// Saving, loading and editing favourites and saving the current settings as one. The
// save-as dialog writes the favourite when its window goes after a committed OK; the
// others have the dialog base's behaviour for now.
#pragma once

#include "qvui/screens/dspdlg.h"

namespace Qvpf {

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

class CDlgEditSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  bool GetFlag() const { return m_flag; }

 private:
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
