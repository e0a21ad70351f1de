// platform/outside/scanner/tvscan.cpp - stand-in of the scanner's device library
// Opens and closes the scripted scanner (host/twain.h) and keeps the capability store:
// the records the data source registers (copied) and the device's own records (pixel
// types, feeder, physical size, sizes, bit depths and reductions, and the two private
// bit-depth records). Records the host replaces are answered from its script instead.

#include "win/file.h"
#include "win/module.h"
#include "win/types.h"

#include "host/twain.h"

#include <cstring>
#include <map>
#include <set>

namespace {

// The data source's capability record, as exchanged (48 bytes in the 32-bit build).
struct ScanCapRecord {
  uint16_t Cap;
  uint16_t ItemType;
  uint16_t GetContainer;
  uint16_t CurrentContainer;
  uint32_t QuerySupport;
  uint32_t ValueCount;
  void* Values;
  uint32_t DefaultCount;
  void* Default;
  uint32_t CurrentCount;
  void* Current;
  uint8_t reserved[12];
};

constexpr uint16_t kTyUint16 = 4, kTyBool = 6, kTyFix32 = 7;
constexpr uint16_t kOnEnum = 4, kOnOne = 5;
constexpr uint32_t kQcAll = 0x1F, kQcRead = 0x0D;
constexpr uint16_t kCapUnits = 0x0102;
constexpr uint16_t kCapPhysicalWidth = 0x1111, kCapPhysicalHeight = 0x1112;

struct OwnValues {
  uint16_t pixelTypes[3] = {0, 1, 2};  // BW, GRAY, RGB
  uint16_t pixelType[2] = {};          // default, current
  uint16_t bools[2] = {1, 0};
  uint16_t feeder[2] = {};
  uint16_t loaded[2] = {};
  double width[2] = {};
  double height[2] = {};
  // TWSS_NONE and every size of the source's paper table.
  uint16_t sizes[31] = {0,      1,      2,      3,      4,      5,      6,      7,
                        9,      10,     11,     13,     14,     15,     16,     29,
                        38,     39,     47,     52,     53,     0x8000, 0x8001, 0x8002,
                        0x8004, 0x8005, 0x8006, 0x8007, 0x8008, 0x8009, 0x8010};
  uint16_t size[2] = {};
  uint16_t depths[4] = {1, 8, 24, 48};
  uint16_t depth[2] = {};
  // Threshold, diffusion and their two high-quality forms.
  uint16_t reductions[4] = {0, 3, 0x8000, 0x8003};
  uint16_t reduction[2] = {};
  uint16_t grayDepth[1] = {8};
  uint16_t colorDepths[2] = {24, 48};
  uint16_t colorDepth[2] = {24, 24};
};

HINSTANCE g_self = nullptr;
OwnValues g_values;
std::map<uint16_t, ScanCapRecord>* g_store = nullptr;
std::set<uint16_t>* g_replaced = nullptr;  // caps answered from the host's script

ScanCapRecord record(uint16_t cap, uint16_t type, uint16_t container, uint32_t query, void* values,
                     uint32_t count, void* def, void* current) {
  ScanCapRecord r{};
  r.Cap = cap;
  r.ItemType = type;
  r.GetContainer = container;
  r.CurrentContainer = kOnOne;
  r.QuerySupport = query;
  r.ValueCount = count;
  r.Values = values;
  r.DefaultCount = 1;
  r.Default = def;
  r.CurrentCount = 1;
  r.Current = current;
  return r;
}

void fillStore() {
  const auto& s = host::twainOutside().device;
  g_values = OwnValues{};
  auto& v = g_values;
  v.pixelType[0] = v.pixelType[1] = s.pixelType;
  v.feeder[0] = v.feeder[1] = s.feederEnabled;
  v.loaded[0] = v.loaded[1] = s.documentsInFeeder != 0;
  v.width[0] = v.width[1] = s.physicalWidthInches;
  v.height[0] = v.height[1] = s.physicalHeightInches;
  v.size[0] = v.size[1] = s.supportedSize;
  v.depth[0] = v.depth[1] = s.bitDepth;
  auto& st = *g_store;
  st.clear();
  auto add = [&](ScanCapRecord r) { st[r.Cap] = r; };
  add(record(0x0101, kTyUint16, kOnEnum, kQcAll, v.pixelTypes, 3, &v.pixelType[0],
             &v.pixelType[1]));
  add(record(0x1002, kTyBool, kOnOne, kQcAll, v.bools, 2, &v.feeder[0], &v.feeder[1]));
  add(record(0x1003, kTyBool, kOnOne, kQcRead, &v.loaded[0], 1, &v.loaded[0], &v.loaded[1]));
  add(record(kCapPhysicalWidth, kTyFix32, kOnOne, 1, &v.width[0], 1, &v.width[0], &v.width[1]));
  add(record(kCapPhysicalHeight, kTyFix32, kOnOne, 1, &v.height[0], 1, &v.height[0], &v.height[1]));
  add(record(0x1122, kTyUint16, kOnEnum, kQcAll, v.sizes, 31, &v.size[0], &v.size[1]));
  add(record(0x112b, kTyUint16, kOnEnum, kQcAll, v.depths, 4, &v.depth[0], &v.depth[1]));
  add(record(0x112c, kTyUint16, kOnEnum, kQcAll, v.reductions, 4, &v.reduction[0],
             &v.reduction[1]));
  add(record(0x9001, kTyUint16, kOnOne, kQcRead, v.grayDepth, 1, v.grayDepth, v.grayDepth));
  add(record(0x9002, kTyUint16, kOnEnum, kQcAll, v.colorDepths, 2, &v.colorDepth[0],
             &v.colorDepth[1]));
}

uint8_t* bytesOrNull(std::vector<uint8_t>& bytes) { return bytes.empty() ? nullptr : bytes.data(); }

// Installs the host's record for \p cap when it has one. \returns whether it did.
bool installReplacement(uint16_t cap) {
  for (auto& r : host::twainOutside().device.replacedRecords) {
    if (r.cap != cap) continue;
    ScanCapRecord rec =
        record(r.cap, r.itemType, r.getContainer, r.querySupport, bytesOrNull(r.values),
               r.valueCount, bytesOrNull(r.defaultValue), bytesOrNull(r.currentValue));
    rec.CurrentContainer = r.currentContainer;
    rec.DefaultCount = r.defaultCount;
    rec.CurrentCount = r.currentCount;
    (*g_store)[cap] = rec;
    g_replaced->insert(cap);
    return true;
  }
  return false;
}

double currentDouble(uint16_t cap, double fallback) {
  auto it = g_store->find(cap);
  if (it == g_store->end() || it->second.Current == nullptr) return fallback;
  double value = 0;
  std::memcpy(&value, it->second.Current, sizeof value);
  return value;
}

// The physical size follows the current unit (inches, centimetres, millimetres, or pixels
// at the current resolutions).
void followUnits() {
  auto units = g_store->find(kCapUnits);
  uint16_t unit = 0;
  if (units != g_store->end() && units->second.Current != nullptr)
    std::memcpy(&unit, units->second.Current, sizeof unit);
  double across = 1.0, down = 1.0;
  if (unit == 1) across = down = 2.54;
  if (unit == 6) across = down = 25.4;
  if (unit == 5) {
    across = currentDouble(0x1118, 300.0);
    down = currentDouble(0x1119, across);
  }
  const auto& s = host::twainOutside().device;
  g_values.width[0] = g_values.width[1] = s.physicalWidthInches * across;
  g_values.height[0] = g_values.height[1] = s.physicalHeightInches * down;
}

}  // namespace

extern "C" {

QV_DLLEXPORT BOOL DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_self = self;
    g_store = new std::map<uint16_t, ScanCapRecord>;
    g_replaced = new std::set<uint16_t>;
    fillStore();
  } else if (reason == DLL_PROCESS_DETACH) {
    delete g_store;
    g_store = nullptr;
    delete g_replaced;
    g_replaced = nullptr;
  }
  return TRUE;
}

QV_DLLEXPORT int ScannerOpen(HMODULE, LPCWSTR sti, LPCWSTR, int, int* backSide, LPCWSTR, int,
                             int* adfUnit) {
  auto& s = host::twainOutside().device;
  ++s.openCalls;
  s.stiDevice = sti != nullptr ? sti : u"";
  WCHAR path[MAX_PATH] = {};
  GetModuleFileNameW(g_self, path, MAX_PATH);
  s.openedBy = path;
  int32_t result = s.openResult;
  if (!s.openResults.empty()) {
    result = s.openResults.front();
    s.openResults.pop_front();
  }
  if (result == 0) {
    if (backSide != nullptr) *backSide = s.backSide;
    if (adfUnit != nullptr) *adfUnit = s.adfUnit;
  }
  return result;
}

QV_DLLEXPORT int ScannerClose() {
  ++host::twainOutside().device.closeCalls;
  return 0;
}

QV_DLLEXPORT int DocumentInFeeder(int* count) {
  if (count != nullptr) *count = host::twainOutside().device.documentsInFeeder;
  return 0;
}

QV_DLLEXPORT int IsReserved(int* reserved) {
  if (reserved != nullptr) *reserved = 0;
  return 0;
}

QV_DLLEXPORT int ReserveUnit(void*) { return 0; }
QV_DLLEXPORT int StartScan(void*) { return 0; }
QV_DLLEXPORT int GetImageBlockSize(void*) { return 0; }
QV_DLLEXPORT int GetImage(BYTE*, int* bytes, void*, int (*)(int)) {
  if (bytes != nullptr) *bytes = 0;
  return 1;
}
QV_DLLEXPORT int EndScan(int, void*) { return 0; }
QV_DLLEXPORT int EndWait() { return 0; }
QV_DLLEXPORT int GetScannerEvent(BYTE*) { return 1; }
QV_DLLEXPORT int GetScannerEventExOption(BYTE*) { return 1; }

QV_DLLEXPORT void SetLocale(LPCWSTR locale) {
  host::twainOutside().device.locales.push_back(locale != nullptr ? locale : u"");
}

QV_DLLEXPORT int AddItem(const ScanCapRecord* item) {
  if (item == nullptr || g_store == nullptr) return 0;
  g_replaced->erase(item->Cap);
  if (!installReplacement(item->Cap)) (*g_store)[item->Cap] = *item;
  return 1;
}

QV_DLLEXPORT ScanCapRecord* GetItemFromId(uint16_t cap) {
  if (g_store == nullptr) return nullptr;
  if (cap == kCapPhysicalWidth || cap == kCapPhysicalHeight) followUnits();
  if (g_replaced->count(cap) == 0) installReplacement(cap);
  auto it = g_store->find(cap);
  return it == g_store->end() ? nullptr : &it->second;
}

}  // extern "C"
