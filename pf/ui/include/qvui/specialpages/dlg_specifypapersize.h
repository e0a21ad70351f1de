// pf/ui/include/qvui/specialpages/dlg_specifypapersize.h - OK of the custom size dialogs
// The job's custom size ("DLG_D034_SpecifyPaperSize") and the custom sizes of the first
// and second special-page paper ("DLG_D040_SPSpecifyPaperSize", "..._SPSpecifyPaperSize2nd")
// keep the length at least the width: a length below the width is told (message 4047/4048)
// and the two are swapped. Then the job's size selects "SpecifySize"; a special-page size
// with "CoverOptions" "Both" is copied to the other paper. The size boxes store what they
// show before the size is read (a refused value keeps the dialog open), and show the
// stored size again after a swap.
#pragma once

#include "qvui/screens/dspdlg.h"

namespace Qvpf {

/// Reads \p widthFeature and \p lengthFeature; when the length is below the width shows
/// CCstMessage_87 owned by \p owner and stores them swapped. \p width and \p length get
/// the values now stored. \returns whether they were swapped.
bool KeepCustomLengthAtLeastWidth(IDataMgr* data, HWND owner, const char* widthFeature,
                                  const char* lengthFeature, int32_t& width, int32_t& length);

class CDlgSpecifyPaperSize : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// The size kept in order, "PaperSize" "SpecifySize", then CDspDlg::OnOK.
  LRESULT OnOK(CMsgInfo& message) override;
};

class CDlgSPSpecifyPaperSize : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// The first paper's size kept in order, with "Both" also the second's, then
  /// CDspDlg::OnOK.
  LRESULT OnOK(CMsgInfo& message) override;
};

class CDlgSPSpecifyPaperSize2nd : public CDspDlg {
 public:
  using CDspDlg::CDspDlg;
  /// The second paper's size kept in order, with "Both" also the first's, then
  /// CDspDlg::OnOK.
  LRESULT OnOK(CMsgInfo& message) override;
};

}  // namespace Qvpf
