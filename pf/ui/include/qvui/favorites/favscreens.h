// pf/ui/include/qvui/favorites/favscreens.h - the favourites dialogs
// Saving, loading and editing favourites and saving the current settings as one. For now
// they have the dialog base's behaviour; the edit and save-as dialogs keep a flag, false
// when made.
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

class CDlgFavoriteSaveSetting : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  bool GetFlag() const { return m_flag; }

 private:
  bool m_flag = false;
};

}  // namespace Qvpf
