// pf/ui/src/paper/trimwidth_controls.cpp - the trim controls of the trimmer, folding and
// poster/booklet dialogs
#include "qvpf/attrquery.h"
#include "qvpf/cst_message.h"
#include "qvpf/cst_messages.h"
#include "qvpf/datamgr.h"
#include "qvpf/textutil.h"
#include "qvui/controls/tooltip.h"
#include "qvui/featurecontrols/fc_checkboxes.h"
#include "qvui/featurecontrols/fc_edits.h"
#include "qvui/featurecontrols/fc_statics.h"
#include "qvui/paper/trimwidth.h"

#include "win/error.h"
#include "win/user.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Qvpf {
namespace {

// Shows the trim width in dialog controls: an edit box, a text with the permitted range, a text
// with the current size and a check box. The edit box and the range text share InitTrimControl,
// which gives them the display information that converts between stored and shown values; without
// it the range text shows 0 to 0. Both texts read the options anew in Update, convert to inches if
// needed, format, and then set the dialog item. The check box passes its state to the display
// information and may switch the booklet output paper.
bool InchesShown(IDataMgr* data) {
  std::string units;
  return SUCCEEDED(data->GetOptionString("Units", units)) && units == "Inches";
}

/// The trim display information in place of the created one, as the trim boxes share.
bool InitTrimControl(CCtrlBase& control, CToolTip* tip) {
  // A control that already has display information is left as it is, so a second Init neither
  // replaces it nor adds a second tooltip entry.
  if (control.HasDspInfo()) return true;
  control.SetDspInfo(new CDspInfo_TrimWidth(control.GetDataMgr(), nullptr));
  if (tip != nullptr && control.GetControlWindow() != nullptr)
    tip->AddWindowTool(control.GetControlWindow());
  // False tells the caller that the control is unavailable; its show state is refreshed first.
  if (!control.IsAvailable()) {
    control.RefreshShowState();
    return false;
  }
  return true;
}

/// \p text with "%1" and "%2" filled; every other "%" sequence stays as it stands.
std::u16string FillTwoInserts(const std::u16string& text, const std::u16string& first,
                              const std::u16string& second) {
  std::u16string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A digit after the insert rules it out, so %10 is copied and not read as %1 followed by 0.
    // Inserted text goes straight to out and is not scanned again, so a % inside it stays as it
    // is.
    const bool insert = text[i] == u'%' && i + 1 < text.size() &&
                        (text[i + 1] == u'1' || text[i + 1] == u'2') &&
                        (i + 2 >= text.size() || text[i + 2] < u'0' || text[i + 2] > u'9');
    if (!insert) {
      out += text[i];
      continue;
    }
    out += text[i + 1] == u'1' ? first : second;
    ++i;
  }
  return out;
}

/// The range message's title: cut at the first "%s", then at the first line feed, then
/// after its last non-blank character.
std::u16string TrimRangeTitle(CCtrlBase& box) {
  std::u16string name;
  box.SelectTextForControl(name, box.GetFeatureText());
  name = RemoveAcceleratorMarks(name);
  if (const size_t at = name.find(u"%s"); at != std::u16string::npos) name.erase(at);
  if (const size_t at = name.find(u'\n'); at != std::u16string::npos) name.erase(at);
  // Runs after the cuts because they can leave blanks behind: "Trim : %s" becomes "Trim : " and
  // then "Trim :". U+3000 is the ideographic space.
  while (!name.empty() && (name.back() == u' ' || name.back() == u'\t' || name.back() == u'\r' ||
                           name.back() == u'\u3000'))
    name.pop_back();
  return name;
}

}  // namespace

// --- CSpinEditBox_TrimWidth ----------------------------------------------------------------

bool CSpinEditBox_TrimWidth::Init(CToolTip* tip) { return InitTrimControl(*this, tip); }

void CSpinEditBox_TrimWidth::ShowInputError() {
  IDataMgr* data = GetDataMgr();
  std::u16string libraries;
  data->GetResourceDllNames(u"String", libraries);
  CCstMessage_01 box(data, libraries, GetDialogWindow());
  int32_t maximum = 0, minimum = 0;
  // GetDisplayRange takes the maximum first, while the message names the minimum first; both are
  // int32_t, so swapped arguments would compile unnoticed.
  GetDisplayRange(maximum, minimum);
  box.ShowMessage(TrimRangeTitle(*this), FormatValue(minimum), FormatValue(maximum));
}

// --- CStaticText_DisplayTrimWidth -----------------------------------------------------------

bool CStaticText_DisplayTrimWidth::Init(CToolTip* tip) { return InitTrimControl(*this, tip); }

bool CStaticText_DisplayTrimWidth::Update() {
  GetChangeFlags();
  IDataMgr* data = GetDataMgr();
  CDspInfo* info = GetDspInfo();
  int32_t minimum = info != nullptr ? info->GetMinValue() : 0;
  int32_t maximum = info != nullptr ? info->GetMaxValue() : 0;
  const char* unitName = "Units_Millimeter";
  if (InchesShown(data)) {
    unitName = "Units_Inches";
    // The conversion has to come before the formatting, which merely places the decimal sign: 254
    // tenths become 100 and read 1.00.
    minimum = TenthMillimetresToHundredthInches(minimum);
    maximum = TenthMillimetresToHundredthInches(maximum);
  }
  std::u16string low, high, unit, format;
  FormatTrimRangeValue(this, minimum, low);
  FormatTrimRangeValue(this, maximum, high);
  if (!data->GetFeatureDisplayName(unitName, unit)) unit.clear();
  if (!data->GetFeatureDisplayName("InputRange", format)) format.clear();
  FormatText128(m_text, format,
                {FormatInsert::Text(low), FormatInsert::Text(high), FormatInsert::Text(unit)});
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), m_text.c_str());
  RefreshShowState();
  return true;
}

// --- CStaticText_TrimmingSize ---------------------------------------------------------------

bool CStaticText_TrimmingSize::Update() {
  GetChangeFlags();
  IDataMgr* data = GetDataMgr();
  int32_t value = 0;
  // An unreadable option is shown as 0. The stored width is used here, not the converted value of
  // the display information.
  if (FAILED(data->GetOptionInt("TrimWidth", value))) value = 0;
  const bool inches = InchesShown(data);
  if (inches) value = TenthMillimetresToHundredthInches(value);
  const std::u16string unit(inches ? u"\"" : u"mm");
  std::u16string number;
  FormatTrimmingSizeValue(this, value, number);
  // The description's text fills %1 and %2 only: it is no format with open inserts.
  m_text = FillTwoInserts(GetFeatureText(), number, unit);
  SetDlgItemTextW(GetDialogWindow(), GetControlId(), m_text.c_str());
  RefreshShowState();
  return true;
}

// --- CCheckBox_TrimWidth --------------------------------------------------------------------

LRESULT CCheckBox_TrimWidth::OnCommand(CMsgInfo& message) {
  IDataMgr* data = GetDataMgr();
  // The tick is read from the dialog button itself; an indeterminate state counts as not set.
  const bool set = IsDlgButtonChecked(GetDialogWindow(), GetControlId()) == BST_CHECKED;
  if (CDspInfo* info = GetDspInfo()) {
    std::u16string libraries;
    data->GetResourceDllNames(u"String", libraries);
    CCstMessageCreator creator(data, libraries, GetDialogWindow());
    info->SelectVisibleOption(&creator, info->CountVisibleOptions(FindStateOption(set)));
  }
  LRESULT result = 1;
  if (set) {
    std::string kind, paper;
    if (FAILED(data->GetOptionString("PDLKind", kind))) {
      result = 0;
    } else if (kind == "PS") {
      // The list decides whether the booklet output paper is left alone: A4 keeps it, while a size
      // outside the list, such as A6, sets Tabloid in a letter region and A3 elsewhere.
      static constexpr const char* kTrimmable[] = {"A3", "A4",        "A5",     "B4",
                                                   "B5", "Statement", "Letter", "Tabloid"};
      if (FAILED(data->GetOptionString("PaperSize", paper))) {
        result = 0;
      } else if (std::none_of(std::begin(kTrimmable), std::end(kTrimmable),
                              [&](const char* size) { return paper == size; })) {
        data->SetOptionString("BookletOutputPaperSize", IsLetterRegion() ? "Tabloid" : "A3");
      }
    }
  }
  // Runs after failed lookups too, as the selection above may already have changed by then.
  message.RequestUpdate();
  return result;
}

}  // namespace Qvpf
