// pf/ui/src/paper/customform.cpp - the custom paper-size dialog and its commands
// The dialog's settings, its OK, the Save and Delete buttons, the Add and Share boxes with
// the rule of the two form stores' room, and the OK and Cancel buttons of the dialog.
#include "qvui/paper/customform.h"

#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/controls/tooltip.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/paper/margins.h"
#include "qvui/paper/paperscreens.h"
#include "qvui/paper/posterchecker.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <vector>

namespace Qvpf {
namespace {

// Runs the custom paper-size dialog by keeping its whole state in options and letting each command
// read and rewrite them. A form is copied from the store into the options when it is loaded, and
// built back from them when it is saved. Adding and sharing depend on the room left in two stores,
// shared and personal, and on the access level; the check, the proposed solutions and the box
// states each work from fresh counts. A process-wide default for sharing is changed along the way
// by several of these methods, so the order in which they run matters. Commands finish by
// requesting an update so the controls show the new options.
constexpr UINT kPrinterPropertiesCancelString = 4008;
// Options count in units a hundred times larger than those of a form entry: 2100 here corresponds
// to a stored width of 210000.
constexpr int32_t kDefaultFormWidth = 2100;
constexpr int32_t kDefaultFormLength = 2970;

// Shared by all dialogs in the process. The add and share check sets it to "Off" when only the
// personal store has room; the share box and its handler set it back to "On".
std::string g_defaultShareValue = "On";

std::u16string FormStringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// A failed read gives an empty string, so comparisons with "On" or a device name simply come out
// false.
std::string FormText(IDataMgr* data, const char* feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

std::u16string NewCustomFormName(IDataMgr* data) {
  std::u16string name;
  if (!data->LoadString(kNewFormNameString, name)) name.clear();
  return name;
}

// Several rules differ on this kind of sheet: adding is not preset, margins are not checked, OK is
// hidden and Cancel gets another label.
bool IsCustomFormPrinterSheet(CSystemUIInfo* info) {
  return info != nullptr && info->GetSheetKind() == kSheetKindDevice;
}

/// The counts and limits of both stores, as the add/share rule compares them.
struct FormRoom {
  DWORD personal = 0, shared = 0, maxPersonal = 0, maxShared = 0;
  FormRoom(CForm* forms, IDataMgr* data) {
    // Without a store all four numbers stay 0, and since 0 >= 0 both stores then count as full.
    if (forms == nullptr) return;
    personal = forms->CountLocalForms();
    shared = forms->CountCommonForms();
    maxPersonal = forms->GetMaxLocalForms(data);
    maxShared = forms->GetMaxCommonForms(data);
  }
  bool SharedFull() const { return shared >= maxShared; }
  bool PersonalFull() const { return personal >= maxPersonal; }
};

/// The display name of a paper-size option without its parenthesised size: cut before
/// the character that precedes the last "(".
std::u16string FormPaperBaseName(const std::u16string& display) {
  const size_t open = display.rfind(u'(');
  if (open == std::u16string::npos) return display;
  // "A4 (210 x 297)" has its bracket at index 3, so two characters remain: "A4". A bracket at
  // index 0 gives an empty name.
  return display.substr(0, open == 0 ? 0 : open - 1);
}

}  // namespace

// --- Settings ------------------------------------------------------------------------------

const std::string& GetDefaultShareValue() { return g_defaultShareValue; }
void SetDefaultShareValue(const std::string& value) { g_defaultShareValue = value; }

bool IsTolvarDevice(IDataMgr* data) { return FormText(data, "pfsst_DevicePF") == "Tolvar"; }

void FillCustomFormSettings(IDataMgr* data, const FormEntry& form) {
  data->SetOptionWide("CustomFormName", form.formName);
  // The division drops any remainder: 215999 becomes 2159.
  data->SetOptionInt("CustomFormWidth", static_cast<int32_t>(form.width / 100));
  data->SetOptionInt("CustomFormLength", static_cast<int32_t>(form.length / 100));
  data->SetOptionString("ShareCustomForm", form.listKind == kCommonFormList ? "On" : "Off");
  data->SetOptionString("CustomFormListView", form.optionName);
  data->SetOptionWide("CustomFormSizeInfo", form.displayText);
  // A form that has just been loaded has nothing to save yet and is not a new one, so both
  // commands start switched off.
  data->SetOptionString("SaveCustomForm", "Disable");
  data->SetOptionString("AddCustomForm", "Off");
}

void ResetCustomFormSettings(IDataMgr* data) {
  data->SetOptionWide("CustomFormName", NewCustomFormName(data));
  data->SetOptionInt("CustomFormWidth", kDefaultFormWidth);
  data->SetOptionInt("CustomFormLength", kDefaultFormLength);
  // Only "Tolvar" devices use the remembered default, so there the result depends on what the last
  // share check found.
  data->SetOptionString("ShareCustomForm", IsTolvarDevice(data) ? g_defaultShareValue : "On");
  data->SetOptionString("CustomFormListView", "None");
  data->SetOptionWide("CustomFormSizeInfo", u"");
  data->SetOptionString("SaveCustomForm", "Disable");
}

// True only when the stored size is already upright; a square counts as upright. For 2970 by 2100
// it shows a message, stores 2100 by 2970 and returns false, so the caller must refresh and let
// the user confirm; the next call then passes. Unreadable sizes give false without a message.
bool CheckCustomFormPortrait(IDataMgr* data, HWND owner) {
  int32_t width = 0, length = 0;
  if (FAILED(data->GetOptionInt("CustomFormWidth", width)) ||
      FAILED(data->GetOptionInt("CustomFormLength", length)))
    return false;
  if (length >= width) return true;
  CCstMessage_87(data, FormStringLibraries(data), owner).Show();
  data->SetOptionInt("CustomFormWidth", length);
  data->SetOptionInt("CustomFormLength", width);
  return false;
}

// --- The dialog ----------------------------------------------------------------------------

void CDlgCustomForm::ResetFromPaperSize() {
  IDataMgr* data = GetDataMgr();
  data->SetOptionWide("CustomFormName", NewCustomFormName(data));
  int32_t width = kDefaultFormWidth, length = kDefaultFormLength;
  if (FormText(data, "PaperSize") == "SpecifySize") {
    // Width and length fall back separately, so one unreadable value does not discard the other.
    if (FAILED(data->GetOptionInt("CustomPageWidth", width))) width = kDefaultFormWidth;
    if (FAILED(data->GetOptionInt("CustomPageLength", length))) length = kDefaultFormLength;
  }
  data->SetOptionInt("CustomFormWidth", width);
  data->SetOptionInt("CustomFormLength", length);
  data->SetOptionString("ShareCustomForm", "On");
  data->SetOptionString("CustomFormListView", "None");
  data->SetOptionWide("CustomFormSizeInfo", u"");
  std::string add = "Off";
  if (!IsCustomFormPrinterSheet(GetUIInfo()) && m_forms != nullptr) {
    // The preset looks only at the shared store's room, since sharing has just been set to "On".
    if (m_forms->CountCommonForms() < m_forms->GetMaxCommonForms(data)) add = "On";
    // This has to follow the "On" written above: access level 1 is confined to personal forms.
    if (m_forms->GetAccessLevel() == 1) data->SetOptionString("ShareCustomForm", "Off");
  }
  data->SetOptionString("AddCustomForm", add);
}

LRESULT CDlgCustomForm::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr()) {
    FormEntry form;
    // If the current paper size is a stored form the dialog opens on it, otherwise on a new one.
    // Either way the options are complete before the base initialises the dialog.
    if (m_forms != nullptr && m_forms->FindByOptionName(FormText(data, "PaperSize"), form))
      FillCustomFormSettings(data, form);
    else
      ResetFromPaperSize();
  }
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgCustomForm::OnOK(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return CDspDlg::OnOK(message);
  if (!AreControlsValid()) return 0;
  if (!CheckCustomFormPortrait(data, GetParentWindow())) {
    // The check may have swapped width and length, so the controls are refreshed and the dialog
    // stays open.
    message.RequestUpdate();
    return 0;
  }
  ICstHandler* handler = data->GetCstHandler();
  HWND window = GetWindow();
  std::string selected;
  const bool read = SUCCEEDED(data->GetOptionString("CustomFormListView", selected));
  // With no form selected the size itself is used after the user agrees, so nothing is added to a
  // store. A list option that cannot be read skips both branches.
  if (read && selected == "None") {
    if (CCstMessage_102(data, FormStringLibraries(data), window).ShowMessage(4085, 4086) != IDOK)
      return 0;
    int32_t width = 0, length = 0;
    if (SUCCEEDED(data->GetOptionInt("CustomFormWidth", width)) &&
        SUCCEEDED(data->GetOptionInt("CustomFormLength", length))) {
      // Both dimensions are set before the paper size changes, so "SpecifySize" takes effect with
      // the new values in place.
      data->SelectOption("CustomPageWidth", width, handler, window);
      data->SelectOption("CustomPageLength", length, handler, window);
      data->SelectOption("PaperSize", std::string("SpecifySize"), handler, window);
    }
  } else if (read) {
    std::vector<std::string> options;
    data->GetOptionNames("PaperSize", options, 28);
    // The form is chosen only if the paper-size feature really offers it.
    for (const std::string& option : options)
      if (option == selected) data->SelectOption("PaperSize", option, handler, window);
    data->SelectOption("IsCustomDlgReadyToClose", std::string("True"), handler, window);
    // The flag is raised through the constraint handling and lowered at once by a plain write, so
    // it does not remain "True" for the next opening.
    data->SetOptionString("IsCustomDlgReadyToClose", "False");
    std::string output;
    // Selecting the output size again with its own value puts it through the constraint handling
    // now that the paper size has changed.
    if (SUCCEEDED(data->GetOptionString("OutputPaperSize", output)))
      data->SelectOption("OutputPaperSize", output, handler, window);
  }
  // Checked last, when the paper size has its final value.
  CCstPosterChecker poster(data, nullptr);
  poster.BeginCheck("PaperSize", "SpecifySize");
  poster.ShowResult("PaperSize", "SpecifySize");
  return EndDialog(window, IDOK);
}

// --- Save ----------------------------------------------------------------------------------

FormEntry CButton_SaveCustomForm::BuildFormEntry() {
  IDataMgr* data = GetDataMgr();
  int32_t width = 0, length = 0;
  // Negative values become 0 before the conversion to an unsigned number, which would otherwise
  // turn them into huge sizes.
  if (FAILED(data->GetOptionInt("CustomFormWidth", width)) || width < 0) width = 0;
  if (FAILED(data->GetOptionInt("CustomFormLength", length)) || length < 0) length = 0;
  FormEntry entry;
  entry.paperCode = 0;
  // Back to the store's finer unit, the reverse of the division done when a form is loaded: 2100
  // becomes 210000.
  entry.width = static_cast<DWORD>(width) * 100;
  entry.length = static_cast<DWORD>(length) * 100;
  entry.areaLeft = 0;
  entry.areaTop = 0;
  // The printable area covers the whole sheet; margins are judged separately in CheckMarginsFit.
  entry.areaRight = static_cast<LONG>(entry.width);
  entry.areaBottom = static_cast<LONG>(entry.length);
  // Anything but a readable "On" makes the form personal.
  entry.listKind = FormText(data, "ShareCustomForm") == "On" ? kCommonFormList : kLocalFormList;
  if (FAILED(data->GetOptionWide("CustomFormName", entry.formName))) entry.formName.clear();
  entry.formFlags = 0;
  return entry;
}

bool CButton_SaveCustomForm::CheckMarginsFit(const FormEntry& entry) {
  IDataMgr* data = GetDataMgr();
  // The margin rule applies neither to PostScript output nor on the device's own sheet.
  if (FormText(data, "PDLKind") == "PS" || IsCustomFormPrinterSheet(GetUIInfo())) return true;
  const CMargins margins(data);
  // Entry 7 is used when none of the six named entries matches. It also serves as the loop's "not
  // found yet" mark, so the first match ends the search.
  int32_t chosen = 7;
  for (int32_t n = 1; n <= 6 && chosen == 7; ++n) {
    const std::string paper = margins.GetEntryPaperSize(n);
    if (paper == "NotDefined") continue;
    std::u16string display;
    if (!data->GetOptionDisplayName("PaperSize", paper, display)) continue;
    // The entry's display name is compared without its size, because a form's name carries none.
    if (FormPaperBaseName(display) == entry.formName) chosen = n;
  }
  CMargins::Entry m;
  margins.GetEntryMargins(chosen, m);
  const int64_t width = entry.width / 100, length = entry.length / 100;
  // The comparison is strict, so some printable width must remain: margins of 50 and 50 reject a
  // width of 100 and accept 101. The 64-bit sum cannot overflow.
  const bool widthFits = width > int64_t{m.left} + m.right;
  const bool lengthFits = length > int64_t{m.top} + m.bottom;
  if (widthFits && lengthFits) return true;
  HWND dialog = GetDialogWindow();
  CCstMessage_51(data, FormStringLibraries(data), dialog).Show();
  // Focus goes to the dimension that failed, and to the width if both did.
  SetFocus(GetDlgItem(dialog, widthFits ? kCustomFormLengthItem : kCustomFormWidthItem));
  return false;
}

bool CButton_SaveCustomForm::ReplaceExistingForm(const FormEntry& entry) {
  IDataMgr* data = GetDataMgr();
  HWND dialog = GetDialogWindow();
  // A personal form may always be overwritten; a shared one needs access level 3 and the store's
  // consent.
  bool allowed = entry.listKind == kLocalFormList;
  if (!allowed && m_forms->GetAccessLevel() == 3) {
    // The store judges the stored form's flags: never built in, a printer form only when
    // it is one of the driver's own.
    FormEntry stored = entry;
    DWORD flags = 0;
    if (m_forms->FormExists(entry.formName, entry.listKind, flags)) stored.formFlags = flags;
    allowed = m_forms->CanModify(stored, kFormChangeModify);
  }
  if (!allowed) {
    CCstMessage_98(data, FormStringLibraries(data), dialog).ShowMessage(entry.formName);
    SetFocus(GetDlgItem(dialog, kCustomFormNameItem));
    return false;
  }
  // The user is asked before the margins are checked, and the store is changed only after both
  // have passed.
  if (CCstMessage_97(data, FormStringLibraries(data), dialog)
          .ShowMessage(4075, 4076, entry.formName) != IDYES)
    return false;
  if (!CheckMarginsFit(entry)) return false;
  return m_forms->SetForm(entry);
}

LRESULT CButton_SaveCustomForm::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (!CheckCustomFormPortrait(data, GetDialogWindow())) {
    message.RequestUpdate();
    return 1;
  }
  const FormEntry entry = BuildFormEntry();
  DWORD flags = 0;
  bool saved = false;
  // The lookup covers only the chosen store, so a form of the same name in the other one does not
  // count as existing.
  if (m_forms->FormExists(entry.formName, entry.listKind, flags))
    saved = ReplaceExistingForm(entry);
  else
    // A new form leaves a printable area as an overwritten one must.
    saved = CheckMarginsFit(entry) && m_forms->AddForm(entry);
  // The form is read back because its option name comes from the store, and the list can only be
  // set to that name.
  FormEntry stored;
  if (saved && m_forms->FindByName(entry.formName, entry.listKind, stored)) {
    std::vector<std::string> options;
    data->GetOptionNames("PaperSize", options, 0);
    if (FormText(data, "AddCustomForm") == "On") data->SetOptionString("AddCustomForm", "Off");
    data->SetOptionString("CustomFormListView", stored.optionName);
    data->SetOptionString("SaveCustomForm", "Disable");
  }
  // Requested after a failure or refusal as well, so the controls always match the options.
  message.RequestUpdate();
  return 1;
}

// --- Delete --------------------------------------------------------------------------------

LRESULT CButton_DeleteCustomForm::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  const std::string selected = FormText(data, "CustomFormListView");
  // Nothing is selected, so the command counts as handled without any change.
  if (selected.empty() || selected == "None") return 1;
  FormEntry form;
  if (!m_forms->FindByOptionName(selected, form)) return 1;
  HWND dialog = GetDialogWindow();
  const std::u16string libraries = FormStringLibraries(data);
  if (CCstMessage_97(data, libraries, dialog).ShowMessage(4083, 4084, form.formName) != IDYES)
    return 1;
  CCstMessageCreator creator(data, libraries, dialog);
  // The constraint action runs while the form still exists; only then is the form removed from the
  // store.
  data->ApplyConstraintAction(GetFeatureName().c_str(), "", m_handler.get(), &creator);
  m_forms->DeleteForm(form);
  // The list option still names the deleted form, so the settings return to those of a new one.
  ResetCustomFormSettings(data);
  std::vector<FormEntry> left;
  m_forms->GetForms(left, kSelectCommonForms | kSelectLocalForms, false);
  // When neither store has a form left, focus moves on from a button that has nothing more to
  // delete.
  if (left.empty()) SetFocus(GetNextDlgTabItem(dialog, GetControlWindow(), FALSE));
  message.RequestUpdate();
  return 1;
}

int32_t CCstHandler_DeleteCustomForm::GetFeatureState(const char* feature) {
  int32_t state = CCstHandler_Override::GetFeatureState(feature);
  if (m_forms == nullptr || m_data == nullptr) return state;
  FormEntry form;
  if (!m_forms->FindByOptionName(FormText(m_data, "CustomFormListView"), form)) return state;
  const int32_t level = m_forms->GetAccessLevel();
  // Level 1 cannot delete shared forms and level 2 cannot delete printer forms. The maximum keeps
  // a stricter state that the wrapped handler may have given.
  if ((level == 1 && form.listKind == kCommonFormList) ||
      (level == 2 && form.formFlags == FORM_PRINTER))
    state = std::max(state, kCstDimOut);
  return state;
}

// --- Add and share -------------------------------------------------------------------------

bool CCstHandler_constID826::CheckOption(UINT_PTR a, DWORD b, const char* feature,
                                         const char* option, CWhyCstInfo& why, bool refresh) {
  if (!CCstHandler_Override::CheckOption(a, b, feature, option, why, refresh)) return false;
  if (m_forms == nullptr || m_data == nullptr || feature == nullptr || option == nullptr)
    return true;
  const std::string name = feature;
  // The option being tested stands in for the stored value of its own feature, while the other
  // feature is read as stored. This way the pair is judged as it would be after the change.
  const std::string add = name == "AddCustomForm" ? option : FormText(m_data, "AddCustomForm");
  const std::string share =
      name == "ShareCustomForm" ? option : FormText(m_data, "ShareCustomForm");
  const FormRoom room(m_forms, m_data);
  if (!room.SharedFull()) {
    // Only the personal store is full, so adding is refused just for a form that is not shared.
    if (room.PersonalFull() && add == "On" && share == "Off") {
      why.SetState(kCstNotAllow);
      why.SetMessageId("WARNING_100");
      return true;
    }
  } else if (!room.PersonalFull()) {
    // Recorded even when nothing is being added, so a later reset on a "Tolvar" device starts with
    // sharing off.
    g_defaultShareValue = "Off";
    if (add == "On" && share == "On") {
      // With the shared store at 10 of 10 and the personal one at 3 of 10, a shared addition is
      // not refused: turning sharing off is offered as the solution.
      why.SetState(kCstSelection);
      why.AddSolution("ShareCustomForm", "Off", kCstSelection);
      why.SetMessageId("WARNING_99");
      return true;
    }
  } else if (add == "On") {
    why.SetState(kCstNotAllow);
    why.SetMessageId("WARNING_100");
    return true;
  }
  // Reached only when no rule above has answered. Level 1 then has sharing turned off without a
  // message.
  if (m_forms->GetAccessLevel() == 1) {
    why.SetState(kCstSilentChange);
    why.AddSolution("ShareCustomForm", "Off", kCstSilentChange);
  }
  return true;
}

bool CCstHandler_AddCustomForm::GetFinalSolutions(UINT_PTR a, DWORD b, const char* feature,
                                                  const char* option,
                                                  CFinalSolutionsInfo& solutions) {
  if (!CCstHandler_constID826::GetFinalSolutions(a, b, feature, option, solutions)) return false;
  CForm* forms = GetForms();
  IDataMgr* data = GetDataMgr();
  if (forms == nullptr || data == nullptr) return true;
  const FormRoom room(forms, data);
  if (room.SharedFull() && room.personal <= room.maxPersonal &&
      FormText(data, "ShareCustomForm") == "On")
    solutions.SetSolution("ShareCustomForm", "Off");
  // Applies whatever the room or the current share value, since level 1 works with personal forms
  // only.
  if (forms->GetAccessLevel() == 1) solutions.SetSolution("ShareCustomForm", "Off");
  return true;
}

int32_t CCstHandler_ShareCustomForm::GetFeatureState(const char* feature) {
  IDataMgr* data = GetDataMgr();
  // Reset before the base is asked, so an "Off" left by an earlier check does not persist on these
  // devices.
  if (data != nullptr && IsTolvarDevice(data)) g_defaultShareValue = "On";
  int32_t state = CCstHandler_constID826::GetFeatureState(feature);
  CForm* forms = GetForms();
  if (forms == nullptr || data == nullptr) return state;
  if (forms->GetAccessLevel() == 1) state = std::max(state, kCstDimOut);
  const FormRoom room(forms, data);
  // Only the personal store can take the new form, so the share choice is fixed and the box is
  // dimmed.
  if (room.SharedFull() && !room.PersonalFull() && FormText(data, "AddCustomForm") == "On")
    state = std::max(state, kCstDimOut);
  return state;
}

namespace {

/// The box's state through its display information with \p creator's messages.
template <class Creator>
void SelectBoxState(CCheckBox& box, Creator& creator) {
  // The window's check mark is the user's wish. It is passed on as a selection so that the
  // constraint rules, with the creator's messages, can still refuse or alter it.
  const bool set = IsDlgButtonChecked(box.GetDialogWindow(), box.GetControlId()) == BST_CHECKED;
  if (CDspInfo* info = box.GetDspInfo())
    info->SelectVisibleOption(&creator, info->CountVisibleOptions(box.FindStateOption(set)));
}

}  // namespace

LRESULT CCheckBox_AddCustomForm::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  CCstMessageCreator_AddCustomForm creator(data, FormStringLibraries(data), GetDialogWindow());
  SelectBoxState(*this, creator);
  // Read again after the selection because the rules may have refused it; the fields are prepared
  // for a new form only if "On" was really stored.
  if (FormText(data, "AddCustomForm") == "On") {
    data->SetOptionWide("CustomFormName", NewCustomFormName(data));
    data->SetOptionString("CustomFormListView", "None");
    HWND list = GetDlgItem(GetDialogWindow(), kCustomFormListItem);
    if (list != nullptr) {
      LVITEMW item{};
      item.stateMask = LVIS_SELECTED;
      // Index -1 addresses all items, and a zero state under the selected mask clears every
      // selection, to match the "None" written above.
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  message.RequestUpdate();
  return 1;
}

bool CCheckBox_ShareCustomForm::Update() {
  // Each refresh of the box starts from shared; a later check can set the default to "Off" again.
  g_defaultShareValue = "On";
  return CCheckBox::Update();
}

LRESULT CCheckBox_ShareCustomForm::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  CCstMessageCreator_ShareCustomForm creator(data, FormStringLibraries(data), GetDialogWindow());
  SelectBoxState(*this, creator);
  message.RequestUpdate();
  return 1;
}

// --- OK and Cancel -------------------------------------------------------------------------

bool CButton_CustomFormOK::Init(CToolTip* tip) {
  if (IsCustomFormPrinterSheet(GetUIInfo())) {
    // On the device's sheet the button is hidden and the base Init is skipped; false reports that
    // it was not set up.
    SetShowState(kDspHidden, nullptr);
    return false;
  }
  return CButton::Init(tip);
}

bool CButton_CustomFormCancel::Init(CToolTip* tip) {
  // The base sets up the button first, then the label and tooltip text are replaced for the
  // device's sheet. Without a tooltip object the usual label stays.
  const bool ok = CButton::Init(tip);
  if (IsCustomFormPrinterSheet(GetUIInfo()) && tip != nullptr) {
    if (!GetDataMgr()->LoadString(kPrinterPropertiesCancelString, m_text)) m_text.clear();
    SetWindowTextW(GetControlWindow(), m_text.c_str());
    tip->AddWindowToolText(GetControlWindow(), m_text);
  }
  return ok;
}

std::u16string CButton_CustomFormCancel::GetDisplayText() {
  // Gives the same string as Init, so code that asks for the text later does not bring back the
  // usual label.
  if (!IsCustomFormPrinterSheet(GetUIInfo())) return CButton::GetDisplayText();
  std::u16string text;
  if (!GetDataMgr()->LoadString(kPrinterPropertiesCancelString, text)) text.clear();
  return text;
}

}  // namespace Qvpf
