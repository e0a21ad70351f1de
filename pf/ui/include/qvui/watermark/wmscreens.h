// pf/ui/include/qvui/watermark/wmscreens.h - the watermark and form screens
// The watermark/form tab (its base's behaviour for now) and the watermark editor: the
// editor works on the wm* settings directly, OK checks the name against the watermark
// list and stores the settings as a user watermark.
#pragma once

#include "qvui/screens/dsptab.h"

namespace Qvpf {

class CWaterMarkList;

class CTabWatermarkForm : public CDspTab {
 public:
  using CDspTab::CDspTab;
};

/// Item ids the editor uses directly.
inline constexpr int kWmNameItem = 41002;
inline constexpr int kWmBitmapItem = 41011;

class CDlgEditWatermark : public CDspDlg {
 public:
  /// Takes the watermark list, copies "wmName" to "wmOldName" and sets
  /// "IsOpenWatermarkDialog" "True".
  CDlgEditWatermark(CSystemUIInfo* info, IDataMgr* data, const std::string& templateName,
                    bool mayChange);
  /// "IsOpenWatermarkDialog" "False": after Cancel as after OK (the opener's snapshot,
  /// taken after the construction, would leave it "True").
  ~CDlgEditWatermark() override;

  /// A new watermark ("IsNewWatermark" "True") starts from the defaults with the names of
  /// strings 21089 and 21091; then the preview settings and the base's initialisation.
  LRESULT OnInitDialog(CMsgInfo& message) override;
  /// The checks, the settings normalised for the type, the store, "Watermark" "None".
  /// \returns 0 when a check refuses, 1 after a refused overwrite (the dialog stays in
  /// both cases), else EndDialog's answer.
  LRESULT OnOK(CMsgInfo& message) override;

  CWaterMarkList* GetWaterMarkList() const { return m_watermarks; }
  /// Another list than the process's (not owned).
  void SetWaterMarkList(CWaterMarkList* list) { m_watermarks = list; }

 private:
  CWaterMarkList* m_watermarks;
};

}  // namespace Qvpf
