// pf/ui/src/paper/paperindevice.cpp - the menu of the paper loaded in the device
// The trays are numbered as the device counts them: "Auto", "Auto_Type_Color" and the bins
// the rules hide take no number, "Bypass" takes one but has no tray features to read.
#include "qvui/paper/paperindevice.h"

#include "qvpf/attrquery.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "qvui/controls/ctrlbase.h"
#include "qvui/paper/jobhelpers.h"
#include "qvui/paper/traytexts.h"
#include "win/error.h"

#include <algorithm>

namespace Qvpf {
namespace {

// Fills a menu with the papers set for the device's trays and applies the one the user picks to
// the job. Build collects the trays into m_trays, with the text shown for each, and then adds one
// menu item per entry in the same order. HandleCommand relies on that order: it turns a command id
// back into an index into m_trays. Options in the hide state keep a tray out of the menu
// altogether, while options in the dim-out state leave it there greyed.
constexpr char kMenuCustomSize[] = "SpecifySize";
constexpr char kMenuUndefined[] = "*Undefined";
constexpr char16_t kMenuUnknownName[] = u"unknown";

// Leaves inches untouched when the unit setting cannot be read or has no value, so callers must
// check the result before using it.
bool MenuUnitsAreInches(IDataMgr* data, bool& inches) {
  std::vector<std::string> values;
  if (FAILED(data->GetFeatureKeywordValue("Units", "DefaultOption", values)) || values.empty())
    return false;
  inches = values.front() == "Inches";
  return true;
}

}  // namespace

CMenuItems_PaperInDevice::~CMenuItems_PaperInDevice() = default;

// The order matters. The feature names must be set before the constraint lookups use them, and the
// duplicate sizes must be known before CollectTrays composes the texts. When the device may not be
// queried, no items are added.
void CMenuItems_PaperInDevice::Build() {
  if (!IsBidiQueryAllowed(GetDataMgr())) return;
  SetFeatureNames();
  CountTrayPaperSizes(m_duplicateSizes, GetDataMgr());
  CollectTrays();
  BuildItems();
}

void CMenuItems_PaperInDevice::SetFeatureNames() {
  m_sizeFeature = "PaperSize";
  m_colorFeature = "PaperColor";
  m_typeFeature = "PaperType";
}

void CMenuItems_PaperInDevice::GetOptionsInState(const std::string& feature,
                                                 std::vector<std::string>& out, int32_t state) {
  // Cleared before the lookup, so a failed lookup reads as no option being in this state.
  out.clear();
  CCstOptionsInfo constrained;
  if (!GetDataMgr()->GetConstrainedOptions(0, 0, feature.c_str(), constrained)) return;
  for (const auto& entry : constrained.GetList())
    if (entry.state == state) out.push_back(entry.option);
}

bool CMenuItems_PaperInDevice::ContainsOption(const std::string& name,
                                              const std::vector<std::string>& list) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// One matching option is enough. CollectTrays calls this with the hidden options to drop a tray,
// BuildItems with the dimmed ones to grey it.
bool CMenuItems_PaperInDevice::IsTrayConstrained(const TrayPaperEntry& entry,
                                                 const std::vector<std::string>& sizes,
                                                 const std::vector<std::string>& types,
                                                 const std::vector<std::string>& colors) {
  return ContainsOption(entry.size, sizes) || ContainsOption(entry.type, types) ||
         ContainsOption(entry.color, colors);
}

void CMenuItems_PaperInDevice::CollectTrays() {
  m_trays.clear();
  std::vector<std::string> bins, hiddenBins, sizes, types, colors;
  // Without the bin list m_trays stays empty, and so does the menu.
  if (FAILED(GetDataMgr()->GetOptionNames("InputBin", bins))) return;
  GetOptionsInState("InputBin", hiddenBins, kCstHide);
  GetOptionsInState(m_sizeFeature, sizes, kCstHide);
  GetOptionsInState(m_typeFeature, types, kCstHide);
  GetOptionsInState(m_colorFeature, colors, kCstHide);
  uint32_t position = 1;
  for (const std::string& bin : bins) {
    // These bins go by without moving position. With Auto, Tray1, Bypass, Tray2 in the list, Tray1
    // is read at position 1 and Tray2 at 3, because Bypass uses up 2.
    if (bin == "Auto" || bin == "Auto_Type_Color" || ContainsOption(bin, hiddenBins)) continue;
    if (bin != "Bypass") {
      TrayPaperEntry entry;
      // ReadTray has to come first, since it fills the entry the other two tests look at. Trays
      // with the same text give one item, and the first of them is kept.
      if (ReadTray(AdjustTrayNumber(GetDataMgr(), position), entry) &&
          !IsTrayConstrained(entry, sizes, types, colors) &&
          std::none_of(m_trays.begin(), m_trays.end(),
                       [&](const TrayPaperEntry& e) { return e.text == entry.text; }))
        m_trays.push_back(std::move(entry));
    }
    ++position;
  }
}

std::string CMenuItems_PaperInDevice::MakeTrayFeatureName(const std::string& name, uint32_t tray) {
  return TrayFeatureName(name, tray);
}

// Returns false, which leaves the tray out, when a setting is unreadable or empty, a custom size
// cannot be parsed, or one of the three options is undefined.
bool CMenuItems_PaperInDevice::ReadTray(uint32_t tray, TrayPaperEntry& entry) {
  entry = TrayPaperEntry{};
  IDataMgr* data = GetDataMgr();
  if (FAILED(data->GetOptionString(MakeTrayFeatureName("PaperSize_Tray", tray), entry.size)) ||
      FAILED(data->GetOptionString(MakeTrayFeatureName("PaperColor_Tray", tray), entry.color)) ||
      FAILED(data->GetOptionString(MakeTrayFeatureName("PaperType_Tray", tray), entry.type)) ||
      entry.size.empty() || entry.color.empty() || entry.type.empty())
    return false;
  // An rfind from position 0 can match only at the start, so this is a prefix test.
  if (entry.size.rfind("*Size:", 0) == 0) {
    // A width or length that is no decimal number within 32 bits leaves the tray out.
    if (!ParseTrayCustomSize(entry.size, entry.width, entry.length)) return false;
    // The numbers now live in width and length. The plain option name lets the entry be compared
    // with the constraint lists and with the job's own paper size.
    entry.size = kMenuCustomSize;
  }
  std::u16string part;
  if (GetTraySizeText(entry, part)) entry.text = part;
  // The text is built as size, colour, type. A part without a name is skipped together with its
  // separator, so the text never starts with a comma.
  for (bool colour : {true, false}) {
    const bool found =
        colour ? GetTrayColorText(entry.color, part) : GetTrayTypeText(entry.type, part);
    if (!found) continue;
    if (!entry.text.empty()) entry.text += u", ";
    entry.text += part;
  }
  return IsTrayDefined(entry);
}

bool CMenuItems_PaperInDevice::GetTraySizeText(const TrayPaperEntry& entry, std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  if (entry.size == kMenuCustomSize) {
    bool inches = false;
    if (!MenuUnitsAreInches(data, inches)) return false;
    const std::string value =
        "*Size:" + std::to_string(entry.width) + "," + std::to_string(entry.length);
    return FormatTrayCustomSize(value, inches, out);
  }
  std::u16string full;
  if (!data->GetOptionDisplayName(m_sizeFeature, entry.size, full) || full.empty() ||
      full == kMenuUnknownName)
    return false;
  std::u16string shortName = full;
  StripBracketedPart(shortName, kPaperSizeBracketsString, data);
  // The short name is used unless several sizes would share it, in which case the bracketed part
  // stays to tell them apart. The bars around the name force a whole match, so "A4" is not found
  // inside "|A4 Cover|".
  out = m_duplicateSizes.find(u"|" + shortName + u"|") != std::u16string::npos ? full : shortName;
  return true;
}

bool CMenuItems_PaperInDevice::GetTrayTypeText(const std::string& option, std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  // A custom type without a name of its own falls through to the ordinary display name.
  if (option.compare(0, 6, "Custom") == 0 && GetFeatureCustomName(data, option, out)) return true;
  if (!data->GetOptionDisplayName(m_typeFeature, option, out) || out.empty() ||
      out == kMenuUnknownName) {
    // The placeholder name may be in out at this point, and it must not reach the caller.
    out.clear();
    return false;
  }
  StripBracketedPart(out, kPaperTypeBracketsString, data);
  return true;
}

// Works like the type text, except that a bracketed part of the colour name is kept.
bool CMenuItems_PaperInDevice::GetTrayColorText(const std::string& option, std::u16string& out) {
  out.clear();
  IDataMgr* data = GetDataMgr();
  if (option.compare(0, 6, "Custom") == 0 && GetFeatureCustomName(data, option, out)) return true;
  if (!data->GetOptionDisplayName(m_colorFeature, option, out) || out.empty() ||
      out == kMenuUnknownName) {
    out.clear();
    return false;
  }
  return true;
}

bool CMenuItems_PaperInDevice::IsTrayDefined(const TrayPaperEntry& entry) {
  return entry.size != kMenuUndefined && entry.color != kMenuUndefined &&
         entry.type != kMenuUndefined;
}

// Adds an item for each entry and skips none. Leaving one out here would shift the indexes
// HandleCommand computes.
void CMenuItems_PaperInDevice::BuildItems() {
  std::vector<std::string> sizes, types, colors;
  GetOptionsInState(m_sizeFeature, sizes, kCstDimOut);
  GetOptionsInState(m_typeFeature, types, kCstDimOut);
  GetOptionsInState(m_colorFeature, colors, kCstDimOut);
  for (TrayPaperEntry& entry : m_trays) {
    UINT flags = IsTrayConstrained(entry, sizes, types, colors) ? MFS_GRAYED : 0;
    if (IsCurrentTray(entry)) flags |= MFS_CHECKED;
    AddMenuItem(kMenuItemMask, MFT_STRING, flags, entry.text.data());
  }
}

bool CMenuItems_PaperInDevice::IsCurrentTray(const TrayPaperEntry& entry) {
  IDataMgr* data = GetDataMgr();
  std::string size, type, colour;
  data->GetOptionString(m_sizeFeature, size);
  data->GetOptionString(m_typeFeature, type);
  data->GetOptionString(m_colorFeature, colour);
  if (size != entry.size || type != entry.type || colour != entry.color) return false;
  // For standard sizes the three options decide. All custom sizes share one option name, so their
  // dimensions must be compared as well.
  if (entry.size != kMenuCustomSize) return true;
  int32_t width = 0, length = 0;
  // The job holds custom dimensions in units a hundred times coarser than the tray's: 21050 is
  // compared as 210. ApplyTray divides the same way, so a tray it has applied is recognised here.
  return SUCCEEDED(data->GetOptionInt("CustomPageWidth", width)) &&
         SUCCEEDED(data->GetOptionInt("CustomPageLength", length)) && width == entry.width / 100 &&
         length == entry.length / 100;
}

bool CMenuItems_PaperInDevice::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  const size_t index = id - m_firstId;
  // An id past the last collected tray is reported as not handled.
  if (index >= m_trays.size()) return false;
  return ApplyTray(m_trays[index]);
}

bool CMenuItems_PaperInDevice::SelectSilently(const std::string& feature,
                                              const std::string& option) {
  return GetDataMgr()->ApplyConstraintActionSilently(feature.c_str(), option.c_str(),
                                                     GetDataMgr()->GetCstHandler());
}

// Each step runs only if the one before it succeeded. A failure returns false without undoing the
// settings already made.
bool CMenuItems_PaperInDevice::ApplyTray(const TrayPaperEntry& entry) {
  IDataMgr* data = GetDataMgr();
  if (entry.size == kMenuCustomSize) {
    // The dimensions go in first, so that they are in place when the custom size option is
    // selected.
    data->SetOptionInt("CustomPageWidth", entry.width / 100);
    data->SetOptionInt("CustomPageLength", entry.length / 100);
  }
  if (!SelectSilently(m_sizeFeature, entry.size) || !SelectSilently(m_typeFeature, entry.type))
    return false;
  // The colour: the tray's when the job has a colour setting; without one the tray is
  // reached through the automatic bin, unless that is already chosen.
  std::string colour;
  if (SUCCEEDED(data->GetOptionString(m_colorFeature, colour)))
    return SelectSilently(m_colorFeature, entry.color);
  std::string bin;
  if (SUCCEEDED(data->GetOptionString("InputBin", bin)) && bin == "Auto") return true;
  return SelectSilently("InputBin", "Auto");
}

}  // namespace Qvpf
