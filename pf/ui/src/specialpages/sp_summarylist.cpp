// pf/ui/src/specialpages/sp_summarylist.cpp - the special-pages summary list and its buttons
// Every control works on the list model of key 0; a control that changes the list stores
// the "SpecialPagesSummary" value at once.
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/systemuiinfo.h"
#include "qvui/featurecontrols/fc_buttons.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/screens/dspcreator.h"
#include "qvui/screens/uicommand.h"
#include "qvui/specialpages/sp_listviewdisplayinfo.h"
#include "win/commctrl.h"
#include "win/gdi.h"
#include "win/resource.h"
#include "win/user.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Qvpf {

namespace {

// Links the summary list view, its buttons, arrows and action pictures to one shared list model,
// so that the controls need no references to each other. A handler looks the model up, changes it
// or opens a dialog on it, records an operation code as the last operation and requests an update.
// The update then lets CListView_SP_Summary::Update bring rows and model into line, while the
// RefreshShowState methods enable or disable the buttons. The last operation also steers later
// steps: a move rewrites rows in place, and a delete or an undo decides where the keyboard focus
// goes.
constexpr int32_t kOpNone = 0;
// The codes serve two fields of the model: SetOpenDialog holds one while a dialog runs, and
// SetLastOperation keeps one after a change has been accepted.
constexpr int32_t kOpAddCovers = 1;
constexpr int32_t kOpAddInserts = 2;
constexpr int32_t kOpAddExceptions = 3;
constexpr int32_t kOpEdit = 4;
constexpr int32_t kOpDelete = 5;
constexpr int32_t kOpDeleteAll = 6;
constexpr int32_t kOpUndo = 7;
constexpr int32_t kOpMove = 8;

constexpr UINT kColumnHeadings[] = {54432, 54433, 54434};
constexpr int kColumnWidth = 90;
constexpr UINT kDeleteCaption = 4057;
constexpr UINT kDeleteText = 4058;
constexpr UINT kDeleteAllCaption = 4059;
constexpr UINT kDeleteAllText = 4060;
// Shown in place of an arrow's own picture while it is disabled or hidden; both are loaded from
// the library that the arrow's own picture names.
constexpr UINT kDisabledUpPicture = 54448;
constexpr UINT kDisabledDownPicture = 54449;
constexpr char kCoversDialog[] = "DLG_D035_AddCovers";
constexpr char kInsertsDialog[] = "DLG_D036_AddInserts";
constexpr char kExceptionsDialog[] = "DLG_D037_AddExceptions";
// Window property that holds the list object's pointer, which is how the static ListProc finds its
// object.
constexpr char16_t kListProperty[] = u"QvpfSPSummaryList";

// The result can be null, so callers test it before use; it is looked up anew on each call instead
// of being kept in a member.
CSP_ListViewDisplayInfo* SummaryModel() { return GetSPDisplayInfo(GetSPDisplayInfoMap(), 0); }

// A null data manager or a failed load gives an empty text, so callers can use the result without
// a check.
std::u16string LoadText(IDataMgr* data, UINT id) {
  std::u16string text;
  if (data == nullptr || !data->LoadString(id, text)) text.clear();
  return text;
}

void StoreSummary(IDataMgr* data, CSP_ListViewDisplayInfo& model) {
  DWORD size = 0;
  // When the model builds no value, nothing is written and the stored setting stays as it was.
  if (const BYTE* value = model.BuildSummaryValue(size))
    data->SetBinaryValue("SpecialPagesSummary", value, size);
}

// The dialog of a selection kind; empty for a mixed or empty selection.
std::string DialogOfSelection(const CSP_ListViewDisplayInfo& model) {
  // GetSelectionKind needs the argument, but the number of selected entries plays no part in
  // choosing the dialog.
  size_t count = 0;
  switch (model.GetSelectionKind(count)) {
    case kSPFrontCover:
    case kSPBackCover: return kCoversDialog;
    case kSPInsert: return kInsertsDialog;
    case kSPException: return kExceptionsDialog;
  }
  return {};
}

bool IsTabPaper(const std::string& type) {
  for (const char* tab : {"Tab1", "Tab2", "Tab3", "Tab4", "Tab1Exception", "Tab2Exception"})
    if (type == tab) return true;
  return false;
}

// The count is signed; callers that loop over it raise it to at least 0 before the cast to size_t,
// where -1 would become a huge number.
int32_t RowCount(HWND list) {
  return static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

// Own state unless \p allowed is false (then disabled).
void ApplyOwnStateIf(CCtrlBase& control, bool allowed) {
  control.SetShowState(allowed ? control.GetShowState(nullptr) : kDspDisabled, nullptr);
}

// Asks with \p caption and \p text; on Yes runs \p remove, and when it removed something
// records \p operation and stores the value.
template <typename Remove>
void ConfirmAndRemove(CButton& button, CMsgInfo& message, UINT caption, UINT text,
                      int32_t operation, Remove remove) {
  IDataMgr* data = button.GetDataMgr();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (data != nullptr && model != nullptr) {
    std::u16string libraries;
    data->GetResourceDllNames(u"String", libraries);
    CCstMessage_94 ask(data, libraries, button.GetDialogWindow());
    // The short circuit matters: nothing is removed unless the answer is Yes, and a remove that
    // returns false leaves both the last operation and the stored value alone.
    if (ask.ShowMessage(caption, text) == IDYES && remove(*model)) {
      model->SetLastOperation(operation);
      StoreSummary(data, *model);
    }
  }
  // Runs after a No as well: the message box took the focus, so it is handed back to the button.
  message.RequestUpdate();
  SetFocus(button.GetControlWindow());
}

// The Add buttons: only their own dialog, with the pending operation.
void OpenAddDialog(CButton& button, const std::string& name, const char* own, int32_t pending,
                   bool needsChange) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr || name != own) return;
  // Read before the dialog runs, so that a cancelled dialog can put it back. With 8 (move) as the
  // last operation, Cancel leaves 8 in place, while an accepted Add Inserts leaves 2.
  const int32_t last = model->GetLastOperation();
  model->SetOpenDialog(pending);
  const LRESULT result = RunSpecialPageDialog(button, name);
  if (result == IDOK && (!needsChange || model->IsChanged()))
    model->SetLastOperation(pending);
  else
    model->SetLastOperation(last);
  model->SetOpenDialog(kOpNone);
}

}  // namespace

// --- Opening the dialogs -------------------------------------------------------------------

LRESULT RunSpecialPageDialog(CCtrlBase& control, const std::string& name) {
  // 0 differs from IDOK, so callers treat an empty name, or a dialog that could not be created,
  // like a cancelled dialog.
  if (name.empty()) return 0;
  CSystemUIInfo* owner = control.GetUIInfo();
  // Without an owner there is nobody to forbid changes, so the dialog may make them.
  const bool mayChange = owner == nullptr || owner->MayChangeSettings();
  // The dialog is owned here and destroyed on return, after Execute has delivered its result; the
  // command gets only a plain pointer.
  std::unique_ptr<CDspDlg> dialog(
      CDspCreator().CreateDialog(owner, control.GetDataMgr(), mayChange, name));
  if (dialog == nullptr) return 0;
  dialog->SetParentWindow(control.GetDialogWindow());
  return static_cast<LRESULT>(CUICmd_OpenDlg(dialog.get(), control.GetDataMgr()).Execute());
}

// Marks the model as being edited for as long as the dialog runs. IDOK alone records the edit as
// last operation; another result, including the 0 for a dialog that did not open, restores the
// previous one.
LRESULT OpenSpecialPageEditDialog(CCtrlBase& control, const std::string& name) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr) return 0;
  const int32_t last = model->GetLastOperation();
  model->SetOpenDialog(kOpEdit);
  const LRESULT result = RunSpecialPageDialog(control, name);
  model->SetLastOperation(result == IDOK ? kOpEdit : last);
  model->SetOpenDialog(kOpNone);
  return result;
}

// --- The list ------------------------------------------------------------------------------

CListView_SP_Summary::CListView_SP_Summary(CSystemUIInfo* owner, IDataMgr* data, HWND dialog,
                                           const std::string& name)
    : CListView(owner, data, dialog, name) {
  HWND list = GetControlWindow();
  if (list == nullptr) return;
  // Columns are displayed only in report view, so the style is added to the existing ones before
  // the columns go in.
  SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_REPORT);
  // Mask and value are equal, so just these two style bits are switched on and the other extended
  // styles keep their setting.
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0x21, 0x21);
  InsertColumns();
}

// The window procedure has to be put back before the object is gone, because ListProc would
// otherwise follow the stored pointer to freed memory. The model lives in the shared map, so it is
// cleared here and not deleted.
CListView_SP_Summary::~CListView_SP_Summary() {
  DetachSubclasses();
  if (CSP_ListViewDisplayInfo* model = SummaryModel()) model->Clear();
}

void CListView_SP_Summary::InsertColumns() {
  HWND list = GetControlWindow();
  for (int n = 0; n < 3; ++n) {
    std::u16string heading = LoadText(GetDataMgr(), kColumnHeadings[n]);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumnWidth;
    // The list copies the text during the call and does not write to it, so the cast is harmless
    // and the local string need only last for this pass.
    column.pszText = const_cast<LPWSTR>(heading.c_str());
    column.iSubItem = n;
    SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(n),
                 reinterpret_cast<LPARAM>(&column));
  }
  // For the last column this width mode fills the remaining width of the list, so the column must
  // already have been inserted.
  SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE_USEHEADER);
}

void CListView_SP_Summary::SetRowSelected(int32_t row, bool selected) {
  LVITEMW state{};
  // The mask limits the change to the selection, so the focus of the row stays untouched. The row
  // must be a real index, as -1 would address all rows.
  state.stateMask = LVIS_SELECTED;
  state.state = selected ? LVIS_SELECTED : 0;
  SendMessageW(GetControlWindow(), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&state));
}

void CListView_SP_Summary::SetRowTexts(int32_t row, const CSPElement& element, bool insert) {
  HWND list = GetControlWindow();
  IDataMgr* data = GetDataMgr();
  // The array keeps the three strings alive while the messages below point into them.
  const std::u16string texts[] = {element.GetPositionText(data), element.GetKindText(data),
                                  element.GetPaperText(data)};
  for (int column = 0; column < 3; ++column) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.iSubItem = column;
    item.pszText = const_cast<LPWSTR>(texts[column].c_str());
    // Inserting with column 0 creates the row; columns 1 and 2 can only be set on a row that
    // exists, so the loop must start at column 0.
    if (insert && column == 0)
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    else
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
  }
  // A newly inserted row starts unselected, so the selection is taken over from the model.
  SetRowSelected(row, element.GetState() == kSPSelected);
}

void CListView_SP_Summary::FillRows() {
  HWND list = GetControlWindow();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  // Emptied first, so that element n becomes row n; the other methods rely on this match when they
  // use one index for both. Without a model the list stays empty.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  if (model == nullptr) return;
  const auto& elements = model->Elements();
  for (size_t n = 0; n < elements.size(); ++n)
    SetRowTexts(static_cast<int32_t>(n), *elements[n], true);
}

void CListView_SP_Summary::RefreshRows() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr) return;
  const auto& elements = model->Elements();
  // Texts are replaced in place without deleting rows, which is valid only while row n stands for
  // element n; with differing counts the rows are left alone.
  if (static_cast<size_t>(RowCount(GetControlWindow())) != elements.size()) return;
  for (size_t n = 0; n < elements.size(); ++n)
    SetRowTexts(static_cast<int32_t>(n), *elements[n], false);
}

void CListView_SP_Summary::RefreshTabRows() {
  HWND list = GetControlWindow();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr) return;
  const auto& elements = model->Elements();
  if (static_cast<size_t>(RowCount(list)) != elements.size()) return;
  for (size_t n = 0; n < elements.size(); ++n) {
    const CSPElement& element = *elements[n];
    // Only tab papers get a new text in column 2, such as "Tab2" or "Tab2Exception"; the other
    // rows are skipped, as are the position and kind columns.
    if (!IsTabPaper(element.GetPaperType())) continue;
    const std::u16string paper = element.GetPaperText(GetDataMgr());
    LVITEMW item{};
    item.iSubItem = 2;
    item.pszText = const_cast<LPWSTR>(paper.c_str());
    SendMessageW(list, LVM_SETITEMTEXTW, n, reinterpret_cast<LPARAM>(&item));
    SetRowSelected(static_cast<int32_t>(n), element.GetState() == kSPSelected);
  }
}

bool CListView_SP_Summary::Update() {
  GetChangeFlags();
  SetLabelText();
  const int32_t state = GetDisplayState();
  // Called on each update, since the window may not have been there earlier; once the list is
  // subclassed, the call does nothing.
  Subclass();
  HWND list = GetControlWindow();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (list == nullptr || model == nullptr) return false;
  if (state == kDspDisabled) {
    // Only the rows go; the model keeps its elements, so the list can be filled again when it is
    // enabled.
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    SetShowState(kDspDisabled, nullptr);
  } else {
    auto& elements = model->Elements();
    // The rows are rebuilt when the model changed, or when the list returns from disabled to state
    // 0: its rows were deleted then, although the model may report no change.
    if (model->IsChanged() || (m_lastDisplayState == kDspDisabled && state == 0)) {
      // A move changes the order but not the number of entries, so rewriting the texts is enough.
      // With five entries and last operation 8, five rows are rewritten; with 5 (delete), the list
      // is emptied and filled again.
      if (model->IsChanged() && model->GetLastOperation() == kOpMove)
        RefreshRows();
      else
        FillRows();
      // Cleared once the rows show the model, so that the next update only compares selections.
      model->SetChanged(false);
    } else {
      const size_t rows = static_cast<size_t>(std::max(RowCount(list), 0));
      for (size_t n = 0; n < elements.size() && n < rows; ++n) {
        // The flag sets the direction of the copy. After a navigation key the list holds the newer
        // selection and the model takes it over; otherwise the model is right and the rows follow
        // it, which also shows selections the model linked itself.
        if (m_movedByKeys) {
          const auto selected = SendMessageW(list, LVM_GETITEMSTATE, n, LVIS_SELECTED);
          elements[n]->SetState((selected & LVIS_SELECTED) != 0 ? kSPSelected : kSPNotSelected);
        } else {
          SetRowSelected(static_cast<int32_t>(n), elements[n]->GetState() == kSPSelected);
        }
      }
      m_movedByKeys = false;
      // Tab rows are rewritten only when the model reports that its sequence numbers changed,
      // which saves needless redrawing.
      if (model->RefreshNumberInSequence(GetDataMgr())) RefreshTabRows();
    }
    if (model->HasElements()) SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, LVSCW_AUTOSIZE);
    RefreshShowState();
  }
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  // An empty list is taken out of the tab order, so the keyboard does not stop at a control
  // without rows.
  if (RowCount(list) <= 0) {
    SetWindowLongPtrW(list, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_TABSTOP));
  } else {
    SetWindowLongPtrW(list, GWL_STYLE, style | WS_TABSTOP);
    // With nothing selected, the first row gets the focus but not the selection, so that the arrow
    // keys have a starting point. Mask 15 is wider than LVIS_FOCUSED, so the other states it
    // covers are cleared.
    if (SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) {
      LVITEMW focus{};
      focus.stateMask = 15;
      focus.state = LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&focus));
    }
  }
  // Kept for the next call, which needs it to notice the step from disabled to enabled.
  m_lastDisplayState = state;
  return true;
}

LRESULT CListView_SP_Summary::OnClick(CMsgInfo& message) {
  HWND list = GetControlWindow();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr) return 1;
  auto& elements = model->Elements();
  const size_t rows = static_cast<size_t>(std::max(RowCount(list), 0));
  for (size_t n = 0; n < elements.size() && n < rows; ++n) {
    const auto selected = SendMessageW(list, LVM_GETITEMSTATE, n, LVIS_SELECTED);
    elements[n]->SetState((selected & LVIS_SELECTED) != 0 ? kSPSelected : kSPNotSelected);
  }
  // Must follow the loop, because it works on the selection just copied. What it changes exists
  // only in the model until the requested update carries it back to the rows.
  model->LinkCoverSelection();
  message.RequestUpdate();
  return 1;
}

LRESULT CListView_SP_Summary::OnDblClk(CMsgInfo&) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr) return 1;
  // A mixed or empty selection gives no name, so the double click then opens nothing.
  const std::string name = DialogOfSelection(*model);
  if (!name.empty()) OpenSpecialPageEditDialog(*this, name);
  return 1;
}

LRESULT CListView_SP_Summary::OnListKeyDown(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(message.GetLParam());
  if (model == nullptr || key == nullptr || !model->HasElements()) return 0;
  const WORD vk = key->wVKey;
  // The range runs from 0x20 to 0x24: space, Page Up, Page Down, End and Home. Left (0x25) and
  // Right (0x27) fall outside it, while Up (0x26) and Down (0x28) are tested by themselves.
  if ((vk >= VK_SPACE && vk <= VK_HOME) || vk == VK_UP || vk == VK_DOWN) {
    // The selection is not read here; the flag tells the next Update to copy it from the list into
    // the model.
    m_movedByKeys = true;
    message.RequestUpdate();
  }
  return 0;
}

std::u16string CListView_SP_Summary::GetRowTipText(int32_t row) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  // The negative test has to come before the cast, which would turn -1 into a very large index.
  if (model == nullptr || row < 0 || static_cast<size_t>(row) >= model->Elements().size())
    return {};
  IDataMgr* data = GetDataMgr();
  const CSPElement& element = *model->Elements()[static_cast<size_t>(row)];
  // Gives one line in the form "heading position;  kind;  paper"; only the position is preceded by
  // its column heading.
  return LoadText(data, kColumnHeadings[0]) + u" " + element.GetPositionText(data) + u";  " +
         element.GetKindText(data) + u";  " + element.GetPaperText(data);
}

LRESULT CListView_SP_Summary::OnGetInfoTip(CMsgInfo& message) {
  auto* info = reinterpret_cast<NMTTDISPINFOW*>(message.GetLParam());
  HWND list = GetControlWindow();
  if (info == nullptr) return 0;
  POINT cursor{};
  RECT window{};
  GetCursorPos(&cursor);
  GetWindowRect(list, &window);
  LVHITTESTINFO hit{};
  // The hit test expects a point relative to the list, whereas the cursor position is in screen
  // coordinates. A cursor at (350, 220) over a list at (300, 200) gives (50, 20).
  hit.pt = {cursor.x - window.left, cursor.y - window.top};
  const auto row =
      static_cast<int32_t>(SendMessageW(list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // Held in a member because the tooltip reads the text after this handler has returned; a local
  // string would be gone by then.
  m_tipText = row < 0 ? std::u16string() : GetRowTipText(row);
  info->lpszText = m_tipText.empty() ? nullptr : const_cast<LPWSTR>(m_tipText.c_str());
  return 0;
}

LRESULT CListView_SP_Summary::OnWindowMessage(CMsgInfo& message) {
  // The tooltip sends its text request to the list and not to the dialog, which is why the list's
  // window procedure is replaced at all. Other messages go on to the previous procedure.
  if (message.GetMessage() == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(message.GetLParam());
    if (header != nullptr && header->code == TTN_GETDISPINFOW) return OnGetInfoTip(message);
  }
  return CallPreviousProc(message);
}

void CListView_SP_Summary::Subclass() {
  HWND list = GetControlWindow();
  // A second pass would store ListProc as its own previous procedure and make it call itself
  // without end.
  if (m_previousProc != nullptr || list == nullptr) return;
  // Set before the procedure is exchanged, so that the first message reaching ListProc already
  // finds its object.
  SetPropW(list, kListProperty, this);
  m_previousProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CListView_SP_Summary::ListProc)));
}

// A list never subclassed answers as a plain window, not with an error as its result.
LRESULT CListView_SP_Summary::CallPreviousProc(CMsgInfo& message) {
  if (m_previousProc == nullptr)
    return DefWindowProcW(message.GetWindow(), message.GetMessage(), message.GetWParam(),
                          message.GetLParam());
  // The value from SetWindowLongPtrW may be a handle instead of a plain function address, so it
  // has to be called through CallWindowProcW.
  return CallWindowProcW(m_previousProc, message.GetWindow(), message.GetMessage(),
                         message.GetWParam(), message.GetLParam());
}

void CListView_SP_Summary::DetachSubclasses() {
  HWND list = GetControlWindow();
  // After WM_NCDESTROY the pointer is already null and there is nothing left to restore.
  if (m_previousProc != nullptr && IsWindow(list)) {
    if (GetPropW(list, kListProperty) == this) RemovePropW(list, kListProperty);
    // Restored only while ListProc is still the current procedure; if someone else subclassed the
    // window later, writing the old value would cut that procedure off.
    if (GetWindowLongPtrW(list, GWLP_WNDPROC) ==
        reinterpret_cast<LONG_PTR>(&CListView_SP_Summary::ListProc))
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
  }
  m_previousProc = nullptr;
  CListView::DetachSubclasses();
}

LRESULT CALLBACK CListView_SP_Summary::ListProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
  auto* self = static_cast<CListView_SP_Summary*>(GetPropW(window, kListProperty));
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  CMsgInfo info(message, wParam, lParam, window);
  // Copied to a local because the member is cleared below, before the previous procedure gets its
  // last call.
  const WNDPROC previous = self->m_previousProc;
  // The last message a window receives: property and procedure are withdrawn here, so that the
  // object no longer refers to a dead window, and the message is still passed on.
  if (message == WM_NCDESTROY) {
    RemovePropW(window, kListProperty);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    self->m_previousProc = nullptr;
    return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                               : DefWindowProcW(window, message, wParam, lParam);
  }
  return self->OnWindowMessage(info);
}

// --- Buttons -------------------------------------------------------------------------------

void CButton_SP_Edit::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  ApplyOwnStateIf(*this, model != nullptr && model->CanEdit());
}

LRESULT CButton_SP_Edit::OnCommand(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model != nullptr) {
    const std::string name = DialogOfSelection(*model);
    const int32_t last = model->GetLastOperation();
    model->SetOpenDialog(kOpEdit);
    const LRESULT result = RunSpecialPageDialog(*this, name);
    // An edit counts only if OK was pressed and the model really changed; otherwise the earlier
    // operation stays the last one.
    model->SetLastOperation(result == IDOK && model->IsChanged() ? kOpEdit : last);
    model->SetOpenDialog(kOpNone);
  }
  SetFocus(GetControlWindow());
  message.RequestUpdate();
  return 1;
}

void CButton_SP_Delete::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  ApplyOwnStateIf(*this, model != nullptr && model->HasSelection());
}

LRESULT CButton_SP_Delete::OnCommand(CMsgInfo& message) {
  ConfirmAndRemove(*this, message, kDeleteCaption, kDeleteText, kOpDelete,
                   [](CSP_ListViewDisplayInfo& model) { return model.DeleteSelected(); });
  return 1;
}

void CButton_SP_DeleteAll::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  ApplyOwnStateIf(*this, model != nullptr && model->HasElements());
}

LRESULT CButton_SP_DeleteAll::OnCommand(CMsgInfo& message) {
  ConfirmAndRemove(*this, message, kDeleteAllCaption, kDeleteAllText, kOpDeleteAll,
                   [](CSP_ListViewDisplayInfo& model) { return model.DeleteAll(); });
  return 1;
}

void CButton_SP_Undo::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  const int32_t own = GetShowState(nullptr);
  const bool canUndo = model != nullptr && model->CanUndo(GetDataMgr());
  SetShowState(canUndo ? own : kDspDisabled, nullptr);
  // Focus is moved only to a button that can be used: an undo must be possible and the button's
  // own state must be 0.
  if (!canUndo || own != 0) return;
  const int32_t last = model->GetLastOperation();
  // Once the list is empty, both delete buttons are disabled, and the one just pressed would keep
  // the focus. Deleting the last single entry therefore counts like Delete All.
  if (last == kOpDeleteAll || (last == kOpDelete && !model->HasElements()))
    SetFocus(GetControlWindow());
}

LRESULT CButton_SP_Undo::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (data != nullptr && model != nullptr && model->Undo(data)) {
    // This code is also the signal for CButton_SP_Help to take the focus on its next refresh.
    model->SetLastOperation(kOpUndo);
    StoreSummary(data, *model);
  }
  message.RequestUpdate();
  return 1;
}

void CButton_SP_Help::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  const bool undone = model != nullptr && model->GetLastOperation() == kOpUndo;
  // Takes the focus only on the change to "undone". The first refresh after an undo finds m_flag
  // false and sets the focus, the second finds it true and does not, so the user can move on;
  // another operation resets the flag.
  if (undone && !m_flag) SetFocus(GetControlWindow());
  m_flag = undone;
}

void CButton_SP_AddCovers::OpenActionDialog(const std::string& name) {
  // The last argument asks for a changed model besides OK; the buttons for inserts and exceptions
  // pass false and accept OK alone.
  OpenAddDialog(*this, name, kCoversDialog, kOpAddCovers, true);
}

void CButton_SP_AddInserts::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  ApplyOwnStateIf(*this, model != nullptr && model->CanAddInsert());
}

void CButton_SP_AddInserts::OpenActionDialog(const std::string& name) {
  OpenAddDialog(*this, name, kInsertsDialog, kOpAddInserts, false);
}

void CButton_SP_AddExceptions::RefreshShowState() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  ApplyOwnStateIf(*this, model != nullptr && model->CanAddException());
}

void CButton_SP_AddExceptions::OpenActionDialog(const std::string& name) {
  OpenAddDialog(*this, name, kExceptionsDialog, kOpAddExceptions, false);
}

// --- Arrows --------------------------------------------------------------------------------

bool& CButton_SP_Move::FocusByte() {
  // One flag shared by both arrows: the arrow that becomes disabled sets it, and the next enabled
  // arrow to refresh takes the focus and clears it.
  static bool focus = false;
  return focus;
}

bool CButton_SP_Move::CanMove() {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr) return false;
  // Direction 0 is up; other values mean down.
  return m_direction == 0 ? model->CanMoveUp(GetDataMgr()) : model->CanMoveDown(GetDataMgr());
}

bool CButton_SP_Move::DoMove() {
  IDataMgr* data = GetDataMgr();
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (data == nullptr || model == nullptr || !CanMove()) return false;
  if (!(m_direction == 0 ? model->MoveUp() : model->MoveDown())) return false;
  model->SetLastOperation(kOpMove);
  StoreSummary(data, *model);
  // Checked again after the move, since the entry may have reached an end. If the pressed arrow
  // has the focus and can go no further, the focus is to pass to the other arrow.
  if (!CanMove() && GetFocus() == GetControlWindow()) FocusByte() = true;
  return true;
}

LRESULT CButton_SP_Move::OnCommand(CMsgInfo& message) {
  DoMove();
  message.RequestUpdate();
  return 1;
}

void CButton_SP_Move::ApplyChanges(uint8_t flags, bool valueChanged) {
  CButton::ApplyChanges(flags, valueChanged);
  SubclassMoveButton();
}

void CButton_SP_Move::RefreshShowState() {
  std::vector<std::string> values;
  if (FAILED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Bitmap:", values))) return;
  // One "RESDLL.<library>.<number>" reference counts as the library and the number.
  if (values.size() == 1) {
    // "RESDLL.Icons.123" has its first dot at 6 and its last at 12, which gives "Icons" and "123".
    // The last dot is searched from the end, so a library name may itself contain dots. With fewer
    // than two dots, state and picture stay unchanged.
    const size_t dot = values[0].rfind('.');
    const size_t first = values[0].find('.');
    if (dot == std::string::npos || first == dot) return;
    values = {values[0].substr(first + 1, dot - first - 1), values[0].substr(dot + 1)};
  }
  if (values.size() < 2) return;
  const int32_t state = CanMove() ? GetShowState(nullptr) : kDspDisabled;
  SetShowState(state, nullptr);
  m_library = std::u16string(values[0].begin(), values[0].end());
  if (state == kDspDisabled || state == kDspHidden) {
    m_pictureId = m_direction == 0 ? kDisabledUpPicture : kDisabledDownPicture;
  } else {
    // Text that is not a number gives 0, and DrawPicture draws nothing for that id.
    m_pictureId = static_cast<uint32_t>(std::strtoul(values[1].c_str(), nullptr, 10));
    if (FocusByte()) {
      SetFocus(GetControlWindow());
      FocusByte() = false;
    }
  }
  // DrawPicture blends into what is already on the button, so after a change of state the old
  // picture must be erased first. RDW_UPDATENOW finishes that before the drawing below starts.
  if (state != m_lastState) {
    m_lastState = state;
    HWND button = GetControlWindow();
    HWND parent = GetParent(button);
    RECT rect{};
    GetWindowRect(button, &rect);
    // Treats the rectangle as two points and converts them from screen to parent coordinates,
    // which RedrawWindow expects.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    RedrawWindow(parent, &rect, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  DrawPicture();
}

void CButton_SP_Move::DrawPicture() {
  HWND button = GetControlWindow();
  IDataMgr* data = GetDataMgr();
  if (button == nullptr || m_pictureId == 0 || data == nullptr) return;
  // The bitmap is kept between draws and loaded again only for another id. After a failed load the
  // handle is null, so the next draw tries again.
  if (m_loadedId != m_pictureId || m_gdiObject == nullptr) {
    if (m_gdiObject != nullptr) DeleteObject(m_gdiObject);
    m_gdiObject = nullptr;
    m_loadedId = m_pictureId;
    std::u16string libraries;
    if (!data->GetResourceDllNames(m_library, libraries)) return;
    const int id = static_cast<int>(m_pictureId);
    HMODULE module = data->FindResourceModule(libraries, id, RT_BITMAP);
    if (module == nullptr) return;
    m_gdiObject = LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
  }
  if (m_gdiObject == nullptr) return;
  BITMAP info{};
  if (GetObjectW(m_gdiObject, sizeof info, &info) == 0) return;
  const int w = info.bmWidth, h = info.bmHeight;
  RECT client{};
  GetClientRect(button, &client);
  // Centres the picture: 16 pixels in a client width of 32 start at 8. A picture wider than the
  // button gets a negative start and is clipped on both sides.
  const int x = (client.right - client.left - w) / 2, y = (client.bottom - client.top - h) / 2;
  HDC dc = GetDC(button);
  HDC imageDC = CreateCompatibleDC(dc);
  HDC maskDC = CreateCompatibleDC(dc);
  HDC workDC = CreateCompatibleDC(dc);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP work = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ oldImage = SelectObject(imageDC, m_gdiObject);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  HGDIOBJ oldWork = SelectObject(workDC, work);
  // The mask: white where the picture is magenta.
  SetBkColor(imageDC, RGB(255, 0, 255));
  // Copying colour to monochrome sets a pixel white where it equals the background colour of the
  // source DC, so that colour must be set beforehand.
  BitBlt(maskDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
  // The picture with its magenta turned white.
  BitBlt(workDC, 0, 0, w, h, imageDC, 0, 0, SRCCOPY);
  SetBkColor(workDC, RGB(255, 255, 255));
  SetTextColor(workDC, RGB(0, 0, 0));
  // White mask pixels turn magenta into white (FF00FF or FFFFFF is FFFFFF); black ones leave the
  // picture as it is (102030 or 000000 is 102030).
  BitBlt(workDC, 0, 0, w, h, maskDC, 0, 0, SRCPAINT);
  SetBkColor(dc, RGB(255, 255, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  // Combines the inverted mask with the button: where the picture is magenta the button's pixels
  // stay, elsewhere they become white. The next step needs that white, because white and a picture
  // pixel gives the picture pixel, while the white of the work bitmap keeps the button's
  // background.
  BitBlt(dc, x, y, w, h, maskDC, 0, 0, MERGEPAINT);
  BitBlt(dc, x, y, w, h, workDC, 0, 0, SRCAND);
  // The old objects go back first, because a bitmap cannot be deleted while it is selected in a
  // DC; the kept picture must also be free for the next draw.
  SelectObject(workDC, oldWork);
  SelectObject(maskDC, oldMask);
  SelectObject(imageDC, oldImage);
  DeleteObject(work);
  DeleteObject(mask);
  DeleteDC(workDC);
  DeleteDC(maskDC);
  DeleteDC(imageDC);
  ReleaseDC(button, dc);
}

// --- Action pictures -----------------------------------------------------------------------

LRESULT CActionBitmap_Inserts::OnClick(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  // Returns before the base class can act, so the picture follows the same condition as the Add
  // Inserts button.
  if (model == nullptr || !model->CanAddInsert()) return 1;
  return CActionBitmap::OnClick(message);
}

LRESULT CActionBitmap_Inserts::OnSetCursor(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  // Same condition as for the click, so the base class sets its cursor only where a click would
  // have an effect.
  if (model == nullptr || !model->CanAddInsert()) return 1;
  return CActionBitmap::OnSetCursor(message);
}

LRESULT CActionBitmap_Exceptions::OnClick(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  // Tied to the condition that also enables the Add Exceptions button.
  if (model == nullptr || !model->CanAddException()) return 1;
  return CActionBitmap::OnClick(message);
}

LRESULT CActionBitmap_Exceptions::OnSetCursor(CMsgInfo& message) {
  CSP_ListViewDisplayInfo* model = SummaryModel();
  if (model == nullptr || !model->CanAddException()) return 1;
  return CActionBitmap::OnSetCursor(message);
}

}  // namespace Qvpf
