// pf/ui/src/watermark/wmeditdialog.cpp - the watermark editor dialog
// Every control of the dialog edits one wm* setting at once; OK only checks the name and
// the bitmap file, drops what the chosen type does not use and stores the result.
#include "qvui/watermark/wmscreens.h"

#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/paper/finisherpictures.h"
#include "qvui/screens/open_flag.h"
#include "qvui/watermark/watermarklist.h"
#include "win/error.h"

#include <string>
#include <vector>

namespace Qvpf {

namespace wm_edit {

constexpr UINT kEditNameString = 21089;
constexpr UINT kEditTextString = 21091;

// A failed read comes back as an empty string, so callers cannot tell a missing setting from an
// empty one.
std::u16string EditWide(IDataMgr* data, const char* feature) {
  std::u16string value;
  if (FAILED(data->GetOptionWide(feature, value))) value.clear();
  return value;
}

void EditFocus(HWND dialog, int item) {
  if (HWND control = GetDlgItem(dialog, item); control != nullptr) SetFocus(control);
}

}  // namespace wm_edit

using namespace wm_edit;

// Records the name the dialog opens with in wmOldName, which lets OnOK tell a rename from saving
// under the same name.
CDlgEditWatermark::CDlgEditWatermark(CSystemUIInfo* info, IDataMgr* data,
                                     const std::string& templateName, bool mayChange)
    : CDspDlg(info, data, templateName, mayChange),
      m_watermarks(CWaterMarkList::GetInstance(data)) {
  if (data == nullptr) return;
  data->SetOptionWide("wmOldName", EditWide(data, "wmName"));
  data->SetOptionString("IsOpenWatermarkDialog", "True");
}

CDlgEditWatermark::~CDlgEditWatermark() { ClearOpenDialogSetting(*this, "IsOpenWatermarkDialog"); }

LRESULT CDlgEditWatermark::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data != nullptr) {
    if (FeatureValueEquals(data, "IsNewWatermark", "True")) {
      // The load under the empty name comes first, so the text and name set below are the ones
      // that stay.
      m_watermarks->LoadWatermark(data, u"");
      std::u16string libraries, text, name;
      data->GetResourceDllNames(u"String", libraries);
      data->LoadString(libraries, static_cast<int>(kEditTextString), text);
      data->LoadString(libraries, static_cast<int>(kEditNameString), name);
      data->SetOptionWide("wmText", text);
      data->SetOptionWide("wmName", name);
    }
    SyncWatermarkPreviewSettings(data);
  }
  return CDspDlg::OnInitDialog(message);
}

// The name, limit and bitmap checks all run before the first setting is changed, so a refusal
// there leaves the entries as the user made them. A return without EndDialog keeps the dialog
// open.
LRESULT CDlgEditWatermark::OnOK(CMsgInfo&) {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return 0;
  if (!AreControlsValid()) return 0;
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  HWND window = GetWindow();
  const std::u16string name = EditWide(data, "wmName");

  if (m_watermarks->IsPredefinedName(name)) {
    CCstMessage_81(data, libraries, window).Show();
    return 0;
  }
  const bool full = m_watermarks->GetCount() >= m_watermarks->GetCapacity(data);
  const auto limit = static_cast<int32_t>(m_watermarks->GetUserLimit(data));
  auto askOverwrite = [&] {
    return CCstMessage_30(data, libraries, window, "Watermark", name).Show() == IDOK;
  };
  if (FeatureValueEquals(data, "IsNewWatermark", "False")) {
    // Saving under a name already in the user list replaces that entry and needs no free place, so
    // a full list only blocks a name that would add one. An empty name passes here and is dealt
    // with at the store.
    if (full && !m_watermarks->IsUserName(name) && !name.empty()) {
      CCstMessage_29(data, libraries, window, "Watermark", limit).Show();
      EditFocus(window, kWmNameItem);
      return 0;
    }
    // The question is asked only if the name was changed and now matches another user entry;
    // saving under the unchanged name overwrites without asking.
    if (name != EditWide(data, "wmOldName") && m_watermarks->IsUserName(name) && !askOverwrite()) {
      EditFocus(window, kWmNameItem);
      return 1;
    }
  } else {
    // A new watermark is refused on a full list before its name is compared with the stored ones.
    if (full) {
      CCstMessage_29(data, libraries, window, "Watermark", limit).Show();
      return 0;
    }
    if (m_watermarks->IsUserName(name) && !askOverwrite()) {
      EditFocus(window, kWmNameItem);
      return 1;
    }
  }

  std::string type;
  data->GetOptionString("wmType", type);
  // Only an empty path is refused; whether the file exists is not looked at here.
  if (type == "Bitmap" && EditWide(data, "wmBitmap").empty()) {
    CCstMessage_80(data, libraries, window).Show();
    EditFocus(window, kWmBitmapItem);
    return 0;
  }

  // What the chosen type does not use goes back to its neutral value.
  if (type == "Text") {
    data->SetOptionWide("wmBitmap", u"");
    data->SetOptionInt("wmScale", 100);
    data->SetOptionString("wmTimeFormat", "DateAndTime");
  } else {
    std::u16string text;
    data->LoadString(kEditTextString, text);
    data->SetOptionWide("wmText", text);
    if (type == "TimeStamp") {
      data->SetOptionWide("wmBitmap", u"");
      data->SetOptionInt("wmScale", 100);
    } else {
      // This branch takes every type other than Text and TimeStamp, not just Bitmap.
      data->SetOptionString("wmBorder", "Off");
      data->SetOptionInt("wmAngle", 0);
      data->SetOptionString("wmTimeFormat", "DateAndTime");
      data->SetOptionInt("wmColor", 0);
      // The font's neutral value is the binary DefaultOption attribute; if it cannot be read,
      // wmLogfont keeps its current value.
      DWORD kind = 0, size = 0;
      const BYTE* font = nullptr;
      if (SUCCEEDED(data->GetFeatureAttribute("wmLogfont", "DefaultOption", &kind, &font, &size)) &&
          font != nullptr)
        data->SetBinaryValue("wmLogfont", font, size);
    }
  }

  // A name that cannot be stored keeps the dialog open; the empty name, which only a
  // "*MinLength:" of 0 lets through, ends it as before.
  if (FAILED(m_watermarks->StoreUserWatermark(data, name)) && !name.empty()) return 0;
  if (ICstHandler* handler = data->GetCstHandler(); handler != nullptr)
    data->SelectOption("Watermark", std::string("None"), handler, window);
  // For PS output a bitmap watermark does not stay on Transparency but is moved to Background. The
  // other types keep their setting.
  if (FeatureValueEquals(data, "PDLKind", "PS") &&
      FeatureValueEquals(data, "WatermarkOptions", "Transparency") && type == "Bitmap")
    data->SetOptionString("WatermarkOptions", "Background");
  // The flag is already False when the preview settings are synchronised, whereas in OnInitDialog
  // it is still True from the constructor.
  data->SetOptionString("IsOpenWatermarkDialog", "False");
  SyncWatermarkPreviewSettings(data);
  return EndDialog(window, IDOK);
}

}  // namespace Qvpf
