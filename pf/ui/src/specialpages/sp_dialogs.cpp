// pf/ui/src/specialpages/sp_dialogs.cpp - the Add Covers, Add Inserts, Add Exceptions and
// special-pages dialogs
// The Add dialogs work on ordinary job features while open; only their OK changes the list
// of key 0. The edited entries are read back into those features when a dialog opens.
#include "qvui/specialpages/spscreens.h"

#include "qvpf/cst.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/ctrlbase.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/screens/uicmd_default.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "qvui/specialpages/sprulechecker.h"
#include "sp_settings.h"
#include "win/error.h"
#include "win/user.h"

#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Compared with the list model's GetOpenDialog to tell what the dialog was opened for: 3 for
// adding exceptions, 4 for editing.
constexpr int32_t kPendingAddExceptions = 3;
constexpr int32_t kPendingEdit = 4;
constexpr UINT kFullListCaption = 4049;
constexpr UINT kFullListText = 4050;

// The answer can be null, and callers test for it. It is fetched anew for each use rather than
// kept.
CSP_ListViewDisplayInfo* ListModel() { return GetSPDisplayInfo(GetSPDisplayInfoMap(), 0); }

// Compares the paper of a further entry with the first one's; a differing feature raises
// its flag. Equal custom sizes in other units only mark the conflict.
struct PaperFlags {
  // The flags go from false to true and not back, so one object gathers the differences of all
  // entries compared.
  bool size = false;
  bool color = false;
  bool type = false;
  bool unitsConflict = false;

  void Compare(const CSPElement& first, const CSPElement& other) {
    if (!size) {
      if (first.GetPaperSize() != other.GetPaperSize()) {
        // Custom measures count for "SpecifySize" alone. 210 by 297 in two different units leaves
        // size false and sets unitsConflict; once size is set, units are no longer compared.
        size = true;
      } else if (first.GetPaperSize() == "SpecifySize") {
        if (first.GetCustomWidth() != other.GetCustomWidth() ||
            first.GetCustomLength() != other.GetCustomLength())
          size = true;
        else if (first.GetUnits() != other.GetUnits())
          unitsConflict = true;
      }
    }
    if (!color && first.GetPaperColor() != other.GetPaperColor()) color = true;
    if (!type && first.GetPaperType() != other.GetPaperType()) type = true;
  }
};

const char* OnOff(bool on) { return on ? "On" : "Off"; }

}  // namespace

// --- What the Add dialogs share ----------------------------------------------------------

LRESULT CDlgAddSpecialPages::OnInitDialog(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return CDspDlg::OnInitDialog(message);
  CFinalSolutionsInfo opened;
  // The changes the rules ask for on opening are written before anything is filled in.
  data->RunConstraintPass(0, 0, "DocProp", "OPEN", opened);
  for (const CFinalSolutionsInfo::Change& change : opened.GetList())
    data->SetOptionString(change.feature, change.option);
  // Add Covers sets its flag directly, the other Add dialogs through the constraint rules.
  SetOpenFlag("True", dynamic_cast<CDlgAddCovers*>(this) == nullptr);
  // The features get their values here, ahead of the base class's OnInitDialog. FillFromEntries
  // can rely on a data manager, since a missing one has already led out above.
  if (HasEntriesToEdit()) {
    FillFromEntries();
  } else {
    const int32_t kind = GetUIInfo() != nullptr ? GetUIInfo()->GetSheetKind() : kSheetKindDocument;
    CUICmd_Default_SP(data, kind, 0, GetTemplateName().c_str()).Execute();
    // When adding there are no entries whose own paper could be kept, so the dialog's values apply
    // in full.
    data->SetOptionString("SPPaperSizeNoChange", "Off");
    data->SetOptionString("SPPaperColorNoChange", "Off");
    data->SetOptionString("SPPaperTypeNoChange", "Off");
    if (dynamic_cast<CDlgAddExceptions*>(this) != nullptr)
      data->SetOptionString("ExceptionDuplexNoChange", "Off");
  }
  if (IsEditOperation()) SetTitleFromString(GetEditTitleId());
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgAddSpecialPages::OnCancel(CMsgInfo& message) {
  SetOpenFlag("False", false);
  return CDspDlg::OnCancel(message);
}

const std::u16string& CDlgAddSpecialPages::GetTitle() const {
  return m_hasEditTitle ? m_editTitle : CDspDlg::GetTitle();
}

// Runs the rules for one feature and writes every change they answer with, so a call can alter
// features other than the one named. The order of the calls in the FillFromEntries methods can
// therefore matter. A data manager has to be there.
void CDlgAddSpecialPages::SetSetting(const char* feature, const std::string& option) {
  IDataMgr* data = GetDataMgr();
  CFinalSolutionsInfo solutions;
  data->RunConstraintPass(0, 0, feature, option.c_str(), solutions);
  for (const CFinalSolutionsInfo::Change& change : solutions.GetList())
    data->SetOptionString(change.feature, change.option);
}

void CDlgAddSpecialPages::SetSettingNumber(const char* feature, int32_t value) {
  SetSetting(feature, std::to_string(value));
}

bool CDlgAddSpecialPages::IsEditOperation() {
  const CSP_ListViewDisplayInfo* model = ListModel();
  return model != nullptr && model->GetOpenDialog() == kPendingEdit;
}

void CDlgAddSpecialPages::SetTitleFromString(UINT id) {
  std::u16string text;
  // Without the text the dialog keeps the base class's title, as the flag stays unset.
  if (GetDataMgr() == nullptr || !GetDataMgr()->LoadString(id, text)) return;
  m_editTitle = text;
  m_hasEditTitle = true;
}

void CDlgAddSpecialPages::SetOpenFlag(const char* value, bool throughRules) {
  IDataMgr* data = GetDataMgr();
  if (data == nullptr) return;
  if (throughRules)
    data->ApplyConstraintActionSilently(GetOpenFlagName(), value, data->GetCstHandler());
  else
    data->SetOptionString(GetOpenFlagName(), value);
}

// When the model is missing or gives no bytes, the stored value stays as it is; the parent is told
// to refresh either way.
void CDlgAddSpecialPages::StoreList() {
  CSP_ListViewDisplayInfo* model = ListModel();
  DWORD size = 0;
  if (const BYTE* value = model != nullptr ? model->BuildSummaryValue(size) : nullptr)
    GetDataMgr()->SetBinaryValue("SpecialPagesSummary", value, size);
  PostMessageW(GetParentWindow(), kRefreshRequestMessage, 0, 0);
}

// The pointers belong to the list model and hold until its list changes. They come in list order,
// so the front one is the topmost selected entry.
std::vector<const CSPElement*> CDlgAddSpecialPages::SelectedEntries() {
  std::vector<const CSPElement*> selected;
  if (const CSP_ListViewDisplayInfo* model = ListModel())
    for (const auto& e : model->Elements())
      if (e->GetState() == kSPSelected) selected.push_back(e.get());
  return selected;
}

// On false \p value is left untouched. The FillFromEntries methods pass in the first entry's
// paper, which then stands.
bool CDlgAddSpecialPages::ReadDefaultOption(const char* feature, std::string& value) {
  std::vector<std::string> values;
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(feature, "*DefaultOption:", values)) ||
      values.empty())
    return false;
  value = values.front();
  return true;
}

// --- Add Covers ---------------------------------------------------------------------------

LRESULT CDlgAddCovers::OnInitDialog(CMsgInfo& message) {
  // The parent refreshes once the dialog's controls stand.
  const LRESULT answer = CDlgAddSpecialPages::OnInitDialog(message);
  PostMessageW(GetParentWindow(), kRefreshRequestMessage, 0, 0);
  return answer;
}

LRESULT CDlgAddCovers::OnOK(CMsgInfo& message) {
  // The controls first: a refused OK leaves the list and the stored value as they were.
  if (!Validate(message)) return 0;
  SetOpenFlag("False", false);
  CSP_ListViewDisplayInfo* model = ListModel();
  if (model != nullptr && model->ApplyCoverOptions(GetDataMgr()) == 0) StoreList();
  return EndDialog(GetWindow(), IDOK);
}

// Covers are looked for at the two ends of the list, so testing the first and the last element is
// enough.
bool CDlgAddCovers::HasEntriesToEdit() {
  const CSP_ListViewDisplayInfo* model = ListModel();
  if (model == nullptr || model->Elements().empty()) return false;
  return model->Elements().front()->GetKind() == kSPFrontCover ||
         model->Elements().back()->GetKind() == kSPBackCover;
}

void CDlgAddCovers::FillFromEntries() {
  const CSP_ListViewDisplayInfo* model = ListModel();
  if (model == nullptr || model->Elements().empty()) return;
  // With a single element both pointers name the same one, and the kind tests below clear the one
  // that doesn't fit: a lone back cover ends with front null and leads to "BackOnly".
  const CSPElement* front = model->Elements().front().get();
  const CSPElement* back = model->Elements().back().get();
  if (front->GetKind() != kSPFrontCover) front = nullptr;
  if (back->GetKind() != kSPBackCover) back = nullptr;
  if (front != nullptr && back != nullptr) {
    // With two covers the choice is read from the front one; a value other than these two leaves
    // the feature as it is.
    const std::string choice = front->GetCoverOption();
    if (choice == "BothDifferent" || choice == "Both") SetSetting("CoverOptions", choice);
  } else if (front != nullptr) {
    SetSetting("CoverOptions", "FrontOnly");
  } else if (back != nullptr) {
    SetSetting("CoverOptions", "BackOnly");
  }
  if (front != nullptr) {
    SetSetting("SPPaperSize", front->GetPaperSize());
    SetSetting("SPPaperColor", front->GetPaperColor());
    SetSetting("SPPaperType", front->GetPaperType());
    SetSetting("SPTray8Inserter", front->GetTray8Inserter());
    SetSetting("CoverPrintingOptions", front->GetCoverPrintingOption());
    SetSetting("Units", front->GetUnits());
    SetSettingNumber("SPCustomPageWidth", front->GetCustomWidth());
    SetSettingNumber("SPCustomPageLength", front->GetCustomLength());
  }
  // The back cover fills the "2nd" features even when it is the sole cover.
  if (back != nullptr) {
    SetSetting("SPPaperSize2nd", back->GetPaperSize());
    SetSetting("SPPaperColor2nd", back->GetPaperColor());
    SetSetting("SPPaperType2nd", back->GetPaperType());
    SetSetting("SPTray8Inserter2nd", back->GetTray8Inserter());
    SetSetting("BackCoverPrintingOptions", back->GetCoverPrintingOption());
    SetSettingNumber("SPCustomPageWidth2nd", back->GetCustomWidth());
    SetSettingNumber("SPCustomPageLength2nd", back->GetCustomLength());
  }
}

// --- Add Inserts and Add Exceptions -------------------------------------------------------

namespace {

// OK of the insert and exception dialogs: \p refusedFull is the list model's answer that
// the list would be too long, told with \p feature's title.
LRESULT RunPagesOK(CDlgAddSpecialPages& dialog, CMsgInfo& message, bool inserts) {
  if (!dialog.Validate(message)) return 0;
  IDataMgr* data = dialog.GetDataMgr();
  CSP_ListViewDisplayInfo* model = ListModel();
  if (data == nullptr || model == nullptr) return 0;
  // Cleared before the list model does its work, and set again below if that is refused.
  data->SetOptionString(dialog.GetOpenFlagName(), "False");
  const bool edit = dialog.IsEditOperation();
  int32_t result = 0;
  if (inserts)
    result = edit ? model->EditInserts(data) : model->AddInserts(data);
  else
    result = edit ? model->EditExceptions(data) : model->AddExceptions(data);
  // Result 0 stores the list and closes the dialog. Any other answer falls through to the end,
  // where 0 is returned without EndDialog.
  if (result == 0) {
    DWORD size = 0;
    if (const BYTE* value = model->BuildSummaryValue(size))
      data->SetBinaryValue("SpecialPagesSummary", value, size);
    PostMessageW(dialog.GetParentWindow(), kRefreshRequestMessage, 0, 0);
    return EndDialog(dialog.GetWindow(), IDOK);
  }
  // The dialog stays open: its controls go on reading it as open.
  data->SetOptionString(dialog.GetOpenFlagName(), "True");
  // 1 is how the insert operations refuse a list grown too long, and 3 how the exception
  // operations do. Other answers, such as 5 for a wrong selection, bring no message.
  if (result == (inserts ? 1 : 3)) {
    std::u16string libraries;
    data->GetResourceDllNames(u"String", libraries);
    CCstMessage_90 full(data, libraries, dialog.GetWindow(),
                        inserts ? "InsertPages" : "ExceptionPages");
    full.ShowMessage(kFullListCaption, kFullListText);
  }
  return 0;
}

bool OneSelectedOfKind(int32_t kind) {
  const CSP_ListViewDisplayInfo* model = ListModel();
  if (model == nullptr) return false;
  size_t count = 0;
  return model->GetSelectionKind(count) == kind && count == 1;
}

}  // namespace

LRESULT CDlgAddInserts::OnOK(CMsgInfo& message) { return RunPagesOK(*this, message, true); }

// Adding with exactly one insert selected starts from that insert's values, just as editing does;
// with several selected, adding starts from the defaults.
bool CDlgAddInserts::HasEntriesToEdit() {
  return IsEditOperation() || OneSelectedOfKind(kSPInsert);
}

// Features in which the entries agree show the common value. Where paper differs, the default is
// shown if there is one and the matching NoChange setting goes "On", so that EditInserts leaves
// that feature of each insert alone.
void CDlgAddInserts::FillFromEntries() {
  const std::vector<const CSPElement*> selected = SelectedEntries();
  if (selected.empty() || selected.front()->GetKind() != kSPInsert) return;
  const CSPElement& first = *selected.front();
  std::string pages;
  PaperFlags flags;
  // Turns to -1 when quantities differ. With 2, 2 and 3 the third entry does that, and the test
  // for above 0 then ends the comparing.
  int32_t quantity = first.GetInsertQuantity();
  size_t tray8 = 0;
  for (const CSPElement* e : selected) {
    if (e != &first) {
      // Page 0 belongs to an insert before the first page and adds nothing to the text. Inserts
      // after 2, 5 and 9 give "2, 5, 9".
      if (e->GetInsertPage() >= 1) {
        if (!pages.empty()) pages += ", ";
        pages += std::to_string(e->GetInsertPage());
      }
      flags.Compare(first, *e);
      if (quantity > 0 && e->GetInsertQuantity() != quantity) quantity = -1;
    } else if (e->GetInsertPage() >= 1) {
      pages = std::to_string(e->GetInsertPage());
    }
    if (e->GetTray8Inserter() == "On") ++tray8;
  }
  std::string size = first.GetPaperSize(), color = first.GetPaperColor(),
              type = first.GetPaperType();
  if (flags.size) ReadDefaultOption("SPPaperSize", size);
  if (flags.color) ReadDefaultOption("SPPaperColor", color);
  if (flags.type) ReadDefaultOption("SPPaperType", type);
  SetSetting("SPPaperSize", size);
  SetSetting("SPPaperColor", color);
  SetSetting("SPPaperType", type);
  SetSetting("SPPaperSizeNoChange", OnOff(flags.size));
  SetSetting("SPPaperColorNoChange", OnOff(flags.color));
  SetSetting("SPPaperTypeNoChange", OnOff(flags.type));
  size_t count = 0;
  if (const CSP_ListViewDisplayInfo* model = ListModel()) model->GetSelectionKind(count);
  // "On" takes all selected entries: two of three give "Off".
  SetSetting("SPTray8Inserter", OnOff(tray8 == count));
  if (quantity == -1) {
    std::string standard;
    if (ReadDefaultOption("InsertQuantity", standard)) SetSetting("InsertQuantity", standard);
  } else {
    SetSettingNumber("InsertQuantity", quantity);
  }
  // An empty text means that no selected insert has a page of 1 or more, which is the case of
  // "Before".
  SetSetting("InsertOptions", pages.empty() ? "Before" : "After");
  SetSetting("Units", flags.unitsConflict ? "Inches" : first.GetUnits());
  SetSetting("InsertPages", pages);
  SetSettingNumber("SPCustomPageWidth", first.GetCustomWidth());
  SetSettingNumber("SPCustomPageLength", first.GetCustomLength());
}

LRESULT CDlgAddExceptions::OnOK(CMsgInfo& message) { return RunPagesOK(*this, message, false); }

bool CDlgAddExceptions::HasEntriesToEdit() {
  return IsEditOperation() || OneSelectedOfKind(kSPException);
}

void CDlgAddExceptions::FillFromEntries() {
  const std::vector<const CSPElement*> selected = SelectedEntries();
  if (selected.empty() || selected.front()->GetKind() != kSPException) return;
  // Not null past the test above, because SelectedEntries finds entries only when there is a
  // model.
  const CSP_ListViewDisplayInfo* model = ListModel();
  const CSPElement& first = *selected.front();
  std::string pages;
  PaperFlags flags;
  bool duplexDiffers = false;
  for (const CSPElement* e : selected) {
    // Read for the first entry too, so it has to come before the continue below, which spares that
    // entry the comparison with itself.
    const std::string range = model->GetPageRangeText(e);
    if (!range.empty()) {
      if (!pages.empty()) pages += ", ";
      pages += range;
    }
    if (e == &first) continue;
    flags.Compare(first, *e);
    if (e->GetExceptionDuplex() != first.GetExceptionDuplex()) duplexDiffers = true;
  }
  std::string size = first.GetPaperSize(), color = first.GetPaperColor(),
              type = first.GetPaperType(), duplex = first.GetExceptionDuplex();
  if (flags.size) ReadDefaultOption("SPPaperSize", size);
  if (flags.color) ReadDefaultOption("SPPaperColor", color);
  if (flags.type) ReadDefaultOption("SPPaperType", type);
  // Duplex is treated like the paper: a difference shows the default and turns its own NoChange
  // setting "On", so that EditExceptions keeps each entry's duplex.
  if (duplexDiffers) ReadDefaultOption("ExceptionDuplex", duplex);
  SetSetting("SPPaperSize", size);
  SetSetting("SPPaperColor", color);
  SetSetting("SPPaperType", type);
  SetSetting("ExceptionDuplex", duplex);
  SetSetting("SPPaperSizeNoChange", OnOff(flags.size));
  SetSetting("SPPaperColorNoChange", OnOff(flags.color));
  SetSetting("SPPaperTypeNoChange", OnOff(flags.type));
  SetSetting("ExceptionDuplexNoChange", OnOff(duplexDiffers));
  SetSetting("Units", flags.unitsConflict ? "Inches" : first.GetUnits());
  if (model->GetOpenDialog() == kPendingAddExceptions) {
    // Adding beside one exception: its paper, but the page list starts afresh.
    std::string standard;
    // A default that is already set isn't set again, which spares a run of the rules; without a
    // default the setting stays.
    if (ReadDefaultOption("ExceptionPages", standard) &&
        standard != SPSetting(GetDataMgr(), "ExceptionPages"))
      SetSetting("ExceptionPages", standard);
  } else {
    SetSetting("ExceptionPages", pages);
  }
  SetSettingNumber("SPCustomPageWidth", first.GetCustomWidth());
  SetSettingNumber("SPCustomPageLength", first.GetCustomLength());
}

// --- The special-pages dialog -------------------------------------------------------------

LRESULT CDlgSepcialPage::OnInitDialog(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = ListModel();
  // The list is read from the stored value on opening, and the Add dialogs then work on this same
  // model of key 0.
  if (model != nullptr && GetDataMgr() != nullptr) model->ReadSummaryValue(GetDataMgr());
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgSepcialPage::OnOK(CMsgInfo& message) {
  // The rule checker runs before the base class handles the OK.
  CSPRuleChecker checker(GetDataMgr());
  checker.Run();
  return CDspDlg::OnOK(message);
}

}  // namespace Qvpf
