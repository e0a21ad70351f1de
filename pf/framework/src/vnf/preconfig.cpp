// pf/framework/src/vnf/preconfig.cpp - the administrator's pre-configuration
// The INI words and numbers are mapped through fixed tables onto the description's
// feature and option keywords.

#include "qvpf/preconfig.h"

#include "qvpf/codepage.h"
#include "qvpf/driverinfo.h"
#include "qvpf/qvfile.h"
#include "win/profile.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace Qvpf {
namespace {

// Reads an administrator's INI section and turns it into three maps from feature to value:
// display, default and enforced. The constructor runs Load, which reads the driver's section or
// "DEFAULT", expands group switches and passes the entries to AddEntry. There an INI word becomes
// a number and the number an option keyword of the feature. The getters and WriteVnfFragment then
// read the finished maps. Order matters throughout, because the first value stored for a feature
// stays.
bool SameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// One switch that stands for several ordinary entries. The members are written just as they could
// stand in the INI file, since they take the same way through AddEntry.
struct PreConfigGroup {
  const char* name;
  std::vector<const char*> members;
};

// Names and words used here must also be found in kNames and kWords, or AddEntry drops the member
// silently. Both duplex groups set the same features, so if both are on, the one that appears
// first in the section wins.
const PreConfigGroup kPreConfigGroups[] = {
    {"SECURE_PRINT",
     {"JobType.display=dimout", "JobType.enforced=secure_print", "Option_HardDisk.display=dimout",
      "Option_HardDisk.enforced=on"}},
    {"MONOCOLOR_PRINT", {"ColorMode.display=dimout", "ColorMode.enforced=gray"}},
    {"BANNER_PRINT", {"BannerSheet.display=dimout", "BannerSheet.enforced=1"}},
    {"DUPLEX_PRINT_LONG",
     {"Duplex.display=dimout", "Duplex.enforced=1", "Option_Duplex.display=dimout",
      "Option_Duplex.enforced=on"}},
    {"DUPLEX_PRINT_SHORT",
     {"Duplex.display=dimout", "Duplex.enforced=2", "Option_Duplex.display=dimout",
      "Option_Duplex.enforced=on"}},
};

// Numbers are kept as text because the option tables are searched by string comparison.
struct Word {
  const char* word;
  const char* number;
};

// The first match in this order wins.
const Word kWords[] = {
    {"on", "1"},
    {"off", "0"},
    {"true", "1"},
    {"false", "0"},
    {"auto_color", "0"},
    {"gray", "1"},
    {"color", "2"},
    {"hide", "0"},
    {"dimout", "1"},
    {"show", "2"},
    {"normal_print", "0"},
    {"secure_print", "1"},
    {"sample_print", "2"},
    {"box_print", "3"},
    {"delay_print", "4"},
    {"dfax_print", "5"},
    {"use_setting", "0"},
    {"start_page", "1"},
    {"none", "2"},
    {"none_duplex", "0"},
    {"duplex_long", "1"},
    {"duplex_short", "2"},
    {"ab13in_series", "0"},
    {"ab_series", "1"},
    {"ab8k16k_series", "2"},
    {"ab13in14in_series", "3"},
    {"inch_series", "4"},
    {"trad", "0"},
    {"simp", "1"},
    {"LightFinisher", "1"},
    {"FinisherA", "10"},
    {"FinisherB", "2"},
    {"FinisherC", "3"},
    {"FinisherD", "4"},
    {"FinisherC_Booklet", "5"},
    {"FinisherD_CZFold", "6"},
    {"FinisherSB", "7"},
    {"option0", "0"},
    {"option1", "1"},
    {"option2", "2"},
    {"option3", "3"},
    {"option4", "4"},
    {"option5", "5"},
    {"option6", "6"},
    {"option7", "7"},
    {"option8", "8"},
    {"option9", "9"},
    {"hole_none", "0"},
    {"hole2", "1"},
    {"hole2or4", "2"},
    {"hole3", "3"},
    {"hole2or3", "4"},
    {"tray1", "0"},
    {"tray2", "1"},
    {"tray3", "2"},
    {"tray4", "3"},
    {"tray4hc", "4"},
    {"hcf_none", "0"},
    {"hcf1", "1"},
    {"hcf2", "2"},
    {"hcf1a3", "3"},
    {"hcf2a3", "4"},
};

// The way back from number to word for display states, in the spelling of the fragment: "dimout"
// becomes "1" through kWords and "DIMOUT" here.
const Word kDisplayWords[] = {{"HIDE", "0"}, {"DIMOUT", "1"}, {"SHOW", "2"}};

// Pairs a number from the INI file, or from kWords, with the option keyword used in the
// description.
struct PreConfigOption {
  const char* number;
  const char* keyword;
};

// Ties the name before the dot in an INI entry to a feature of the description. The feature, not
// the INI name, is the key in the maps.
struct PreConfigName {
  const char* iniName;
  const char* feature;
  std::vector<PreConfigOption> options;  // empty: the value followed by "MB"
};

using PreConfigOptions = std::vector<PreConfigOption>;
// Shared by the plain switches; "on" and "true" both arrive here as "1".
const PreConfigOptions kFalseTrue = {{"0", "False"}, {"1", "True"}};
const PreConfigOptions kOffOn = {{"0", "Off"}, {"1", "On"}};

// The same number means something else in each row: "1" is "SecurePrint" for JobType and "Gray"
// for ColorMode. Because kWords is common to all rows, a word must map to the number its feature
// expects. So "none" is "2", which fits BannerSheet, while Duplex needs "none_duplex" to reach
// "0".
const PreConfigName kNames[] = {
    {"JobType",
     "JobType",
     {{"0", "NormalPrint"},
      {"1", "SecurePrint"},
      {"2", "SamplePrint"},
      {"3", "SaveToMailBox"},
      {"4", "DelayedPrint"},
      {"5", "Fax"}}},
    {"Option_HardDisk", "HardDisk", kFalseTrue},
    {"BannerSheet", "BannerSheet", {{"0", "Printer"}, {"1", "StartPage"}, {"2", "None"}}},
    {"ColorMode", "OutputColor", {{"0", "Auto"}, {"1", "Gray"}, {"2", "Color"}}},
    {"Option_Duplex", "DuplexOption", kFalseTrue},
    {"Duplex", "Duplex", {{"0", "None"}, {"1", "DuplexLongEdge"}, {"2", "DuplexShortEdge"}}},
    {"Banner", "CoverType", {{"0", "Off"}, {"1", "PrintedCovers"}, {"2", "BlankCovers"}}},
    {"Fonttype", "UseTrueTypeFontReplaceBitmapFont", kOffOn},
    {"Font_subst",
     "TrueTypeFont",
     {{"0", "UseTrueTypeFontReplacePrinterFont"},
      {"1", "UseTrueTypeFont"},
      {"2", "UsePrinterFont"}}},
    {"AccountMode", "AccountMode", {{"0", "Administrator"}, {"1", "User"}}},
    {"Popup_admin", "AccountPopup_Admin", kOffOn},
    {"Popup_user", "AccountPopup_User", kOffOn},
    {"Option_HiCapacityTray",
     "HCFTray",
     {{"0", "None"}, {"1", "HCF1"}, {"2", "HCF2"}, {"3", "HCF1A3"}, {"4", "HCF2A3"}}},
    {"Option_SideTray", "SideOutputTray", kFalseTrue},
    {"Option_FoldedPaperTray", "TriFoldOutputTray", kFalseTrue},
    {"Option_BookletTray", "BookletTray", kFalseTrue},
    {"Option_Interposer", "SeparatorsCoversTray", kFalseTrue},
    {"Punch_Hole",
     "HolePunchingSettings",
     {{"0", "None"}, {"1", "2_Holes"}, {"2", "2_4_Holes"}, {"3", "3_Holes"}, {"4", "2_3_Holes"}}},
    {"Option_OCT", "OffsetCatchTray", kFalseTrue},
    {"Option_MemorySelect", "InstalledMemory", {}},
    {"Option_MailBox", "MailboxTray", kFalseTrue},
    {"Option_FaxKit", "FaxKit2", kFalseTrue},
    {"Paper_Setting",
     "RegionalPaperSetting",
     {{"0", "Legal13"}, {"1", "Mm"}, {"2", "Kai"}, {"3", "Legal"}, {"4", "Inch"}}},
    {"Paper_Switch_8K16K", "SwitchPaperSize", {{"0", "Taiwan"}, {"1", "GCO"}}},
    {"Option_Glossy", "SpeedModeSetting", kFalseTrue},
    {"Option_Exit2", "InnerOutputTray", kFalseTrue},
    {"Option_PBExp", "PhonebookExpansion", kFalseTrue},
    {"Option_Intray",
     "TrayComposition",
     {{"0", "1Tray"}, {"1", "2Tray"}, {"2", "3Tray"}, {"3", "4Tray"}, {"4", "4TrayHC"}}},
    {"Option_Finisher",
     "Finisher",
     {{"0", "None"},
      {"1", "Light"},
      {"10", "AFinisher"},
      {"2", "BFinisher"},
      {"3", "CFinisher"},
      {"4", "DFinisher"},
      {"5", "CFinisherBooklet"},
      {"6", "DFinisherFold"},
      {"7", "SBFinisher"}}},
    {"Option_HCS", "Stacker", kFalseTrue},
    {"Option_GBCPuncher", "CoilPunch", kFalseTrue},
    {"Option_TrimmerSquareFold", "TrimmerSquareFold", kFalseTrue},
    {"Option_EnvelopeTray", "EnvelopeTraySetting", kFalseTrue},
    {"IndependentScaling", "IndependentScaling", kOffOn},
    {"ImageableAreaSetting", "ImageableAreaSetting", kOffOn},
};

const PreConfigGroup* FindGroup(std::string_view name) {
  for (const auto& g : kPreConfigGroups)
    if (SameNoCase(name, g.name)) return &g;
  return nullptr;
}

const PreConfigName* FindName(std::string_view name) {
  for (const auto& n : kNames)
    if (SameNoCase(name, n.iniName)) return &n;
  return nullptr;
}

// The section's "key=value" strings in file order; empty when it is missing or empty.
std::vector<std::string> ReadSection(const std::string& section, DWORD size,
                                     const std::string& path) {
  // Two zero bytes beyond the size given to the call keep the last string terminated even when the
  // buffer is filled.
  std::vector<char> buffer(size_t(size) + 2, '\0');
  DWORD got = GetPrivateProfileSectionA(section.c_str(), buffer.data(), size, path.c_str());
  std::vector<std::string> entries;
  // The strings follow one another, each with its own terminator, and an empty one ends the list.
  // For "a=1" and "b=2" the position goes from 0 to 4 to 8.
  for (size_t at = 0; at < got && buffer[at] != '\0';) {
    std::string entry(buffer.data() + at);
    at += entry.size() + 1;
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Group switches are replaced by their members (in the order the groups appear), ahead of
// every other entry in file order.
std::vector<std::string> ExpandGroups(const std::vector<std::string>& entries) {
  std::vector<std::string> members, rest;
  for (const auto& e : entries) {
    size_t eq = e.find('=');
    // Without "=" the position is npos and the whole entry is taken as the name.
    const PreConfigGroup* group = FindGroup(std::string_view(e).substr(0, eq));
    if (group == nullptr) {
      rest.push_back(e);
      continue;
    }
    std::string_view value = eq == std::string::npos ? "" : std::string_view(e).substr(eq + 1);
    // A group with another value, or with none, is dropped: it adds no members and does not reach
    // the rest either.
    if (SameNoCase(value, "on") || value == "1")
      members.insert(members.end(), group->members.begin(), group->members.end());
  }
  // Putting the members in front lets a group override single entries for the same feature,
  // wherever those stand in the file. With "ColorMode.enforced=color" followed by
  // "MONOCOLOR_PRINT=on", the stored value is "Gray".
  members.insert(members.end(), rest.begin(), rest.end());
  return members;
}

void AppendLines(std::string& text, std::initializer_list<std::string> lines) {
  for (const auto& l : lines) text.append(l).push_back('\n');
}

}  // namespace

// The printer handle has to be set before Load runs, which needs it for the driver name. An empty
// path makes FindDependentFile supply one.
CPreConfigInfo::CPreConfigInfo(HANDLE printer, const std::u16string& iniPath) : m_printer(printer) {
  Load(iniPath.empty() ? FindDependentFile(printer, u".cfg") : iniPath);
}

// Blanks, slashes and hyphens become underscores: "Model 5/A-B" gives "Model_5_A_B". Working byte
// by byte is sound in UTF-8, as the bytes of a multi-byte character are all outside ASCII.
std::string CPreConfigInfo::SectionOfDriver(const std::u16string& driverName) {
  std::string section = WideToUtf8(driverName);
  for (char& c : section)
    if (c == ' ' || c == '/' || c == '-') c = '_';
  return section;
}

void CPreConfigInfo::Load(const std::u16string& iniPath) {
  // The file size doubles as the buffer size for the section. With no path or a size of 0 the maps
  // simply stay empty.
  const DWORD size = iniPath.empty() ? 0 : GetFileSizeByFind(iniPath.c_str());
  if (size == 0) return;
  const std::string path = WideToUtf8(iniPath);
  auto entries = ReadSection(SectionOfDriver(GetDriverName(m_printer)), size, path);
  // "DEFAULT" is a replacement, not a supplement: it is read when the driver's own section yields
  // no entries, and the two are not merged.
  if (entries.empty()) entries = ReadSection("DEFAULT", size, path);
  for (const auto& entry : ExpandGroups(entries)) AddEntry(entry);
}

// Takes "name.state=value" and ignores whatever does not fit the tables. "ColorMode.enforced=gray"
// is split into its three parts, "gray" becomes "1", "1" becomes "Gray", and m_enforced receives
// "OutputColor" with "Gray".
void CPreConfigInfo::AddEntry(const std::string& entry) {
  const size_t dot = entry.find('.');
  const size_t eq = entry.find('=');
  // The dot has to come before the equals sign, otherwise the length computed for the state would
  // wrap around. "Duplex=1.5" is refused here.
  if (dot == std::string::npos || eq == std::string::npos || eq < dot) return;
  const std::string_view name = std::string_view(entry).substr(0, dot);
  const std::string_view state = std::string_view(entry).substr(dot + 1, eq - dot - 1);
  std::string value = entry.substr(eq + 1);
  // A value that is already a number matches no word and passes through unchanged.
  for (const auto& w : kWords) {
    if (SameNoCase(value, w.word)) {
      value = w.number;
      break;
    }
  }
  const PreConfigName* n = FindName(name);
  if (n == nullptr) return;

  Map* map = nullptr;
  if (SameNoCase(state, "display")) {
    map = &m_display;
    const Word* shown = nullptr;
    // By now the value should be a number from 0 to 2; anything else drops the entry.
    for (const auto& d : kDisplayWords)
      if (SameNoCase(value, d.number)) shown = &d;
    if (shown == nullptr) return;
    value = shown->word;
  } else if (SameNoCase(state, "enforced") || SameNoCase(state, "default")) {
    map = SameNoCase(state, "enforced") ? &m_enforced : &m_default;
    // No options marks the memory size, where "512" becomes "512MB".
    if (n->options.empty()) {
      // A memory size is a number only: no other byte may reach the fragment text.
      if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos) return;
      value += "MB";
    } else {
      const PreConfigOption* option = nullptr;
      for (const auto& o : n->options)
        if (SameNoCase(value, o.number)) option = &o;
      if (option == nullptr) return;
      value = option->keyword;
    }
  } else {
    return;
  }
  map->emplace(n->feature, value);  // the first value of a feature stays
}

// Renders the maps as description text, replacing what the string held. Display entries come
// first, then defaults, then enforced values, so a feature with both a default and an enforced
// value has its enforced block later in the text. False means that there was nothing to write.
bool CPreConfigInfo::WriteVnfFragment(std::string& text) const {
  text.clear();
  for (const auto& [f, v] : m_display)
    AppendLines(text, {"*ForcedConstraintsArray: PreConfig_" + f + "_display_" + v, "{",
                       "*Constraint: LIST(" + f + ", " + v + ", NONE)", "}"});
  for (const auto& [f, v] : m_default)
    AppendLines(text, {"*Feature: " + f, "{", "*DefaultOption: " + v, "}"});
  // An enforced value is written as the default option and again in constraints. For "OutputColor"
  // and "Gray" the first constraint reads "LIST(OutputColor.!Gray, SILENTCHANGE,
  // OutputColor.Gray)".
  for (const auto& [f, v] : m_enforced)
    AppendLines(text, {"*Feature: " + f, "{", "*DefaultOption: " + v, "}",
                       "*ForcedConstraintsArray: PreConfig_" + f + "_enforced_" + v, "{",
                       "*Constraint: LIST(" + f + ".!" + v + ", SILENTCHANGE, " + f + "." + v + ")",
                       "*Constraint: LIST(AllProp:OPEN, SILENTCHANGE, " + f + "." + v + ")",
                       "*Constraint: LIST(Printing:START, SILENTCHANGE, " + f + "." + v + ")", "}",
                       "*ConstraintsArray: PreConfig_" + f + "_dimout_" + v, "{",
                       "*Constraint: LIST(" + f + ".!" + v + ", DIMOUT, NONE)", "}"});
  return !text.empty();
}

// Looks up by the description's keyword, "OutputColor" rather than the INI name "ColorMode". The
// value is left as it was when the feature is not enforced.
bool CPreConfigInfo::GetEnforcedValue(const std::string& feature, std::string& value) const {
  auto it = m_enforced.find(feature);
  if (it == m_enforced.end()) return false;
  value = it->second;
  return true;
}

bool CPreConfigInfo::GetDefaultValue(const std::string& feature, std::string& value) const {
  auto it = m_default.find(feature);
  if (it == m_default.end()) return false;
  value = it->second;
  return true;
}

// A feature without a display entry counts as not shown. Exact comparison is enough, because
// AddEntry stores the spelling from kDisplayWords.
bool CPreConfigInfo::IsShown(const std::string& feature) const {
  auto it = m_display.find(feature);
  return it != m_display.end() && it->second == "SHOW";
}

}  // namespace Qvpf
