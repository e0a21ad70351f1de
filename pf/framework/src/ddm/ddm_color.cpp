// pf/framework/src/ddm/ddm_color.cpp - colour and quality adapters

#include "qvpf/ddmadapters_job.h"

#include "ddm/ddm_util.h"
#include "qvpf/attrquery.h"
#include "qvpf/devicemodelmgrddm.h"
#include "qvpf/textutil.h"
#include "win/error.h"

#include <iterator>
#include <string>

namespace Qvpf {

namespace {

// Translates numbered DEVMODE items for colour, density, toner and image settings to and from
// named feature options. Getters read an option through ddm::ReadOption and turn it into a number,
// and setters do the reverse through ddm::WriteOption; the object adjustment instead derives its
// value from other items of the manager. GetItemIds tells which items an adapter serves, and
// GetAllowedValues lists values for them. Where a table holds the options, the position in it is
// the item value, so its order is part of the stored format.
constexpr const char* kColorTemperatures[] = {"5000K", "6500K", "9300K"};
// The index is the gamma item's value, 0 for "Lightest" up to 5 for "Off". Reordering the entries
// would change the meaning of values already stored in a DEVMODE.
constexpr const char* kGammas[] = {"Lightest", "Light", "Standard", "Dark", "Darkest", "Off"};

/// The colour feature of the DEVMODE's page description language: "Pro..." outside
/// PostScript, "RGB..." on it.
HRESULT ColorFeature(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* base,
                     std::string* feature) {
  // The base name is completed at run time: "GammaCorrection" becomes "RGBGammaCorrection" when
  // PDLKind is "PS" and "ProGammaCorrection" for any other value. If PDLKind cannot be read,
  // feature is left alone.
  std::string pdl;
  if (FAILED(ddm::ReadOption(manager, devmode, size, "PDLKind", &pdl))) return E_FAIL;
  *feature = (pdl == "PS" ? "RGB" : "Pro") + std::string(base);
  return S_OK;
}

// Looks the current option up in the table and returns its index. N is deduced from the array, so
// the search always covers the whole table.
template <size_t N>
HRESULT GetColorChoice(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* base,
                       const char* const (&options)[N], int32_t* value) {
  std::string feature, option;
  if (value == nullptr || FAILED(ColorFeature(manager, devmode, size, base, &feature)) ||
      FAILED(ddm::ReadOption(manager, devmode, size, feature.c_str(), &option)))
    return E_FAIL;
  for (size_t i = 0; i < N; ++i) {
    if (option == options[i]) {
      *value = static_cast<int32_t>(i);
      return S_OK;
    }
  }
  // An option that is not in the table is a failure rather than a default, and value stays
  // unchanged.
  return E_FAIL;
}

// The reverse of GetColorChoice: the value indexes the table, and one outside 0 to N - 1 fails
// before anything is written.
template <size_t N>
HRESULT SetColorChoice(CDeviceModelMgrDdm* manager, DEVMODEW* devmode, DWORD size, const char* base,
                       const char* const (&options)[N], int32_t value) {
  std::string feature;
  // The sign is tested before the cast, since a negative value would otherwise turn into a huge
  // index.
  if (FAILED(ColorFeature(manager, devmode, size, base, &feature)) || value < 0 ||
      static_cast<size_t>(value) >= N)
    return E_FAIL;
  return ddm::WriteOption(manager, devmode, size, feature.c_str(), options[value]);
}

// --- Density levels ----------------------------------------------------------------------

struct DensityLane {
  // The feature whose option holds the level as text, "-3" to "3".
  const char* feature;
  // How far the lane's seven level bits are moved up in the item value: 0 for low, 8 for middle,
  // 16 for high density.
  int shift;
};
// Items are numbered without gaps from here in the order of kDensityLanes, so the twelve lanes
// take 392 to 403. Inserting a lane in the middle would shift the items after it.
constexpr uint16_t kFirstDensityItem = 392;
constexpr DensityLane kDensityLanes[] = {
    {"LowDensity_Cyan", 0},    {"MiddleDensity_Cyan", 8},    {"HighDensity_Cyan", 16},
    {"LowDensity_Magenta", 0}, {"MiddleDensity_Magenta", 8}, {"HighDensity_Magenta", 16},
    {"LowDensity_Yellow", 0},  {"MiddleDensity_Yellow", 8},  {"HighDensity_Yellow", 16},
    {"LowDensity_Black", 0},   {"MiddleDensity_Black", 8},   {"HighDensity_Black", 16},
};

// Item 396 gives index 4, MiddleDensity_Magenta. Items outside the table give null, which callers
// must check.
const DensityLane* FindDensityLane(uint16_t item) {
  if (item < kFirstDensityItem || item >= kFirstDensityItem + std::size(kDensityLanes))
    return nullptr;
  return &kDensityLanes[item - kFirstDensityItem];
}

// --- Object adjustment -------------------------------------------------------------------

struct AdjustGroup {
  // The items that belong to one kind of object; a nonzero value in any of them marks the group as
  // adjusted.
  uint16_t items[3];
  // What the group adds to the result of CDdmAdpt_AdjustObject::GetItemValue.
  int32_t bits;
};
constexpr AdjustGroup kObjectGroups[] = {
    {{275, 279, 283}, 1}, {{276, 280, 284}, 2}, {{277, 281, 285}, 4}};
// Used when objects are not adjusted one by one. Its 7 is the sum of the three single bits 1, 2
// and 4.
constexpr AdjustGroup kAllObjectsGroup = {{274, 278, 282}, 7};

}  // namespace

// --- Colour temperature and gamma --------------------------------------------------------

HRESULT CDdmAdpt_ColorTemperature::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t* value) {
  return GetColorChoice(m_manager, devmode, size, "ColorTemperature", kColorTemperatures, value);
}
HRESULT CDdmAdpt_ColorTemperature::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t value) {
  return SetColorChoice(m_manager, devmode, size, "ColorTemperature", kColorTemperatures, value);
}
void CDdmAdpt_ColorTemperature::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(287); }
bool CDdmAdpt_ColorTemperature::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  // One value for each entry of kColorTemperatures; the two have to grow together.
  values.insert(values.end(), {0, 1, 2});
  return true;
}

HRESULT CDdmAdpt_GammaCorrection::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t* value) {
  return GetColorChoice(m_manager, devmode, size, "GammaCorrection", kGammas, value);
}
HRESULT CDdmAdpt_GammaCorrection::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                               int32_t value) {
  return SetColorChoice(m_manager, devmode, size, "GammaCorrection", kGammas, value);
}
void CDdmAdpt_GammaCorrection::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(288); }
bool CDdmAdpt_GammaCorrection::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  // These are the indexes of kGammas and must follow any change in its length.
  values.insert(values.end(), {0, 1, 2, 3, 4, 5});
  return true;
}

// --- Density levels ----------------------------------------------------------------------

HRESULT CDdmAdpt_FixedQuality::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t* value) {
  const DensityLane* lane = FindDensityLane(item);
  std::string text;
  if (lane == nullptr || value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, lane->feature, &text)))
    return E_FAIL;
  int32_t level = StringToLong(text);
  // Levels outside -3 to 3 count as 0, which also keeps the shift below from going negative.
  if (level < -3 || level > 3) level = 0;
  *value = static_cast<int32_t>((1u << (level + 3)) << lane->shift);
  // The level has been stored as a single bit: level 2 in a middle lane sets bit 5, 32, moved up
  // by 8 to give 8192.
  return S_OK;
}
HRESULT CDdmAdpt_FixedQuality::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                            int32_t value) {
  const DensityLane* lane = FindDensityLane(item);
  if (lane == nullptr) return E_FAIL;
  const char* level = "0";
  // Undoes the encoding of GetItemValue: 8192 in a middle lane shifts back to 32 and writes "2".
  // The value 8, and any value that is not exactly one level bit, keeps the default "0".
  switch (value >> lane->shift) {
    case 1: level = "-3"; break;
    case 2: level = "-2"; break;
    case 4: level = "-1"; break;
    case 16: level = "1"; break;
    case 32: level = "2"; break;
    case 64: level = "3"; break;
    default: break;
  }
  return ddm::WriteOption(m_manager, devmode, size, lane->feature, level);
}
void CDdmAdpt_FixedQuality::GetItemIds(std::vector<uint16_t>& ids) {
  for (uint16_t i = 0; i < std::size(kDensityLanes); ++i)
    ids.push_back(static_cast<uint16_t>(kFirstDensityItem + i));
}
bool CDdmAdpt_FixedQuality::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  const DensityLane* lane = FindDensityLane(item);
  // An unknown item is answered with the unshifted values instead of a failure.
  const int shift = lane != nullptr ? lane->shift : 0;
  // Lists one bit per level from -3 to 3, so a middle lane offers 256 to 16384.
  for (int bit = 0; bit < 7; ++bit) values.push_back(static_cast<int32_t>((1u << bit) << shift));
  return true;
}

// --- Colour management -------------------------------------------------------------------

HRESULT CDdmAdpt_ICMMode::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t* value) {
  std::string mode, adjustment;
  if (value == nullptr || FAILED(ddm::ReadOption(m_manager, devmode, size, "GraphicsMode", &mode)))
    return E_FAIL;
  // "General" settles the value by itself; the adjustment feature matters only in "Expert" mode
  // and is read only then.
  if (mode == "General") {
    *value = 2;
  } else if (mode == "Expert") {
    if (FAILED(ddm::ReadOption(m_manager, devmode, size, "ImageAdjustmentMode", &adjustment)))
      return E_FAIL;
    if (adjustment == "CMSAdjustment") *value = 1;
    if (adjustment == "ICMAdjustment") *value = 3;
    if (adjustment == "ComplementaryColorConversion") *value = 4;
  }
  return S_OK;
}
HRESULT CDdmAdpt_ICMMode::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t, int32_t value) {
  const char* adjustment = value == 1   ? "CMSAdjustment"
                           : value == 3 ? "ICMAdjustment"
                           : value == 4 ? "ComplementaryColorConversion"
                                        : nullptr;
  // Value 2, like any value other than 1, 3 and 4, selects "General", where no adjustment is
  // written.
  if (adjustment == nullptr)
    return ddm::WriteOption(m_manager, devmode, size, "GraphicsMode", "General");
  // The mode has to change along with the adjustment, because GetItemValue looks at
  // ImageAdjustmentMode only under "Expert".
  ddm::WriteOption(m_manager, devmode, size, "GraphicsMode", "Expert");
  return ddm::WriteOption(m_manager, devmode, size, "ImageAdjustmentMode", adjustment);
}
void CDdmAdpt_ICMMode::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(293); }
bool CDdmAdpt_ICMMode::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  if (item == 293) values.insert(values.end(), {1, 2, 3, 4});
  return true;
}

// --- Negative printing and gradation -----------------------------------------------------

HRESULT CDdmAdpt_NegativeImage::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                             int32_t* value) {
  std::string negative;
  if (value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "NegativeImage", &negative)))
    return E_FAIL;
  *value = negative == "True" ? 1 : 0;
  return S_OK;
}
HRESULT CDdmAdpt_NegativeImage::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                             int32_t value) {
  // Only 1 turns the negative image on; every other value writes "False".
  return ddm::WriteOption(m_manager, devmode, size, "NegativeImage", value == 1 ? "True" : "False");
}
void CDdmAdpt_NegativeImage::GetItemIds(std::vector<uint16_t>& ids) {
  std::string imager;
  // The item is offered for these monochrome imager types alone. If the type cannot be read, no id
  // is added.
  if (SUCCEEDED(m_manager->GetOptionString("pfsst_ImagerType", imager)) &&
      (imager == "Mono" || imager == "MonoTolvarLM1" || imager == "MonoTolvarLM1V2"))
    ids.push_back(29215);
}
bool CDdmAdpt_NegativeImage::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.insert(values.end(), {1, 0});
  return true;
}

HRESULT CDdmAdpt_GradationEnhance::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t* value) {
  std::string gradation;
  if (value == nullptr ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "GradationCorrection", &gradation)))
    return E_FAIL;
  // For model groups in the set the item has the opposite sense, so "On" reads as 0 and anything
  // else as 1.
  const bool inverted =
      IsModelGroupInSet(static_cast<int16_t>(ddm::ModelGroupOfItem(m_manager, devmode, size)));
  *value = (gradation == "On") != inverted ? 1 : 0;
  return S_OK;
}
HRESULT CDdmAdpt_GradationEnhance::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                                int32_t value) {
  // Has to use the same test as GetItemValue, or a value would not read back as written. In an
  // inverted group 0 writes "On", which reads back as 0.
  const bool inverted =
      IsModelGroupInSet(static_cast<int16_t>(ddm::ModelGroupOfItem(m_manager, devmode, size)));
  return ddm::WriteOption(m_manager, devmode, size, "GradationCorrection",
                          value == (inverted ? 0 : 1) ? "On" : "Off");
}
void CDdmAdpt_GradationEnhance::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(1366); }
bool CDdmAdpt_GradationEnhance::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.insert(values.end(), {0, 1});
  return true;
}

// --- Object adjustment -------------------------------------------------------------------

HRESULT CDdmAdpt_AdjustObject::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t,
                                            int32_t* value) {
  int32_t perObject = 0;
  // Item 1314 decides which groups are examined: with 1 each kind of object has its own items,
  // otherwise one common group stands for all.
  if (value == nullptr || FAILED(m_manager->GetItemValue(devmode, size, 1314, &perObject)))
    return E_FAIL;
  int32_t bits = 0;
  // Adds the group's bits once at the first nonzero item and skips the rest, so two adjusted items
  // in a group cannot count twice. It returns false only when an item cannot be read.
  auto examine = [&](const AdjustGroup& group) {
    for (uint16_t item : group.items) {
      int32_t adjustment = 0;
      if (FAILED(m_manager->GetItemValue(devmode, size, item, &adjustment))) return false;
      if (adjustment != 0) {
        bits += group.bits;
        break;
      }
    }
    return true;
  };
  if (perObject == 1) {
    // The groups' bits do not overlap, so the sum works as a mask: items 279 and 285 being nonzero
    // give 1 + 4 = 5.
    for (const AdjustGroup& group : kObjectGroups) {
      if (!examine(group)) return E_FAIL;
    }
  } else if (!examine(kAllObjectsGroup)) {
    return E_FAIL;
  }
  *value = bits;
  return S_OK;
}
// The value is derived from other items, so there is nothing to store; the call succeeds to let a
// caller set every item in turn.
HRESULT CDdmAdpt_AdjustObject::SetItemValue(DEVMODEW*, DWORD, uint16_t, int32_t) { return S_OK; }
void CDdmAdpt_AdjustObject::GetItemIds(std::vector<uint16_t>& ids) { ids.push_back(273); }
bool CDdmAdpt_AdjustObject::GetAllowedValues(uint16_t, std::vector<int32_t>& values) {
  values.insert(values.end(), {0, 1, 2});
  return true;
}

// --- Toner saving ------------------------------------------------------------------------

HRESULT CDdmAdpt_TonerSave::GetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t* value) {
  std::string saving;
  if (value == nullptr || (item != 1320 && item != 29199) ||
      FAILED(ddm::ReadOption(m_manager, devmode, size, "TonerSave", &saving)))
    return E_FAIL;
  // Both items view the same option. 1320 tells only whether saving is on, so whatever is not
  // "Off" gives 1, while 29199 gives the strength, with plain "On" counted like "Lighter".
  if (item == 1320) {
    *value = saving == "Off" ? 0 : 1;
  } else {
    *value = saving == "Light"                       ? 1
             : saving == "Lighter" || saving == "On" ? 2
             : saving == "Lightest"                  ? 3
                                                     : 0;
  }
  return S_OK;
}
HRESULT CDdmAdpt_TonerSave::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                         int32_t value) {
  std::string levels;
  // An unreadable pfsst_TonerSave becomes empty, which is neither "On" nor "Off": item 1320 then
  // takes the "Lighter" path and item 29199 writes nothing.
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, "pfsst_TonerSave", &levels))) levels.clear();
  int32_t on = 0;
  // The present on/off state is needed below to avoid overwriting a strength already chosen.
  if (FAILED(m_manager->GetItemValue(devmode, size, 1320, &on))) on = 0;
  const char* option = nullptr;
  if (item == 1320) {
    if (value == 0) {
      option = "Off";
    } else if (levels == "Off") {
      // With pfsst_TonerSave at "Off" the plain "On" is written in place of a strength.
      option = "On";
    } else if (on == 0) {
      // Switching on starts at "Lighter", but only from the off state. If the option is already
      // "Light", setting 1320 to 1 leaves option null and "Light" survives.
      option = "Lighter";
    }
  } else if (item == 29199) {
    // Strengths apply only where pfsst_TonerSave is "On"; elsewhere the request is accepted
    // without a write.
    if (levels != "On") return S_OK;
    option = value == 1 ? "Light" : value == 2 ? "Lighter" : value == 3 ? "Lightest" : "Off";
  } else {
    return E_FAIL;
  }
  if (option == nullptr) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, "TonerSave", option);
}
void CDdmAdpt_TonerSave::GetItemIds(std::vector<uint16_t>& ids) {
  ids.push_back(1320);
  ids.push_back(29199);
}
bool CDdmAdpt_TonerSave::GetAllowedValues(uint16_t item, std::vector<int32_t>& values) {
  if (item == 1320) values.insert(values.end(), {0, 1});
  if (item == 29199) values.insert(values.end(), {0, 1, 2, 3});
  return true;
}

// --- Input-image profile -----------------------------------------------------------------

CDdmAdpt_ProfileInputImage::CDdmAdpt_ProfileInputImage(CDeviceModelMgrDdm* manager, int32_t kind,
                                                       int32_t size)
    : CDdmAdpt_MultiIDs(manager, kind, size, &kProfileInputImageIds, kProfileInputImageRows,
                        std::size(kProfileInputImageRows)) {}

// Two on/off items share one setting. The first separates "None" from the rest, the second
// separates "None" and "FileName" from the remaining options. A write happens only when the
// current option is on the wrong side, so a more specific choice is kept.
HRESULT CDdmAdpt_ProfileInputImage::SetItemValue(DEVMODEW* devmode, DWORD size, uint16_t item,
                                                 int32_t value) {
  std::string current;
  if (FAILED(ddm::ReadOption(m_manager, devmode, size, m_ids->setting, &current))) return E_FAIL;
  const char* option = nullptr;
  if (item == m_ids->first) {
    // Clearing the first item always ends at "None". Setting it moves "None" to "FileName" and
    // leaves other options alone, so "Monitor" stays "Monitor".
    if (value == 0 && current != "None") option = "None";
    if (value == 1 && current == "None") option = "FileName";
  } else if (item == m_ids->second) {
    // Clearing the second item falls back to "FileName", not "None", so the first item remains on;
    // setting it picks "Monitor" unless another such option is already chosen.
    if (value == 0 && current != "None" && current != "FileName") option = "FileName";
    if (value == 1 && (current == "None" || current == "FileName")) option = "Monitor";
  }
  // Null means that the setting already agrees with the value, or that the item is neither of the
  // two; both count as success.
  if (option == nullptr) return S_OK;
  return ddm::WriteOption(m_manager, devmode, size, m_ids->setting, option);
}

}  // namespace Qvpf
