// pf/ui/src/controls/menuentry.cpp - menu entries: ids, records, widening, leaf entries
// A record's text pointer points into a string the entry keeps, so records and texts
// live and die together. Ids are 16-bit and never wrap: the last one stays unused.
#include "qvui/controls/menu.h"

#include "qvpf/codepage.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/helplauncher.h"
#include "qvui/controls/systemuiinfo.h"
#include "win/error.h"
#include "win/gdi.h"
#include "win/logfont.h"

#include <vector>

namespace Qvpf {

// --- CMenuEntry -------------------------------------------------------------------------

CMenuEntry::CMenuEntry(CSystemUIInfo* owner, IDataMgr* data, HWND dialog, const std::string& name,
                       uint16_t firstId)
    : CCtrlBase(owner, data, dialog, name, 0), m_firstId(firstId), m_nextId(firstId) {
  // The calls name the base class because overrides of derived classes can't be reached during
  // construction. Reading the value here lets Build work with the current option.
  CCtrlBase::Init(nullptr);
  CCtrlBase::GetChangeFlags();
  if (CDspInfo* info = GetDspInfo()) info->ReadValue();
}

CMenuEntry::~CMenuEntry() = default;

void CMenuEntry::InsertItems(HMENU popup) {
  for (const auto& record : m_records) InsertMenuItemW(popup, record->wID, TRUE, record.get());
}

// The range is half open: first id 5 and next id 8 accept 5, 6 and 7. An entry without items
// accepts nothing.
bool CMenuEntry::HandleCommand(UINT id) { return id >= m_firstId && id < m_nextId; }

void CMenuEntry::AddMenuItem(UINT mask, UINT type, UINT state, LPWSTR text) {
  // 0 is never an item id, and an id at the limit would leave no next id in 16 bits.
  if (m_outOfIds || m_nextId == 0 || m_nextId >= kMenuIdLimit) {
    // The mark stays set, so after one refused item no later one is added to this entry.
    m_outOfIds = true;
    return;
  }
  // Each record has its own allocation, so its address stays the same while the vector grows.
  auto record = std::make_unique<MENUITEMINFOW>();
  *record = MENUITEMINFOW{};
  record->cbSize = sizeof(MENUITEMINFOW);
  record->fMask = mask;
  record->fType = type;
  record->fState = state;
  // Only the pointer is stored; the caller must pass text that lives as long as the record.
  record->dwTypeData = text;
  record->wID = m_nextId++;
  m_records.push_back(std::move(record));
}

UINT CMenuEntry::StateToMenuFlags(int32_t state) {
  if (state == kDspMarked) return MFS_CHECKED;
  if (state == kDspDisabled) return MFS_GRAYED;
  // Any other state gives a plain enabled item.
  return 0;
}

// Pads the first item's text with blanks until it is about as wide as the window. True means the
// entry has an item, even if no padding was possible, and ends the search in TrackUnder.
bool CMenuEntry::WidenToWindow(HWND, int width) {
  if (m_records.empty()) return false;
  HWND dialog = GetDialogWindow();
  HDC dc = GetDC(dialog);
  if (dc == nullptr) return false;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(NONCLIENTMETRICSW);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(NONCLIENTMETRICSW), &metrics, 0);
  // Menus are drawn in the system's menu font, so the text has to be measured with it and not with
  // the dialog's font.
  HFONT font = CreateFontIndirectW(&metrics.lfMenuFont);
  HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  MENUITEMINFOW& first = *m_records.front();
  const std::u16string text = first.dwTypeData != nullptr ? first.dwTypeData : u"";
  RECT blank{};
  DrawTextW(dc, u" ", 1, &blank, DT_CALCRECT);
  RECT measured{};
  DrawTextW(dc, text.c_str(), -1, &measured, DT_CALCRECT);
  // A font must not be deleted while it is still selected into a device context.
  if (previous != nullptr) SelectObject(dc, previous);
  if (font != nullptr) DeleteObject(font);
  ReleaseDC(dialog, dc);
  const int s = blank.right - blank.left;
  const int t = measured.right - measured.left;
  // Five check-mark widths are set aside. With width 300, check marks of 15, text of 100 and
  // blanks of 4, room is 225 and (225 - 100) / 4 adds 31 blanks.
  const int room = width - 5 * GetSystemMetrics(SM_CXMENUCHECK);
  if (first.dwTypeData != nullptr && s > 0 && room >= t) {
    m_padded = text + std::u16string(static_cast<size_t>((room - t) / s), u' ');
    // The record points into m_padded, which therefore has to be a member.
    first.dwTypeData = m_padded.data();
  }
  return true;
}

// --- CMenuItems ---------------------------------------------------------------------------

std::u16string CMenuItems::GetOptionLabel(uint32_t index) {
  std::u16string text;
  SelectTextForControl(text, GetDspInfo()->GetOptionText(index));
  return text;
}

void CMenuItems::BuildItems() {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr) return;
  // Without UI information changes count as allowed.
  const bool mayChange = GetUIInfo() == nullptr || GetUIInfo()->MayChangeSettings();
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    const int32_t option = info->GetOptionState(i);
    if (option == kDspHidden) continue;
    // The current option keeps its check mark even when settings may not be changed; the others
    // are greyed then.
    const int32_t state = i == info->GetCurrentIndex() ? kDspMarked
                          : mayChange                  ? option
                                                       : kDspDisabled;
    UINT flags = StateToMenuFlags(state);
    if (GetDisplayState() == kDspDisabled) flags |= MFS_GRAYED;
    m_texts.push_back(GetOptionLabel(i));
    // The record points into the stored string, so m_texts must keep its elements in place while
    // it grows.
    AddMenuItem(kMenuItemMask, MFT_STRING, flags, m_texts.back().data());
    // A separator uses up an id as well: option, separator, option take 5, 6 and 7, so id 7 stands
    // for visible index 1. CommandToVisibleIndex has to allow for that.
    if (HasSeparatorAfter(i)) AddMenuItem(kMenuItemMask, MFT_SEPARATOR, 0, nullptr);
  }
}

bool CMenuItems::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  CDspInfo* info = GetDspInfo();
  // The id belongs to this entry, so it counts as handled even though nothing can be selected.
  if (info == nullptr) return true;
  const uint32_t visible = CommandToVisibleIndex(id);
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  info->SelectVisibleOption(&creator, visible);
  // The action runs only if the chosen option really became the current one.
  if (info->GetCurrentIndex() == info->GetIndexOfVisible(visible))
    RunOptionAction(info->GetCurrentIndex());
  return true;
}

// --- CMenuAction and its kinds ---------------------------------------------------------------

void CMenuAction::BuildItems() {
  if (HasOpenAction()) SetLabelSuffixId(4);
  m_label = GetLabel();
  AddMenuItem(kMenuItemMask, MFT_STRING, GetMenuState(), m_label.data());
}

bool CMenuAction::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  std::vector<std::string> values;
  // Only "OpenDialog" with a dialog name as second value does anything; the command counts as
  // handled in either case.
  if (SUCCEEDED(GetDataMgr()->GetFeatureKeywordValue(GetFeatureName(), "*Action:", values)) &&
      values.size() >= 2 && values[0] == "OpenDialog")
    OpenDialog(values[1]);
  return true;
}

std::u16string CMenuAction_OpenVersions::GetDisplayText() {
  // Replaces the suffix id 4 that BuildItems may have set.
  SetLabelSuffixId(0);
  return CCtrlBase::GetDisplayText();
}

bool CMenuActionHelp::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  std::u16string file;
  if (GetUIInfo() != nullptr) GetUIInfo()->GetHelpFile(file);
  // HTML Help expects a topic as "file::topic". Without a topic no help is opened, yet the command
  // is handled.
  if (!m_helpTopic.empty()) RunHelpLauncher(file + u"::" + Utf8ToWide(m_helpTopic));
  return true;
}

void CMenuSeparator::BuildItems() { AddMenuItem(kMenuItemMask, MFT_SEPARATOR, 0, nullptr); }

}  // namespace Qvpf
