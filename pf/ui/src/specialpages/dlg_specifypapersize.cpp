// pf/ui/src/specialpages/dlg_specifypapersize.cpp - OK of the custom size dialogs
#include "qvui/specialpages/dlg_specifypapersize.h"

#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "win/error.h"

#include <utility>

namespace Qvpf {

namespace {

bool SPCoverOptionsAreBoth(IDataMgr* data) {
  std::string option;
  return SUCCEEDED(data->GetOptionString("CoverOptions", option)) && option == "Both";
}

/// The custom size of one paper kept in order, copied to the other with "Both".
/// \returns whether it was swapped.
bool SPCustomSizeOK(IDataMgr* data, HWND owner, const char* width, const char* length,
                    const char* otherWidth, const char* otherLength) {
  int32_t w = 0, l = 0;
  const bool swapped = KeepCustomLengthAtLeastWidth(data, owner, width, length, w, l);
  if (SPCoverOptionsAreBoth(data)) {
    data->SetOptionInt(otherWidth, w);
    data->SetOptionInt(otherLength, l);
  }
  return swapped;
}

// The size boxes store what they show before the size is read, so that a size typed and
// confirmed with Enter is the one checked; after a swap they show the stored size again,
// or the final check would write the shown, unswapped values back.
template <class Dialog, class Step>
LRESULT CustomSizeOK(Dialog& dialog, CMsgInfo& message, Step step) {
  IDataMgr* data = dialog.GetDataMgr();
  if (data != nullptr) {
    if (!dialog.AreControlsValid()) return 0;
    if (step(data)) dialog.OnUpdateRequest(message);
  }
  return dialog.CDspDlg::OnOK(message);
}

}  // namespace

bool KeepCustomLengthAtLeastWidth(IDataMgr* data, HWND owner, const char* widthFeature,
                                  const char* lengthFeature, int32_t& width, int32_t& length) {
  width = 0;
  length = 0;
  data->GetOptionInt(widthFeature, width);
  data->GetOptionInt(lengthFeature, length);
  if (length >= width) return false;
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessage_87(data, libraries, owner).Show();
  std::swap(width, length);
  data->SetOptionInt(widthFeature, width);
  data->SetOptionInt(lengthFeature, length);
  return true;
}

LRESULT CDlgSpecifyPaperSize::OnOK(CMsgInfo& message) {
  return CustomSizeOK(*this, message, [this](IDataMgr* data) {
    int32_t w = 0, l = 0;
    const bool swapped = KeepCustomLengthAtLeastWidth(data, GetParentWindow(), "CustomPageWidth",
                                                      "CustomPageLength", w, l);
    data->SetOptionString("PaperSize", "SpecifySize");
    return swapped;
  });
}

LRESULT CDlgSPSpecifyPaperSize::OnOK(CMsgInfo& message) {
  return CustomSizeOK(*this, message, [this](IDataMgr* data) {
    return SPCustomSizeOK(data, GetParentWindow(), "SPCustomPageWidth", "SPCustomPageLength",
                          "SPCustomPageWidth2nd", "SPCustomPageLength2nd");
  });
}

LRESULT CDlgSPSpecifyPaperSize2nd::OnOK(CMsgInfo& message) {
  return CustomSizeOK(*this, message, [this](IDataMgr* data) {
    return SPCustomSizeOK(data, GetParentWindow(), "SPCustomPageWidth2nd", "SPCustomPageLength2nd",
                          "SPCustomPageWidth", "SPCustomPageLength");
  });
}

}  // namespace Qvpf
