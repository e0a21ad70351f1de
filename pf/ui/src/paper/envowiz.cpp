// pf/ui/src/paper/envowiz.cpp - the envelope and postcard guide
// The dialog over the "Envowiz" settings, its Back, Next and finish buttons, the object
// type's radio buttons, the macro lists it sorts paper sizes and types by, and the
// vertical centring of its texts. The pictures and texts are envowiz_controls.cpp's.
#include "qvui/paper/envowiz.h"

#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_radios.h"
#include "qvui/paper/paperscreens.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/user.h"

#include <string>
#include <vector>

namespace Qvpf {
namespace ewiz {

// The setting behind this name holds the guide's page: "page1" to "page3" while it is open,
// "page0" once it is finished or cancelled. The buttons here and the texts in the controls file
// take their state from it.
constexpr char kStatus[] = "EnvowizStatus";
constexpr UINT kFinishTextId = 31196;

/// The current option of \p feature; empty when it cannot be read.
std::string Read(IDataMgr* data, const char* feature) {
  // A missing data manager and a failed read both give an empty string, so callers compare with
  // option names without a check of their own. An unreadable setting then takes the same path as
  // an unknown value.
  std::string value;
  if (data == nullptr || FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

bool IsSelvo(IDataMgr* data) { return Read(data, "pfsst_OEM") == "Selvo"; }

void ShowAndEnable(HWND window, bool on) {
  if (window == nullptr) return;
  ShowWindow(window, on ? SW_SHOW : SW_HIDE);
  EnableWindow(window, on ? TRUE : FALSE);
}

}  // namespace ewiz

// Looks the value up in the options that the list's macro yields. A null manager, a macro that
// cannot be evaluated and a value not in the list all give false.
bool IsOptionInMacro(IDataMgr* data, EnvowizList list, const std::string& value) {
  struct Row {
    const char* macro;
    const char* feature;
  };
  // The enumerator's number is the row index and is not range checked, so the rows must stay in
  // the order of the EnvowizList values. A new list needs its row at the matching place.
  static constexpr Row kRows[] = {
      {"@CM_PaperSize_CanSelectWhen_Envowiz_ObjectEnvelope", "EnvowizPaperSize"},
      {"@CM_PaperSize_CanSelectWhen_Envowiz_ObjectPostcard", "EnvowizPaperSize"},
      {"@CM_PaperSize_Fixed_CanOutput", "EnvowizPaperSize"},
      {"@CM_PaperType_CanSelectWhen_Envowiz_ObjectEnvelope", "EnvowizPaperType"},
      {"@CM_PaperType_CanSelectWhen_Envowiz_ObjectPostcard", "EnvowizPaperType"},
  };
  if (data == nullptr) return false;
  const Row& row = kRows[static_cast<int>(list)];
  std::vector<std::string> options;
  if (!data->EvaluateMacro(row.macro, row.feature, options)) return false;
  for (const std::string& option : options)
    if (option == value) return true;
  return false;
}

// Moves and shrinks the control until it is just as high as its wrapped text. With a client height
// of 40 and a text 16 high, spare is 24: the control moves down 12 and loses 24 in height. A
// second call then finds no spare height and changes nothing.
void CentreTextVertically(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return;
  std::u16string text(257, u'\0');
  // The count of 257 includes the terminating null, so at most 256 characters are measured. The
  // string is cut to the length really read.
  text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), 257)));
  RECT client{};
  GetClientRect(item, &client);
  RECT measured = client;
  HDC dc = GetDC(item);
  // A fresh DC does not carry the control's font. Without selecting it the text would be measured
  // in the DC's default font and the height would be wrong.
  const auto font = reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  // DT_CALCRECT draws nothing. It wraps the text at the width of the rectangle passed in and sets
  // the bottom to the height needed, which is why measured starts as a copy of client.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
            DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  if (previous != nullptr) SelectObject(dc, previous);
  ReleaseDC(item, dc);
  const int spare = (client.bottom - client.top) - (measured.bottom - measured.top);
  // Text that fills the control, overflows it or leaves a single spare pixel stays where it is.
  if (spare / 2 < 1) return;
  RECT window{};
  GetWindowRect(item, &window);
  // MoveWindow places a child in its parent's client coordinates, while GetWindowRect reports
  // screen ones.
  POINT origin{window.left, window.top};
  ScreenToClient(dialog, &origin);
  MoveWindow(item, origin.x, origin.y + spare / 2, window.right - window.left,
             (window.bottom - window.top) - spare, FALSE);
}

// --- The dialog ----------------------------------------------------------------------------

LRESULT CDlgEnvowiz::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data != nullptr) {
    const bool selvo = ewiz::IsSelvo(data);
    const std::string bin = ewiz::Read(data, "InputBin");
    const std::string feed = ewiz::Read(data, "pfsst_FeedDirection");
    const std::string pdl = ewiz::Read(data, "PDLKind");

    std::string size;
    // Here the output size counts, and "SameAsPaperSize" is replaced by the paper size it refers
    // to. In the other case FitToNewPage decides which of the two sizes is the real one, and any
    // value but "Off" picks the output size.
    if (pdl == "PLW" || selvo) {
      size = ewiz::Read(data, "OutputPaperSize");
      if (size == "SameAsPaperSize") size = ewiz::Read(data, "PaperSize");
    } else {
      size = ewiz::Read(
          data, ewiz::Read(data, "FitToNewPage") != "Off" ? "OutputPaperSize" : "PaperSize");
    }
    data->SetOptionString("EnvowizPaperSize", size);

    const std::string type = ewiz::Read(data, bin == "Bypass" ? "BypassPaperType" : "PaperType");
    const std::string rotation = ewiz::Read(data, "ImageRotation");
    // This is the object type as it stood before the dialog opened, since it is only worked out
    // anew further down. For a postcard the rotation tells the two Hagaki types apart, matching
    // what OnOK writes: "All" for HagakiCurl.
    if (ewiz::Read(data, "EnvowizObjectType") != "Postcard") {
      data->SetOptionString("EnvowizPaperType", type);
    } else if (rotation == "All" || rotation == "Landscape" || rotation == "Portrait") {
      data->SetOptionString("EnvowizPaperType", "HagakiCurl");
    } else if (rotation == "Off") {
      data->SetOptionString("EnvowizPaperType", "Hagaki");
    }
    // The guide knows two sources only. Each bin other than "Bypass" is offered as "Tray1".
    data->SetOptionString("EnvowizSourceTray", bin == "Bypass" ? "Bypass" : "Tray1");
    const char* orientation = feed == "LR" ? "Landscape" : "Portrait";
    data->SetOptionString("BypassFeedOrienation", orientation);
    data->SetOptionString("TrayFeedOrienation", orientation);
    data->SetOptionString(ewiz::kStatus, "page1");

    // The first match wins, so the order is the rule: sizes are asked before paper types, and
    // envelopes before postcards. An envelope paper type on a size from the postcard list
    // therefore gives "Postcard".
    if (IsOptionInMacro(data, EnvowizList::kEnvelopePaperSize, size)) {
      data->SetOptionString("EnvowizObjectType", "Envelope");
    } else if (IsOptionInMacro(data, EnvowizList::kPostcardPaperSize, size)) {
      data->SetOptionString("EnvowizObjectType", "Postcard");
    } else if (IsOptionInMacro(data, EnvowizList::kFixedOutputSize, size)) {
      data->SelectOption("EnvowizObjectType", std::string("Other"), data->GetCstHandler(),
                         message.GetWindow());
    } else if (IsOptionInMacro(data, EnvowizList::kEnvelopePaperType, type)) {
      data->SetOptionString("EnvowizObjectType", "Envelope");
    } else if (IsOptionInMacro(data, EnvowizList::kPostcardPaperType, type)) {
      data->SetOptionString("EnvowizObjectType", "Postcard");
    } else {
      data->SetOptionString("EnvowizObjectType", "Other");
    }
  }
  return CDspDlg::OnInitDialog(message);
}

// Carries the guide's choices back to the print settings, the reverse of OnInitDialog. The two
// must agree on which setting holds the size, or reopening the guide would show another one.
LRESULT CDlgEnvowiz::OnOK(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data != nullptr) {
    const bool selvo = ewiz::IsSelvo(data);
    const std::string size = ewiz::Read(data, "EnvowizPaperSize");
    std::string type = ewiz::Read(data, "EnvowizPaperType");
    const std::string bin = ewiz::Read(data, "EnvowizSourceTray");
    const std::string pdl = ewiz::Read(data, "PDLKind");
    ICstHandler* handler = data->GetCstHandler();
    const auto set = [&](const char* feature, const std::string& option) {
      data->ApplyConstraintActionSilently(feature, option.c_str(), handler);
    };

    // "SpecifySize" is not written as an output size. In this branch PaperSize becomes
    // "SpecifySize" and OutputPaperSize "SameAsPaperSize", which OnInitDialog resolves to
    // "SpecifySize" again. The other branches reach the same end by turning FitToNewPage off or
    // on.
    if (pdl == "PLW" || selvo) {
      set("PaperSize", size);
      set("OutputPaperSize", size == "SpecifySize" ? std::string("SameAsPaperSize") : size);
    } else if (size == "SpecifySize") {
      set("FitToNewPage", "Off");
      set("PaperSize", size);
    } else {
      set("FitToNewPage", "On");
      set("PaperSize", size);
      set("OutputPaperSize", size);
    }
    set("InputBin", bin);
    // HagakiCurl exists only inside the guide, so the plain type goes out. Only the local copy
    // changes: the test for rotation below reads the setting again and still sees HagakiCurl.
    if (type == "HagakiCurl") type = "Hagaki";

    std::vector<std::string> rotated;
    const std::string guideSize = ewiz::Read(data, "EnvowizPaperSize");
    bool rotate = ewiz::Read(data, "EnvowizPaperType") == "HagakiCurl";
    // The macro is asked only if the paper type has not already called for rotation. A size in its
    // list then turns rotation on.
    if (!rotate &&
        data->EvaluateMacro("@CM_PaperSize_EnvelopeRotate180", "EnvowizPaperSize", rotated)) {
      for (const std::string& option : rotated) rotate = rotate || option == guideSize;
    }
    data->SetOptionString("ImageRotation", rotate ? "All" : "Off");

    set(bin == "Bypass" ? "BypassPaperType" : "PaperType", type);
    // Finishing from the last page closes the guide's state. On another page the status is left
    // alone, unlike OnCancel, which resets it from everywhere.
    if (ewiz::Read(data, ewiz::kStatus) == "page3") data->SetOptionString(ewiz::kStatus, "page0");
  }
  return CDspDlg::OnOK(message);
}

LRESULT CDlgEnvowiz::OnCancel(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr) data->SetOptionString(ewiz::kStatus, "page0");
  return CDspDlg::OnCancel(message);
}

// --- Buttons and radio buttons -------------------------------------------------------------

void CButton_EnvowizBack::RefreshShowState() {
  // A disabled window that keeps the focus swallows the keyboard input. The focus is therefore
  // passed to the next control before the base class refreshes the button.
  HWND window = GetControlWindow();
  if (window != nullptr && GetDisplayState() == kDspDisabled && GetFocus() == window)
    SendMessageW(GetDialogWindow(), WM_NEXTDLGCTL, 0, 0);
  CButton::RefreshShowState();
}

LRESULT CButton_EnvowizBack::OnCommand(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr) {
    // The page is read once, before either test. From "page3" the first test writes "page2", but
    // the second still compares the old value, so one click goes back one page only.
    const std::string page = ewiz::Read(data, ewiz::kStatus);
    if (page == "page3") data->SetOptionString(ewiz::kStatus, "page2");
    if (page == "page2") data->SetOptionString(ewiz::kStatus, "page1");
  }
  message.RequestUpdate();
  return CButton::OnCommand(message);
}

// Steps forward one page; on "page3" a click changes no setting.
LRESULT CButton_EnvowizNext::OnCommand(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr) {
    const std::string page = ewiz::Read(data, ewiz::kStatus);
    if (page == "page1") {
      data->SetOptionString(ewiz::kStatus, "page2");
    } else if (page == "page2") {
      // The guidance is chosen before the page turns, so its text can be shown as soon as "page3"
      // is set. It is preselected only if the macro leaves exactly one option; with none or
      // several the present choice stays.
      std::vector<std::string> guidance;
      if (data->EvaluateMacro("@CM_EnvowizGuidance_SelectWhen_StatusPage3", "EnvowizPaperSize",
                              guidance) &&
          guidance.size() == 1)
        data->SetOptionString("EnvowizGuidance", guidance.front());
      data->ApplyConstraintActionSilently(ewiz::kStatus, "page3", data->GetCstHandler());
    }
  }
  message.RequestUpdate();
  return CButton::OnCommand(message);
}

std::u16string CButton_EnvowizOk::GetDisplayText() {
  if (IDataMgr* data = GetDataMgr();
      data == nullptr || !data->LoadString(ewiz::kFinishTextId, m_text))
    m_text.clear();
  return m_text;
}

int CButton_EnvowizOk::OnInitDone() {
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), GetDisplayText().c_str());
  // Only the first page is handled here, as the dialog opens on it. From then on Update shows the
  // button on "page3" and hides it elsewhere.
  if (ewiz::Read(GetDataMgr(), ewiz::kStatus) == "page1")
    ewiz::ShowAndEnable(GetControlWindow(), false);
  return 0;
}

bool CButton_EnvowizOk::Update() {
  ewiz::ShowAndEnable(GetControlWindow(), ewiz::Read(GetDataMgr(), ewiz::kStatus) == "page3");
  return true;
}

LRESULT CRadioButtons_ObjectType::OnCommand(CMsgInfo& message) {
  message.RequestUpdate();
  return CRadioButtons::OnCommand(message);
}

}  // namespace Qvpf
