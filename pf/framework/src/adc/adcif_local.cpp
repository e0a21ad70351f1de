// pf/framework/src/adc/adcif_local.cpp - the local channel
// A device on an LPT or USB port is asked through the local library's status values
// (PiIGetSTSData) and targets; the operations of the network library that it has no
// counterpart for answer as the network channel would for an unanswered query.

#include "qvpf/adcif.h"

#include "qvpf/codepage.h"
#include "qvpf/datamgr.h"
#include "win/error.h"
#include "win/crt.h"
#include "win/module.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Qvpf {

// Pointers into the loaded library, valid only while m_module stays loaded. SetLibrary publishes
// the struct in m_entries after all seven are bound, so a non-null m_entries means each pointer
// can be called.
struct CADCIFLocal::Entries {
  int32_t (*setXmlDir)(LPCWSTR);
  int32_t (*enumTargetFirst)(LPWSTR, DWORD);
  int32_t (*enumTargetNext)(LPWSTR, DWORD);
  int32_t (*setTarget)(LPCWSTR);
  int32_t (*getPortNumber)(uint32_t*);
  int32_t (*getStsData)(LPCWSTR, LPCWSTR, uint32_t*);
  int32_t (*getDataString)(LPCWSTR, LPWSTR, DWORD);
};

namespace {

// Buffer sizes in WCHARs, terminator included.
constexpr DWORD kTargetUnits = 260;
constexpr DWORD kModelUnits = 33;
constexpr uint32_t kBypassKind = 5;
constexpr uint32_t kTrayKind = 3;

// Maps a value name of the channel interface to the section and key that the library's status
// query takes. A name outside the table has no local counterpart, and reading it fails.
struct LocalValue {
  const char* name;
  const char16_t* section;
  const char16_t* key;
};
constexpr LocalValue kLocalValues[] = {
    {"HardDisk", u"Option", u"HDD"},          {"RamDisk", u"Option", u"RAM Disk"},
    {"DuplexModule", u"Option", u"Duplex"},   {"MemorySizeInMByte", u"Memory", u""},
    {"FAXUnit", u"Option", u"FAX"},           {"PaperSize8KSetting", u"Option", u"PaperSize"},
};

// One replacement rule. Feed and scan must both match, so each orientation of a sheet needs its
// own row.
struct SizeSwitch {
  uint32_t fromFeed, fromScan, toFeed, toScan;
};
// 16K and 8K as the device measures them, and as the "Taiwan" setting has them.
constexpr SizeSwitch kToMainland[] = {
    {1940, 2670, 1950, 2700}, {2670, 1940, 2700, 1950}, {2670, 3880, 2700, 3900}};
constexpr SizeSwitch kToTaiwan[] = {
    {1950, 2700, 1940, 2670}, {2700, 1950, 2670, 1940}, {2700, 3900, 2670, 3880}};

/// \p text as a whole decimal number.
bool ReadDecimal(const std::string& text, uint32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const unsigned long n = std::strtoul(text.c_str(), &end, 10);
  // strtoul accepts a sign and stops quietly at the first foreign character, so both are tested
  // here: "12" gives 12, while "12a" and "+5" are refused and leave *value alone.
  if (end == nullptr || *end != '\0' || text[0] == '-' || text[0] == '+') return false;
  *value = static_cast<uint32_t>(n);
  return true;
}

/// The first value of \p keyword of the option of \p feature whose name reads \p code.
bool OptionValueByCode(IDataMgr* dm, const char* feature, uint32_t code, const char* keyword,
                       std::string* value) {
  std::vector<std::string> options;
  if (dm == nullptr || dm->GetOptionNames(feature, options, 0) != S_OK) return false;
  for (const std::string& option : options) {
    uint32_t number = 0;
    // Names are compared as numbers, so "07" matches code 7; options with non-numeric names are
    // passed over.
    if (!ReadDecimal(option, &number) || number != code) continue;
    std::vector<std::string> values;
    // The first option with the code decides. If it lacks the keyword the search fails, even if a
    // later option has the same number.
    if (dm->GetOptionKeywordValue(feature, option, keyword, values) != S_OK || values.empty())
      return false;
    *value = values.front();
    return true;
  }
  return false;
}

template <class T>
bool Bind(HMODULE module, const char* name, T* entry) {
  *entry = reinterpret_cast<T>(GetProcAddress(module, name));
  return *entry != nullptr;
}

}  // namespace

bool LookupLocalValue(const std::string& name, std::u16string* section, std::u16string* key) {
  for (const LocalValue& v : kLocalValues) {
    if (name != v.name) continue;
    *section = v.section;
    *key = v.key;
    return true;
  }
  return false;
}

// Takes the number from the last three of the first seven characters. "USB001" gives "001" and
// "USB001:" gives "01:"; atoi stops at the colon, so both yield 1. Names under three characters
// are refused.
bool LocalPortNumber(const std::string& port, uint32_t* number) {
  const std::string counted = port.substr(0, 7);
  if (counted.size() < 3) return false;
  *number = static_cast<uint32_t>(std::atoi(counted.substr(counted.size() - 3).c_str()));
  return true;
}

CADCIFLocal::~CADCIFLocal() { Free(); }

// Drops the library and its entry pointers together, since the pointers are dead once the module
// is unloaded. Nulling both members lets the destructor run it again after CloseDevice.
void CADCIFLocal::Free() {
  if (m_module != nullptr) FreeLibrary(m_module);
  m_module = nullptr;
  delete m_entries;
  m_entries = nullptr;
}

bool CADCIFLocal::SetLibrary(const char* path) {
  if (path == nullptr) return false;
  // The previous library goes before the new path is tried, so a failed call leaves the channel
  // with none and later queries fail.
  Free();
  std::u16string wide = AnsiToWide(path);
  if (wide.size() >= MAX_PATH) return false;
  // With this flag, DLLs the library depends on are looked up in its own folder first, rather than
  // in the folder of the running program.
  m_module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (m_module == nullptr) return false;
  auto* e = new Entries{};
  if (!Bind(m_module, "PiISetXMLDir", &e->setXmlDir) ||
      !Bind(m_module, "PiIEnumTargetFirst", &e->enumTargetFirst) ||
      !Bind(m_module, "PiIEnumTargetNext", &e->enumTargetNext) ||
      !Bind(m_module, "PiISetTarget", &e->setTarget) ||
      !Bind(m_module, "PiIGetPortNumber", &e->getPortNumber) ||
      !Bind(m_module, "PiIGetSTSData", &e->getStsData) ||
      !Bind(m_module, "PiIGetDataString", &e->getDataString)) {
    // The struct is not in m_entries yet, so Free would not delete it.
    delete e;
    Free();
    return false;
  }
  m_entries = e;
  char drive[MAX_PATH] = {};
  char dir[MAX_PATH] = {};
  // Keeps drive and folder only: "C:\drv\a.dll" gives "C:\drv\", which the library receives as its
  // XML directory.
  _splitpath_s(path, drive, sizeof drive, dir, sizeof dir, nullptr, 0, nullptr, 0);
  const std::u16string folder = AnsiToWide(std::string(drive) + dir);
  m_entries->setXmlDir(folder.c_str());
  return true;
}

// There is no device to open here. The result is just a non-null token that callers can take for
// success; the other operations ignore it.
void* CADCIFLocal::OpenDevice(const char*, const char*, int32_t) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(1));
}

// Unloads the library too, so SetLibrary must succeed again before further queries.
int32_t CADCIFLocal::CloseDevice(void*) {
  Free();
  return kAdcOk;
}

// Walks the library's targets until one has the wanted port number and a model name contained in
// the driver name. That target stays set, and the later status queries depend on it.
int32_t CADCIFLocal::SelectDevice(void*, HWND, const char* port, const char* driver,
                                  const char*) {
  uint32_t wanted = 0;
  if (m_entries == nullptr || port == nullptr || !LocalPortNumber(port, &wanted))
    return kAdcFailed;
  const std::string driverName = driver != nullptr ? driver : "";
  WCHAR target[kTargetUnits] = {};
  for (int32_t more = m_entries->enumTargetFirst(target, kTargetUnits); more != 0;
       more = m_entries->enumTargetNext(target, kTargetUnits)) {
    target[kTargetUnits - 1] = 0;
    // Must precede the port and model queries, which take no target argument and answer for the
    // one set last.
    m_entries->setTarget(target);
    uint32_t number = 0;
    if (m_entries->getPortNumber(&number) == 0 || number != wanted) continue;
    WCHAR model[kModelUnits] = {};
    m_entries->getDataString(u"MDL", model, kModelUnits);
    model[kModelUnits - 1] = 0;
    // A substring test: model "X 400" is accepted for driver "X 400 PCL". A mismatch moves on to
    // the next target.
    if (driverName.find(WideToAnsi(model)) != std::string::npos) return kAdcOk;
  }
  return kAdcFailed;
}

int32_t CADCIFLocal::SetAttribute(void*, const char*, const void*) { return kAdcOk; }

bool CADCIFLocal::ReadSts(const char* name, uint32_t* value) {
  std::u16string section, key;
  if (m_entries == nullptr || name == nullptr || !LookupLocalValue(name, &section, &key))
    return false;
  // The library reports success as nonzero; callers turn this into kAdcOk or kAdcFailed.
  return m_entries->getStsData(section.c_str(), key.c_str(), value) != 0;
}

int32_t CADCIFLocal::GetValueBoolean(void*, const char* name, WORD, WORD* value) {
  uint32_t raw = 0;
  if (value == nullptr || !ReadSts(name, &raw)) return kAdcFailed;
  *value = raw != 0 ? 1 : 0;
  return kAdcOk;
}

int32_t CADCIFLocal::GetValueInteger(void* handle, const char* name, WORD index,
                                     int32_t* value) {
  uint32_t raw = 0;
  const int32_t result = GetValueUInteger(handle, name, index, &raw);
  if (result != kAdcOk || value == nullptr) return kAdcFailed;
  *value = static_cast<int32_t>(raw);
  // Remembered for GetLocalTraySize, which switches 16K and 8K sizes only after this value was
  // read successfully through this method. Name cannot be null here, because ReadSts has already
  // refused that.
  if (std::strcmp(name, "PaperSize8KSetting") == 0) m_8kAnswered = true;
  return kAdcOk;
}

// A raw memory answer of 4 is returned as 128; other values pass unchanged.
int32_t CADCIFLocal::GetValueUInteger(void*, const char* name, WORD, uint32_t* value) {
  uint32_t raw = 0;
  if (value == nullptr || !ReadSts(name, &raw)) return kAdcFailed;
  // The device counts its memory in units of 32 MB.
  *value = std::strcmp(name, "MemorySizeInMByte") == 0 ? raw * 32 : raw;
  return kAdcOk;
}

// Reports success without touching the buffer, so a caller sees whatever it held before.
int32_t CADCIFLocal::GetValueString(void*, const char*, WORD, char*, uint32_t) {
  return kAdcOk;
}

// Builds the list afresh from device queries: the bypass first, then the numbered trays. Without a
// library it returns false and leaves *trays as it was.
bool CADCIFLocal::CollectLocalTrays(std::vector<LocalTray>* trays) {
  if (m_entries == nullptr) return false;
  uint32_t present = 0;
  for (int i = 1; i <= 5; ++i) {
    const std::u16string section = u"Tray " + std::u16string(1, static_cast<char16_t>(u'0' + i));
    uint32_t type = 0;
    // A failed query and a type of 0 both count as no tray.
    if (m_entries->getStsData(section.c_str(), u"TrayType", &type) != 0 && type != 0) ++present;
  }
  trays->clear();
  trays->push_back({1, kBypassKind, "", 0, 0});
  for (uint32_t i = 1; i <= present; ++i) {
    const std::u16string section = u"Tray " + std::u16string(1, static_cast<char16_t>(u'0' + i));
    uint32_t sizeCode = 0, mediaCode = 0;
    m_entries->getStsData(section.c_str(), u"PaperSize", &sizeCode);
    m_entries->getStsData(section.c_str(), u"MediaType", &mediaCode);
    // Numbering starts at 2 because the bypass has 1. With two trays present the list holds 1, 2
    // and 3.
    LocalTray tray{i + 1, kTrayKind, "", 0, 0};
    GetLocalTraySize(sizeCode, mediaCode, &tray.feed, &tray.scan, &tray.mediaName);
    trays->push_back(tray);
  }
  return true;
}

// Turns the device's codes into sizes and a media name through the description's options. Feed and
// scan are looked up separately, and each stays 0 when no usable number is found.
void CADCIFLocal::GetLocalTraySize(uint32_t sizeCode, uint32_t mediaCode, uint32_t* feed,
                                   uint32_t* scan, std::string* mediaName) {
  *feed = 0;
  *scan = 0;
  std::string text;
  uint32_t number = 0;
  if (OptionValueByCode(m_dm, "LocalADCTraySize", sizeCode, "*Feed:", &text) &&
      ReadDecimal(text, &number))
    *feed = number;
  if (OptionValueByCode(m_dm, "LocalADCTraySize", sizeCode, "*Scan:", &text) &&
      ReadDecimal(text, &number))
    *scan = number;
  std::string region;
  if (m_8kAnswered && m_dm != nullptr && m_dm->GetOptionString("SwitchPaperSize", region) == S_OK) {
    // Any region but "Taiwan" takes the mainland table: 1940 x 2670 becomes 1950 x 2700. A size in
    // no row is kept.
    for (const SizeSwitch& row : region == "Taiwan" ? kToTaiwan : kToMainland) {
      if (*feed != row.fromFeed || *scan != row.fromScan) continue;
      *feed = row.toFeed;
      *scan = row.toScan;
      break;
    }
  }
  *mediaName = "Anything";
  if (OptionValueByCode(m_dm, "LocalADCTrayType", mediaCode, "*CorvathName:", &text))
    *mediaName = text.substr(0, 63);
}

int32_t CADCIFLocal::GetNumberOfInputTrayInfo(void*, uint32_t* count) {
  std::vector<LocalTray> trays;
  if (count == nullptr || !CollectLocalTrays(&trays)) return kAdcFailed;
  *count = static_cast<uint32_t>(trays.size());
  return kAdcOk;
}

int32_t CADCIFLocal::GetNumberOfInputTrayInfoEx(void*, uint32_t*) { return kAdcFailed; }

// Index 0 is the bypass. The trays are queried again on each call, so the range check uses the
// current list, not an earlier count.
int32_t CADCIFLocal::GetInputTrayInfo(void*, WORD index, TrayInfoRecord* record) {
  std::vector<LocalTray> trays;
  if (record == nullptr || !CollectLocalTrays(&trays) || index >= trays.size()) return kAdcFailed;
  const LocalTray& tray = trays[index];
  std::memset(record, 0, sizeof *record);
  record->kind = tray.kind;
  // Table sizes are scaled by 100 for the record: 2700 is stored as 270000.
  record->ScanSize = tray.scan * 100;
  record->FeedSize = tray.feed * 100;
  // Copies at most one byte less than the field; the memset above has already supplied the
  // terminator.
  std::memcpy(record->mediaType, tray.mediaName.data(),
              std::min(tray.mediaName.size(), sizeof record->mediaType - 1));
  return kAdcOk;
}

int32_t CADCIFLocal::GetInputTrayInfoEx(void*, WORD, TrayInfoRecordEx*) { return kAdcFailed; }

}  // namespace Qvpf
