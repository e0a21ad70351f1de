// pf/ui/src/layout/separators.cpp - the separator pages of the separators dialog
#include "qvui/layout/separators.h"

#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/tooltip.h"
#include "qvui/featurecontrols/fc_rowclasses.h"
#include "qvui/layout/layoutscreens.h"
#include "qvui/paper/finisherpictures.h"
#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <climits>

namespace Qvpf {
namespace {

// Moves a comma-separated list of separator pages between an edit box and the numbered
// SeparatorLocation options. Typed text goes through ParseSeparatorPages, whose result code
// decides whether the sorted pages are stored or a message is shown. On refusal the box goes back
// to the text rebuilt from the stored options. Losing the focus and validating the box both follow
// this path. The dialogs at the end set an option as they open, and the separators and covers
// dialog also refuses OK while separators are on and the box is empty.
constexpr int32_t kFirstPage = 2, kLastPage = 9999;

std::u16string StringLibrariesOf(IDataMgr* data) {
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  return libraries;
}

// The leading digits of \p token as a number, kept at INT_MAX past the 32-bit range.
int32_t LeadingNumber(std::u16string_view token) {
  // The sum is held in 64 bits and cut to INT_MAX after each digit, so a number of any length
  // stays too large instead of wrapping into the valid page range. A token with no leading digit
  // gives 0.
  int64_t value = 0;
  for (char16_t c : token) {
    if (c < u'0' || c > u'9') break;
    value = std::min<int64_t>(value * 10 + (c - u'0'), INT_MAX);
  }
  return static_cast<int32_t>(value);
}

bool IsSkipped(char16_t c) { return c == u' ' || c == u','; }

}  // namespace

const std::array<std::string, kSeparatorPageLimit>& SeparatorLocationFeatures() {
  static const std::array<std::string, kSeparatorPageLimit> kFeatures = {
      "SeparatorLocation01", "SeparatorLocation02", "SeparatorLocation03", "SeparatorLocation04",
      "SeparatorLocation05", "SeparatorLocation06", "SeparatorLocation07", "SeparatorLocation08",
      "SeparatorLocation09", "SeparatorLocation10", "SeparatorLocation11", "SeparatorLocation12",
      "SeparatorLocation13", "SeparatorLocation14", "SeparatorLocation15", "SeparatorLocation16",
      "SeparatorLocation17", "SeparatorLocation18", "SeparatorLocation19", "SeparatorLocation20"};
  return kFeatures;
}

// Empty text is valid and means no pages, while text of commas alone is kSeparatorPagesNone. Pages
// keep their typed order and duplicates, and repeated commas are skipped: "7,,3" gives 7 and 3.
// After an out-of-range error the vector still holds the pages read before it, so callers must
// check the code first.
int ParseSeparatorPages(const std::u16string& text, std::vector<int32_t>& pages) {
  pages.clear();
  if (text.empty()) return kSeparatorPagesValid;
  for (char16_t c : text)
    if ((c < u'0' || c > u'9') && c != u',') return kSeparatorPagesBadCharacter;
  if (text.find_first_not_of(u',') == std::u16string::npos) return kSeparatorPagesNone;
  size_t at = 0;
  while (at < text.size() && IsSkipped(text[at])) ++at;
  while (at < text.size()) {
    size_t end = text.find(u',', at);
    if (end == std::u16string::npos) end = text.size();
    const int32_t page = LeadingNumber(std::u16string_view(text).substr(at, end - at));
    if (page < kFirstPage || page > kLastPage) return kSeparatorPagesOutOfRange;
    pages.push_back(page);
    at = end;
    while (at < text.size() && IsSkipped(text[at])) ++at;
  }
  // The count is checked only after the whole text is read, so a page out of range is reported
  // before too many pages. Duplicates count towards the limit.
  return pages.size() > kSeparatorPageLimit ? kSeparatorPagesTooMany : kSeparatorPagesValid;
}

std::u16string FormatSeparatorPages(const std::vector<std::string>& features, IDataMgr* data) {
  std::u16string text;
  for (const std::string& feature : features) {
    int32_t page = 0;
    // Zero marks an unused slot, as WriteValue stores it, and is left out along with options that
    // cannot be read.
    if (FAILED(data->GetOptionInt(feature, page)) || page == 0) continue;
    if (!text.empty()) text += u',';
    for (char c : std::to_string(page)) text += static_cast<char16_t>(c);
  }
  return text;
}

void ShowSeparatorPagesError(int code, IDataMgr* data, HWND owner) {
  switch (code) {
    case kSeparatorPagesNone:
    case kSeparatorPagesBadCharacter:
    case kSeparatorPagesOutOfRange:
      CCstMessage_68(data, StringLibrariesOf(data), owner).Show();
      break;
    case kSeparatorPagesTooMany: CCstMessage_70(data, StringLibrariesOf(data), owner).Show(); break;
    default: break;
  }
}

// --- CDspInfo_SeparatorLocations -------------------------------------------------------------

CDspInfo_SeparatorLocations::CDspInfo_SeparatorLocations(IDataMgr* data,
                                                         CEditBox_SeparatorLocations* owner)
    : CDspInfo_Text(data, nullptr),
      m_features(SeparatorLocationFeatures().begin(), SeparatorLocationFeatures().end()),
      m_owner(owner) {}

std::u16string CDspInfo_SeparatorLocations::FormatStored() const {
  return FormatSeparatorPages(m_features, m_data);
}

// Returns true when it has set the text from the options. With pages stored, text already held is
// kept and the result is false; with none stored, the held text is cleared.
bool CDspInfo_SeparatorLocations::ReadValue() {
  const std::u16string stored = FormatStored();
  if (stored.empty()) {
    m_text.clear();
    return true;
  }
  if (!m_text.empty()) return false;
  m_text = stored;
  return true;
}

bool CDspInfo_SeparatorLocations::WriteValue() {
  std::vector<int32_t> pages;
  if (ParseSeparatorPages(m_text, pages) != kSeparatorPagesValid) return false;
  std::sort(pages.begin(), pages.end());
  // Every slot is written, so pages left from a longer list are zeroed. "9,3" puts 3 in the first
  // slot, 9 in the second and 0 in the rest.
  for (size_t i = 0; i < m_features.size(); ++i)
    m_data->SetOptionInt(m_features[i], i < pages.size() ? pages[i] : 0);
  return true;
}

// --- CEditBox_SeparatorLocations ------------------------------------------------------------

bool CEditBox_SeparatorLocations::Init(CToolTip* tip) {
  // A repeated call stops here, so the information and the tooltip are set up once.
  if (HasDspInfo()) return true;
  // Bound to the entry's feature at the first refresh, as every control's information.
  SetDspInfo(new CDspInfo_SeparatorLocations(GetDataMgr(), this));
  if (tip != nullptr && GetControlWindow() != nullptr) tip->AddWindowTool(GetControlWindow());
  if (!IsAvailable()) {
    SetShowState(kDspHidden, nullptr);
    return false;
  }
  return true;
}

int CEditBox_SeparatorLocations::OnInitDone() {
  CEditBox::OnInitDone();
  return 0;
}

void CEditBox_SeparatorLocations::RefuseText(int code) {
  // The cast relies on Init having attached this type of information to the box.
  auto* info = static_cast<CDspInfo_SeparatorLocations*>(GetDspInfo());
  const std::u16string stored = info->FormatStored();
  // Both the information and the edit control are reset before the message appears. If the focus
  // moves while it is shown, OnKillFocus then parses the stored pages, not the refused text.
  info->SetText(stored);
  SetEditText(stored);
  ShowSeparatorPagesError(code, GetDataMgr(), GetDialogWindow());
  SetFocus(GetControlWindow());
}

LRESULT CEditBox_SeparatorLocations::OnKillFocus(CMsgInfo&) {
  CDspInfo* info = GetDspInfo();
  if (info == nullptr || GetDisplayState() != kDspNormal) return 1;
  std::vector<int32_t> pages;
  // Parses the text held by the information, whereas IsValid reads the control itself.
  const int code = ParseSeparatorPages(info->GetText(), pages);
  if (code == kSeparatorPagesValid)
    info->WriteValue();
  else
    RefuseText(code);
  return 1;
}

bool CEditBox_SeparatorLocations::IsValid() {
  CDspInfo* info = GetDspInfo();
  // A box that is not in the normal display state counts as valid, so it cannot block the dialog.
  if (info == nullptr || GetDisplayState() != kDspNormal) return true;
  const std::u16string text = GetText();
  std::vector<int32_t> pages;
  const int code = ParseSeparatorPages(text, pages);
  if (code != kSeparatorPagesValid) {
    RefuseText(code);
    return false;
  }
  // WriteValue parses the information's own text, so the text from the control has to be copied
  // there first.
  info->SetText(text);
  info->WriteValue();
  return true;
}

// --- The dialogs ----------------------------------------------------------------------------

LRESULT CDlgSeparatorsCovers::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenSeparatorsCoversDialog", "True");
  return CDspDlg::OnInitDialog(message);
}

LRESULT CDlgSeparatorsCovers::OnOK(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  if (data != nullptr && FeatureValueEquals(data, "InsertSeparators", "On")) {
    std::u16string libraries;
    uint32_t item = 0;
    // The control's id comes from the resource entry. If that lookup fails, the empty check is
    // skipped and the base class handles OK.
    if (data->GetResource("EDT_D008_SeparatorLocations", "Resource", libraries, item)) {
      WCHAR text[257] = {};
      GetDlgItemTextW(GetWindow(), static_cast<int>(item), text, 257);
      // Only emptiness is tested here, so text cut off by the buffer length makes no difference.
      if (text[0] == 0) {
        CCstMessage_68(data, StringLibrariesOf(data), GetWindow()).Show();
        SetFocus(GetDlgItem(GetWindow(), static_cast<int>(item)));
        return 0;
      }
    }
  }
  return CDspDlg::OnOK(message);
}

LRESULT CDlgTransparencySeparators::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenTransparencySeparatorsDialog", "True");
  return CDspDlg::OnInitDialog(message);
}

bool CDlgTransparencySeparators::IsToolTipEnabled() {
  // With PDLKind at PLW tooltips are on whatever the base class would answer.
  if (FeatureValueEquals(GetDataMgr(), "PDLKind", "PLW")) return true;
  return CDspDlg::IsToolTipEnabled();
}

LRESULT CDlgFolding::OnInitDialog(CMsgInfo& message) {
  if (IDataMgr* data = GetDataMgr(); data != nullptr)
    data->SetOptionString("IsOpenFoldingDialog", "True");
  return CDspDlg::OnInitDialog(message);
}

}  // namespace Qvpf
