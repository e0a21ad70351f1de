// pf/ui/src/paper/summarymenus.cpp - the entries of the paper and finishing menus
// The paper sizes with their one separator and the custom size, the trays with what the
// device reports in them, and the three dialog entries that carry a check mark while
// their dialog's setting is in use.
#include "qvui/featurecontrols/fc_menus.h"
#include "qvui/featurecontrols/fc_rowclasses.h"

#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/cst_message.h"
#include "qvpf/datamgr.h"
#include "qvpf/devicemodelmgr.h"
#include "qvui/controls/dspinfo.h"
#include "qvui/controls/textformat.h"
#include "qvui/paper/finisherpictures.h"
#include "qvui/paper/summaryboxes.h"
#include "qvui/paper/traytexts.h"
#include "win/error.h"

#include <cstring>
#include <vector>

namespace Qvpf {
namespace {

// Supplies the labels, separator, command handling and check marks of the paper size, tray and
// finishing menu entries. Option labels start from the base class's text and are extended with
// values read from the data manager at each call. The paper size menu keeps state between calls:
// when IsSeparatorAfter places the separator, m_value stores its id, and CommandToPosition later
// needs that id to turn a command back into a list position. The three dialog entries keep no
// state here and work out their check mark from feature values on each call.
constexpr char kSpecifySizeOption[] = "SpecifySize";

// "FormType" of a "PaperSize" option; false when it cannot be read as a number.
bool ReadPaperFormType(IDataMgr* data, const std::string& option, int32_t& formType) {
  DWORD type = 0, size = 0;  // a 32-bit number, as the forms store keeps it
  const BYTE* value = nullptr;
  // The size test comes before the copy, so an attribute shorter than four bytes is refused
  // instead of being read past its end.
  if (FAILED(data->GetOptionAttribute("PaperSize", option.c_str(), "FormType", &type, &value,
                                      &size)) ||
      value == nullptr || size < sizeof formType)
    return false;
  // Copying the bytes avoids assuming that the attribute data is aligned for an int32_t.
  std::memcpy(&formType, value, sizeof formType);
  return true;
}

// Tenths of a millimetre as whole millimetres; 0 when unreadable.
std::u16string CustomSizeMillimetres(IDataMgr* data, const char* feature) {
  int32_t value = 0;
  if (FAILED(data->GetOptionInt(feature, value))) value = 0;
  // Integer division drops the tenths: 2159 gives "215", not "216".
  return Utf8ToWide(std::to_string(value / 10));
}

bool MenuSettingReadsAs(IDataMgr* data, const char* feature,
                        std::initializer_list<const char*> values) {
  for (const char* value : values)
    if (FeatureValueEquals(data, feature, value)) return true;
  return false;
}

}  // namespace

// --- CMenuItems_PaperSize ------------------------------------------------------------------

std::u16string CMenuItems_PaperSize::GetItemLabel(uint32_t index) {
  std::u16string label = CMenuItems::GetOptionLabel(index);
  if (GetDspInfo()->GetOptionName(index) != kSpecifySizeOption) return label;
  // The description's text is the format: only the two size inserts are read from it.
  IDataMgr* data = GetDataMgr();
  // The order of the list matters: the width is the first insert and the length the second.
  return FormatPlaceholders(label,
                            {FormatInsert::Text(CustomSizeMillimetres(data, "CustomPageWidth")),
                             FormatInsert::Text(CustomSizeMillimetres(data, "CustomPageLength"))},
                            kSpecifySizeLabelLimit);
}

bool CMenuItems_PaperSize::IsSeparatorAfter(uint32_t index) {
  // A non-zero m_value means the separator is already placed, so the menu gets at most one.
  if (m_value != 0) return false;
  CDspInfo* info = GetDspInfo();
  int32_t formType = 0;
  // The separator belongs between an option of FormType 0 and a following one of FormType 1 to 3;
  // an unreadable type on either side means no separator.
  if (!ReadPaperFormType(GetDataMgr(), info->GetOptionName(index), formType) || formType != 0)
    return false;
  // Hidden options are passed over so that the test uses the next entry the user sees. With types
  // 0, hidden, 2, the separator still follows the first.
  uint32_t next = index + 1;
  while (next < info->GetOptionCount() && info->GetOptionState(next) == kDspHidden) ++next;
  if (next >= info->GetOptionCount()) return false;
  if (!ReadPaperFormType(GetDataMgr(), info->GetOptionName(next), formType) || formType < 1 ||
      formType > 3)
    return false;
  // Taking an id for the separator shifts the ids of the items after it by one, which
  // CommandToPosition undoes.
  m_value = GetNextCommandId();  // the separator's own id
  return true;
}

uint32_t CMenuItems_PaperSize::CommandToPosition(UINT id) {
  // With a first id of 100 and a separator id of 103, id 102 gives position 2, while id 104 gives
  // 4 - 1 = 3.
  const uint32_t position = id - m_firstId;
  return m_value != 0 && id > m_value ? position - 1 : position;
}

bool CMenuItems_PaperSize::HandleCommand(UINT id) {
  if (!CMenuEntry::HandleCommand(id)) return false;
  CDspInfo* info = GetDspInfo();
  // The base class has already accepted the id, so the command counts as handled even with nothing
  // to select.
  if (info == nullptr) return true;
  const uint32_t position = CommandToPosition(id);
  // The position counts visible options, while names and actions go by the index in the full list;
  // both are needed below.
  const uint32_t index = info->GetIndexOfVisible(position);
  // The custom size runs the option's action and returns before the selection below.
  if (info->GetOptionName(index) == kSpecifySizeOption) {
    RunOptionAction(index);
    return true;
  }
  std::u16string libraries;
  GetDataMgr()->GetResourceDllNames(u"String", libraries);
  CCstMessageCreator creator(GetDataMgr(), libraries, GetDialogWindow());
  info->SelectVisibleOption(&creator, position);
  return true;
}

// --- CMenuItems_InputBin -------------------------------------------------------------------

std::u16string CMenuItems_InputBin::GetItemLabel(uint32_t index) {
  const std::string option = GetDspInfo()->GetOptionName(index);
  // These three show the plain option label, without the details of a numbered tray.
  if (option == "Auto" || option == "Auto_Type_Color" || option == "Bypass")
    return CMenuItems::GetOptionLabel(index);
  return GetTrayLabel(index);
}

std::u16string CMenuItems_InputBin::GetTrayLabel(uint32_t index) {
  CDspInfo* info = GetDspInfo();
  IDataMgr* data = GetDataMgr();
  std::u16string label = CMenuItems::GetOptionLabel(index);
  uint32_t position = info->CountVisibleOptions(index);
  for (uint32_t i = 0; i < info->GetOptionCount(); ++i) {
    if (info->GetOptionName(i) == "Auto_Type_Color") {
      // Auto_Type_Color would push the tray numbers up by one: position 2 becomes 1. The test for
      // zero keeps the unsigned value from wrapping round.
      if (position > 0) --position;
      break;
    }
  }
  const uint32_t tray = AdjustTrayNumber(data, position);
  std::u16string size, feed, type, colour;
  // The four results can be ignored because each function clears its text first; a failed read
  // leaves an empty piece that the loop skips.
  GetTrayPaperSizeText(TrayFeatureName("PaperSize_Tray", tray), size, data, m_duplicateSizes);
  GetTrayFeedDirectionText(TrayFeatureName("PaperDirection_Tray", tray), feed, data);
  GetTrayPaperTypeText(TrayFeatureName("PaperType_Tray", tray), type, data);
  GetTrayPaperColorText(TrayFeatureName("PaperColor_Tray", tray), colour, data);
  std::u16string information;
  for (const std::u16string* piece : {&size, &feed, &type, &colour}) {
    if (piece->empty()) continue;
    if (!information.empty()) information += u", ";
    information += *piece;
  }
  // A size "A4", no feed text and a type "Plain" turn "Tray 1" into "Tray 1 - A4, Plain".
  if (!information.empty()) label += u" - " + information;
  return label;
}

// --- The dialog entries --------------------------------------------------------------------

UINT CMenuAction_TransparencySeparators::GetMenuState() {
  const UINT state = CMenuAction::GetMenuState();
  // Either value sets the mark, and the other state flags from the base class are kept.
  return MenuSettingReadsAs(GetDataMgr(), "SeparatorOptions", {"Blank", "Printed"})
             ? state | MFS_CHECKED
             : state;
}

UINT CMenuAction_MixedSizeSettings::GetMenuState() {
  const UINT state = CMenuAction::GetMenuState();
  return FeatureValueEquals(GetDataMgr(), "EnableMixSizePrint", "True") ? state | MFS_CHECKED
                                                                        : state;
}

UINT CMenuAction_SeparatorsCovers::GetMenuState() {
  IDataMgr* data = GetDataMgr();
  const UINT state = CMenuAction::GetMenuState();
  // One of the three settings being on is enough for the check mark.
  const bool used = FeatureValueEquals(data, "AddFrontCover", "On") ||
                    FeatureValueEquals(data, "AddBackCover", "On") ||
                    FeatureValueEquals(data, "InsertSeparators", "On");
  return used ? state | MFS_CHECKED : state;
}

}  // namespace Qvpf
