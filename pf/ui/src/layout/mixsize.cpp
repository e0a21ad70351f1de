// pf/ui/src/layout/mixsize.cpp - the mixed-size settings dialog and its texts
#include "qvui/layout/mixsize.h"

#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>

namespace Qvpf {

namespace mixsize_cpp {

// Marks the mixed-size settings dialog as open or closed through the IsOpenMixSizeDialog option,
// and fills two static texts: the name of the paper paired with the current PaperSize, and an
// explanatory text chosen from the layout options. Each Update reads its options afresh, picks a
// string, puts it on the text window and refreshes the show state. A null data manager or a failed
// read gives an empty string, so the comparisons that follow simply do not match and the choice
// falls through.
std::string Read(IDataMgr* data, const char* feature) {
  std::string value;
  if (data == nullptr || FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

void SetWindowText16(HWND window, const std::u16string& text) {
  if (window != nullptr) SetWindowTextW(window, text.c_str());
}

}  // namespace mixsize_cpp

using namespace mixsize_cpp;

// Evaluates the macro to a list of sizes and looks for the current PaperSize in it. A null data
// manager, a macro that fails or gives an empty list, and an unreadable PaperSize all answer
// false.
bool IsPaperSizeInMacro(IDataMgr* data, const char* macro) {
  if (data == nullptr) return false;
  std::vector<std::string> sizes;
  if (!data->EvaluateMacro(macro, "PaperSize", sizes) || sizes.empty()) return false;
  std::string paper;
  if (FAILED(data->GetOptionString("PaperSize", paper))) return false;
  return std::find(sizes.begin(), sizes.end(), paper) != sizes.end();
}

// --- The dialog ------------------------------------------------------------------------------

LRESULT CDlgMixedSizeSettings::OnInitDialog(CMsgInfo& message) {
  // Set to True before the base class initialises the dialog. OnOK and OnCancel set it back to
  // False, so another way of closing the dialog would have to do the same.
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SelectOption("IsOpenMixSizeDialog", std::string("True"), data->GetCstHandler(),
                       GetWindow());
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgMixedSizeSettings::OnOK(CMsgInfo&) {
  // An invalid control keeps the dialog open, and the option stays True because the return comes
  // before the reset.
  if (!AreControlsValid()) return 0;
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenMixSizeDialog", "False");
  return EndDialog(GetWindow(), IDOK);
}

LRESULT CDlgMixedSizeSettings::OnCancel(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenMixSizeDialog", "False");
  return CDspDlg::OnCancel(message);
}

// --- The partner size ------------------------------------------------------------------------

bool CStaticText_MixPageSize::Update() {
  GetChangeFlags();
  SetLabelText();
  IDataMgr* data = GetDataMgr();
  std::string partner;
  std::u16string name;
  // For A4 the partner is A3, and A3's display name is shown. A size with no partner, or a partner
  // with no display name, leaves the text blank.
  if (GetMixSizePartnerPaper(Read(data, "PaperSize"), partner) && data != nullptr &&
      !data->GetOptionDisplayName("PaperSize", partner, name))
    name.clear();
  SetWindowText16(GetTextWindow(), name);
  RefreshShowState();
  return true;
}

// --- The explanatory text --------------------------------------------------------------------

std::u16string CStaticText_MixPageInfo::Text(const char* feature) {
  std::u16string text;
  if (GetDataMgr() == nullptr || !GetDataMgr()->GetFeatureDisplayName(feature, text)) text.clear();
  return text;
}

bool CStaticText_MixPageInfo::Update() {
  GetChangeFlags();
  IDataMgr* data = GetDataMgr();
  const std::string paper = Read(data, "PaperSize");
  const std::string rotation = Read(data, "ImageRotation");
  // The rules run from here in order and the first match wins, so with mixed-size printing off
  // neither the paper nor the rotation matters.
  if (Read(data, "EnableMixSizePrint") == "False") return SetText(Text("MixSizeInfo_A"));
  // This pair of settings decides by rotation alone. An unreadable rotation is empty, which
  // differs from "Off", and so gives MixSizeInfo_B.
  if (Read(data, "pfsst_MixSizeSettingPattern") == "Second" &&
      Read(data, "FitToOrientation") == "On")
    return SetText(Text(rotation != "Off" ? "MixSizeInfo_B" : "MixSizeInfo_A"));
  // Small is tested first, so a paper on both macro lists counts as small. One on neither gets
  // MixSizeInfo_A.
  if (IsSmallPaper(paper)) return SelectTextForSmallPaper(rotation);
  if (IsBigPaper(paper)) return SelectTextForBigPaper(rotation);
  return SetText(Text("MixSizeInfo_A"));
}

bool CStaticText_MixPageInfo::IsSmallPaper(const std::string& paper) {
  std::vector<std::string> sizes;
  return GetDataMgr() != nullptr &&
         GetDataMgr()->EvaluateMacro("@CM_PaperSize_Small", "PaperSize", sizes) &&
         std::find(sizes.begin(), sizes.end(), paper) != sizes.end();
}

bool CStaticText_MixPageInfo::IsBigPaper(const std::string& paper) {
  std::vector<std::string> sizes;
  return GetDataMgr() != nullptr &&
         GetDataMgr()->EvaluateMacro("@CM_PaperSize_Big", "PaperSize", sizes) &&
         std::find(sizes.begin(), sizes.end(), paper) != sizes.end();
}

bool CStaticText_MixPageInfo::IsOrientationRotation(const std::string& rotation) {
  return rotation == "Portrait" || rotation == "Landscape";
}

bool CStaticText_MixPageInfo::SetText(const std::u16string& text) {
  SetWindowText16(GetTextWindow(), text);
  RefreshShowState();
  return true;
}

bool CStaticText_MixPageInfo::SelectText(const std::string& rotation, const char* orientation,
                                         const char* other) {
  IDataMgr* data = GetDataMgr();
  // Crossed means that both orientations match the pair the caller passed: Portrait with Landscape
  // for small papers, the reverse for big ones.
  const bool crossed =
      Read(data, "Orientation") == orientation && Read(data, "MixPageOrientation") == other;
  const std::u16string a = Text("MixSizeInfo_A");
  const std::u16string b = Text("MixSizeInfo_B");
  // A rotation naming an orientation swaps the two texts. On a small paper with crossed
  // orientations, "Portrait" gives A while "Off" gives B.
  if (IsOrientationRotation(rotation)) return SetText(crossed ? a : b);
  return SetText(crossed ? b : a);
}

bool CStaticText_MixPageInfo::SelectTextForSmallPaper(const std::string& rotation) {
  return SelectText(rotation, "Portrait", "Landscape");
}

bool CStaticText_MixPageInfo::SelectTextForBigPaper(const std::string& rotation) {
  return SelectText(rotation, "Landscape", "Portrait");
}

}  // namespace Qvpf
