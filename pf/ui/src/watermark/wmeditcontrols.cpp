// pf/ui/src/watermark/wmeditcontrols.cpp - the watermark editor's own controls
// The name and text boxes, the position buttons, the colour, font and bitmap choosers and
// the Defaults button. Each works on its screen's data manager only.
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/filedialog.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/paper/finisherpictures.h"
#include "qvui/watermark/minigdi.h"
#include "qvui/watermark/watermarklist.h"
#include "win/commdlg.h"
#include "win/error.h"
#include "win/file.h"
#include "win/system.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Qvpf {

namespace wm_controls {

// Runs the watermark editor's controls: a handler reads the current wm* settings, shows a dialog
// or checks the input, and writes the outcome back. The buttons then request an update whether or
// not anything was chosen. The name box stores each change as it is typed but judges the text only
// when focus leaves, and the position buttons clear the manual offsets. The Defaults button goes
// through the watermark list to reload a predefined entry or start afresh.
constexpr UINT kCtlTextString = 21091;
constexpr int kFilterDescriptionString = 41137;
constexpr int kFilterPatternString = 41138;
constexpr int kBitmapFolderString = 41140;
// OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_NOREADONLYRETURN |
// OFN_NONETWORKBUTTON | OFN_LONGNAMES
constexpr DWORD kBitmapDialogFlags = 0x229804;
// CF_INITTOLOGFONTSTRUCT makes the dialog start from the given font, and CF_LIMITSIZE makes it
// respect nSizeMin and nSizeMax.
constexpr DWORD kFontDialogFlags =
    CF_SCREENFONTS | CF_PRINTERFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_TTONLY;

// Falls back to the control's own window, so dialogs and messages still get an owner when there is
// no dialog window.
HWND CtlOwner(CCtrlBase& control) {
  HWND dialog = control.GetDialogWindow();
  return dialog != nullptr ? dialog : control.GetControlWindow();
}

bool CtlFontLimit(IDataMgr* data, const char* keyword, int& out) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue("wmLogfont", keyword, values)) || values.empty())
    return false;
  char* end = nullptr;
  const long value = std::strtol(values.front().c_str(), &end, 10);
  // Nothing was parsed, so out keeps its value. Trailing text is accepted: "72pt" would give 72.
  if (end == values.front().c_str()) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace wm_controls

using namespace wm_controls;

// Returns a reference to one shared flag, which the bitmap button sets once its dialog has closed.
bool& WatermarkMouseGuard() {
  static bool guard = false;
  return guard;
}

// --- CEditBox_WmName -------------------------------------------------------------------------

LRESULT CEditBox_WmName::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() == WM_COMMAND) {
    switch (HIWORD(message.GetWParam())) {
      case EN_CHANGE: return OnChange(message);
      case EN_KILLFOCUS: return OnKillFocus(message);
      case EN_UPDATE: return 1;
    }
  }
  return CEditBoxMBCS::OnCommand(message);
}

LRESULT CEditBox_WmName::OnChange(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  const std::u16string text = GetText();
  // A notification that brings no new text writes nothing and requests no update.
  if (text != info->GetText()) {
    info->SetText(text);
    if (info->WriteValue()) message.RequestUpdate();
  }
  // Keeps undo from bringing back text that has already been replaced in the settings.
  SendMessageW(GetControlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
  return 1;
}

bool CEditBox_WmName::IsValueInRange(const std::u16string& text) {
  return CEditBoxMBCS::IsValueInRange(text) && !IsWhiteSpaceOnly(text);
}

// Acceptable text becomes the new fallback. Anything else brings up a message, after which the
// last accepted text and the focus are put back.
LRESULT CEditBox_WmName::OnKillFocus(CMsgInfo& message) {
  if (!ShouldTestFocusLoss(&message)) return 1;
  const std::u16string text = GetText();
  if (IsValueInRange(text)) {
    m_lastAccepted = text;
    return 1;
  }
  // Both the message and SetFocus move the focus, so the control stays marked busy until the old
  // text is back.
  SetBusy(true);
  ShowLengthMessage();
  SetEditText(m_lastAccepted);
  SetFocus(GetControlWindow());
  SetBusy(false);
  return 1;
}

void CEditBox_WmName::ShowLengthMessage() {
  IDataMgr* data = GetDataMgr();
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessage_96(data, libraries, CtlOwner(*this)).ShowMessage(GetFeatureName());
}

// --- CRadioButtons_WmPosition ------------------------------------------------------------------

LRESULT CRadioButtons_WmPosition::OnCommand(CMsgInfo& message) {
  const auto& buttons = GetButtons();
  uint32_t position = 0;
  // Ends at buttons.size() when no button is checked, and the offsets are then left alone.
  while (position < buttons.size() &&
         IsDlgButtonChecked(GetDialogWindow(), buttons[position].id) != BST_CHECKED)
    ++position;
  // The offsets shift the watermark from its grid position, so a different position starts without
  // them. This is done before the base class handles the click, while the stored index can still
  // be compared with the new one.
  if (CDspInfo* info = GetDspInfo();
      info != nullptr && position < buttons.size() && position != info->GetCurrentIndex()) {
    GetDataMgr()->SetOptionInt("wmHorizontal", 0);
    GetDataMgr()->SetOptionInt("wmVertical", 0);
  }
  return CRadioButtons::OnCommand(message);
}

// --- the choosers ------------------------------------------------------------------------------

LRESULT CButton_OpenStampColor::OnCommand(CMsgInfo& message) {
  ChooseStampColor();
  message.RequestUpdate();
  return 1;
}

void CButton_OpenStampColor::ChooseStampColor() {
  int32_t colour = 0;
  if (FAILED(GetDataMgr()->GetOptionInt("wmColor", colour))) colour = 0;
  // The dialog needs room for 16 custom colours; the first offers the current colour. The array is
  // local, so colours the user defines there are gone after the call.
  COLORREF custom[16];
  custom[0] = static_cast<COLORREF>(colour);
  for (int i = 1; i < 16; ++i) custom[i] = RGB(255, 255, 255);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = CtlOwner(*this);
  cc.rgbResult = static_cast<COLORREF>(colour);
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  // On cancel the stored colour stays as it is.
  if (ChooseColorW(&cc) == 1)
    GetDataMgr()->SetOptionInt("wmColor", static_cast<int32_t>(cc.rgbResult));
}

LRESULT CButton_OpenStampFont::OnCommand(CMsgInfo& message) {
  ChooseStampFont();
  message.RequestUpdate();
  return 1;
}

void CButton_OpenStampFont::ChooseStampFont() {
  IDataMgr* data = GetDataMgr();
  int maximum = 0, minimum = 0;
  // Without two readable limits, the minimum below the maximum, the dialog does not open.
  if (!CtlFontLimit(data, "*MaxValue:", maximum) || !CtlFontLimit(data, "*MinValue:", minimum) ||
      minimum >= maximum)
    return;
  LOGFONTW font{};
  if (!LoadLogFont(font)) return;
  int32_t colour = 0;
  data->GetOptionInt("wmColor", colour);
  CHOOSEFONTW cf{};
  cf.lStructSize = sizeof(cf);
  cf.hwndOwner = CtlOwner(*this);
  cf.lpLogFont = &font;
  cf.rgbColors = static_cast<COLORREF>(colour);
  cf.nSizeMin = minimum;
  cf.nSizeMax = maximum;
  cf.Flags = kFontDialogFlags;
  if (ChooseFontW(&cf) != 0) StoreLogFont(font);
}

bool CButton_OpenStampFont::LoadLogFont(LOGFONTW& font) {
  // The font is stored as raw bytes, so the structure's size is part of the stored format.
  static_assert(sizeof(LOGFONTW) == 92);
  DWORD size = sizeof(font);
  if (FAILED(GetDataMgr()->GetBinaryValue("wmLogfont", reinterpret_cast<BYTE*>(&font), &size)))
    return false;
  // Turns stored points into the negative pixel height the dialog expects: 12 points at 96 dpi
  // become -16, and StoreLogFont turns -16 back into 12.
  font.lfHeight = -MulDiv(font.lfHeight, GetGDIInfo()->dpiY, 72);
  font.lfWidth = -MulDiv(font.lfWidth, GetGDIInfo()->dpiX, 72);
  return true;
}

// Takes the font by value, so the conversion to points does not touch the caller's copy.
bool CButton_OpenStampFont::StoreLogFont(LOGFONTW font) {
  font.lfHeight = -MulDiv(font.lfHeight, 72, GetGDIInfo()->dpiY);
  font.lfWidth = -MulDiv(font.lfWidth, 72, GetGDIInfo()->dpiX);
  return SUCCEEDED(GetDataMgr()->SetBinaryValue("wmLogfont", reinterpret_cast<const BYTE*>(&font),
                                                static_cast<DWORD>(sizeof(font))));
}

LRESULT CButton_OpenSelectBitmap::OnCommand(CMsgInfo& message) {
  ChooseBitmapFile();
  WatermarkMouseGuard() = true;
  message.RequestUpdate();
  return 1;
}

void CButton_OpenSelectBitmap::ChooseBitmapFile() {
  IDataMgr* data = GetDataMgr();
  std::u16string libraries, description, pattern;
  data->GetResourceDllNames(u"String", libraries);
  data->LoadString(libraries, kFilterDescriptionString, description);
  data->LoadString(libraries, kFilterPatternString, pattern);
  CCommOpenFileDlg dialog(CtlOwner(*this), data, false);
  dialog.SetTitle(u"");
  dialog.AddFilter(description, pattern);
  WCHAR current[260] = {};
  std::u16string folder;
  // The dialog starts in the process's current directory; the folder from the resources is used
  // only if that call fails.
  if (GetCurrentDirectoryW(260, current) != 0)
    folder = current;
  else
    data->LoadString(libraries, kBitmapFolderString, folder);
  dialog.SetInitialFolder(folder);
  dialog.SetFlags(kBitmapDialogFlags);
  std::u16string chosenFolder, name;
  if (!dialog.Run(chosenFolder, name)) return;
  if (chosenFolder.empty() && name.empty()) return;
  // The parts are joined without a separator, so the folder has to end with its own.
  data->SetOptionWide("wmBitmap", chosenFolder + name);
}

// --- CButton_DefaultWatermark ------------------------------------------------------------------

LRESULT CButton_DefaultWatermark::OnCommand(CMsgInfo& message) {
  ResetToDefault();
  message.RequestUpdate();
  return 1;
}

int64_t CButton_DefaultWatermark::ResetToDefault() {
  IDataMgr* data = GetDataMgr();
  std::u16string name, oldName;
  // Both names are read before LoadWatermark resets the editor's settings; the name is written
  // back afterwards, so what the user typed survives.
  if (FAILED(data->GetOptionWide("wmName", name))) name.clear();
  if (FAILED(data->GetOptionWide("wmOldName", oldName))) oldName.clear();
  const bool editing = FeatureValueEquals(data, "IsNewWatermark", "False");
  // When an existing predefined watermark is being edited, its own values are the defaults;
  // otherwise the editor is cleared and given the standard text from the resources.
  if (editing && GetWaterMarkList()->IsPredefinedName(oldName)) {
    GetWaterMarkList()->LoadWatermark(data, oldName);
  } else {
    GetWaterMarkList()->LoadWatermark(data, u"");
    std::u16string text;
    data->LoadString(kCtlTextString, text);
    data->SetOptionWide("wmText", text);
  }
  data->SetOptionWide("wmName", name);
  std::string value;
  // Brings the preview back to the document's paper and orientation; a value that cannot be read
  // is skipped.
  if (SUCCEEDED(data->GetOptionString("PaperSize", value)))
    data->SetOptionString("wmPreviewPaperSize", value);
  if (SUCCEEDED(data->GetOptionString("Orientation", value)))
    data->SetOptionString("wmPreviewOrientation", value);
  return 1;
}

}  // namespace Qvpf
