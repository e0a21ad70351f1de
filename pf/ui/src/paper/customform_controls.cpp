// pf/ui/src/paper/customform_controls.cpp - the controls of the custom paper-size dialog
// The saved forms' list, the width and length boxes, the name box, the size and range
// texts and the preview. Sizes are tenths of a millimetre.
#include "qvui/paper/customform.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/forms.h"
#include "qvpf/textutil.h"
#include "qvui/controls/hotkeyevent.h"
#include "qvui/featurecontrols/fc_decorators.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_family.h"
#include "qvui/featurecontrols/fc_pictures.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "win/commctrl.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/printcore.h"
#include "win/resource.h"
#include "win/text.h"
#include "win/user.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Qvpf {
namespace {

constexpr UINT kNameColumnString = 20487;
constexpr UINT kSizeColumnString = 20488;
// Loaded from the "Layout" resource libraries as the single image of the form list's image list.
constexpr int kSharedFormIcon = 20503;
constexpr UINT kRangeTextString = 20505;
constexpr UINT kMillimetreString = 13093;
constexpr UINT kInchString = 20506;
constexpr UINT kPointString = 35235;
// BuildText replaces the first '.' of this pattern with the configured decimal separator before it
// fills the inserts.
constexpr UINT kDecimalPatternString = 50128;

// One flag for all size boxes, so a message opened by the width box also holds back the kill-focus
// check of the length box.
bool g_sizeCheckSuspended = false;

/// Sets the process-wide suspension while a size box's message is open.
class SuspendedSizeChecks {
 public:
  // The flag is no counter: the first guard to be destroyed ends the suspension, so two guards
  // must not overlap.
  SuspendedSizeChecks() { g_sizeCheckSuspended = true; }
  ~SuspendedSizeChecks() { g_sizeCheckSuspended = false; }
  SuspendedSizeChecks(const SuspendedSizeChecks&) = delete;
  SuspendedSizeChecks& operator=(const SuspendedSizeChecks&) = delete;
};

// An option that can't be read comes back as an empty string, so callers can compare with the one
// value they care about and treat a failure like any other value.
std::string Setting(IDataMgr* data, const char* feature) {
  std::string value;
  if (FAILED(data->GetOptionString(feature, value))) value.clear();
  return value;
}

/// Whether the sizes' ranges come from the PostScript core's custom page size: "PDLKind"
/// "PS" with a "*VNFSpecVersion:" before 1.2 or none.
bool UsesPostScriptRange(IDataMgr* data) {
  if (Setting(data, "PDLKind") != "PS") return false;
  std::string version;
  if (FAILED(data->GetKeywordString("*VNFSpecVersion:", version))) return true;
  // The small margin absorbs floating-point noise around 1.2: "1.1" leaves 0.1 and passes, "1.2"
  // leaves 0 and does not. A text that isn't a number parses as 0 and so counts as an old version.
  return 1.2 - std::strtod(version.c_str(), nullptr) >= 0.0005;
}

/// The core's custom page size range of the width (\p width) or the length in tenths of a
/// millimetre: the minimum rounded up, the maximum cut.
bool ReadPostScriptRange(IDataMgr* data, bool width, int32_t& minimum, int32_t& maximum) {
  DWORD type = 0, size = 0;
  const BYTE* value = nullptr;
  const int record = width ? CUSTOMPARAM_WIDTH : CUSTOMPARAM_HEIGHT;
  // The attribute is an array of records, one per parameter. The size must cover the wanted record
  // and all before it, otherwise the copy below would read past the value.
  if (FAILED(data->GetOptionAttribute("PageSize", "CustomPageSize", "ParamCustomPageSize", &type,
                                      &value, &size)) ||
      value == nullptr || size < (record + 1) * sizeof(CUSTOMSIZEPARAM))
    return false;
  CUSTOMSIZEPARAM param;
  std::memcpy(&param, value + record * sizeof(CUSTOMSIZEPARAM), sizeof param);
  // Both limits are rounded inwards, so no size outside the core's range is offered: a raw minimum
  // of 12345 gives 124, a raw maximum of 12399 gives 123.
  minimum = param.lMinVal / 100 + (param.lMinVal % 100 > 0 ? 1 : 0);
  maximum = param.lMaxVal / 100;
  return true;
}

std::u16string StringLibraries(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

std::u16string Load(IDataMgr* data, UINT id) {
  std::u16string text;
  if (!data->LoadString(id, text)) text.clear();
  return text;
}

// Widens char by char without any code page conversion, so it is right for ASCII only. Printf
// passes it digits and a sign.
std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Reads the first value only. Text after the digits is ignored, but a value that doesn't start
// with a number fails and leaves the output untouched.
bool ReadKeywordInt(IDataMgr* data, const char* feature, const char* keyword, int32_t& value) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue(feature, keyword, values)) || values.empty())
    return false;
  char* end = nullptr;
  const long number = std::strtol(values.front().c_str(), &end, 10);
  if (end == values.front().c_str()) return false;
  value = static_cast<int32_t>(number);
  return true;
}

// A missing keyword gives 0, which the preview takes as "no maximum known" and then neither
// resizes itself nor draws an outline.
double ReadKeywordDouble(IDataMgr* data, const char* feature, const char* keyword) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue(feature, keyword, values)) || values.empty()) return 0;
  return std::strtod(values.front().c_str(), nullptr);
}

/// Hundredths of an inch of \p tenths of a millimetre, rounded, with the sign kept.
int32_t HundredthsOfInch(int32_t tenths) {
  // Works in thousandths of an inch first and rounds the last digit away: 2100 tenths give 8267,
  // plus 5 is 8272, cut to 827, which is 8.27 inches. The product fits 32 bits up to 2147483
  // tenths.
  const int32_t h = (std::abs(tenths) * 1000 / 254 + 5) / 10;
  return tenths < 0 ? -h : h;
}

// Any other unit, and also a setting that could not be read, counts as millimetres.
int32_t UnitCodeOf(const std::string& unit) {
  if (unit == "Inches") return 1;
  if (unit == "Point") return 2;
  return 0;
}

/// \p pattern's inserts %1 .. %n filled with \p inserts.
std::u16string FormatInserts(const std::u16string& pattern,
                             const std::vector<std::u16string>& inserts) {
  // Holds bare pointers into the inserts, which must stay alive until FormatMessageW returns. The
  // pattern must not name more inserts than are passed, because the array carries no length.
  std::vector<DWORD_PTR> args;
  for (const std::u16string& insert : inserts)
    args.push_back(reinterpret_cast<DWORD_PTR>(insert.c_str()));
  LPWSTR buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_ARGUMENT_ARRAY,
      pattern.c_str(), 0, 0, reinterpret_cast<LPWSTR>(&buffer), 0,
      reinterpret_cast<va_list*>(args.data()));
  // A failed or empty result gives an empty string. The system allocated the buffer, so the text
  // is copied out before LocalFree.
  std::u16string text = length != 0 && buffer != nullptr ? std::u16string(buffer, length) : u"";
  if (buffer != nullptr) LocalFree(buffer);
  return text;
}

// The format must take exactly one int. The buffer is ample for the plain and zero-padded decimals
// used here.
std::u16string Printf(const char* format, int32_t value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return Widen(buffer);
}

}  // namespace

// --- Form list -----------------------------------------------------------------------------

CListView_FormList::~CListView_FormList() {
  if (m_images != nullptr) ImageList_Destroy(m_images);
}

// The tooltip handed in is not used: the base class gets null instead.
bool CListView_FormList::Init(CToolTip*) { return CListView::Init(nullptr); }

int CListView_FormList::OnInitDone() {
  HWND list = GetControlWindow();
  if (list != nullptr) {
    SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | LVS_REPORT);
    // Mask and value are equal, so these bits are switched on and the other extended styles stay
    // as they are.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0x21, 0x21);
    IDataMgr* data = GetDataMgr();
    // The first column has no title because it only carries the icon. The array must outlive the
    // loop, since each column structure points into its strings.
    const std::u16string headers[] = {u"", Load(data, kNameColumnString),
                                      Load(data, kSizeColumnString)};
    for (int n = 0; n < 3; ++n) {
      LVCOLUMNW column{};
      column.mask = LVCF_FMT | LVCF_TEXT | LVCF_SUBITEM;
      column.fmt = LVCFMT_LEFT;
      column.pszText = const_cast<LPWSTR>(headers[n].c_str());
      column.iSubItem = n;
      SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(n),
                   reinterpret_cast<LPARAM>(&column));
    }
    SetColumnWidths();
  }
  Update();
  return 0;
}

void CListView_FormList::SetColumnWidths() {
  HWND list = GetControlWindow();
  RECT client{};
  GetClientRect(list, &client);
  // Shares the width 10:50:40. The divisions cut, so the sum never exceeds the client width: 333
  // pixels give 33, 166 and 133, together 332.
  const LONG w = client.right - client.left;
  const LONG widths[] = {w / 10, w * 5 / 10, w * 4 / 10};
  for (int n = 0; n < 3; ++n)
    SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(n), widths[n]);
}

bool CListView_FormList::Update() {
  std::vector<FormEntry> forms;
  if (m_forms != nullptr) m_forms->GetForms(forms, kSelectCommonForms | kSelectLocalForms, false);
  // Rows are rebuilt only when the forms differ from the cached ones, so an ordinary update keeps
  // selection and scroll position. m_filled tells a list that was never filled from one that is
  // rightly empty.
  if (!m_filled || forms != m_cache) {
    m_cache = std::move(forms);
    m_filled = true;
    Refill();
  }
  // Runs on every update and after the refill, because it depends on the rows and the selection
  // that are there now.
  ApplyTabRule();
  RefreshShowState();
  return true;
}

// Rebuilds the rows from m_cache, in its order. Row n must stay the form m_cache[n], because
// OnItemChanged uses the row number as an index into the cache.
void CListView_FormList::Refill() {
  HWND list = GetControlWindow();
  if (list == nullptr) return;
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  if (m_cache.empty()) return;
  HIMAGELIST images = ImageList_Create(13, 13, ILC_COLOR32 | ILC_MASK, 1, 0);
  std::u16string libraries;
  IDataMgr* data = GetDataMgr();
  if (images != nullptr && data->GetResourceDllNames(u"Layout", libraries)) {
    if (HMODULE module = data->FindResourceModule(libraries, kSharedFormIcon, RT_GROUP_ICON)) {
      auto icon = static_cast<HICON>(
          LoadImageW(module, MAKEINTRESOURCEW(kSharedFormIcon), IMAGE_ICON, 13, 13, 0));
      if (icon != nullptr) {
        // The image list keeps its own copy, so the loaded icon is destroyed right away.
        ImageList_AddIcon(images, icon);
        DestroyIcon(icon);
      }
    }
  }
  // The control gets the new image list before the old one is destroyed, so it never refers to a
  // dead list.
  SendMessageW(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  if (m_images != nullptr) ImageList_Destroy(m_images);
  m_images = images;

  for (size_t n = 0; n < m_cache.size(); ++n) {
    const FormEntry& form = m_cache[n];
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = static_cast<int>(n);
    item.pszText = const_cast<LPWSTR>(u"");
    // The image list holds at most image 0, the shared-form icon. Index 1 has no picture behind
    // it, so forms of other lists show none.
    item.iImage = form.listKind == kCommonFormList ? 0 : 1;
    const auto row =
        static_cast<int>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) continue;
    std::u16string size = form.displayText;
    // Takes the size from the last parenthesis of the display text and drops the closing
    // character: "Flyer (old) (210 x 297 mm)" gives "210 x 297 mm". Searching from the end keeps
    // parentheses in the name out of it. Without an opening parenthesis, or with nothing after it,
    // the column stays empty.
    const size_t open = size.rfind(u'(');
    size = open == std::u16string::npos || size.size() < open + 2
               ? std::u16string()
               : size.substr(open + 1, size.size() - open - 2);
    const std::u16string* texts[] = {&form.formName, &size};
    for (int column = 1; column <= 2; ++column) {
      LVITEMW sub{};
      sub.iSubItem = column;
      sub.pszText = const_cast<LPWSTR>(texts[column - 1]->c_str());
      SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&sub));
    }
  }
  // Measured again now that the rows are in, because a vertical scroll bar narrows the client
  // area.
  SetColumnWidths();
  // Deleting the rows lost the selection, so the form named by the setting is looked up by its
  // option name and selected again.
  const std::string selected = Setting(data, "CustomFormListView");
  if (selected.empty() || selected == "None") return;
  for (size_t n = 0; n < m_cache.size(); ++n) {
    if (m_cache[n].optionName != selected) continue;
    SetFocus(list);
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, n, reinterpret_cast<LPARAM>(&state));
    break;
  }
}

void CListView_FormList::ApplyTabRule() {
  HWND list = GetControlWindow();
  if (list == nullptr) return;
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  const LRESULT count = SendMessageW(list, LVM_GETITEMCOUNT, 0, 0);
  // An empty list is taken out of the tab order, so the keyboard never stops on a control with
  // nothing to choose.
  if (count <= 0) {
    SetWindowLongPtrW(list, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    return;
  }
  SetWindowLongPtrW(list, GWL_STYLE, style | WS_TABSTOP);
  // With no row selected, the focus mark goes to the first row to give the arrow keys a starting
  // point. The full mask clears the row's other states. OnItemChanged ignores this change, so it
  // chooses no form.
  if (SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) < 0) {
    LVITEMW state{};
    state.stateMask = static_cast<UINT>(-1);
    state.state = LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
}

LRESULT CListView_FormList::OnItemChanged(CMsgInfo& message) {
  // Only a change of the selection chooses a form: the focus mark alone is no choice.
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(message.GetLParam());
  // The exclusive-or leaves the bits that changed. Losing the selection passes as well as gaining
  // it, so moving from one row to another can run the code below for both rows.
  if (change != nullptr && ((change->uChanged & LVIF_STATE) == 0 ||
                            ((change->uNewState ^ change->uOldState) & LVIS_SELECTED) == 0))
    return TRUE;
  IDataMgr* data = GetDataMgr();
  HWND list = GetControlWindow();
  // Cleared before the row is looked up, so the earlier form's name doesn't survive when no row is
  // selected.
  data->SetOptionString("CustomFormListView", "None");
  const LRESULT row = SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED);
  SetFocus(list);
  // The upper bound guards the cache access. A row without a cached form is handled like no
  // selection.
  if (row < 0 || static_cast<size_t>(row) >= m_cache.size())
    ResetCustomFormSettings(data);
  else
    FillCustomFormSettings(data, m_cache[static_cast<size_t>(row)]);
  message.RequestUpdate();
  return TRUE;
}

// --- Width and length boxes ----------------------------------------------------------------

int32_t CCstHandler_Decimal_CustomForm::GetFeatureState(const char* feature) {
  int32_t state = CCstHandler_Override::GetFeatureState(feature);
  if (m_data == nullptr) return state;
  CForm* forms = CForm::GetInstance(m_data->GetDeviceModelMgr());
  FormEntry form;
  if (forms == nullptr || !forms->FindByOptionName(Setting(m_data, "CustomFormListView"), form))
    return state;
  // Only forms of the common list can be locked: either the access level is below 3 or CanModify
  // refuses the change. Forms of other lists keep the base state.
  const bool locked = form.listKind == kCommonFormList &&
                      (forms->GetAccessLevel() < 3 || !forms->CanModify(form, kFormChangeModify));
  // The maximum only ever raises the state, so a base state above kCstDimOut is kept.
  return locked ? std::max(state, kCstDimOut) : state;
}

bool CSpinEditBox_Decimal_CustomForm::IsCheckSuspended() { return g_sizeCheckSuspended; }

bool CSpinEditBox_Decimal_CustomForm::Init(CToolTip* tip) {
  // A second call finds the box already set up and leaves it alone.
  if (HasDspInfo()) return true;
  if (!InitWithDecorator<CSpinEditBox_Decimal>(*this, tip, m_handler)) return false;
  IDataMgr* data = GetDataMgr();
  m_postScript = UsesPostScriptRange(data);
  if (!m_postScript) return true;
  // The control's name picks the record: any name other than the width box's reads the length
  // range. If the range can't be read, Init fails rather than leave GetMinimum and GetMaximum
  // without limits.
  return ReadPostScriptRange(data, GetControlName() == "SPN_D052_CustomFormWidth", m_first,
                             m_second);
}

int32_t CSpinEditBox_Decimal_CustomForm::GetMinimum() {
  return m_postScript ? m_first : CSpinEditBox_Decimal::GetMinimum();
}

int32_t CSpinEditBox_Decimal_CustomForm::GetMaximum() {
  return m_postScript ? m_second : CSpinEditBox_Decimal::GetMaximum();
}

bool CSpinEditBox_Decimal_CustomForm::Update() {
  HWND edit = GetControlWindow();
  const std::u16string text = edit != nullptr ? CEditBox::GetText() : std::u16string();
  // While the user is typing, the new text is only remembered and the box is not refreshed, or the
  // stored value would overwrite a half-typed number. If the text is the same at the next update,
  // the normal refresh runs.
  if (edit != nullptr && GetFocus() == edit && text != m_text) {
    m_text = text;
    return false;
  }
  const bool changed = CSpinEditBox_Decimal::Update();
  // Read back because the base class may have reformatted the text. OnCommand and the next update
  // compare against what is really shown.
  m_text = edit != nullptr ? CEditBox::GetText() : std::u16string();
  return changed;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() == WM_COMMAND) {
    switch (HIWORD(message.GetWParam())) {
      case EN_KILLFOCUS: return OnKillFocus(message);
      case EN_CHANGE:
        // Only a change made while the box has the focus, and that differs from the remembered
        // text, marks the form as changed. The setting moves from "Disable" to "Enable" once, so
        // further keystrokes request no further updates.
        if (CEditBox::GetText() != m_text && GetFocus() == GetControlWindow() &&
            Setting(GetDataMgr(), "SaveCustomForm") == "Disable") {
          GetDataMgr()->SetOptionString("SaveCustomForm", "Enable");
          message.RequestUpdate();
        }
        return 1;
    }
  }
  return CSpinEditBox_Decimal::OnCommand(message);
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnKillFocus(CMsgInfo& message) {
  // The message shown below takes the focus itself. Without this test its own kill-focus
  // notification would open another message.
  if (g_sizeCheckSuspended) return 1;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  int32_t shown = 0;
  const std::u16string typed = CEditBox::GetText();
  // An acceptable value takes the normal path. What follows deals only with text that
  // ReadShownValue refused.
  if (ReadShownValue(shown)) return CSpinEditBox_Decimal::OnKillFocus(message);
  int32_t maximum = 0, minimum = 0;
  GetDisplayRange(maximum, minimum);
  int32_t parsed = 0;
  const bool number = ParseDecimalText(typed, parsed, GetEffectiveScale(), GetDecimalPlaces(),
                                       GetSeparator(), true);
  // A number inside the range can also land here, as ReadShownValue has already refused the text,
  // and it is treated like text that is no number.
  if (!number || (parsed >= minimum && parsed <= maximum)) {
    // Not a number: the stored value back with the range message.
    ShowStoredValue();
    // Empties the undo buffer so that undo can't bring the refused text back.
    SendMessageW(GetControlWindow(), EM_EMPTYUNDOBUFFER, 0, 0);
    {
      // The guard's block ends before SetFocus, so the check is active again as soon as the
      // message is closed.
      SuspendedSizeChecks suspended;
      ShowInputError();
    }
    SetFocus(GetControlWindow());
    return 1;
  }
  // Takes the limit that was crossed: with a range of 900 to 3000, a typed 500 becomes 900 and
  // 4000 becomes 3000. These are values in the shown unit, like the parsed number.
  const int32_t limit = parsed < minimum ? minimum : maximum;
  const std::u16string limitText = FormatValue(limit);
  {
    SuspendedSizeChecks suspended;
    CCstMessage_86(GetDataMgr(), StringLibraries(GetDataMgr()), GetDialogWindow())
        .ShowMessage(GetFeatureName(), typed, limitText);
  }
  // The limit must be in the box before the base handler runs at the end, so that it works on the
  // corrected text and not on the typed one.
  SetWindowTextW(GetControlWindow(), limitText.c_str());
  SetFocus(GetControlWindow());
  // Set directly, because the EN_CHANGE path does so only if the box has the focus at the moment
  // its text changes.
  GetDataMgr()->SetOptionString("SaveCustomForm", "Enable");
  return CSpinEditBox_Decimal::OnKillFocus(message);
}

bool CSpinEditBox_Decimal_CustomForm::IsValid() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return true;
  // With oversized paper switched on, the base class's check is skipped: the shown value, or the
  // current one if the text can't be read, is converted to internal units and written, and the box
  // always counts as valid.
  if (Setting(GetDataMgr(), "DisplayOversizedPaper") != "On")
    return CSpinEditBox_Decimal::IsValid();
  int32_t shown = 0;
  info->SetValue(ToInternal(ReadShownValue(shown) ? shown : GetCurrentValue()));
  info->WriteValue();
  return true;
}

LRESULT CSpinEditBox_Decimal_CustomForm::OnDeltaPos(CMsgInfo& message) {
  CDspInfo* info = GetDspInfo();
  const auto* header = reinterpret_cast<const NMHDR*>(message.GetLParam());
  if (message.GetMessage() != WM_NOTIFY || header == nullptr || header->code != UDN_DELTAPOS ||
      info == nullptr)
    return 0;
  HWND focus = GetFocus();
  // The spin buttons act only while the focus is in this control, so a click elsewhere in the
  // dialog can't change the value.
  if (focus == nullptr || !IsControlWindow(focus)) return 0;
  const int32_t shown = ComputeSpinValue(message);
  // The setting is kept in internal units and the box shows display units, so the same number goes
  // out in two forms.
  info->SetValue(ToInternal(shown));
  SetValueText(shown);
  return 1;
}

bool CSpinEditBox_Decimal_CustomForm::Validate() {
  // Its range message takes the focus: the kill-focus check waits meanwhile.
  SuspendedSizeChecks suspended;
  // Calls the base check by name. The class's own IsValid would accept everything when oversized
  // paper is switched on.
  return CSpinEditBox_Decimal::IsValid();
}

LRESULT CSpinEditBox_Decimal_CustomForm::EditWindowProc(CMsgInfo& message) {
  HWND edit = GetControlWindow();
  CHotKeyEvent_DeleteAction hotKeys(message, GetDataMgr(), this, edit, GetDialogWindow());
  // Hot keys come first. One that was handled is swallowed and never reaches the edit control.
  if (hotKeys.OnKey() != 0) return 0;
  if (GetPreviousEditProc() == nullptr)
    return DefWindowProcW(edit, message.GetMessage(), message.GetWParam(), message.GetLParam());
  return CallWindowProcW(GetPreviousEditProc(), edit, message.GetMessage(), message.GetWParam(),
                         message.GetLParam());
}

int32_t CSpinEditBox_Decimal_CustomForm::RoundValue(int32_t number) {
  // Passes the full 32-bit limits instead of the box's own range, so this call serves for rounding
  // alone.
  return RoundForDisplay(number, std::numeric_limits<int32_t>::max(),
                         std::numeric_limits<int32_t>::min(), GetEffectiveScale(),
                         GetDecimalPlaces());
}

void CSpinEditBox_Decimal_CustomForm::SetValueText(int32_t number) {
  SetEditText(FormatValue(PlacesFollowUnit() ? RoundValue(number) : number));
}

// --- Name box ------------------------------------------------------------------------------

LRESULT CEditBox_CustomFormName::OnCommand(CMsgInfo& message) {
  if (message.GetMessage() == WM_COMMAND && HIWORD(message.GetWParam()) == EN_CHANGE) {
    // Unlike the size boxes, there is no comparison with a remembered text: any change while the
    // box has the focus marks the form as changed.
    if (GetFocus() == GetControlWindow() && Setting(GetDataMgr(), "SaveCustomForm") == "Disable") {
      GetDataMgr()->SetOptionString("SaveCustomForm", "Enable");
      message.RequestUpdate();
    }
    return 1;
  }
  return CEditBoxMBCS::OnCommand(message);
}

LRESULT CEditBox_CustomFormName::ApplyTextToFeature(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  std::u16string text = GetText();
  // A maximum of 0 or less means no limit. The cut falls on a character boundary, so no character
  // is split, and the box is rewritten only if something was cut.
  if (info->GetMaxLength() > 0 &&
      TruncateAtCharBoundary(text, static_cast<size_t>(info->GetMaxLength()), false))
    SetEditText(text);
  // Written only when it differs, so leaving the name alone causes no write.
  if (text != info->GetText()) {
    info->SetText(text);
    info->WriteValue();
  }
  return 1;
}

// Adds to the base check that a name may not be empty or start with a space or a backslash. Both
// are fine further in: "A 4" passes these tests, " A4" does not.
bool CEditBox_CustomFormName::IsValueInRange(const std::u16string& text) {
  return CEditBoxMBCS::IsValueInRange(text) && !text.empty() && text.front() != u' ' &&
         text.front() != u'\\';
}

LRESULT CEditBox_CustomFormName::OnKillFocus(CMsgInfo& message) {
  if (!ShouldTestFocusLoss(&message)) return 1;
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return 1;
  const std::u16string text = GetText();
  if (IsValueInRange(text)) {
    // Remembered as the text to fall back on when a later entry is refused.
    m_lastAccepted = text;
    info->WriteValue();
    return 1;
  }
  ShowInvalidText();
  // After the message the focus returns to the box and the last accepted name replaces the refused
  // one, so the user can go on from a valid entry.
  SetFocus(GetControlWindow());
  SetEditText(m_lastAccepted);
  return 1;
}

void CEditBox_CustomFormName::ShowInvalidText() {
  CCstMessage_96(GetDataMgr(), StringLibraries(GetDataMgr()), GetDialogWindow())
      .ShowMessage("CustomFormName");
}

// --- Size and range texts ------------------------------------------------------------------

bool CStaticText_FormSizeInfo::Update() {
  std::u16string text;
  // A failed read blanks the text, so no outdated size stays on show.
  if (FAILED(GetDataMgr()->GetOptionWide("CustomFormSizeInfo", text))) text.clear();
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), text.c_str());
  RefreshShowState();
  return true;
}

// Fills m_values: 1 and 2 are the width's minimum and maximum, 3 and 4 the length's, while 0 holds
// the unit code of the built text. The first failed read ends the chain, so the values count only
// when this returns true.
bool CStaticText_FormInfo::LoadRanges() {
  IDataMgr* data = GetDataMgr();
  if (UsesPostScriptRange(data))
    return ReadPostScriptRange(data, true, m_values[1], m_values[2]) &&
           ReadPostScriptRange(data, false, m_values[3], m_values[4]);
  return ReadKeywordInt(data, "CustomFormWidth", "*MinValue:", m_values[1]) &&
         ReadKeywordInt(data, "CustomFormWidth", "*MaxValue:", m_values[2]) &&
         ReadKeywordInt(data, "CustomFormLength", "*MinValue:", m_values[3]) &&
         ReadKeywordInt(data, "CustomFormLength", "*MaxValue:", m_values[4]);
}

std::u16string CStaticText_FormInfo::BuildText(int32_t unit) {
  IDataMgr* data = GetDataMgr();
  std::u16string separator;
  if (FAILED(data->GetOptionWide("DecimalComma", separator))) separator = u".";
  std::u16string pattern = Load(data, kDecimalPatternString);
  // A pattern such as "%1.%2" becomes "%1,%2" with a comma as separator.
  if (const size_t dot = pattern.find(u'.'); dot != std::u16string::npos)
    pattern.replace(dot, 1, separator);
  auto format = [&](int32_t v) -> std::u16string {
    if (unit == 2) return Printf("%d", TenthMmToPoints(v));
    if (unit == 1) {
      // 2045 tenths give 805 hundredths, split into "8" and "05" for 8.05. The padding keeps the
      // zero, and the absolute value keeps a minus sign out of the second part.
      const int32_t h = HundredthsOfInch(v);
      return FormatInserts(pattern, {Printf("%d", h / 100), Printf("%02d", std::abs(h % 100))});
    }
    // Tenths split directly: 2105 becomes "210" and "5".
    return FormatInserts(pattern, {Printf("%d", v / 10), Printf("%d", std::abs(v % 10))});
  };
  const std::u16string name = Load(data, unit == 1   ? kInchString
                                         : unit == 2 ? kPointString
                                                     : kMillimetreString);
  // The order of the inserts is fixed by the string resource: width minimum, maximum and unit,
  // then the same for the length.
  return FormatInserts(Load(data, kRangeTextString),
                       {format(m_values[1]), format(m_values[2]), name, format(m_values[3]),
                        format(m_values[4]), name});
}

int CStaticText_FormInfo::OnInitDone() {
  // An empty m_text marks the ranges as not loaded, which makes Update try again.
  if (!LoadRanges()) {
    m_text.clear();
    SetDlgItemTextW(GetDialogWindow(), GetControlId(), u"");
    return 0;
  }
  std::vector<std::string> defaults;
  // Starts from the default unit and knows only inches and millimetres here. The Update call below
  // rebuilds the text if the current setting is another unit.
  const bool inches =
      SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue("Units", "*DefaultOption:", defaults)) &&
      !defaults.empty() && defaults.front() == "Inches";
  m_values[0] = inches ? 1 : 0;
  m_text = BuildText(m_values[0]);
  Update();
  return 0;
}

bool CStaticText_FormInfo::Update() {
  if (m_text.empty() && !LoadRanges()) return true;
  const int32_t unit = UnitCodeOf(Setting(GetDataMgr(), "Units"));
  // Formatting loads several strings, so the text is rebuilt only for a new unit or when there is
  // none yet.
  if (unit != m_values[0] || m_text.empty()) {
    m_values[0] = unit;
    m_text = BuildText(unit);
  }
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), m_text.c_str());
  RefreshShowState();
  return true;
}

// --- Preview -------------------------------------------------------------------------------

CBitmapCtrl_CustomFormPreview::~CBitmapCtrl_CustomFormPreview() = default;

// Steps one side of the control pixel by pixel until w:h matches the proportion of the largest
// form. With maxima of 3000 and 4500 and a client area of 110 by 150, the mismatch starts at 4500,
// falls by 450 for each pixel of width and is 0 at 100 by 150.
bool CBitmapCtrl_CustomFormPreview::SearchSize(int dx, int dy, int& w, int& h) {
  const double a = m_maxWidth / 10, b = m_maxLength / 10;
  const bool tolvar = IsTolvarDevice(GetDataMgr());
  RECT client{};
  GetClientRect(GetControlWindow(), &client);
  const int limitW = client.right - client.left, limitH = client.bottom - client.top;
  double previous = 0;
  while (w >= 1 && h >= 1 && w <= limitW && h <= limitH && w < a && h < b) {
    // The cross products are equal exactly when w/h equals a/b. For devices that IsTolvarDevice
    // names, the search aims at a square instead.
    const double mismatch = tolvar ? std::abs(w - h) * std::max(a, b) : std::abs(b * w - a * h);
    if (mismatch == 0) return true;  // the exact proportion
    // The mismatch shrinks on the way to the best size, so the first rise ends the search. The
    // size counts as found only if the previous mismatch was small enough. A walk in the wrong
    // direction rises at once, usually with a large mismatch, and fails.
    if (previous > 0 && previous < mismatch) return previous < (dx != 0 ? a : b);
    previous = mismatch;
    w += dx;
    h += dy;
  }
  return false;
}

int CBitmapCtrl_CustomFormPreview::OnInitDone() {
  HWND control = GetControlWindow();
  IDataMgr* data = GetDataMgr();
  if (HDC dc = GetDC(control)) {
    // Asks the dialog for the brush it paints static controls with, so the preview blends in. The
    // brush stays the dialog's and is not deleted here.
    m_background = reinterpret_cast<HBRUSH>(SendMessageW(GetDialogWindow(), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(control)));
    ReleaseDC(control, dc);
  }
  m_maxWidth = ReadKeywordDouble(data, "CustomFormWidth", "*MaxValue:");
  m_maxLength = ReadKeywordDouble(data, "CustomFormLength", "*MaxValue:");
  // Without a positive maximum there is no proportion to search for.
  if (control != nullptr && m_maxWidth > 0 && m_maxLength > 0) {
    RECT client{};
    GetClientRect(control, &client);
    const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Each direction starts again from the full client size and the first success wins, so at most
    // one side of the control changes.
    for (const auto& step : steps) {
      int w = client.right, h = client.bottom;
      if (SearchSize(step[0], step[1], w, h) && w <= client.right && h <= client.bottom) {
        SetWindowPos(control, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER);
        break;
      }
    }
  }
  return CBitmapCtrl::OnInitDone();
}

bool CBitmapCtrl_CustomFormPreview::Update() {
  SubclassWindow();
  RECT rect = GetPictureRect();
  // Redraws the dialog's area under the picture together with its children, so the old outline is
  // erased and the control repaints. The rectangle is read in the dialog's client coordinates.
  RedrawWindow(GetDialogWindow(), &rect, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return true;
}

LRESULT CBitmapCtrl_CustomFormPreview::OnPaint(CMsgInfo&) {
  HWND control = GetControlWindow();
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  if (dc != nullptr) {
    RECT client{};
    GetClientRect(control, &client);
    FillRect(dc, &client, m_background != nullptr ? m_background : GetSysColorBrush(COLOR_BTNFACE));
    double a = m_maxWidth, b = m_maxLength;
    int32_t w = 0, l = 0;
    IDataMgr* data = GetDataMgr();
    if (a > 0 && b > 0 && SUCCEEDED(data->GetOptionInt("CustomFormWidth", w)) &&
        SUCCEEDED(data->GetOptionInt("CustomFormLength", l))) {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
      HGDIOBJ old = SelectObject(dc, pen);
      // Enlarges the frame in steps of 1.1, keeping its proportion, until the form is smaller on
      // both sides: 3000 by 4500 becomes 3300 by 4950 for a form of 3200 by 4000. Both maxima must
      // be positive or the loop would never end.
      while (a <= w || b <= l) {
        a *= 1.1;
        b *= 1.1;
      }
      // One scale, the longer side, serves both axes, so the outline keeps the form's proportion.
      // With b at 4500 and m at 150, a form of 2250 by 3375 is drawn as 75 by 112.
      b = std::max(a, b);
      const double m = std::max(client.right - client.left, client.bottom - client.top);
      // Without a fill brush, Rectangle draws the outline only and the background stays visible.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, 0, 0, static_cast<int>(w / b * m), static_cast<int>(l / b * m));
      SelectObject(dc, oldBrush);
      // The pen must be out of the device context before it is deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
  // Runs even when no device context was obtained, so each BeginPaint has its EndPaint.
  EndPaint(control, &paint);
  return 1;
}

}  // namespace Qvpf
