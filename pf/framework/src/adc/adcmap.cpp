// pf/framework/src/adc/adcmap.cpp - device answers as feature options
// The per-name rules are a table of the simple kinds (a boolean, an integer tested against
// a value) beside explicit functions for the rules of their own.

#include "qvpf/adcmap.h"

#include "adcmap_tables.h"
#include "qvpf/attrquery.h"
#include "qvpf/codepage.h"
#include "qvpf/cst.h"
#include "qvpf/datamgr.h"
#include "win/error.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Qvpf {
namespace {

constexpr int32_t kHiddenState = kCstHide;

// Boolean uses the device's boolean query; the others ask for an integer and turn it into "True"
// or "False". An answer of 2 is false for IntIsOne but true for IntNonZero, and 999 is the
// smallest true answer for IntAbove998.
enum class Rule { Boolean, IntIsOne, IntNonZero, IntAbove998 };

// The listed name is both the one matched against the installable options and the key in the
// answer map; query is what the device is asked.
struct SimpleRow {
  const char* listed;  ///< the feature written
  Rule rule;
  const char* query;
};

// MapInstallableOptions tries these rows before its named rules, so a name added here hides a rule
// of the same name there. FaxModule and FaxKit2 share one query and so get the same answer.
constexpr SimpleRow kSimpleRows[] = {
    {"HardDisk", Rule::Boolean, "HardDisk"},
    {"RamDisk", Rule::Boolean, "RamDisk"},
    {"EnvelopeTraySetting", Rule::IntIsOne, "EnvelopeTraySetting"},
    {"EnvelopeFuser", Rule::IntIsOne, "UseEnvelopeAsPaperType"},
    {"SmallSizeFeederSetting", Rule::IntIsOne, "SmallTraySetting"},
    {"DuplexOption", Rule::Boolean, "DuplexModule"},
    {"SeparatorsCoversTray", Rule::Boolean, "FinisherInterposer"},
    {"SideOutputTray", Rule::Boolean, "OutTraySide"},
    {"BookletTray", Rule::Boolean, "FinisherBooklet"},
    {"TriFoldOutputTray", Rule::Boolean, "FinisherFolder"},
    {"TrimmerSquareFold", Rule::Boolean, "TrimmerSquareFold"},
    {"CoilPunch", Rule::Boolean, "GBCPuncher"},
    {"InnerOutputTray", Rule::Boolean, "OutTrayCenter2"},
    {"MailboxTray", Rule::Boolean, "OutTrayMailBox"},
    {"FaxModule", Rule::Boolean, "FAXUnit"},
    {"FaxKit2", Rule::Boolean, "FAXUnit"},
    {"PhonebookExpansion", Rule::IntAbove998, "FAXMaxSpeedDial"},
    {"Stacker", Rule::Boolean, "OutTrayHCS"},
    {"CancelGlossLimitation", Rule::IntNonZero, "PrintLimitedOffCoating1"},
    {"SpeedModeSetting", Rule::IntNonZero, "SpeedModeSetting"},
    {"PerfectBinder", Rule::Boolean, "PerfectBinder"},
};

struct CodeRow {
  int32_t code;
  const char* option;
};
constexpr CodeRow kRegionalRows[] = {{1, "Mm"}, {2, "Inch"}, {3, "Legal13"}, {4, "Kai"}, {5, "Legal"}};
constexpr CodeRow kAccountingRows[] = {{0, "None"}, {1, "UserID"}, {2, "AccountID"}};
// Codes 6 and 8 give the same option. Code 5 is absent because MapFinisher decides it with the
// help of the folder query.
constexpr CodeRow kFinisherRows[] = {{2, "BFinisher"}, {4, "CFinisher"}, {6, "AFinisher"},
                                     {7, "SBFinisher"}, {8, "AFinisher"}};

struct HcfRow {
  const char* query;
  const char* option;
};
// The order is a priority: MapHcfTray stops at the first row the device answers with "True".
constexpr HcfRow kHcfRows[] = {{"InTrayHCF", "HCF1"},
                               {"InTrayHCF2", "HCF2"},
                               {"InTrayHCFA3", "HCF1A3"},
                               {"InTrayHCFA3_2", "HCF2A3"},
                               {"InTrayHCF3_1", "HCF1A3_31"}};

// Here the device field of a NameRow is the name queried and the option field is the feature
// written.
constexpr NameRow kDiffusionRows[] = {
    {"DiffusionValueOfInitialLightK", "Config_DiffusionValue_BlackLow"},
    {"DiffusionValueOfInitialLightC", "Config_DiffusionValue_CyanLow"},
    {"DiffusionValueOfInitialLightM", "Config_DiffusionValue_MagentaLow"},
    {"DiffusionValueOfInitialNormalK", "Config_DiffusionValue_BlackMid"},
    {"DiffusionValueOfInitialNormalC", "Config_DiffusionValue_CyanMid"},
    {"DiffusionValueOfInitialNormalM", "Config_DiffusionValue_MagentaMid"},
    {"DiffusionValueOfInitialDarkK", "Config_DiffusionValue_BlackHigh"},
    {"DiffusionValueOfInitialDarkC", "Config_DiffusionValue_CyanHigh"},
    {"DiffusionValueOfInitialDarkM", "Config_DiffusionValue_MagentaHigh"},
};

// MapTrayInformation empties these before it reads the trays, and MapMediaName fills names of this
// form again.
constexpr const char* kCustomNameSettings[] = {
    "Custom01_CustomName",           "Custom02_CustomName",           "Custom03_CustomName",
    "Custom04_CustomName",           "Custom05_CustomName",           "Custom_PaperType01_CustomName",
    "Custom_PaperType02_CustomName", "Custom_PaperType03_CustomName", "Custom_PaperType04_CustomName",
    "Custom_PaperType05_CustomName"};

constexpr uint32_t kMaxTrays = 256;
// Allowed difference per side, limit included, in the same unit as the tray sizes and the
// PaperDimension values.
constexpr int64_t kSizeTolerance = 1000;

const char* BoolText(bool value) { return value ? "True" : "False"; }

/// \p value in decimal when it takes at most \p width characters (-1 as 0).
bool DecimalText(int32_t value, size_t width, std::string* text) {
  const std::string digits = std::to_string(value == -1 ? 0 : value);
  // The width counts characters, sign included: with a width of 2, 99 and -9 pass, while 100 fails
  // and leaves the output untouched.
  if (digits.size() > width) return false;
  *text = digits;
  return true;
}

bool IsTolvar(IDataMgr* dm) {
  std::string family;
  return dm->GetOptionString("pfsst_DevicePF", family) == S_OK && family == "Tolvar";
}

// Only the first default counts. On failure or an empty list the output keeps its value, so
// callers must test the result.
bool FirstDefault(IDataMgr* dm, const char* feature, std::string* option) {
  std::vector<std::string> defaults;
  if (dm->GetFeatureKeywordValue(feature, "DefaultOption", defaults) != S_OK || defaults.empty())
    return false;
  *option = defaults.front();
  return true;
}

bool FirstOptionValue(IDataMgr* dm, const char* feature, const std::string& option,
                      const char* keyword, std::string* value) {
  std::vector<std::string> values;
  if (dm->GetOptionKeywordValue(feature, option, keyword, values) != S_OK || values.empty())
    return false;
  *value = values.front();
  return true;
}

/// \p text as a whole decimal number.
bool ReadDecimal(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll skips leading blanks and accepts a sign, so " 12" and "-3" count as numbers, while
  // "12x" is refused by the end test. A caller that needs plain digits has to check further, as
  // MapMailboxPermission does.
  const long long n = std::strtoll(text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0') return false;
  *value = n;
  return true;
}

/// The options of \p feature the constraint engine hides (state 10).
std::vector<std::string> HiddenOptions(IDataMgr* dm, const char* feature) {
  std::vector<std::string> hidden;
  CCstOptionsInfo info;
  // If the engine gives no answer the list is empty, and nothing is treated as hidden.
  if (!dm->GetConstrainedOptions(0, 0, feature, info)) return hidden;
  for (const auto& entry : info.GetList())
    if (entry.state == kHiddenState) hidden.push_back(entry.option);
  return hidden;
}

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// The first row with the code wins. Without a match, other is written if there is one; a null
// other leaves the map alone. An accounting code of 3 becomes "Both", but an unlisted regional
// code writes nothing.
void MapCodeRow(int32_t answer, const CodeRow* begin, const CodeRow* end, const char* other,
                const char* feature, AnswerMap* map) {
  for (const CodeRow* row = begin; row != end; ++row) {
    if (row->code != answer) continue;
    (*map)[feature] = row->option;
    return;
  }
  if (other != nullptr) (*map)[feature] = other;
}

// True means the name belongs to the table, not that a value was written. A query without an
// answer therefore still ends the search for this name.
bool MapSimpleRow(const AdcDevice& device, const std::string& name, AnswerMap* map) {
  for (const SimpleRow& row : kSimpleRows) {
    if (name != row.listed) continue;
    if (row.rule == Rule::Boolean) {
      const std::string text = device.QueryBooleanText(row.query);
      // Empty text stands for no answer; the feature is then left out of the map rather than set
      // to "False", and its stored option survives.
      if (!text.empty()) (*map)[row.listed] = text;
      return true;
    }
    int32_t answer = 0;
    if (!device.QueryInteger(row.query, &answer)) return true;
    const bool value = row.rule == Rule::IntIsOne     ? answer == 1
                       : row.rule == Rule::IntNonZero ? answer != 0
                                                      : answer > 998;
    (*map)[row.listed] = BoolText(value);
    return true;
  }
  return false;
}

// The size has to equal an option's *DdmMap: number exactly. With options of 256 and 512, an
// answer of 512 picks the second, and 384 writes nothing.
void MapInstalledMemory(const AdcDevice& device, AnswerMap* map) {
  int32_t answer = 0;
  std::vector<std::string> options;
  if (!device.QueryInteger("MemorySizeInMByte", &answer) ||
      device.dm->GetOptionNames("InstalledMemory", options, 0) != S_OK)
    return;
  for (const std::string& option : options) {
    std::string text;
    int64_t number = 0;
    if (FirstOptionValue(device.dm, "InstalledMemory", option, "*DdmMap:", &text) &&
        ReadDecimal(text, &number) && number == answer) {
      (*map)["InstalledMemory"] = option;
      return;
    }
  }
}

void MapOffsetCatchTray(const AdcDevice& device, AnswerMap* map) {
  const bool offset = device.QueryBooleanText("OffsetCatch") == "True";
  // This is true when the device says there is no finisher. A query without an answer gives empty
  // text, which does not count as "False", so the tray is then written as "False".
  const bool finisher = device.QueryBooleanText("Finisher") == "False";
  (*map)["OffsetCatchTray"] = BoolText(offset && finisher);
}

// An entry is written in every case, and "None" also covers a device that answers none of the
// queries.
void MapHcfTray(const AdcDevice& device, AnswerMap* map) {
  for (const HcfRow& row : kHcfRows) {
    if (device.QueryBooleanText(row.query) != "True") continue;
    (*map)["HCFTray"] = row.option;
    return;
  }
  (*map)["HCFTray"] = "None";
}

void MapMailboxPermission(const AdcDevice& device, const std::string& name, AnswerMap* map) {
  static constexpr char kPrefix[] = "PermissionMailbox";
  const std::string number = name.substr(sizeof kPrefix - 1);
  int64_t n = 0;
  // Turning the number back into text refuses spellings such as "03" or "+3", so only the plain
  // names 1 to 10 pass. The range also keeps the shift below within bits 0 to 9.
  if (!ReadDecimal(number, &n) || n < 1 || n > 10 || std::to_string(n) != number) return;
  int32_t answer = 0;
  // A set bit means "False". For mailbox 3 the mask is 4, so an answer of 4 gives "False" and an
  // answer of 3 gives "True".
  if (!device.QueryInteger("MonopolyMailboxBin", &answer)) return;
  (*map)[name] = BoolText((static_cast<uint32_t>(answer) & (1u << (n - 1))) == 0);
}

void MapCreepSize(const AdcDevice& device, const char* feature, const char* query,
                  AnswerMap* map) {
  std::string trimmer, text;
  int32_t answer = 0;
  // The device value is used only while the stored TrimmerSquareFold option is "True". Otherwise,
  // or without an answer, the feature gets its first default, or empty text if it has none.
  if (device.dm->GetOptionString("TrimmerSquareFold", trimmer) == S_OK && trimmer == "True" &&
      device.QueryInteger(query, &answer)) {
    (*map)[feature] = std::to_string(answer);
    return;
  }
  if (!FirstDefault(device.dm, feature, &text)) text.clear();
  (*map)[feature] = text;
}

/// The text of \p value between the first "(" and the last ")", with \p name cut before
/// the "(", when \p name begins with \p prefix.
std::string SplitCustomName(const std::string& prefix, std::string* name) {
  if (name->compare(0, prefix.size(), prefix) != 0) return {};
  const size_t open = name->find('(');
  if (open == std::string::npos) return {};
  const size_t close = name->rfind(')');
  // "customPaper1(Blue (A))" gives "Blue (A)" and leaves "customPaper1" in name. If no ")"
  // follows, everything after the "(" is taken.
  std::string custom = close != std::string::npos && close > open
                           ? name->substr(open + 1, close - open - 1)
                           : name->substr(open + 1);
  name->resize(open);
  return custom;
}

const char* LookUp(const NameRow* begin, const NameRow* end, const std::string& name) {
  for (const NameRow* row = begin; row != end; ++row)
    if (name == row->device) return row->option;
  return nullptr;
}

// Compares the name with each option's *CorvathName: value. "*Undefined" is the answer both for no
// match and for a list that cannot be read.
std::string FindOptionByCorvathName(IDataMgr* dm, const char* feature, const std::string& name) {
  std::vector<std::string> options;
  if (dm->GetOptionNames(feature, options, 0) == S_OK) {
    for (const std::string& option : options) {
      std::string value;
      if (FirstOptionValue(dm, feature, option, "*CorvathName:", &value) && value == name)
        return option;
    }
  }
  return "*Undefined";
}

// Looks in the Tolvar table first, if allowed and the device is one, then in the given table, and
// last among the options of the feature itself. The first hit wins.
template <size_t N>
std::string MapMediaName(IDataMgr* dm, std::string name, const char* prefix,
                         const NameRow (&table)[N], const char* feature, bool tolvarTable) {
  // This has to come before the lookups, since the tables are compared with the name without its
  // bracketed part.
  const std::string custom = SplitCustomName(prefix, &name);
  if (tolvarTable && IsTolvar(dm)) {
    if (const char* hit = LookUp(std::begin(kTolvarMediaTypes), std::end(kTolvarMediaTypes), name))
      return hit;
  }
  if (const char* hit = LookUp(std::begin(table), std::end(table), name)) {
    // The user's own name is stored under the option found plus "_CustomName", converted from the
    // device's code page. This happens only for a hit in the given table; the Tolvar hit above
    // returns before it.
    if (!custom.empty()) {
      const UINT codePage = GetDeviceCodePage(dm->GetDeviceModelMgr());
      dm->SetOptionWide(std::string(hit) + "_CustomName", MultiByteToWide(custom, codePage));
    }
    return hit;
  }
  return FindOptionByCorvathName(dm, feature, name);
}

/// A record's name, terminated inside its 64 bytes.
std::string RecordText(const char (&text)[64]) { return std::string(text, strnlen(text, 63)); }

}  // namespace

// Has three outcomes: "True", "False", and empty text when the device did not answer. Callers tell
// the last two apart.
std::string AdcDevice::QueryBooleanText(const char* name) const {
  WORD value = 0;
  if (!AdcAnswered(channel->GetValueBoolean(handle, name, 0, &value))) return {};
  return BoolText(value != 0);
}

// The output is written only on success, so a caller's starting value survives a failed query.
bool AdcDevice::QueryInteger(const char* name, int32_t* value) const {
  int32_t answer = 0;
  if (!AdcAnswered(channel->GetValueInteger(handle, name, 0, &answer))) return false;
  *value = answer;
  return true;
}

// Packs up to three dotted numbers into one comparable value: "1.2.3" gives 65536 + 512 + 3 =
// 66051, and "2" gives 131072. The result 0 means no usable limit, which is also what text of 32
// characters or more yields.
uint32_t ParseRomLimit(const std::string& text) {
  if (text.size() >= 32) return 0;
  uint32_t parts[3] = {};
  size_t at = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = at;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    // Without a leading digit there is no limit at all; a missing later part just stays 0, so "1."
    // equals "1.0.0".
    if (end == at) {
      if (i == 0) return 0;
      break;
    }
    parts[i] = static_cast<uint32_t>(std::strtoul(text.substr(at, end - at).c_str(), nullptr, 10));
    // Anything but a dot ends the parse without an error, so "1.2b" is read as 1.2.0.
    if (end >= text.size() || text[end] != '.') break;
    at = end + 1;
  }
  return parts[0] * 65536u + parts[1] * 256u + parts[2];
}

void MapRomVersion(const AdcDevice& device, AnswerMap* map) {
  int32_t major = 0, minor = 0, revision = 0;
  if (!device.QueryInteger("PrinterRomVersionMajor", &major) ||
      !device.QueryInteger("PrinterRomVersionMinor", &minor) ||
      !device.QueryInteger("PrinterRomVersionRevision", &revision))
    return;
  // Packed in the same way as ParseRomLimit, so that the two can be compared as plain numbers.
  const uint32_t version = static_cast<uint32_t>(major) * 65536u +
                           static_cast<uint32_t>(minor) * 256u + static_cast<uint32_t>(revision);
  std::vector<std::string> options;
  if (version == 0 || device.dm->GetOptionNames("ROMVersion", options, 0) != S_OK ||
      options.empty())
    return;
  // Expects the options in rising order of limit, and picks the first whose limit is above the
  // version. With limits 1.2.0 and 1.5.0, version 1.3.0 takes the second, and a version equal to a
  // limit moves on. The last option's limit is not read, because it takes whatever passes all the
  // others.
  for (size_t i = 0; i + 1 < options.size(); ++i) {
    std::string text;
    const uint32_t limit =
        FirstOptionValue(device.dm, "ROMVersion", options[i], "*Corvath_ROMLimit:", &text)
            ? ParseRomLimit(text)
            : 0;
    // A missing or unreadable limit breaks the order the search depends on, so it ends with no
    // entry.
    if (limit == 0) return;
    if (limit > version) {
      (*map)["ROMVersion"] = options[i];
      return;
    }
  }
  (*map)["ROMVersion"] = options.back();
}

// A Tolvar device is judged by its number of trays, any other by which extra trays it reports.
void MapTrayComposition(const AdcDevice& device, AnswerMap* map) {
  std::string option;
  if (IsTolvar(device.dm)) {
    uint32_t count = 0;
    if (!AdcAnswered(device.channel->GetNumberOfInputTrayInfo(device.handle, &count))) return;
    static constexpr const char* kByCount[] = {"1Tray", "2Tray", "3Tray", "4Tray"};
    // The count is one higher than the number in the option: 3 trays give index 1, "2Tray". Counts
    // outside 2 to 5 fall back to the default.
    if (count >= 2 && count <= 5) {
      (*map)["TrayComposition"] = kByCount[count - 2];
    } else if (FirstDefault(device.dm, "TrayComposition", &option)) {
      (*map)["TrayComposition"] = option;
    }
    return;
  }
  auto isTrue = [&](const char* name) { return device.QueryBooleanText(name) == "True"; };
  const bool ex1 = isTrue("InTrayEx1"), ex2 = isTrue("InTrayEx2"),
             ex2Hcf = isTrue("InTrayEx2HCF"), ex3 = isTrue("InTrayEx3"),
             ex3Hcf = isTrue("InTrayEx3HCF");
  std::vector<std::string> options;
  device.dm->GetOptionNames("TrayComposition", options, 0);
  // "3Tray" may be chosen only if the driver lists it and the constraints do not hide it;
  // otherwise a second extra tray is reported as "4Tray".
  const bool threeTray = Contains(options, "3Tray") &&
                         !Contains(HiddenOptions(device.dm, "TrayComposition"), "3Tray");
  // Tested from the largest setup down, because a device may report the smaller extras as well.
  if (ex2Hcf || ex3Hcf) {
    option = "4TrayHC";
  } else if (ex3) {
    option = "4Tray";
  } else if (ex2) {
    option = threeTray ? "3Tray" : "4Tray";
  } else if (ex1) {
    option = "2Tray";
  } else if (!FirstDefault(device.dm, "TrayComposition", &option)) {
    // The empty text is still written to the map; MapTrayInformation treats it as missing and uses
    // the stored option.
    option.clear();
  }
  (*map)["TrayComposition"] = option;
}

void MapFinisher(const AdcDevice& device, AnswerMap* map) {
  int32_t type = 0;
  if (!device.QueryInteger("FinisherType", &type)) return;
  std::string folder;
  // The folder is queried only if the driver has the DFinisherFold option. Otherwise folder stays
  // empty, type 5 becomes "DFinisher", and no TriFoldOutputTray entry is written here.
  const bool askFolder = device.dm->HasOption("Finisher", "DFinisherFold") != 0;
  if (askFolder) folder = device.QueryBooleanText("FinisherFolder");
  if (type == 5) {
    (*map)["Finisher"] = folder == "True" ? "DFinisherFold" : "DFinisher";
  } else {
    // A type outside the table is written as "None", while an unanswered type query has already
    // returned without an entry.
    MapCodeRow(type, std::begin(kFinisherRows), std::end(kFinisherRows), "None", "Finisher", map);
  }
  if (!folder.empty()) (*map)["TriFoldOutputTray"] = folder;
}

// Writes an entry in every case, with "None" when no punch query is answered "True".
void MapHolePunch(const AdcDevice& device, AnswerMap* map) {
  auto t = [&](const char* x) {
    return device.QueryBooleanText((std::string("FinisherPunchHole") + x).c_str()) == "True";
  };
  const bool t2 = t("2"), t3 = t("3"), t4 = t("4"), t24 = t("2_4"), t23 = t("2_3");
  const char* option = "None";
  // The combined queries outrank the single ones. Two singles are joined into a pair, and if 2, 3
  // and 4 are all true the result is "2_3_Holes", since 3 is tested before 4.
  if (t24) {
    option = "2_4_Holes";
  } else if (t23) {
    option = "2_3_Holes";
  } else if (t2) {
    option = t3 ? "2_3_Holes" : t4 ? "2_4_Holes" : "2_Holes";
  } else if (t3) {
    option = t4 ? "3_4Holes" : "3_Holes";
  } else if (t4) {
    option = "4_Holes";
  }
  (*map)["HolePunchingSettings"] = option;
}

void MapNormalCreepSize(const AdcDevice& device, AnswerMap* map) {
  MapCreepSize(device, "NormalPaperCreepSize", "TrimmingShiftValueStationaryPaper", map);
}

void MapThickCreepSize(const AdcDevice& device, AnswerMap* map) {
  MapCreepSize(device, "ThickPaperCreepSize", "TrimmingShiftValueThickPaper", map);
}

// Bit value 2 decides: answers 2 and 3 give "On", 1 gives "Off". Without an answer the first
// default is used, if there is one.
void MapDualColorPrint(const AdcDevice& device, AnswerMap* map) {
  int32_t answer = 0;
  std::string option;
  if (device.QueryInteger("PrintLimitedColorSetting", &answer)) {
    (*map)["DualColorPrint"] = (answer & 2) != 0 ? "On" : "Off";
  } else if (FirstDefault(device.dm, "DualColorPrint", &option)) {
    (*map)["DualColorPrint"] = option;
  }
}

void MapDiffusionValues(const AdcDevice& device, AnswerMap* map) {
  for (const NameRow& row : kDiffusionRows) {
    int32_t answer = 0;
    std::string text;
    // Values longer than two characters are skipped, so 100 leaves its feature out of the map,
    // while -1 is written as "0".
    if (device.QueryInteger(row.device, &answer) && DecimalText(answer, 2, &text))
      (*map)[row.option] = text;
  }
}

// The names come from the driver's own list, so only features it offers are asked for directly. A
// name that no rule knows is passed over.
void MapInstallableOptions(const AdcDevice& device, const std::vector<std::string>& names,
                           AnswerMap* map) {
  for (const std::string& name : names) {
    if (MapSimpleRow(device, name, map)) continue;
    int32_t answer = 0;
    std::string text;
    if (name == "ROMVersion") {
      MapRomVersion(device, map);
    } else if (name == "InstalledMemory") {
      MapInstalledMemory(device, map);
    } else if (name == "TrayComposition") {
      MapTrayComposition(device, map);
    } else if (name == "OffsetCatchTray") {
      MapOffsetCatchTray(device, map);
    } else if (name == "HCFTray") {
      MapHcfTray(device, map);
    } else if (name == "Finisher") {
      MapFinisher(device, map);
    } else if (name == "HolePunchingSettings") {
      MapHolePunch(device, map);
    } else if (name == "MaxBookletNumber") {
      // An answer of 15 becomes "MaxBookletNum_15"; one of more than three characters, such as
      // 1000, writes nothing.
      if (device.QueryInteger("FinisherBookletImpression", &answer) &&
          (text = std::to_string(answer)).size() <= 3)
        (*map)[name] = "MaxBookletNum_" + text;
    } else if (name.rfind("PermissionMailbox", 0) == 0) {
      MapMailboxPermission(device, name, map);
    } else if (name == "RegionalPaperSetting") {
      if (device.QueryInteger("PaperSizeGroupSetting", &answer))
        MapCodeRow(answer, std::begin(kRegionalRows), std::end(kRegionalRows), nullptr,
                   "RegionalPaperSetting", map);
    } else if (name == "SwitchPaperSize") {
      // Answer 1 is "Taiwan" and every other answer is "GCO"; only a failed query leaves the entry
      // out.
      if (device.QueryInteger("PaperSize8KSetting", &answer))
        (*map)[name] = answer == 1 ? "Taiwan" : "GCO";
    } else if (name == "MinDigitPasscode") {
      if (device.QueryInteger("MinPasswordLength", &answer) && DecimalText(answer, 2, &text))
        (*map)[name] = text;
    } else if (name == "SelectAccountingID") {
      if (device.QueryInteger("UserPromptSetting", &answer))
        MapCodeRow(answer, std::begin(kAccountingRows), std::end(kAccountingRows), "Both",
                   "SelectAccountingID", map);
    } else if (name == "NormalPaperCreepSize") {
      MapNormalCreepSize(device, map);
    } else if (name == "ThickPaperCreepSize") {
      MapThickCreepSize(device, map);
    }
  }
}

std::string FindPaperSizeOption(IDataMgr* dm, int64_t d1, int64_t d2, int64_t mediumCode) {
  static constexpr char kUndefined[] = "*Undefined";
  std::vector<std::string> options;
  // A side below 1 gives "*Undefined", whereas a valid size that matches no option gets the
  // "*Size:" text built at the end.
  if (d1 < 1 || d2 < 1 || dm->GetOptionNames("PaperSize", options, 0) != S_OK) return kUndefined;
  // Sorting the sides makes the search independent of how the sheet lies in the tray; the option's
  // first dimension is compared with the short side.
  const int64_t shortSide = std::min(d1, d2), longSide = std::max(d1, d2);
  const std::vector<std::string> hidden = HiddenOptions(dm, "PaperSize");
  for (const std::string& option : options) {
    // A negative code skips every option, so the result is then the "*Size:" text.
    if (option == "SpecifySize" || mediumCode < 0) continue;
    bool match = false;
    // A positive code is matched by code alone, without looking at the dimensions; only code 0
    // leads to the comparison by size.
    if (mediumCode > 0) {
      std::string text;
      int64_t code = 0;
      match = FirstOptionValue(dm, "PaperSize", option, "*pfvMediumSize:", &text) &&
              ReadDecimal(text, &code) && code == mediumCode;
    } else {
      DWORD type = 0, size = 0;
      const BYTE* value = nullptr;
      int32_t extent[2] = {};
      if (dm->GetOptionAttribute("PaperSize", option.c_str(), "PaperDimension", &type, &value,
                                 &size) == S_OK &&
          value != nullptr && size >= sizeof extent) {
        // The value is a plain byte pointer, so it is copied rather than read as integers in
        // place. The size test before it ensures that both numbers are there.
        std::memcpy(extent, value, sizeof extent);
        // An option of 210000 by 297000 accepts a tray of 210500 by 296200, with differences of
        // 500 and 800, but not one of 211001 by 297000.
        match = std::llabs(extent[0] - shortSide) <= kSizeTolerance &&
                std::llabs(extent[1] - longSide) <= kSizeTolerance;
      }
    }
    // A match that is hidden does not end the search; a later visible option can still be taken.
    if (match && !Contains(hidden, option)) return option;
  }
  char text[64];
  // Sides of 297000 and 210000 give "*Size:210000,297000". MapTrayInformation tests for this
  // prefix, so the two must change together.
  std::snprintf(text, sizeof text, "*Size:%lld,%lld", static_cast<long long>(shortSide),
                static_cast<long long>(longSide));
  return text;
}

// Paper types may use the Tolvar table and the longer prefix "customPaper"; colours use neither.
std::string MapPaperType(IDataMgr* dm, const std::string& name) {
  return MapMediaName(dm, name, "customPaper", kMediaTypes, "PaperType", true);
}

std::string MapPaperColor(IDataMgr* dm, const std::string& name) {
  return MapMediaName(dm, name, "custom", kPaperColours, "PaperColor", false);
}

// Fills trays with six features per tray, or leaves it empty and returns kAdcFailed. The custom
// name settings are written straight to the data manager, so they change even when a later tray
// fails.
int32_t MapTrayInformation(const AdcDevice& device, const AnswerMap& answers, AnswerMap* trays) {
  IDataMgr* dm = device.dm;
  trays->clear();
  // Clearing comes first, so that a custom name from an earlier run does not outlive the paper it
  // belonged to.
  for (const char* setting : kCustomNameSettings) dm->SetOptionString(setting, "");
  std::string composition;
  if (const auto it = answers.find("TrayComposition"); it != answers.end() && !it->second.empty())
    composition = it->second;
  else
    dm->GetOptionString("TrayComposition", composition);
  const bool hc = composition == "4TrayHC";

  uint32_t count = 0;
  // The extended call is tried first and the basic one is the fallback. The flag ex then decides
  // which record call the loop uses for each tray.
  const bool ex = AdcAnswered(device.channel->GetNumberOfInputTrayInfoEx(device.handle, &count));
  if (!ex && !AdcAnswered(device.channel->GetNumberOfInputTrayInfo(device.handle, &count)))
    return kAdcFailed;
  if (count > kMaxTrays) return kAdcFailed;
  const bool tolvar = IsTolvar(dm);
  uint32_t counter = 1;
  for (uint32_t j = 0; j < count; ++j) {
    // Outside Tolvar, index 4 is not read at all, so number 5 is not given out there.
    if (!tolvar && j == 4) continue;
    TrayInfoRecordEx record{};
    int64_t medium = 0;
    const WORD index = static_cast<WORD>(j);
    if (ex) {
      // One unreadable tray discards those already mapped, so the caller does not apply a partial
      // set.
      if (!AdcAnswered(device.channel->GetInputTrayInfoEx(device.handle, index, &record))) {
        trays->clear();
        return kAdcFailed;
      }
      // The basic record leaves medium at 0, which makes FindPaperSizeOption search by dimensions.
      medium = record.MediumSizeCode;
    } else if (!AdcAnswered(device.channel->GetInputTrayInfo(device.handle, index, &record.base))) {
      trays->clear();
      return kAdcFailed;
    }
    const TrayInfoRecord& r = record.base;
    uint32_t k = j + 1;
    if (tolvar) {
      // On Tolvar a tray of kind 5 is number 5 wherever it appears, and the others count upward
      // and step over 5. Kinds 1, 5, 1 give the numbers 1, 5, 2.
      if (r.kind == 5) {
        k = 5;
      } else {
        if (counter == 5) ++counter;
        k = counter++;
      }
    }
    // Turns the running number into the suffix of the option names. Without "4TrayHC", 1 to 4 stay
    // as they are and 6 becomes 7. With it, 1 and 2 stay, 3 becomes 5, 4 becomes 6, and 6 still
    // becomes 7.
    const uint32_t n = !hc ? (k <= 4 ? k : k + 1) : (k <= 2 ? k : k <= 4 ? k + 2 : k + 1);
    const std::string size = FindPaperSizeOption(dm, r.ScanSize, r.FeedSize, medium);
    std::string direction = r.ScanSize < r.FeedSize ? "LEF" : "SEF";
    // A size without an option whose sides differ by no more than the tolerance counts as square
    // and is set to "SEF". A tray of 210000 by 210800 would otherwise be "LEF".
    if (size.rfind("*Size:", 0) == 0 &&
        std::llabs(static_cast<int64_t>(r.ScanSize) - static_cast<int64_t>(r.FeedSize)) <=
            kSizeTolerance)
      direction = "SEF";
    const std::string suffix = std::to_string(n);
    (*trays)["PaperSize_Tray" + suffix] = size;
    (*trays)["PaperDirection_Tray" + suffix] = direction;
    (*trays)["PaperType_Tray" + suffix] = MapPaperType(dm, RecordText(r.mediaType));
    (*trays)["PaperColor_Tray" + suffix] = MapPaperColor(dm, RecordText(r.colour));
    (*trays)["PaperWidth_Tray" + suffix] = std::to_string(r.ScanSize);
    (*trays)["PaperLength_Tray" + suffix] = std::to_string(r.FeedSize);
  }
  return kAdcOk;
}

}  // namespace Qvpf
