// pf/framework/src/ddm/ddm_paper.cpp - adapters of paper sizes, tray contents and the
// spooler's custom forms

#include "qvpf/ddmadapters_paper.h"

#include "ddm/ddm_util.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/forms.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Qvpf {

namespace {

// 267, 273 and 275 lie in the gap between the form numbers 262-266 and 287-301, so they cannot be
// mistaken for a form position.
constexpr int32_t kPaperSameAsSize = 267, kPaperNone = 273, kPaperOwnSize = 275, kPaperLongA = 311,
                  kPaperLongB = 312;
constexpr uint16_t kItemOutputSize = 262, kItemEnvelopeSize = 1883;
constexpr char kSameAsPaperSize[] = "SameAsPaperSize";
constexpr char kUndefined[] = "*Undefined";

/// The paper number of the common form at list position \p index: 262-266, 287-301;
/// 275 beyond.
int32_t FormPositionNumber(size_t index) {
  // The numbers run in two blocks with a gap: position 4 gives 266, position 5 gives 287 and
  // position 19 gives 301. From position 20 on the form has no number of its own.
  if (index < 5) return 262 + static_cast<int32_t>(index);
  if (index < 20) return 282 + static_cast<int32_t>(index);
  return kPaperOwnSize;
}

/// The list position a form number stands for; false for other numbers.
bool FormNumberPosition(int32_t value, size_t* index) {
  // The reverse of FormPositionNumber: 266 gives 4 and 287 gives 287 - 282 = 5. 275 is not turned
  // back, as it stands for many positions. Both functions must change together.
  if (value >= 262 && value <= 266) {
    *index = static_cast<size_t>(value - 262);
  } else if (value >= 287 && value <= 301) {
    *index = static_cast<size_t>(value - 282);
  } else {
    return false;
  }
  return true;
}

/// For each option of \p feature other than "SameAsPaperSize", the "*DdmMap:" number of
/// the "PaperSize" option of that name, where there is one.
void AppendPaperSizeNumbers(CDeviceModelMgrDdm* manager, const char* feature,
                            std::vector<int32_t>& values) {
  // The feature supplies the names, "PaperSize" supplies the numbers. A name without a number
  // there is left out, and equal numbers are not merged.
  std::vector<std::string> names;
  if (!ddm::OptionNames(manager, feature, &names)) return;
  for (const std::string& name : names) {
    int32_t number = 0;
    if (name != kSameAsPaperSize && ddm::OptionDdmMap(manager, "PaperSize", name, &number))
      values.push_back(number);
  }
}

/// The first option of \p feature (\p skipSame: other than "SameAsPaperSize") whose own
/// "*DdmMap:" number is \p value.
bool FindOptionByDdmMap(CDeviceModelMgrDdm* manager, const char* feature, int32_t value,
                        bool skipSame, std::string* option) {
  std::vector<std::string> names;
  if (!ddm::OptionNames(manager, feature, &names)) return false;
  for (const std::string& name : names) {
    int32_t number = 0;
    // Skipped before its number is looked at, so this option is not chosen even if it carries the
    // wanted number.
    if (skipSame && name == kSameAsPaperSize) continue;
    // When several options share a number, the first in the list wins. An option without a number
    // is passed over and does not match 0.
    if (ddm::OptionDdmMap(manager, feature, name, &number) && number == value) {
      *option = name;
      return true;
    }
  }
  return false;
}

/// The first option of \p feature whose paper number (GetPaperSizeDdmValue) is \p value.
bool FindOptionByPaperNumber(CDeviceModelMgrDdm* manager, const char* feature, int32_t value,
                             std::string* option) {
  // Compares through PaperNumber, the function the matching GetItemValue methods use, so a number
  // that was read leads back to an option with that number.
  std::vector<std::string> names;
  if (!ddm::OptionNames(manager, feature, &names)) return false;
  for (const std::string& name : names) {
    if (ddm::PaperNumber(manager, name) == value) {
      *option = name;
      return true;
    }
  }
  return false;
}

// --- Tray table --------------------------------------------------------------------------

constexpr uint16_t kFirstTrayItem = 6145, kFirstUpperTrayItem = 6220, kFirstColorItem = 6295;
// The tray items form a table of 6 kinds by 20 positions. The kinds are, in order: paper size,
// direction, type, width, length and color.
constexpr int kTrayKinds = 6, kTrayPositions = 20;

/// The item of value kind \p kind (1-6) at \p position (1-20).
uint16_t TrayItem(int kind, int position) {
  // Colors lie in one run, while the other kinds are split at position 15. Kind 4 at position 2
  // gives 6145 + 45 + 1 = 6191, kind 2 at position 17 gives 6220 + 15 + 1 = 6236, and kind 6 at
  // position 3 gives 6297.
  if (kind == 6) return static_cast<uint16_t>(kFirstColorItem + position - 1);
  if (position <= 15) return static_cast<uint16_t>(kFirstTrayItem + 15 * (kind - 1) + position - 1);
  return static_cast<uint16_t>(kFirstUpperTrayItem + 15 * (kind - 1) + position - 16);
}

/// The kind and position of a tray item; false for an id outside the table.
bool TraySlot(uint16_t item, int* kind, int* position) {
  // The reverse of TrayItem, range by range, beginning with the colors 6295 to 6314. The outputs
  // are written only when the id belongs to the table.
  if (item >= kFirstColorItem && item < kFirstColorItem + kTrayPositions) {
    *kind = 6;
    *position = item - kFirstColorItem + 1;
    return true;
  }
  // Five kinds of 15 positions fill 6145 to 6219. For 6191 the offset is 46: 46 / 15 + 1 is kind 4
  // and 46 % 15 + 1 is position 2.
  if (item >= kFirstTrayItem && item < kFirstTrayItem + 75) {
    *kind = (item - kFirstTrayItem) / 15 + 1;
    *position = (item - kFirstTrayItem) % 15 + 1;
    return true;
  }
  // The upper blocks are also 15 ids apart but use just the first five for positions 16 to 20.
  // 6236 has offset 16, so kind 2 and position 17; 6225 has remainder 5 and belongs to no slot.
  if (item >= kFirstUpperTrayItem && item < kFirstUpperTrayItem + 75 &&
      (item - kFirstUpperTrayItem) % 15 < 5) {
    *kind = (item - kFirstUpperTrayItem) / 15 + 1;
    *position = (item - kFirstUpperTrayItem) % 15 + 16;
    return true;
  }
  return false;
}

/// The tray feature of \p kind at \p position; empty for positions without one.
std::string TrayFeature(int kind, int position) {
  // The order has to match the kind numbers, as kind - 1 is the index. The kind must lie between 1
  // and 6.
  static const char* const kPrefixes[kTrayKinds] = {"PaperSize",  "PaperDirection", "PaperType",
                                                    "PaperWidth", "PaperLength",    "PaperColor"};
  int tray = 0;
  // Positions 1 to 7 are trays of the same number and position 11 is tray 8, so kind 2 at position
  // 11 gives "PaperDirection_Tray8". The remaining positions have no feature.
  if (position >= 1 && position <= 7) tray = position;
  if (position == 11) tray = 8;
  if (tray == 0) return {};
  return std::string(kPrefixes[kind - 1]) + "_Tray" + std::to_string(tray);
}

/// The "HCFTray" swap of a position, both ways.
int SwapHcfPosition(const std::string& option, int position) {
  // Exchanges two positions and returns any other unchanged. With "HCF2" position 17 becomes 7 and
  // 7 becomes 17, so applying the swap twice restores the start.
  auto swap = [position](int a, int b) { return position == a ? b : position == b ? a : position; };
  if (option == "HCF2") return swap(17, 7);
  if (option == "HCF1A3") return swap(16, 7);
  if (option == "HCF2A3") {
    // This option has two pairs, 18 with 7 and 19 with 11. They share no position, so the second
    // is tried only if the first changed nothing.
    const int swapped = swap(18, 7);
    return swapped != position ? swapped : swap(19, 11);
  }
  return position;
}

/// Positions the tray composition takes out of use.
bool TrayOutOfUse(bool highCapacity, int position) {
  // Positions 3 and 4 drop out with the high-capacity trays, 5 and 6 without them.
  return highCapacity ? (position == 3 || position == 4) : (position == 5 || position == 6);
}

bool IsFeedReversed(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size) {
  // "FB" exchanges the meaning of the "SEF" and "LEF" directions. If the option cannot be read,
  // the feed counts as not reversed.
  std::string feed;
  return SUCCEEDED(ddm::ReadOption(manager, devmode, size, "pfsst_FeedDirection", &feed)) &&
         feed == "FB";
}

}  // namespace

// Moves an item to the slot the selected feeder puts it in and reports how many feeders the device
// model knows: 0, 1 or 2. The count follows from the options on offer, not from the selected one.
uint16_t CDdmAdpt_PaperInDevice::RemapItem(DEVMODEW* devmode, DWORD size, uint16_t item,
                                           int* feederState) {
  std::vector<std::string> feeders;
  ddm::OptionNames(m_manager, "HCFTray", &feeders);
  *feederState = 0;
  if (feeders.empty()) return item;
  const bool twoFeeders = std::find(feeders.begin(), feeders.end(), "HCF2") != feeders.end() ||
                          std::find(feeders.begin(), feeders.end(), "HCF2A3") != feeders.end();
  *feederState = twoFeeders ? 2 : 1;
  std::string feeder;
  int kind = 0, position = 0;
  // The feeder count is already set, so it holds even when the selection cannot be read. An id
  // outside the table is returned as it came, and the callers refuse it in their own TraySlot
  // test.
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "HCFTray", &feeder)) ||
      !TraySlot(item, &kind, &position))
    return item;
  // Only the position changes and the kind stays. With "HCF2" item 6236 (kind 2, position 17)
  // becomes 6166 (kind 2, position 7).
  return TrayItem(kind, SwapHcfPosition(feeder, position));
}

HRESULT CDdmAdpt_PaperInDevice::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                             int32_t* value) {
  if (value == nullptr) return E_FAIL;
  std::string trays;
  // If the tray composition cannot be read, the trays count as not high-capacity, which puts
  // positions 5 and 6 out of use.
  const bool highCapacity =
      SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "TrayComposition", &trays)) &&
      trays == "4TrayHC";
  int feederState = 0;
  const uint16_t slot = RemapItem(devmode, size, item, &feederState);
  int kind = 0, position = 0;
  if (!TraySlot(slot, &kind, &position)) return E_FAIL;
  const std::string feature = TrayFeature(kind, position);
  // Paper size branches off before the test for an empty feature, because GetPaperSize has its own
  // answer to that case.
  if (kind == 1)
    return GetPaperSize(devmode, size, position, feature.c_str(), highCapacity, feederState, value);
  if (feature.empty()) {
    *value = 0;
    return S_OK;
  }
  std::string option;
  HRESULT hr = S_OK;
  switch (kind) {
    case 2: {
      // "SEF" is 2 and "LEF" is 1, and a reversed feed exchanges the two. Any other option reads
      // as 0. SetItemValue has to use the same exchange.
      const bool reversed = IsFeedReversed(m_manager, devmode, size);
      hr = ddm::ReadOption(m_manager, devmode, size, feature.c_str(), &option);
      if (FAILED(hr)) return hr;
      *value = option == "SEF" ? (reversed ? 1 : 2) : option == "LEF" ? (reversed ? 2 : 1) : 0;
      return S_OK;
    }
    case 3:
    case 6: {
      // The tray feature stores an option name of the general "PaperType" or "PaperColor" list,
      // and the number is looked up in that list.
      const char* list = kind == 3 ? "PaperType" : "PaperColor";
      // Used when the tray's option is unreadable, empty or not in the list. For the type it is
      // 28, the value SetItemValue stores as "*Undefined".
      const int32_t fallback = kind == 3 ? 28 : 0;
      std::vector<std::string> names;
      if (FAILED(ddm::ReadOption(m_manager, devmode, size, feature.c_str(), &option)) ||
          option.empty() || !ddm::OptionNames(m_manager, list, &names) ||
          std::find(names.begin(), names.end(), option) == names.end()) {
        *value = fallback;
        return S_OK;
      }
      std::vector<std::string> map;
      // From here on the name is known to be in the list, so a missing number is a failure and no
      // longer a case for the fallback.
      hr = m_manager->GetOptionKeywordValue(list, option, "*DdmMap:", map);
      if (FAILED(hr)) return hr;
      if (map.empty()) return E_FAIL;
      *value = StringToLong(map.front());
      return S_OK;
    }
    default: {  // width and length
      // The option holds a hundred times the item's value: "29700" reads as 297. SetItemValue
      // multiplies by the same 100.
      hr = ddm::ReadOption(m_manager, devmode, size, feature.c_str(), &option);
      if (FAILED(hr)) return hr;
      *value = std::atoi(option.c_str()) / 100;
      // The 0 for an unused tray replaces the number after the read, so a failed read is still
      // reported for such a tray.
      if (TrayOutOfUse(highCapacity, position)) *value = 0;
      return hr;
    }
  }
}

HRESULT CDdmAdpt_PaperInDevice::GetPaperSize(DEVMODEW* devmode, DWORD size, int position,
                                             const char* feature, bool highCapacity,
                                             int feederState, int32_t* value) {
  // A position without a feature succeeds and leaves the caller's value as it is; so does a failed
  // read further down.
  if (feature[0] == '\0') return S_OK;
  if (TrayOutOfUse(highCapacity, position)) {
    *value = kPaperNone;
    return S_OK;
  }
  std::string option;
  std::vector<std::string> outputSizes;
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, feature, &option)) ||
      !ddm::OptionNames(m_manager, "OutputPaperSize", &outputSizes))
    return S_OK;
  // The names that are valid here are those of "OutputPaperSize". Its own number comes first, and
  // the forms are searched only when the option has none.
  if (std::find(outputSizes.begin(), outputSizes.end(), option) != outputSizes.end()) {
    if (ddm::OptionDdmMap(m_manager, "OutputPaperSize", option, value)) return S_OK;
    const std::vector<FormEntry> forms = ddm::SpoolerForms(m_manager);
    *value = kPaperOwnSize;
    // The index counts all entries, local forms included, since SetPaperSize indexes the same full
    // list; only common forms may match by name. A match at position 6 gives 288, and with no
    // match the value stays 275.
    for (size_t i = 0; i < forms.size(); ++i) {
      if (forms[i].listKind == kCommonFormList && forms[i].optionName == option) {
        *value = FormPositionNumber(i);
        break;
      }
    }
    return S_OK;
  }
  // Tests for the prefix that SetPaperSize writes when no form fits the dimensions.
  if (option.rfind("*Size:", 0) == 0) {
    *value = kPaperOwnSize;
    return S_OK;
  }
  // For an option that is neither a listed size nor a size of its own, positions of existing trays
  // give 273 and the rest 0. Position 7 counts once there is a feeder, position 11 when there are
  // two.
  const int lastTray = feederState == 0 ? 6 : 7;
  const bool named =
      (position >= 1 && position <= lastTray) || (feederState == 2 && position == 11);
  *value = named ? kPaperNone : 0;
  return S_OK;
}

HRESULT CDdmAdpt_PaperInDevice::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                             int32_t value) {
  int feederState = 0;
  const uint16_t slot = RemapItem(devmode, size, item, &feederState);
  int kind = 0, position = 0;
  if (!TraySlot(slot, &kind, &position)) return E_FAIL;
  const std::string feature = TrayFeature(kind, position);
  // A write to a position without a feature is accepted and dropped.
  if (feature.empty()) return S_OK;
  switch (kind) {
    // Passes the item as it came and not the remapped slot. SetPaperSize reads width and length
    // through the manager, where the feeder swap is applied again; a remapped id would be swapped
    // back.
    case 1: return SetPaperSize(devmode, size, item, feature.c_str(), value);
    case 2: {
      const bool reversed = IsFeedReversed(m_manager, devmode, size);
      // Mirrors the reading: 2 becomes "SEF", or "LEF" with a reversed feed, and 1 the opposite.
      // Other values store "*Undefined", which reads as 0.
      const char* option = value == 2   ? (reversed ? "LEF" : "SEF")
                           : value == 1 ? (reversed ? "SEF" : "LEF")
                                        : kUndefined;
      return ddm::WriteOption(m_manager, devmode, size, feature.c_str(), option);
    }
    case 3: {
      if (value == 28)
        return ddm::WriteOption(m_manager, devmode, size, feature.c_str(), kUndefined);
      std::string option;
      // The number is searched in "PaperType" first and in "BypassPaperType" only if nothing is
      // found there, so the first list wins for a number in both.
      if (!FindOptionByDdmMap(m_manager, "PaperType", value, false, &option) &&
          !FindOptionByDdmMap(m_manager, "BypassPaperType", value, false, &option))
        return E_FAIL;
      return ddm::WriteOption(m_manager, devmode, size, feature.c_str(), option);
    }
    case 6: {
      std::string option;
      if (!FindOptionByDdmMap(m_manager, "PaperColor", value, false, &option)) return E_FAIL;
      return ddm::WriteOption(m_manager, devmode, size, feature.c_str(), option);
    }
    default: {  // width and length
      // For kinds 4 and 5. The result of this write is what the method returns, whatever happens
      // to the paper size afterwards.
      const HRESULT hr =
          ddm::WriteOption(m_manager, devmode, size, feature.c_str(), IntToString(value * 100));
      // A size of its own follows the new dimensions.
      const auto paperItem = static_cast<uint16_t>(item - (kind == 4 ? 45 : 60));
      int32_t paper = 0;
      // Width lies 45 and length 60 ids after the size item of the same position. If that item
      // reads 275, setting it to 275 again makes SetPaperSize pick a form or build the text from
      // the new dimensions. That path writes no width or length, so the calls do not go round in
      // circles.
      if (SUCCEEDED(m_manager->GetItemValue(devmode, size, paperItem, &paper)) &&
          paper == kPaperOwnSize)
        m_manager->SetItemValue(devmode, size, paperItem, kPaperOwnSize);
      return hr;
    }
  }
}

HRESULT CDdmAdpt_PaperInDevice::SetPaperSize(DEVMODEW* devmode, DWORD size, uint16_t item,
                                             const char* feature, int32_t value) {
  // 0 is accepted without a write and keeps the tray's size.
  if (value == 0) return S_OK;
  if (value == kPaperNone) return ddm::WriteOption(m_manager, devmode, size, feature, kUndefined);
  if (value == kPaperOwnSize) {
    int32_t width = 0, length = 0;
    // Width and length belong to the same position, three and four blocks of 15 ids further on.
    // They are read through the manager, so they take the same feeder swap as this item.
    m_manager->GetItemValue(devmode, size, static_cast<uint16_t>(item + 45), &width);
    m_manager->GetItemValue(devmode, size, static_cast<uint16_t>(item + 60), &length);
    // True up to a difference of 100 in either direction. The 64-bit arguments keep the
    // subtraction from overflowing.
    auto near = [](int64_t a, int64_t b) { return a - b <= 100 && b - a <= 100; };
    for (const FormEntry& form : ddm::SpoolerForms(m_manager)) {
      const int64_t w = form.width / 100, l = form.length / 100;
      // Form sizes are brought to the items' unit by the division by 100, and both orientations
      // are tried: 2100 by 2970 matches a form of 297000 by 210500, as 2105 is within 100 of 2100.
      // The first form that fits is taken.
      if ((near(w, width) && near(l, length)) || (near(w, length) && near(l, width)))
        return ddm::WriteOption(m_manager, devmode, size, feature, form.optionName);
    }
    // With no form near enough, the dimensions themselves are stored: 2100 and 2970 give
    // "*Size:210000,297000". GetPaperSize recognizes the prefix. The product is formed in 64 bits,
    // as a 32-bit one could overflow.
    std::string text = "*Size:" + std::to_string(static_cast<int64_t>(width) * 100) + "," +
                       std::to_string(static_cast<int64_t>(length) * 100);
    // Two non-negative dimensions fit exactly at worst: 6 characters of prefix, 12 digits, a comma
    // and 12 digits make 31.
    if (text.size() > 31) text.resize(31);
    return ddm::WriteOption(m_manager, devmode, size, feature, text);
  }
  size_t index = 0;
  // A form number selects by list position, so 288 takes the entry at index 6. If the list is
  // shorter, the write is accepted and nothing changes.
  if (FormNumberPosition(value, &index)) {
    const std::vector<FormEntry> forms = ddm::SpoolerForms(m_manager);
    if (index >= forms.size()) return S_OK;
    return ddm::WriteOption(m_manager, devmode, size, feature, forms[index].optionName);
  }
  std::string option;
  // The remaining numbers are looked up in "OutputPaperSize". "SameAsPaperSize" is left out
  // because a tray needs an actual size.
  if (!FindOptionByDdmMap(m_manager, "OutputPaperSize", value, true, &option)) return E_FAIL;
  return ddm::WriteOption(m_manager, devmode, size, feature, option);
}

void CDdmAdpt_PaperInDevice::GetItemIds(std::vector<uint16_t>& ids) {
  // Adds 120 ids, kind by kind, so each id TraySlot accepts is announced once.
  for (int kind = 1; kind <= kTrayKinds; ++kind) {
    for (int position = 1; position <= kTrayPositions; ++position)
      ids.push_back(TrayItem(kind, position));
  }
}

bool CDdmAdpt_PaperInDevice::GetAllowedValues(uint16_t, std::vector<int32_t>&) { return true; }

// --- Output size -------------------------------------------------------------------------

HRESULT CDdmAdpt_OutputPaperSize::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  if (value == nullptr) return E_FAIL;
  std::string pdl, fit, option;
  ddm::ReadOption(m_manager, devmode, size, "PDLKind", &pdl);
  ddm::ReadOption(m_manager, devmode, size, "FitToNewPage", &fit);
  // Outside "PLW" a "FitToNewPage" of "Off" means that the output follows the paper size, whatever
  // "OutputPaperSize" still holds. With "PLW" that option alone decides.
  if (pdl != "PLW" && fit == "Off") {
    *value = kPaperSameAsSize;
    return S_OK;
  }
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "OutputPaperSize", &option))) return E_FAIL;
  *value = option == kSameAsPaperSize ? kPaperSameAsSize : ddm::PaperNumber(m_manager, option);
  return S_OK;
}

HRESULT CDdmAdpt_OutputPaperSize::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t value) {
  if (value == kPaperSameAsSize) {
    std::string pdl;
    ddm::ReadOption(m_manager, devmode, size, "PDLKind", &pdl);
    // "Same as paper size" is stored in two ways: outside "PLW" by switching the fitting off, with
    // "PLW" by the option name. GetItemValue makes the same distinction.
    if (pdl != "PLW") return ddm::WriteOption(m_manager, devmode, size, "FitToNewPage", "Off");
    return ddm::WriteOption(m_manager, devmode, size, "OutputPaperSize", kSameAsPaperSize);
  }
  std::string option;
  // The number is searched among the "PaperSize" options. 311 and 312 have fixed names to fall
  // back on when the list lacks them; other unknown numbers are accepted without a write.
  if (!FindOptionByPaperNumber(m_manager, "PaperSize", value, &option)) {
    if (value == kPaperLongA) {
      option = "LONG_A";
    } else if (value == kPaperLongB) {
      option = "LONG_B";
    } else {
      return S_OK;
    }
  }
  // Fitting has to be on as well, since GetItemValue otherwise reports 267 outside "PLW" in spite
  // of the new size.
  ddm::WriteOption(m_manager, devmode, size, "FitToNewPage", "On");
  return ddm::WriteOption(m_manager, devmode, size, "OutputPaperSize", option);
}

void CDdmAdpt_OutputPaperSize::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemOutputSize);
}

bool CDdmAdpt_OutputPaperSize::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  // Added by hand, because AppendPaperSizeNumbers leaves out the "SameAsPaperSize" option.
  values.push_back(kPaperSameAsSize);
  AppendPaperSizeNumbers(m_manager, "OutputPaperSize", values);
  return true;
}

HRESULT CDdmAdpt_OutputPaperSize_PS::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                  int32_t* value) {
  if (value == nullptr) return E_FAIL;
  *value = kPaperSameAsSize;
  std::string fit, option;
  // The booklet settings come first and count only if all four conditions hold. If one fails, the
  // value is still the preset 267, as OptionDdmMap writes on success alone, and the general
  // settings are tried.
  if (SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "BookletFitToNewPage", &fit)) &&
      fit == "On" &&
      SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "BookletOutputPaperSize", &option)) &&
      ddm::OptionDdmMap(m_manager, "BookletOutputPaperSize", option, value))
    return S_OK;
  if (SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "FitToNewPage", &fit)) && fit == "On" &&
      SUCCEEDED(ddm::ReadOption(m_manager, devmode, size, "OutputPaperSize", &option))) {
    std::string family;
    // For this one device family "SameAsPaperSize" keeps the preset 267. In other cases the name
    // is looked up in "PaperSize", and an option without a number there gives 256.
    if (SUCCEEDED(m_manager->GetOptionString("pfsst_DevicePF", family)) && family == "Tolvar" &&
        option == kSameAsPaperSize)
      return S_OK;
    if (!ddm::OptionDdmMap(m_manager, "PaperSize", option, value)) *value = 256;
  }
  return S_OK;
}

HRESULT CDdmAdpt_OutputPaperSize_PS::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                  int32_t value) {
  // The booklet switch decides which pair of options is written, and any state other than "Off"
  // counts as booklet. If it cannot be read, nothing is written.
  std::string booklet;
  const HRESULT hr = ddm::ReadOption(m_manager, devmode, size, "BookletFitToNewPage", &booklet);
  if (FAILED(hr)) return hr;
  if (value == kPaperSameAsSize) {
    // Switches off the fitting that is in force and keeps the stored size.
    return ddm::WriteOption(m_manager, devmode, size,
                            booklet != "Off" ? "BookletFitToNewPage" : "FitToNewPage", "Off");
  }
  std::string option;
  if (booklet != "Off") {
    // The numbers come from the booklet list itself, as in GetItemValue. A number it does not
    // contain is accepted without a write.
    if (!FindOptionByDdmMap(m_manager, "BookletOutputPaperSize", value, false, &option))
      return S_OK;
    return ddm::WriteOption(m_manager, devmode, size, "BookletOutputPaperSize", option);
  }
  if (!FindOptionByDdmMap(m_manager, "OutputPaperSize", value, false, &option)) return S_OK;
  // The size is written ahead of the switch, and its result is the one returned.
  const HRESULT written = ddm::WriteOption(m_manager, devmode, size, "OutputPaperSize", option);
  ddm::WriteOption(m_manager, devmode, size, "FitToNewPage", "On");
  return written;
}

void CDdmAdpt_OutputPaperSize_PS::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemOutputSize);
}

bool CDdmAdpt_OutputPaperSize_PS::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  // Unlike CDdmAdpt_OutputPaperSize this list does not add 267, although SetItemValue accepts it.
  AppendPaperSizeNumbers(m_manager, "OutputPaperSize", values);
  return true;
}

// --- Perfect binding and envelope sizes --------------------------------------------------

namespace {

// Links the three items to their features. Other ids give null, which each caller tests before
// using the name.
const char* PerfectBindingFeature(uint16_t item) {
  switch (item) {
    case 29280: return "FinishingSize";
    case 29277: return "BodyPaperSize";
    case 29299: return "CoverPaperSize";
    default: return nullptr;
  }
}

}  // namespace

HRESULT CDdmAdpt_PaperSize_PerfectBinding::GetItemValue(DEVMODEW* devmode, DWORD size,
                                                        uint16_t item, int32_t* value) {
  const char* feature = PerfectBindingFeature(item);
  std::string option;
  if (feature == nullptr || value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, feature, &option)))
    return E_FAIL;
  *value = ddm::PaperNumber(m_manager, option);
  return S_OK;
}

HRESULT CDdmAdpt_PaperSize_PerfectBinding::SetItemValue(DEVMODEW* devmode, DWORD size,
                                                        uint16_t item, int32_t value) {
  const char* feature = PerfectBindingFeature(item);
  if (feature == nullptr) return E_FAIL;
  std::string option;
  // A number that no option of the feature has is accepted without a write; a foreign item, by
  // contrast, fails.
  if (!FindOptionByPaperNumber(m_manager, feature, value, &option)) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, feature, option);
}

void CDdmAdpt_PaperSize_PerfectBinding::GetItemIds(std::vector<uint16_t>& ids) {
  ids.insert(ids.end(), {29280, 29277, 29299});
}

bool CDdmAdpt_PaperSize_PerfectBinding::GetAllowedValues(uint16_t item,
                                                         std::vector<int32_t>& values) {
  const char* feature = PerfectBindingFeature(item);
  std::vector<std::string> names;
  // A foreign item or an unreadable list still returns true, just with nothing added.
  if (feature == nullptr || !ddm::OptionNames(m_manager, feature, &names)) return true;
  for (const std::string& name : names) {
    int32_t number = 0;
    // The names come from the item's own feature but the numbers from "PaperSize"; a name without
    // a number there is skipped.
    if (ddm::OptionDdmMap(m_manager, "PaperSize", name, &number)) values.push_back(number);
  }
  return true;
}

HRESULT CDdmAdpt_EnvowizPaperSize::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t* value) {
  std::string option;
  if (value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "EnvowizPaperSize", &option)))
    return E_FAIL;
  *value = ddm::PaperNumber(m_manager, option);
  return S_OK;
}

HRESULT CDdmAdpt_EnvowizPaperSize::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t value) {
  // 267 is refused outright: an envelope size has to be an actual size here.
  if (value == kPaperSameAsSize) return E_FAIL;
  std::string option;
  // The name is searched in the "PaperSize" list and then stored in "EnvowizPaperSize". An unknown
  // number leaves the setting alone and succeeds.
  if (!FindOptionByPaperNumber(m_manager, "PaperSize", value, &option)) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, "EnvowizPaperSize", option);
}

void CDdmAdpt_EnvowizPaperSize::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(kItemEnvelopeSize);
}

bool CDdmAdpt_EnvowizPaperSize::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  AppendPaperSizeNumbers(m_manager, "EnvowizPaperSize", values);
  return true;
}

// --- Custom forms ------------------------------------------------------------------------

namespace {
// Three runs of 20 ids follow one another: widths from 5889, lengths from 5909, names from 5929.
// The same offset in each run means the same form.
constexpr uint16_t kFirstFormWidthItem = 5889, kFirstFormLengthItem = 5909,
                   kFirstFormNameItem = 5929;
constexpr uint16_t kFormItems = 20;
}  // namespace

HRESULT CDdmAdpt_CustomPaperSize::GetItemValue(DEVMODEW*, DWORD, uint16_t item, int32_t* value) {
  // Widths and lengths adjoin, so one range test covers both. The DEVMODE is not used, because the
  // forms come from the form store.
  if (value == nullptr || item < kFirstFormWidthItem || item >= kFirstFormLengthItem + kFormItems)
    return E_FAIL;
  const bool width = item < kFirstFormLengthItem;
  // 5891 and 5911 both give index 2, the first as the width and the second as the length of the
  // third form.
  const size_t index = item - (width ? kFirstFormWidthItem : kFirstFormLengthItem);
  const std::vector<FormEntry> forms = ddm::SpoolerForms(m_manager);
  *value = 0;
  // Items beyond the last form read as 0 with success. The stored size is divided by 100 to get
  // the unit of the items.
  if (index < forms.size())
    *value = static_cast<int32_t>((width ? forms[index].width : forms[index].length) / 100);
  return S_OK;
}

// Reports success and stores nothing, so forms cannot be changed through these items.
HRESULT CDdmAdpt_CustomPaperSize::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }

void CDdmAdpt_CustomPaperSize::GetItemIds(std::vector<uint16_t>& ids) {
  // One loop covers both runs, 5889 to 5928, and relies on the lengths starting right after the
  // widths.
  for (uint16_t i = 0; i < 2 * kFormItems; ++i)
    ids.push_back(static_cast<uint16_t>(kFirstFormWidthItem + i));
}

HRESULT CDdmAdpt_CustomPaperName::GetItemTextWide(DEVMODEW*, DWORD, uint16_t item,
                                                  std::u16string& text) {
  if (item < kFirstFormNameItem || item >= kFirstFormNameItem + kFormItems) return E_FAIL;
  // The index is the one used for the sizes: 5931 is the name of the form whose width is 5891.
  // Beyond the last form the text is empty.
  const size_t index = item - kFirstFormNameItem;
  const std::vector<FormEntry> forms = ddm::SpoolerForms(m_manager);
  text = index < forms.size() ? forms[index].displayText : std::u16string();
  return S_OK;
}

HRESULT CDdmAdpt_CustomPaperName::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }

// Accepts any text and drops it, just as the sizes do.
HRESULT CDdmAdpt_CustomPaperName::SetItemTextWide(DEVMODEW*, DWORD, uint16_t,
                                                  const std::u16string&) {
  return S_OK;
}

void CDdmAdpt_CustomPaperName::GetItemIds(std::vector<uint16_t>& ids) {
  // Covers 5929 to 5948, the range GetItemTextWide accepts.
  for (uint16_t i = 0; i < kFormItems; ++i)
    ids.push_back(static_cast<uint16_t>(kFirstFormNameItem + i));
}

}  // namespace Qvpf
